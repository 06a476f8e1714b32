// Runs the real tamblix-convert and checks its exact output bytes, messages
// and exit status.
#include "conversion.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tamblix {
namespace {

using namespace tool_test;
using namespace std::string_literals;

// Each mode on the window's sample formula, with the exact bytes expected.

struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    // A view, so it must point to text that outlives the test, as string literals do.
    std::string_view expected;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ModeCase& c)
{
    return os << c.name;
}

// The fixture supplies Run, the parameter interface supplies GetParam; a parameterized test needs
// both.
class Modes : public ConvertTool, public testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, WrapTheSampleFromStandardInput)
{
    const ModeCase& c = GetParam();
    const Outcome outcome = Run(c.args, kSample);
    EXPECT_EQ(outcome.exitCode, 0);
    // The whole output is compared, so a line break added at the end would fail the test.
    EXPECT_EQ(outcome.out, c.expected);
    EXPECT_EQ(outcome.err, "");
}

// The blank before the first "\r\n" belongs to the sample and must survive; the wrapper's own line
// breaks are CR LF.
constexpr std::string_view kSampleInEquation =
    "\\begin{equation}\r\n\\sqrt {{b^2} - 4ac} \r\n\\end{equation}";

// The default and the explicit equation mode share one expected text, so they cannot drift apart.
// "--wrap", "dollar" covers the value as a separate argument, and "-" covers standard input asked
// for by name.
INSTANTIATE_TEST_SUITE_P(
    ConvertTool, Modes,
    testing::Values(ModeCase{"DefaultIsEquation", {}, kSampleInEquation},
                    ModeCase{"Equation", {"--wrap=equation"}, kSampleInEquation},
                    ModeCase{"DoubleDollar", {"--wrap=double-dollar"}, "$$\\sqrt {{b^2} - 4ac} $$"},
                    ModeCase{"Dollar", {"--wrap=dollar"}, "$\\sqrt {{b^2} - 4ac} $"},
                    ModeCase{"None", {"--wrap=none"}, "\\sqrt {{b^2} - 4ac} "},
                    ModeCase{"ModeAsNextArgument", {"--wrap", "dollar"}, "$\\sqrt {{b^2} - 4ac} $"},
                    ModeCase{"DashIsStandardInput", {"--wrap=none", "-"}, "\\sqrt {{b^2} - 4ac} "}),
    CaseName<ModeCase>);

TEST_F(ConvertTool, ReadsTheNamedFileAndNotStandardInput)
{
    const fs::path file = File("formula.tex", kSample);
    // Standard input holds a different formula, so a tool that read it would print "other" and be
    // caught.
    const Outcome outcome = Run({"--wrap=dollar", Utf8(file)}, "\\[other\\]");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "$\\sqrt {{b^2} - 4ac} $");
    EXPECT_EQ(outcome.err, "");
}

// Windows hands the name over in UTF-16; the ANSI code page cannot spell it.
TEST_F(ConvertTool, ReadsAFileWhoseNameIsChinese)
{
    // The u8 literal makes the path from UTF-8 whatever the code page, and Utf8 gives the same
    // spelling back for the command line.
    const fs::path file = File(fs::path(u8"二次 公式.tex"), kSample);
    const Outcome outcome = Run({"--wrap=dollar", Utf8(file)});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "$\\sqrt {{b^2} - 4ac} $");
    EXPECT_EQ(outcome.err, "");
}

// Ctrl+Z ends a text-mode stream on Windows, and text mode turns LF into
// CR LF on the way out and CR LF into LF on the way in.
TEST_F(ConvertTool, PassesCtrlZAndLineBreaksThrough)
{
    const std::string input = "{\\user1}\xc3\xa9(\r\n\x1a\\]\n\r"s;
    const std::string expected = "\xc3\xa9(\r\n\x1a\n\r"s;
    EXPECT_EQ(Run({"--wrap=none"}, input).out, expected);
    EXPECT_EQ(Run({"--wrap=none", Utf8(File("bytes.tex", input))}).out, expected);
}

// UTF-16 with its byte order mark is text too, written out as UTF-8.
TEST_F(ConvertTool, ReadsUtf16TextWithItsByteOrderMark)
{
    // "{\\user1}a=" and U+1F600.
    const std::string little =
        "\xff\xfe\x7b\x00\x5c\x00\x75\x00\x73\x00\x65\x00\x72\x00\x31\x00\x7d\x00\x61\x00\x3d\x00\x3d\xd8\x00\xde"s;
    // The same text with the bytes of each unit swapped. U+1F600 lies above U+FFFF and takes the
    // surrogates D83D and DE00, here d8 3d de 00 and above 3d d8 00 de. Both literals need the s
    // suffix, since their zero bytes would end a plain C string.
    const std::string big =
        "\xfe\xff\x00\x7b\x00\x5c\x00\x75\x00\x73\x00\x65\x00\x72\x00\x31\x00\x7d\x00\x61\x00\x3d\xd8\x3d\xde\x00"s;
    // The byte order mark is not carried over, and the surrogate pair becomes one four-byte UTF-8
    // sequence.
    EXPECT_EQ(Run({"--wrap=none"}, little).out, "a=\xf0\x9f\x98\x80");
    EXPECT_EQ(Run({"--wrap=none"}, big).out, "a=\xf0\x9f\x98\x80");
}

