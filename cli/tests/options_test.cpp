/*
 * Checks how a list of command-line arguments turns into an Options value, and what the help text
 * must contain. Two tables carry most of it: one pairs accepted arguments with the mode, format
 * and files they give, the other pairs refused arguments with the exact error message. Every row
 * goes through Parse and is compared field by field. The notation and the help and version options
 * have tests of their own, because the rows have no field for them.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::cli {
namespace {

// Names each row of a table after its case.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Takes a vector so that a test can write its arguments as a braced list. The program's own name
// is not among them. The views point at string literals, which outlive the call.
Options Parse(const std::vector<std::string_view>& args)
{
    return ParseOptions(args);
}

using Files = std::vector<std::optional<std::string>>;
// Standard input is one entry without a name, not an empty list; naming no file and naming "-"
// both give this.
const Files kStandardInput{std::nullopt};

// One accepted command line and what it must give. A file without a value means standard input,
// which keeps it apart from a file whose name is the empty string.
struct ValidCase {
    const char* name;
    std::vector<std::string_view> args;
    WrapMode mode;
    Files files;
    // Last and with a default, so that only rows about the format have to name it.
    Format format = Format::Text;
};

std::ostream& operator<<(std::ostream& os, const ValidCase& c)
{
    return os << c.name;
}

class ValidArguments : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidArguments, GiveModeFormatAndFiles)
{
    const ValidCase& c = GetParam();
    const Options options = Parse(c.args);
    // When arguments are refused by mistake, the parser's own message is printed and tells why.
    EXPECT_EQ(options.action, Action::Convert) << options.error;
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.format, c.format);
    EXPECT_EQ(options.files, c.files);
}

// Options and files may be mixed, files keep their order and repeats, and a later option replaces
// an earlier one: --format jsonl a.doc --format=text ends as text with one file. After "--"
// nothing is an option any more, so --wrap=none becomes a file and the mode stays at equation, and
// a second "--" is a file as well. A lone "-" keeps its meaning even there.
INSTANTIATE_TEST_SUITE_P(
    Options, ValidArguments,
    testing::Values(
        ValidCase{
            "NothingMeansEquationFromStandardInput", {}, WrapMode::wmEquation, kStandardInput},
        ValidCase{"Equation", {"--wrap=equation"}, WrapMode::wmEquation, kStandardInput},
        ValidCase{
            "DoubleDollar", {"--wrap=double-dollar"}, WrapMode::wmDoubleDollar, kStandardInput},
        ValidCase{"Dollar", {"--wrap=dollar"}, WrapMode::wmDollar, kStandardInput},
        ValidCase{"None", {"--wrap=none"}, WrapMode::wmNone, kStandardInput},
        ValidCase{"ModeAsNextArgument", {"--wrap", "dollar"}, WrapMode::wmDollar, kStandardInput},
        ValidCase{"LastModeCounts",
                  {"--wrap=none", "--wrap", "dollar"},
                  WrapMode::wmDollar,
                  kStandardInput},
        ValidCase{"File", {"a.tex"}, WrapMode::wmEquation, {"a.tex"}},
        ValidCase{"OptionAfterFile", {"a.tex", "--wrap=none"}, WrapMode::wmNone, {"a.tex"}},
        ValidCase{"DashIsStandardInput", {"--wrap=none", "-"}, WrapMode::wmNone, kStandardInput},
        ValidCase{"DoubleDashMakesOptionLookalikeAFile",
                  {"--", "--wrap=none"},
                  WrapMode::wmEquation,
                  {"--wrap=none"}},
        ValidCase{"DashAfterDoubleDashIsStillStandardInput",
                  {"--", "-"},
                  WrapMode::wmEquation,
                  kStandardInput},
        ValidCase{"SecondDoubleDashIsAFile", {"--", "--"}, WrapMode::wmEquation, {"--"}},
        ValidCase{"EmptyFileNameIsKeptForOpenToReject", {""}, WrapMode::wmEquation, {""}},
        ValidCase{"FilesInTheirOrder",
                  {"b.docx", "a.tex", "--wrap=none", "c.rtf"},
                  WrapMode::wmNone,
                  {"b.docx", "a.tex", "c.rtf"}},
        ValidCase{"StandardInputAmongFiles",
                  {"a.tex", "-", "a.tex"},
                  WrapMode::wmEquation,
                  {"a.tex", std::nullopt, "a.tex"}},
        ValidCase{"Jsonl", {"--format=jsonl"}, WrapMode::wmEquation, kStandardInput, Format::Jsonl},
        ValidCase{"FormatAsNextArgumentLastCounts",
                  {"--format", "jsonl", "a.doc", "--format=text"},
                  WrapMode::wmEquation,
                  {"a.doc"},
                  Format::Text}),
    CaseName<ValidCase>);

// One refused command line with its whole message. The message is a std::string because some rows
// join it from two parts.
struct ErrorCase {
    const char* name;
    std::vector<std::string_view> args;
    std::string error;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c)
{
    return os << c.name;
}

class BadArguments : public testing::TestWithParam<ErrorCase> {};

// The full text is compared, so any rewording of a message in the parser has to be repeated in the
// table.
TEST_P(BadArguments, AreNamedInOneLine)
{
    const ErrorCase& c = GetParam();
    const Options options = Parse(c.args);
    EXPECT_EQ(options.action, Action::UsageError);
    EXPECT_EQ(options.error, c.error);
}

// Shared by the three rows about a bad mode. They turn it into a std::string first, since a
// literal and a string_view cannot be added.
constexpr std::string_view kModeChoice = " (choose equation, double-dollar, dollar or none)";

// Option names must match in full: --wrapper is unknown, not --wrap with something after it, and
// --help takes no value. An empty value differs from a missing one: --wrap= names the mode '' and
// is refused as unknown, while --wrap at the end lacks its MODE. In the last row the second "-"
// follows "--" and still counts as standard input, so it is refused as a repeat.
INSTANTIATE_TEST_SUITE_P(
    Options, BadArguments,
    testing::Values(
        ErrorCase{"UnknownLongOption", {"--bogus"}, "unknown option '--bogus'"},
        ErrorCase{"UnknownShortOption", {"-w"}, "unknown option '-w'"},
        ErrorCase{"OptionThatOnlyStartsLikeWrap", {"--wrapper"}, "unknown option '--wrapper'"},
        ErrorCase{"ValueOnHelp", {"--help=yes"}, "unknown option '--help=yes'"},
        ErrorCase{"UnknownOptionAfterFile", {"a.tex", "--bogus"}, "unknown option '--bogus'"},
        ErrorCase{
            "UnknownMode", {"--wrap=latex"}, "unknown mode 'latex'" + std::string(kModeChoice)},
        ErrorCase{"ModeIsCaseSensitive",
                  {"--wrap", "Dollar"},
                  "unknown mode 'Dollar'" + std::string(kModeChoice)},
        ErrorCase{"EmptyMode", {"--wrap="}, "unknown mode ''" + std::string(kModeChoice)},
        ErrorCase{"ModeMissingAtTheEnd", {"a.tex", "--wrap"}, "option '--wrap' needs a MODE"},
        ErrorCase{
            "UnknownFormat", {"--format=json"}, "unknown format 'json' (choose text or jsonl)"},
        ErrorCase{"FormatIsCaseSensitive",
                  {"--format", "JSONL"},
                  "unknown format 'JSONL' (choose text or jsonl)"},
        ErrorCase{"FormatMissingAtTheEnd", {"--format"}, "option '--format' needs a FORMAT"},
        ErrorCase{"OptionThatOnlyStartsLikeFormat",
                  {"--formats=text"},
                  "unknown option '--formats=text'"},
        ErrorCase{
            "UnknownNotation", {"--to=omml"}, "unknown notation 'omml' (choose latex or mathml)"},
        ErrorCase{"NotationMissingAtTheEnd", {"a.docx", "--to"}, "option '--to' needs a NOTATION"},
        ErrorCase{"StandardInputTwice",
                  {"-", "a.tex", "--", "-"},
                  "standard input ('-') may be named only once"}),
    CaseName<ErrorCase>);

// Both spellings, --to=mathml and --to mathml, are tried, along with a later latex overriding an
// earlier mathml.
TEST(NotationOption, LatexByDefaultTheLastOneCounts)
{
    EXPECT_EQ(Parse({"a.docx"}).to, Target::Latex);
    EXPECT_EQ(Parse({"--to=mathml", "a.docx"}).to, Target::Mathml);
    EXPECT_EQ(Parse({"--to", "mathml", "--wrap=none"}).to, Target::Mathml);
    EXPECT_EQ(Parse({"--to=mathml", "a.docx", "--to", "latex"}).to, Target::Latex);
}

// Arguments are judged from left to right and the first decisive one settles the action. --help
// before --bogus shows the help, while --bogus before --help is a usage error; of --version and
// --help the earlier wins. After "--" even --help is just a file name.
TEST(InformationOptions, WinOverWhatFollowsButNotOverEarlierErrors)
{
    EXPECT_EQ(Parse({"--help", "--bogus"}).action, Action::ShowHelp);
    EXPECT_EQ(Parse({"--format=xml", "--version"}).action, Action::UsageError);
    EXPECT_EQ(Parse({"--wrap=none", "--version", "--help"}).action, Action::ShowVersion);
    EXPECT_EQ(Parse({"--bogus", "--help"}).action, Action::UsageError);
    EXPECT_EQ(Parse({"--", "--help"}).files, Files{"--help"});
}

TEST(InformationOptions, HelpStartsWithTheUsageLineAndNamesEveryModeFormatAndStatus)
{
    const std::string help = HelpText();
    // The line break is part of the comparison, so the usage line must stand alone as the first
    // line.
    EXPECT_TRUE(help.starts_with(std::string(UsageLine()) + "\n"));
    // Each entry is looked for anywhere in the help, and a failure prints the one not found. The
    // list is kept by hand: a new mode, format or exit status is checked only once it is added
    // here.
    for (const char* word :
         {"equation", "double-dollar", "dollar", "none", "text", "jsonl", "--to=NOTATION", "latex",
          "mathml", ".docx", ".doc", "RTF", "0 all", "1 a file", "2 a bad", "3 some"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

} // namespace
} // namespace tamblix::cli
