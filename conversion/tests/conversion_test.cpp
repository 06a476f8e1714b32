#include "conversion.h"

#include <gtest/gtest.h>

#include <array>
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

template <class C>
std::string CaseName(const testing::TestParamInfo<C>& info)
{
    return info.param.name;
}

constexpr std::array<WrapMode, 4> kModes{WrapMode::wmEquation, WrapMode::wmDoubleDollar,
                                         WrapMode::wmDollar, WrapMode::wmNone};

// The conversion in the text's own buffer against the one that copies it, in
// every mode: with the buffer as it comes and with room for the wrapper.
template <class Char>
void ExpectOwnedBufferAgrees(std::basic_string_view<Char> input)
{
    for (const WrapMode mode : kModes) {
        const std::basic_string<Char> copied = ConvertFormula(input, mode);
        EXPECT_EQ(ConvertFormula(std::basic_string<Char>(input), mode), copied);
        std::basic_string<Char> roomy;
        roomy.reserve(input.size() + kConversionGrowth);
        roomy = input;
        EXPECT_EQ(ConvertFormula(std::move(roomy), mode), copied);
    }
}

void ExpectOwnedBufferAgrees(std::string_view input)
{
    ExpectOwnedBufferAgrees<char>(input);
    ExpectOwnedBufferAgrees<char16_t>(Widen(input));
}

class BraceRule : public testing::TestWithParam<Case> {};

TEST_P(BraceRule, GivesTheSameTextInBothEncodings)
{
    const Case& c = GetParam();
    EXPECT_EQ(RemoveSurplusBraces(c.input), c.expected);
    EXPECT_EQ(RemoveSurplusBraces(Widen(c.input)), Widen(c.expected));
}

TEST_P(BraceRule, ConvertsAlikeInItsOwnBuffer)
{
    ExpectOwnedBufferAgrees(GetParam().input);
}

constexpr auto kSurplus = std::to_array<Case>({
    {"Empty", "", ""},
    {"EmptyPair", "{}", ""},
    {"EmptyPairBetweenLetters", "a{}b", "ab"},
    {"EmptyPairAfterGroup", "{a}{}", "{a}"},
    {"NestedEmptyPairs", "{{}}", ""},
    {"DoubledGroup", "{{2a}}", "{2a}"},
    {"DoubledSubscript", "x_{{1}}", "x_{1}"},
    {"TripledGroup", "{{{x}}}", "{x}"},
    {"EmptyPairBesideGroup", "{{}{a}}", "{a}"},
    {"DoubledGroupsInsideKeptPair", "{{{a}}{{b}}}", "{{a}{b}}"},
    {"PairOfGroupsWrappedTwice", "{{{a}{b}}}", "{{a}{b}}"},
    {"QuadraticFormula", "\\frac{{ - b \\pm \\sqrt {{b^2} - 4ac} }}{{2a}}",
     "\\frac{ - b \\pm \\sqrt {{b^2} - 4ac} }{2a}"},
    {"EmptyPairNotNextToScript", "_ a{}b _", "_ ab _"},
});
INSTANTIATE_TEST_SUITE_P(Surplus, BraceRule, testing::ValuesIn(kSurplus), CaseName<Case>);

