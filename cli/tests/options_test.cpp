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

Options Parse(const std::vector<std::string_view>& args)
{
    return ParseOptions(args);
}

struct ValidCase {
    const char* name;
    std::vector<std::string_view> args;
    WrapMode mode;
    std::optional<std::string> file;
};

std::ostream& operator<<(std::ostream& os, const ValidCase& c)
{
    return os << c.name;
}

class ValidArguments : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidArguments, GiveModeAndFile)
{
    const ValidCase& c = GetParam();
    const Options options = Parse(c.args);
    EXPECT_EQ(options.action, Action::Convert) << options.error;
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.file, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ValidArguments,
    testing::Values(
        ValidCase{"NothingMeansEquationFromStandardInput", {}, WrapMode::wmEquation, std::nullopt},
        ValidCase{"Equation", {"--wrap=equation"}, WrapMode::wmEquation, std::nullopt},
        ValidCase{"DoubleDollar", {"--wrap=double-dollar"}, WrapMode::wmDoubleDollar, std::nullopt},
        ValidCase{"Dollar", {"--wrap=dollar"}, WrapMode::wmDollar, std::nullopt},
        ValidCase{"None", {"--wrap=none"}, WrapMode::wmNone, std::nullopt},
        ValidCase{"ModeAsNextArgument", {"--wrap", "dollar"}, WrapMode::wmDollar, std::nullopt},
        ValidCase{"LastModeCounts",
                  {"--wrap=none", "--wrap", "dollar"},
                  WrapMode::wmDollar,
                  std::nullopt},
        ValidCase{"File", {"a.tex"}, WrapMode::wmEquation, "a.tex"},
        ValidCase{"OptionAfterFile", {"a.tex", "--wrap=none"}, WrapMode::wmNone, "a.tex"},
        ValidCase{"DashIsStandardInput", {"--wrap=none", "-"}, WrapMode::wmNone, std::nullopt},
        ValidCase{"DoubleDashMakesOptionLookalikeAFile",
                  {"--", "--wrap=none"},
                  WrapMode::wmEquation,
                  "--wrap=none"},
        ValidCase{"DashAfterDoubleDashIsStillStandardInput",
                  {"--", "-"},
                  WrapMode::wmEquation,
                  std::nullopt},
        ValidCase{"SecondDoubleDashIsAFile", {"--", "--"}, WrapMode::wmEquation, "--"},
        ValidCase{"EmptyFileNameIsKeptForOpenToReject", {""}, WrapMode::wmEquation, ""}),
    CaseName<ValidCase>);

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

TEST_P(BadArguments, AreNamedInOneLine)
{
    const ErrorCase& c = GetParam();
    const Options options = Parse(c.args);
    EXPECT_EQ(options.action, Action::UsageError);
    EXPECT_EQ(options.error, c.error);
}

constexpr std::string_view kModeChoice = " (choose equation, double-dollar, dollar or none)";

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
        ErrorCase{"TwoFiles", {"a.tex", "b.tex"}, "only one FILE may be given, not also 'b.tex'"},
        ErrorCase{"StandardInputAndAFile",
                  {"-", "b.tex"},
                  "only one FILE may be given, not also 'b.tex'"}),
    CaseName<ErrorCase>);

TEST(InformationOptions, WinOverWhatFollowsButNotOverEarlierErrors)
{
    EXPECT_EQ(Parse({"--help", "--bogus"}).action, Action::ShowHelp);
    EXPECT_EQ(Parse({"a.tex", "b.tex", "--version"}).action, Action::UsageError);
    EXPECT_EQ(Parse({"--wrap=none", "--version", "--help"}).action, Action::ShowVersion);
    EXPECT_EQ(Parse({"--bogus", "--help"}).action, Action::UsageError);
    EXPECT_EQ(Parse({"--", "--help"}).file, "--help");
}

TEST(InformationOptions, HelpStartsWithTheUsageLineAndNamesEveryMode)
{
    const std::string help = HelpText();
    EXPECT_TRUE(help.starts_with(std::string(UsageLine()) + "\n"));
    for (const char* mode : {"equation", "double-dollar", "dollar", "none"})
        EXPECT_NE(help.find(mode), std::string::npos) << mode;
}

} // namespace
} // namespace tamblix::cli