// Agreement with the library, through standard input and through a file.
// The long text spans many read chunks.

std::string LongText()
{
    // Grows by complete lines until it holds at least 3 MiB (3 << 20 = 3145728 bytes). The running
    // number makes every line differ, so a chunk that was lost, repeated or swapped would change
    // the text.
    std::string text;
    for (int i = 0; text.size() < (std::size_t{3} << 20); ++i)
        text += "\\[{x_{{" + std::to_string(i) + "}}}\\user1 + {{}}\\frac{{a}}{{b}}\\]\r\n";
    return text;
}

constexpr std::string_view kMatrix =
    "\\[\\left[ {\\begin{array}{*{20}{c}}\r\n{{a_{11}}}&{{a_{12}}}\\\\\r\n"
    "{{a_{21}}}&{{a_{22}}}\r\n\\end{array}} \\right]\\]";

TEST_F(ConvertTool, AgreesWithTheLibrary)
{
    const std::vector<std::string> fixtures{
        "",
        std::string(kSample),
        "\\[\\frac{{ - b \\pm \\sqrt {{b^2} - 4ac} }}{{2a}}\\]",
        std::string(kMatrix),
        "\\us\\user1er1 \\user\\user12 {\\user2} \\{}[x \\\\[2pt]",
        LongText(),
    };
    const std::vector<std::pair<const char*, WrapMode>> modes{
        {"equation", WrapMode::wmEquation},
        {"double-dollar", WrapMode::wmDoubleDollar},
        {"dollar", WrapMode::wmDollar},
        {"none", WrapMode::wmNone},
    };
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        const fs::path file = File("fixture" + std::to_string(i) + ".tex", fixtures[i]);
        for (const auto& [name, mode] : modes) {
            SCOPED_TRACE("fixture " + std::to_string(i) + ", mode " + name);
            // The library's result is the reference, so this test checks the tool's reading and
            // writing and not the conversion rules.
            const std::string expected = ConvertFormula(fixtures[i], mode);
            const std::string option = "--wrap="s + name;

            const Outcome piped = Run({option}, fixtures[i]);
            EXPECT_EQ(piped.exitCode, 0);
            // EXPECT_TRUE on a comparison and not EXPECT_EQ: a mismatch in the long fixture prints
            // one line in place of megabytes.
            EXPECT_TRUE(piped.out == expected) << "output differs from the library";
            EXPECT_EQ(piped.err, "");

            const Outcome read = Run({option, Utf8(file)});
            EXPECT_EQ(read.exitCode, 0);
            EXPECT_TRUE(read.out == expected) << "output differs from the library";
        }
    }
}

// Command-line errors: one line naming the culprit, the usage line, exit 2,
// and nothing converted.

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // The message alone; the test adds the program name before it and the line break and usage
    // after it.
    std::string_view message;
};

std::ostream& operator<<(std::ostream& os, const UsageCase& c)
{
    return os << c.name;
}

class BadCommandLine : public ConvertTool, public testing::WithParamInterface<UsageCase> {};

TEST_P(BadCommandLine, IsNamedWithTheUsageAndExitsTwo)
{
    const UsageCase& c = GetParam();
    const Outcome outcome = Run(c.args, kSample);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    // append takes a string_view directly, where + between a string and a view may not compile.
    EXPECT_EQ(outcome.err, "tamblix-convert: "s.append(c.message) + "\n" + std::string(kUsage));
}

// "latex" is a valid value for --to but not for --wrap, so that case also shows that each option
// looks in its own table. The last case is found by ParseOptions itself, not by TakeOption.
INSTANTIATE_TEST_SUITE_P(
    ConvertTool, BadCommandLine,
    testing::Values(
        UsageCase{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
        UsageCase{"UnknownMode",
                  {"--wrap=latex"},
                  "unknown mode 'latex' (choose equation, double-dollar, dollar or none)"},
        UsageCase{
            "UnknownFormat", {"--format=json"}, "unknown format 'json' (choose text or jsonl)"},
        UsageCase{"StandardInputTwice", {"-", "-"}, "standard input ('-') may be named only once"}),
    CaseName<UsageCase>);

// Input that cannot be read: the file name and the system's reason, exit 1.

class UnreadableFile : public ConvertTool {
protected:
    // The sample waits on standard input, so a tool that fell back to it would print something.
    // The reason must be the C library's text for the given errno value, on each platform the test
    // runs on.
    void ExpectRefused(const fs::path& path, int error)
    {
        const Outcome outcome = Run({Utf8(path)}, kSample);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "tamblix-convert: cannot read '" + Utf8(path) + "': " + std::strerror(error)
                      + "\n");
    }
};