constexpr auto kMeaningful = std::to_array<Case>({
    {"SpaceAfterGroup", "{{a} }", "{{a} }"},
    {"SpaceBeforeGroup", "{ {a}}", "{ {a}}"},
    {"GroupBesideContent", "\\sqrt {{b^2} - 4ac}", "\\sqrt {{b^2} - 4ac}"},
    {"TwoGroupsFormOneArgument", "{{a}{b}}", "{{a}{b}}"},
    {"FractionOfProductsKeepsItsNumerator", "\\frac{{{q_{a}}{P_{a}}}}{{0.6 + {q_{a}}}}",
     "\\frac{{q_{a}}{P_{a}}}{0.6 + {q_{a}}}"},
    {"SuperscriptOfTwoGroups", "x^{{{a}{b}}}", "x^{{a}{b}}"},
    {"EmptySlotBetweenScripts", "_{}_", "_{}_"},
    {"EmptySuperscriptKeepsOneLayer", "x^{{}}2", "x^{}2"},
    {"EmptySubscriptKeepsOneLayer", "a_{{}}", "a_{}"},
    {"EmptyPreScriptBase", "{{}}_a", "{}_a"},
    {"ScriptAcrossSpaces", "x_ {} y", "x_ {} y"},
    {"ScriptAcrossLineBreaks", "x_\r\n\t{}", "x_\r\n\t{}"},
    {"EmptySubscriptOfEmptyGroups", "_{{}{}}", "_{}"},
    {"OnlyTheEmptyPairNextToScript", "^{}{}", "^{}"},
    {"BigOperatorLimits", "\\sum\\limits_{}^{} {x}", "\\sum\\limits_{}^{} {x}"},
    {"Isotope", "{}_{92}^{238}{\\rm{U}}", "{}_{92}^{238}{\\rm{U}}"},
});
INSTANTIATE_TEST_SUITE_P(Meaningful, BraceRule, testing::ValuesIn(kMeaningful), CaseName<Case>);

constexpr auto kUnbalanced = std::to_array<Case>({
    {"CloseBeforeOpen", "}{", "}{"},
    {"UnclosedOuter", "{{a}", "{{a}"},
    {"UnopenedClose", "{a}}", "{a}}"},
    {"EmptyPairThenStrayClose", "{}}", "}"},
    {"StrayClosesThenDoubledGroup", "}}{{a}}", "}}{a}"},
    {"UnclosedBeforeEmptyPair", "{a{}", "{a"},
    {"BackslashBetweenBraces", "\\{\\}", "\\{\\}"},
    {"BackslashDoesNotEscape", "\\{}", "\\"},
});
INSTANTIATE_TEST_SUITE_P(Unbalanced, BraceRule, testing::ValuesIn(kUnbalanced), CaseName<Case>);

class Conversion : public testing::TestWithParam<Case> {};

// The cases are written for wmNone; the wrappers have their own test.
TEST_P(Conversion, GivesTheSameTextInBothEncodings)
{
    const Case& c = GetParam();
    EXPECT_EQ(ConvertFormula(c.input, WrapMode::wmNone), c.expected);
    EXPECT_EQ(ConvertFormula(Widen(c.input), WrapMode::wmNone), Widen(c.expected));
}

TEST_P(Conversion, ConvertsAlikeInItsOwnBuffer)
{
    ExpectOwnedBufferAgrees(GetParam().input);
}

constexpr auto kPasses = std::to_array<Case>({
    {"Sample", "\\[\\sqrt {{b^2} - 4ac} \\]", "\\sqrt {{b^2} - 4ac} "},
    {"GroupOfUser1Vanishes", "{\\user1}", ""},
    {"GroupOfUser2Vanishes", "{\\user2}", ""},
    {"MarkerBeforeGroup", "x\\user1{y}", "x{y}"},
    {"MarkerMatchedAsPlainCharacters", "\\user12", "2"},
    {"MarkerPassDoesNotRescan", "\\us\\user1er1", "\\user1"},
    {"SecondMarkerPassSeesFirstPassJoin", "\\user\\user12", ""},
    {"MarkerIsCaseSensitive", "\\User1", "\\User1"},
    {"EmptyPairGoesBeforeDelimiters", "\\{}[x", "x"},
    {"Delimiters", "\\[x\\]", "x"},
    {"RepeatedDelimiters", "a\\[b\\]c\\[d\\]", "abcd"},
    {"LineBreakSpacing", "\\\\[2pt]", "\\2pt]"},
    {"ClosePassSeesOpenPassJoin", "\\\\[]", ""},
    {"ClosePassDoesNotRescan", "\\\\]]", "\\]"},
    {"LineBreaksPassThrough", "\\[a\r\nb\nc\\]", "a\r\nb\nc"},
});
INSTANTIATE_TEST_SUITE_P(Passes, Conversion, testing::ValuesIn(kPasses), CaseName<Case>);

