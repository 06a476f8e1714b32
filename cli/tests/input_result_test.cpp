// What one input gives, without a process: the JSON strings, the blank lines
// between pieces, and text input in both formats.
#include "input_result.h"
#include "json_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::cli {
namespace {

using namespace std::string_literals;

// Each case type used with this needs a name member. Googletest accepts only letters, digits and
// underscores in these names and refuses duplicates within one suite.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// One row: the raw bytes that go in and the exact JSON expected, quotes included. Both are
// std::string rather than C strings, so that a text may hold NUL bytes.
struct JsonCase {
    const char* name;
    std::string text;
    std::string json;
};

// Googletest finds this by argument-dependent lookup and prints a row by its name, not as a dump
// of its bytes.
std::ostream& operator<<(std::ostream& os, const JsonCase& c)
{
    return os << c.name;
}

class JsonStrings : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonStrings, AreQuotedEscapedAndValidUtf8)
{
    // The text before the call shows that AppendJsonString adds to its argument and leaves what is
    // already there.
    std::string out = "[";
    AppendJsonString(out, GetParam().text);
    EXPECT_EQ(out, "[" + GetParam().json);
}

// Each byte that belongs to no valid UTF-8 sequence becomes its own U+FFFD (EF BF BD): the
// overlong E0 9F BF gives three, F4 90 80 80 gives four, and a sequence cut after E4 BA gives two.
// In the last row E4 is replaced alone, so the quote after it is still read and escaped. The s
// suffix on the controls row keeps the text from ending at its leading NUL.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonStrings,
    testing::Values(
        JsonCase{"Empty", "", R"("")"},
        JsonCase{"QuoteAndBackslash", R"(\frac{"a"}{b}\\)", R"("\\frac{\"a\"}{b}\\\\")"},
        JsonCase{"LineBreaksAndTab", "a\r\nb\tc\n", R"("a\r\nb\tc\n")"},
        JsonCase{"OtherControlsNulAndDelete", "\0\x01\x1f\x7f\b\f"s,
                 R"("\u0000\u0001\u001f\u007f\u0008\u000c")"},
        JsonCase{"ValidUtf8Kept", "\xCE\xB1 \xE4\xBA\x8C \xF0\x9D\x91\x8E \xF4\x8F\xBF\xBF",
                 "\"\xCE\xB1 \xE4\xBA\x8C \xF0\x9D\x91\x8E \xF4\x8F\xBF\xBF\""},
        JsonCase{"LoneContinuationAndBadLeads", "a\x80z\xC0\xAF\xFF",
                 "\"a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        JsonCase{"OverlongSurrogateAndPastTheLastCodePoint",
                 "\xE0\x9F\xBF|\xED\xA0\x80|\xF4\x90\x80\x80",
                 "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|"
                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        JsonCase{"SequenceCutAtTheEnd", "x\xE4\xBA", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\""},
        JsonCase{"SequenceCutByAnAsciiByte", "\xE4\"", "\"\xEF\xBF\xBD\\\"\""}),
    CaseName<JsonCase>);

// The calls build on one another: each answer depends on how the last non-empty piece ended.
// "text\n" gets two line breaks because "$a$" ended without one, although an empty piece came
// between; "$b$" then needs just one.
TEST(TextJoin, PutsABlankLineBetweenNonEmptyPieces)
{
    TextJoin join;
    EXPECT_EQ(join.Before(""), "");
    EXPECT_EQ(join.Before("$a$"), "");
    EXPECT_EQ(join.Before(""), "");
    EXPECT_EQ(join.Before("text\n"), "\n\n");
    EXPECT_EQ(join.Before("$b$"), "\n") << "a piece ending its line needs one line break more";
    EXPECT_EQ(join.Before("x\r"), "\n\n");
    EXPECT_EQ(join.Before("y"), "\n\n") << "a lone CR is no line break here";
}

// The expected piece comes from ConvertFormula itself, so this checks that text passes through
// whole and unaltered in each mode, not what the conversion yields.
TEST(TextInput, IsConvertedWholeAsBefore)
{
    const std::string text = "\\[{x^{{2}}}\\user1\\]\r\n\xc3\xa9";
    for (const WrapMode mode : {WrapMode::wmEquation, WrapMode::wmDollar, WrapMode::wmNone}) {
        const InputResult result = ConvertInput("a.tex", text, mode, Format::Text);
        // An assertion, not an expectation: the next line indexes the first piece and must not run
        // on an empty list.
        ASSERT_EQ(result.pieces.size(), 1U);
        EXPECT_EQ(result.pieces[0], ConvertFormula(text, mode));
        EXPECT_TRUE(result.problems.empty());
        EXPECT_FALSE(result.unreadable || result.someFormulasFailed);
    }
}

TEST(TextInput, GivesOneJsonObjectWithoutClassOrVersion)
{
    // The stray FF in the file name turns into U+FFFD, so the line stays valid UTF-8. In the
    // formula the \[ \] delimiters go, {{a}} shrinks to {a} and the final line break is kept as \n
    // inside the string; the real line break after the brace ends the JSON line.
    const InputResult named =
        ConvertInput("\xE5\x85\xAC\xE5\xBC\x8F\xff.tex", "\\[\\frac{{a}}{b}\\]\n", WrapMode::wmNone,
                     Format::Jsonl);
    ASSERT_EQ(named.pieces.size(), 1U);
    EXPECT_EQ(named.pieces[0],
              "{\"file\":\"\xE5\x85\xAC\xE5\xBC\x8F\xEF\xBF\xBD.tex\",\"n\":1,\"display\":true,"
              "\"class\":null,\"mtef\":null,\"latex\":\"\\\\frac{a}{b}\\n\"}\n");

    // Without a name the file is given as "-", and the wrap mode applies inside the latex value
    // too: x becomes $x$.
    const InputResult piped = ConvertInput(std::nullopt, "x", WrapMode::wmDollar, Format::Jsonl);
    ASSERT_EQ(piped.pieces.size(), 1U);
    EXPECT_EQ(piped.pieces[0],
              "{\"file\":\"-\",\"n\":1,\"display\":true,\"class\":null,"
              "\"mtef\":null,\"latex\":\"$x$\"}\n");
}

// The filter hands its bytes over; what comes out must not depend on it.
TEST(OwnedInput, GivesWhatTheBorrowedBytesGive)
{
    const std::vector<std::string> inputs{
        "",
        "\\[{x^{{2}}}\\user1\\]\r\n\xc3\xa9",
        // UTF-16 both ways: "{x}" and U+1F600, a lone high surrogate, an odd last byte.
        "\xff\xfe{\0x\0}\0\x3d\xd8\x00\xde\x00\xd8\x7a"s,
        "\xfe\xff\0{\0x\0}\xd8\x3d\xde\x00\0\x5c\0\x5d"s,
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s,
    };
    for (const std::string& input : inputs) {
        // The same checks run for every input, so a failure has to say which one it was;
        // PrintToString escapes the unprintable bytes.
        SCOPED_TRACE(testing::PrintToString(input));
        for (const Format format : {Format::Text, Format::Jsonl}) {
            for (const Target to : {Target::Latex, Target::Mathml}) {
                const InputResult borrowed =
                    ConvertInput("a.tex", input, WrapMode::wmDollar, format, to);
                // ConvertOwnedInput is given a fresh copy each time, because the same input is
                // needed again for the other formats and targets.
                const InputResult owned =
                    ConvertOwnedInput("a.tex", std::string(input), WrapMode::wmDollar, format, to);
                EXPECT_EQ(owned.pieces, borrowed.pieces);
                EXPECT_EQ(owned.problems, borrowed.problems);
                EXPECT_EQ(owned.unreadable, borrowed.unreadable);
            }
        }
    }
}

// Text output gets no piece, just the message; JSONL gets both the message and an object with an
// error in place of the formula's fields. A missing name reads "standard input" in the message but
// "-" in the object. The quote in a".doc stays unescaped in the message, which is not JSON.
TEST(UnreadableInput, IsNamedAndInJsonlGivesAnErrorObject)
{
    const InputResult text = UnreadableInput("a\".doc", "No such file", Format::Text);
    EXPECT_TRUE(text.unreadable);
    EXPECT_TRUE(text.pieces.empty());
    ASSERT_EQ(text.problems.size(), 1U);
    EXPECT_EQ(text.problems[0], "cannot read 'a\".doc': No such file");

    const InputResult jsonl = UnreadableInput(std::nullopt, "Is a directory", Format::Jsonl);
    EXPECT_EQ(jsonl.problems,
              std::vector<std::string>{"cannot read standard input: Is a directory"});
    EXPECT_EQ(jsonl.pieces,
              std::vector<std::string>{"{\"file\":\"-\",\"error\":\"Is a directory\"}\n"});
}

} // namespace
} // namespace tamblix::cli