TEST_F(UnreadableFile, Missing)
{
    ExpectRefused(dir_ / "missing.tex", ENOENT);
    ExpectRefused(dir_ / fs::path(u8"缺少的公式.tex"), ENOENT);
}

TEST_F(UnreadableFile, Directory)
{
    ExpectRefused(dir_, EISDIR);
}

// A file past 1 GB is refused before it is read: a sparse one costs nothing.
TEST_F(UnreadableFile, LargerThanAGigabyte)
{
    const fs::path file = File("huge.tex", kSample);
    std::error_code error;
    // One byte past the limit: 1073741824 + 1. The overload with an error_code does not throw, so
    // a file system that cannot do this leads to the skip below.
    fs::resize_file(file, (std::uintmax_t{1} << 30) + 1, error);
    if (error)
        GTEST_SKIP() << "cannot make a sparse file: " << error.message();
    const Outcome outcome = Run({Utf8(file)}, kSample);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    // Compared here and not through ExpectRefused, because this reason is the tool's own wording
    // and not a system error text.
    EXPECT_EQ(outcome.err,
              "tamblix-convert: cannot read '" + Utf8(file)
                  + "': larger than 1 GB, the most the filter reads\n");
}

#ifdef _WIN32
TEST_F(UnreadableFile, LockedByAnotherProgram)
{
    const fs::path file = File("locked.tex", kSample);
    // The 0 is the share mode: while this handle is open, other attempts to open the file fail.
    HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    ExpectRefused(file, EACCES);
    // Released after the run, since the open handle would also keep the file from being deleted.
    CloseHandle(lock);
}
#else
TEST_F(UnreadableFile, WithoutPermission)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    const fs::path file = File("secret.tex", kSample);
    // The owner loses the read permission too, so opening fails with EACCES although the file
    // exists.
    fs::permissions(file, fs::perms::none);
    ExpectRefused(file, EACCES);
}
#endif

// Output that cannot be written: a message and exit 1, never 0.

#ifndef _WIN32 // Windows has no device that is always full.
TEST_F(ConvertTool, ReportsAFullDevice)
{
    // Every write to this device fails with ENOSPC, which stands in for a full disk. Systems
    // without it skip the test.
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full here";
    const Outcome converted = Run({}, kSample, full);
    // The help has to pass the same check as converted text: a failed write must not end in status
    // 0.
    const Outcome help = Run({"--help"}, {}, full);
    close(full);
    const std::string message =
        "tamblix-convert: cannot write standard output: "s + std::strerror(ENOSPC) + "\n";
    EXPECT_EQ(converted.exitCode, 1);
    EXPECT_EQ(converted.err, message);
    EXPECT_EQ(help.exitCode, 1);
    EXPECT_EQ(help.err, message);
}

#endif

TEST_F(ConvertTool, ReportsAReaderThatWentAway)
{
#ifdef _WIN32
    // TRUE makes the pipe's handles inheritable, so that the writing end can serve as the child's
    // standard output.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, &inherited, 0)) << "error " << GetLastError();
    CloseHandle(reader);
    const Outcome outcome = Run({}, kSample, writer);
    CloseHandle(writer);
    EXPECT_EQ(outcome.exitCode, 1);
#else
    int out[2];
    ASSERT_EQ(pipe(out), 0) << std::strerror(errno);
    // The reading end must be closed before the tool starts. If the child inherited it, the pipe
    // would still have a reader, and the short output would fit in the buffer without an error.
    close(out[0]);
    const Outcome outcome = Run({}, kSample, out[1]);
    close(out[1]);
    // The tool has to see EPIPE as a failed write and report it; death by the signal would show as
    // 141 and leave no message.
    EXPECT_EQ(outcome.exitCode, 1) << "a tool killed by SIGPIPE exits 128 + 13";
#endif
    EXPECT_EQ(outcome.err,
              "tamblix-convert: cannot write standard output: "s + std::strerror(EPIPE) + "\n");
}

TEST_F(ConvertTool, HelpAndVersionGoToStandardOutput)
{
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Just the beginning is pinned, so the help can be reworded below the usage lines without
    // touching this test.
    EXPECT_TRUE(help.out.starts_with(kUsage)) << help.out;
    EXPECT_EQ(help.err, "");

    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // TAMBLIX_VERSION is a string literal that the compiler joins to its neighbours, so it has to
    // be defined with its quotes.
    EXPECT_EQ(version.out, "tamblix-convert " TAMBLIX_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

} // namespace
} // namespace tamblix