// A line that the removals empty goes with its line break; lines are told by
// the input's own breaks, CR LF, LF or a lone CR.
constexpr auto kEmptiedLines = std::to_array<Case>({
    {"DelimitersOnLinesOfTheirOwn", "\\[\nx\n\\]", "x"},
    {"DelimitersOnLinesOfTheirOwnCrLf", "\\[\r\nx\r\n\\]", "x"},
    {"DelimitersOnLinesOfTheirOwnCr", "\\[\rx\r\\]", "x"},
    {"MiddleLine", "a\n\\[\nb", "a\nb"},
    {"FirstLineOfSurplusBraces", "{}\nx", "x"},
    {"SpacesAndTabsGoWithTheLine", " \\[\t\r\nx", "x"},
    {"LastLineTakesTheLineBreakBeforeIt", "a\r\n\\]", "a"},
    {"SeveralInARow", "a\r\n\\[\r\n{{}}\r\n \\user1\r\n\\]\r\nb", "a\r\nb"},
    {"SeveralInARowAtTheEnd", "a\n\\]\n\\user2\n{}", "a"},
    {"EveryLine", "\\[\r\n\\]", ""},
    {"TheOnlyLine", " {\\user1} ", ""},
    {"BlankInputLinesStay", "\n\nx", "\n\nx"},
    {"BlankInputLineBesideEmptiedLineStays", "a\n\n\\]\nb", "a\n\nb"},
    {"BlankLastLineKeepsTheLineBreakBeforeIt", "x\n\\]\n", "x\n"},
    {"BlankLineBeforeEmptiedLastLineStays", "a\n\n\\]", "a\n"},
    {"LinesWithContentLeftStay", "\\[ x\n\\] y", " x\n y"},
    {"LoneCrThenEmptiedLineEndingInLf", "a\r\\[\nb", "a\rb"},
    {"MarkerBetweenLoneCrAndLf", "a\r\\user1\nb", "a\rb"},
    {"PairSpanningLinesKeepsThem", "{{\n}}\n\\]", "{\n}"},
    {"MeaningfulBracesKeepTheirLine", "x_\n{}", "x_\n{}"},
});
INSTANTIATE_TEST_SUITE_P(EmptiedLines, Conversion, testing::ValuesIn(kEmptiedLines),
                         CaseName<Case>);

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

// What a wrapper does to the text's edges, so that the result compiles where
// it is pasted: no blank line inside the math, no closing "$" in a comment.
struct WrapCase {
    const char* name;
    std::string_view input;
    WrapMode mode;
    std::string_view expected;
};

std::ostream& operator<<(std::ostream& os, const WrapCase& c)
{
    return os << c.name;
}

class WrappedEdges : public testing::TestWithParam<WrapCase> {};

TEST_P(WrappedEdges, GivesTheSameTextInBothEncodings)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(ConvertFormula(c.input, c.mode), c.expected);
    EXPECT_EQ(ConvertFormula(Widen(c.input), c.mode), Widen(c.expected));
}

TEST_P(WrappedEdges, ConvertsAlikeInItsOwnBuffer)
{
    ExpectOwnedBufferAgrees(GetParam().input);
}

constexpr std::string_view kTranslatorLine =
    "% MathType!Translator!2!1!AMS LaTeX.tdl!TeX -- AMS-LaTeX!";

