#include "conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tamblix {
namespace {

// Every table below is ASCII, so widening byte by byte gives the UTF-16 text.
std::u16string Widen(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

struct Case {
    const char* name;
    std::string_view input;
    std::string_view expected;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

class BraceRule : public testing::TestWithParam<Case> {};

TEST_P(BraceRule, GivesTheSameTextInBothEncodings)
{
    const Case& c = GetParam();
    EXPECT_EQ(RemoveSurplusBraces(c.input), c.expected);
    EXPECT_EQ(RemoveSurplusBraces(Widen(c.input)), Widen(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Surplus, BraceRule, testing::Values(
    Case{"Empty", "", ""},
    Case{"EmptyPair", "{}", ""},
    Case{"EmptyPairBetweenLetters", "a{}b", "ab"},
    Case{"EmptyPairAfterGroup", "{a}{}", "{a}"},
    Case{"NestedEmptyPairs", "{{}}", ""},
    Case{"DoubledGroup", "{{2a}}", "{2a}"},
    Case{"DoubledSubscript", "x_{{1}}", "x_{1}"},
    Case{"TripledGroup", "{{{x}}}", "{x}"},
    Case{"EmptyPairBesideGroup", "{{}{a}}", "{a}"},
    Case{"DoubledGroupsInsideKeptPair", "{{{a}}{{b}}}", "{{a}{b}}"},
    Case{"PairOfGroupsWrappedTwice", "{{{a}{b}}}", "{{a}{b}}"},
    Case{"QuadraticFormula", "\\frac{{ - b \\pm \\sqrt {{b^2} - 4ac} }}{{2a}}",
         "\\frac{ - b \\pm \\sqrt {{b^2} - 4ac} }{2a}"},
    Case{"EmptyPairNotNextToScript", "_ a{}b _", "_ ab _"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Meaningful, BraceRule, testing::Values(
    Case{"SpaceAfterGroup", "{{a} }", "{{a} }"},
    Case{"SpaceBeforeGroup", "{ {a}}", "{ {a}}"},
    Case{"GroupBesideContent", "\\sqrt {{b^2} - 4ac}", "\\sqrt {{b^2} - 4ac}"},
    Case{"TwoGroupsFormOneArgument", "{{a}{b}}", "{{a}{b}}"},
    Case{"FractionOfProductsKeepsItsNumerator",
         "\\frac{{{q_{a}}{P_{a}}}}{{0.6 + {q_{a}}}}", "\\frac{{q_{a}}{P_{a}}}{0.6 + {q_{a}}}"},
    Case{"SuperscriptOfTwoGroups", "x^{{{a}{b}}}", "x^{{a}{b}}"},
    Case{"EmptySlotBetweenScripts", "_{}_", "_{}_"},
    Case{"EmptySuperscriptKeepsOneLayer", "x^{{}}2", "x^{}2"},
    Case{"EmptySubscriptKeepsOneLayer", "a_{{}}", "a_{}"},
    Case{"EmptyPreScriptBase", "{{}}_a", "{}_a"},
    Case{"ScriptAcrossSpaces", "x_ {} y", "x_ {} y"},
    Case{"ScriptAcrossLineBreaks", "x_\r\n\t{}", "x_\r\n\t{}"},
    Case{"EmptySubscriptOfEmptyGroups", "_{{}{}}", "_{}"},
    Case{"OnlyTheEmptyPairNextToScript", "^{}{}", "^{}"},
    Case{"BigOperatorLimits", "\\sum\\limits_{}^{} {x}", "\\sum\\limits_{}^{} {x}"},
    Case{"Isotope", "{}_{92}^{238}{\\rm{U}}", "{}_{92}^{238}{\\rm{U}}"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Unbalanced, BraceRule, testing::Values(
    Case{"CloseBeforeOpen", "}{", "}{"},
    Case{"UnclosedOuter", "{{a}", "{{a}"},
    Case{"UnopenedClose", "{a}}", "{a}}"},
    Case{"EmptyPairThenStrayClose", "{}}", "}"},
    Case{"StrayClosesThenDoubledGroup", "}}{{a}}", "}}{a}"},
    Case{"UnclosedBeforeEmptyPair", "{a{}", "{a"},
    Case{"BackslashBetweenBraces", "\\{\\}", "\\{\\}"},
    Case{"BackslashDoesNotEscape", "\\{}", "\\"}),
    CaseName);

class Conversion : public testing::TestWithParam<Case> {};

// The cases are written for wmNone; the wrappers have their own test.
TEST_P(Conversion, GivesTheSameTextInBothEncodings)
{
    const Case& c = GetParam();
    EXPECT_EQ(ConvertFormula(c.input, WrapMode::wmNone), c.expected);
    EXPECT_EQ(ConvertFormula(Widen(c.input), WrapMode::wmNone), Widen(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Passes, Conversion, testing::Values(
    Case{"Sample", "\\[\\sqrt {{b^2} - 4ac} \\]", "\\sqrt {{b^2} - 4ac} "},
    Case{"GroupOfUser1Vanishes", "{\\user1}", ""},
    Case{"GroupOfUser2Vanishes", "{\\user2}", ""},
    Case{"MarkerBeforeGroup", "x\\user1{y}", "x{y}"},
    Case{"MarkerMatchedAsPlainCharacters", "\\user12", "2"},
    Case{"MarkerPassDoesNotRescan", "\\us\\user1er1", "\\user1"},
    Case{"SecondMarkerPassSeesFirstPassJoin", "\\user\\user12", ""},
    Case{"MarkerIsCaseSensitive", "\\User1", "\\User1"},
    Case{"EmptyPairGoesBeforeDelimiters", "\\{}[x", "x"},
    Case{"Delimiters", "\\[x\\]", "x"},
    Case{"RepeatedDelimiters", "a\\[b\\]c\\[d\\]", "abcd"},
    Case{"LineBreakSpacing", "\\\\[2pt]", "\\2pt]"},
    Case{"ClosePassSeesOpenPassJoin", "\\\\[]", ""},
    Case{"ClosePassDoesNotRescan", "\\\\]]", "\\]"},
    Case{"LineBreaksPassThrough", "\\[a\r\nb\nc\\]", "a\r\nb\nc"}),
    CaseName);

TEST(Wrapping, PutsEachModesTextAroundTheSample)
{
    const std::string_view sample = "\\[\\sqrt {{b^2} - 4ac} \\]";
    const std::string body = "\\sqrt {{b^2} - 4ac} ";
    EXPECT_EQ(ConvertFormula(sample, WrapMode::wmEquation),
              "\\begin{equation}\r\n" + body + "\r\n\\end{equation}");
    EXPECT_EQ(ConvertFormula(sample, WrapMode::wmDoubleDollar), "$$" + body + "$$");
    EXPECT_EQ(ConvertFormula(sample, WrapMode::wmDollar), "$" + body + "$");
    EXPECT_EQ(ConvertFormula(sample, WrapMode::wmNone), body);
    EXPECT_EQ(ConvertFormula(Widen(sample), WrapMode::wmEquation),
              Widen("\\begin{equation}\r\n" + body + "\r\n\\end{equation}"));
}

TEST(Wrapping, EmptyInputGivesTheBareWrapper)
{
    EXPECT_EQ(ConvertFormula(std::string_view(), WrapMode::wmEquation),
              "\\begin{equation}\r\n\r\n\\end{equation}");
    EXPECT_EQ(ConvertFormula(std::string_view(), WrapMode::wmDoubleDollar), "$$$$");
    EXPECT_EQ(ConvertFormula(std::string_view(), WrapMode::wmDollar), "$$");
    EXPECT_EQ(ConvertFormula(std::u16string_view(), WrapMode::wmNone), u"");
}

TEST(PassThrough, KeepsCodeUnitsThatAreNotValidText)
{
    // NUL, invalid UTF-8 and a lone surrogate are ordinary content.
    const std::string bytes("a\0\xff{\xc3}\x80{}\xed\xa0\x80", 12);
    EXPECT_EQ(ConvertFormula(bytes, WrapMode::wmNone), std::string("a\0\xff{\xc3}\x80\xed\xa0\x80", 10));

    const std::u16string units(u"\xd800{}\0\xdfff{x}\u4e2d", 9);
    EXPECT_EQ(ConvertFormula(units, WrapMode::wmDollar), std::u16string(u"$\xd800\0\xdfff{x}\u4e2d$", 9));
}

} // namespace
} // namespace tamblix