const auto kWrappedEdges = std::to_array<WrapCase>({
    {"TrailingLineBreakLeavesNoBlankLine", "\\[x\\]\r\n", WrapMode::wmEquation,
     "\\begin{equation}\r\nx\r\n\\end{equation}"},
    {"LineBreaksAtBothEdgesGo", "\n\\[x\\]\n", WrapMode::wmDollar, "$x$"},
    {"EdgeRunGoesWholeWithItsSpaces", " \t\r\n \\[x\\] \r\n\t", WrapMode::wmDoubleDollar, "$$x$$"},
    {"DelimitersOnTheirOwnLines", "\\[\r\nx\r\n\\]", WrapMode::wmEquation,
     "\\begin{equation}\r\nx\r\n\\end{equation}"},
    {"TrailingSpaceWithoutLineBreakStays", "\\[\\sqrt {{b^2} - 4ac} \\]", WrapMode::wmDollar,
     "$\\sqrt {{b^2} - 4ac} $"},
    {"LeadingSpaceWithoutLineBreakStays", " x", WrapMode::wmDollar, "$ x$"},
    {"InnerLineBreaksStay", "\r\na\r\n\r\nb\r\n", WrapMode::wmDollar, "$a\r\n\r\nb$"},
    {"OnlyLineBreaksGiveTheBareWrapper", "\r\n \n", WrapMode::wmDoubleDollar, "$$$$"},
    {"NoneKeepsTheEdges", "\n\\[x\\] % c\r\n", WrapMode::wmNone, "\nx % c\r\n"},
    {"CommentOnLastLineClosesOnANewLine", "x % note", WrapMode::wmDollar, "$x % note\r\n$"},
    {"CommentBeforeTrailingSpacesClosesOnANewLine", "x %note  ", WrapMode::wmDoubleDollar,
     "$$x %note  \r\n$$"},
    {"CommentBehindTrimmedLineBreakClosesOnANewLine", "x\r\n% end\r\n", WrapMode::wmDollar,
     "$x\r\n% end\r\n$"},
    {"CommentOnEarlierLineOnly", "% first\r\nx", WrapMode::wmDollar, "$% first\r\nx$"},
    {"EscapedPercentIsNoComment", "\\[50\\%\\]", WrapMode::wmDollar, "$50\\%$"},
    {"LineBreakCommandThenComment", "a\\\\% c", WrapMode::wmDollar, "$a\\\\% c\r\n$"},
    {"EscapedBackslashThenEscapedPercent", "a\\\\\\%", WrapMode::wmDollar, "$a\\\\\\%$"},
    {"EquationNeedsNoExtraLineBreak", "x % c", WrapMode::wmEquation,
     "\\begin{equation}\r\nx % c\r\n\\end{equation}"},
    {"EmptiedLastLineGoesBeforeTheCommentRule", "\\[x\\]\n% c\n\\]", WrapMode::wmDollar,
     "$x\n% c\r\n$"},
    {"BlankInputLineInsideStays", "\\[\r\na\r\n\r\nb\r\n\\]", WrapMode::wmDoubleDollar,
     "$$a\r\n\r\nb$$"},
});
INSTANTIATE_TEST_SUITE_P(Edges, WrappedEdges, testing::ValuesIn(kWrappedEdges), CaseName<WrapCase>);

TEST(Wrapping, EquationEditorCommentLinesStayAndTheMathCloses)
{
    const std::string input = std::string(kTranslatorLine) + "\r\n\\[x\\]\r\n% MathType!End!2!1!";
    EXPECT_EQ(ConvertFormula(input, WrapMode::wmDollar),
              "$" + std::string(kTranslatorLine) + "\r\nx\r\n% MathType!End!2!1!\r\n$");
    EXPECT_EQ(ConvertFormula(input, WrapMode::wmEquation),
              "\\begin{equation}\r\n" + std::string(kTranslatorLine)
                  + "\r\nx\r\n% MathType!End!2!1!\r\n\\end{equation}");
}

// Older editor versions and some translator settings put the delimiters on
// lines of their own, between the comment lines.
TEST(Wrapping, EquationEditorDelimitersOnLinesOfTheirOwnLeaveNoBlankLine)
{
    const std::string translator = std::string(kTranslatorLine) + "\r\n";
    const std::string data =
        "% MathType!MTEF!2!1!+-\r\n% feaagKart1ev2aaatCvAUfeBSjuyZL2yd9gzLbvy\r\n";
    const std::string array = "\\begin{array}{l}\r\nx = 1\\\\\r\ny = 2\r\n\\end{array}";
    const std::string end = "% MathType!End!2!1!";
    const std::string input = translator + data + "\\[\r\n" + array + "\r\n\\]\r\n" + end + "\r\n";
    const std::string body = translator + data + array + "\r\n" + end;
    EXPECT_EQ(ConvertFormula(input, WrapMode::wmDollar), "$" + body + "\r\n$");
    EXPECT_EQ(ConvertFormula(input, WrapMode::wmEquation),
              "\\begin{equation}\r\n" + body + "\r\n\\end{equation}");
    EXPECT_EQ(ConvertFormula(input, WrapMode::wmNone), body + "\r\n");
    EXPECT_EQ(ConvertFormula(Widen(input), WrapMode::wmDoubleDollar),
              Widen("$$" + body + "\r\n$$"));
}

TEST(PassThrough, KeepsCodeUnitsThatAreNotValidText)
{
    // NUL, invalid UTF-8 and a lone surrogate are ordinary content.
    const std::string bytes("a\0\xff{\xc3}\x80{}\xed\xa0\x80", 12);
    EXPECT_EQ(ConvertFormula(bytes, WrapMode::wmNone),
              std::string("a\0\xff{\xc3}\x80\xed\xa0\x80", 10));

    const std::u16string units(u"\xd800{}\0\xdfff{x}\u4e2d", 9);
    EXPECT_EQ(ConvertFormula(units, WrapMode::wmDollar),
              std::u16string(u"$\xd800\0\xdfff{x}\u4e2d$", 9));
}

// An enclosing pair waits while its inner pairs come and go; these put tens of
// thousands of units between it and its last inner pair, and the outcome
// depends on the state it had when it started waiting.
TEST(DeepText, EnclosingPairKeepsItsStateAcrossLongDistances)
{
    std::string manyGroups;
    std::string manyEmpty;
    for (int k = 0; k < 10000; ++k) {
        manyGroups += "{a}";
        manyEmpty += "{}";
    }
    const std::string longContent(70000, 'a');

    EXPECT_EQ(RemoveSurplusBraces("{" + manyGroups + "{}}"), "{" + manyGroups + "}");
    EXPECT_EQ(RemoveSurplusBraces("{" + manyEmpty + "{x}}"), "{x}");
    EXPECT_EQ(RemoveSurplusBraces("{{" + longContent + "{}}}"), "{" + longContent + "}");
}

// A caller that hands its text over and leaves room for the wrapper gets its
// own buffer back: a long text is never held twice.
TEST(OwnedBuffer, LongTextIsConvertedWhereItLies)
{
    std::string lines;
    for (int k = 0; k < 2000; ++k)
        lines += "\\user1\\[x_{{k}}\\]\r\n{}\r\n";
    for (const WrapMode mode : kModes) {
        std::string text;
        text.reserve(lines.size() + kConversionGrowth);
        text = lines;
        const char* const buffer = text.data();
        const std::string result = ConvertFormula(std::move(text), mode);
        EXPECT_EQ(result.data(), buffer);
        EXPECT_EQ(result, ConvertFormula(std::string_view(lines), mode));
    }
}

TEST(DeepText, NestingAMillionDeepCollapses)
{
    const std::size_t depth = 1000000;
    const std::string text = std::string(depth, '{') + "x" + std::string(depth, '}');
    EXPECT_EQ(ConvertFormula(text, WrapMode::wmDollar), "${x}$");
}

} // namespace
} // namespace tamblix
