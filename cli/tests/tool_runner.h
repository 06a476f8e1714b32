// Starts the real tamblix-convert with arguments, standard input and a
// sink for standard output, and gives back its exit status and both outputs:
// shared by the filter's process tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves declaring it to the program.
extern char** environ; // NOLINT(readability-redundant-declaration)
#endif

namespace tamblix::tool_test {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Names each row of a table after its case.
template <class Case>
inline std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

#ifdef _WIN32
// The path from this test's folder to the tool, which is found from there so
// that the build tree may sit anywhere, under Wine or on Windows.
inline fs::path ToolPath()
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    return (fs::path(self).parent_path() / TAMBLIX_CONVERT_PATH).lexically_normal();
}

inline std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    return wide;
}

// Quotes one argument so that the C runtime's command-line parser gives it
// back unchanged: backslashes double only before a quote.
inline std::wstring QuoteArgument(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// Where standard output goes when not captured in a file.
using Sink = HANDLE;
inline const Sink kCaptureOutput = nullptr;
#else
using Sink = int;
constexpr Sink kCaptureOutput = -1;

// A build for another processor starts the tool through the emulator the
// tests themselves run under: the kernel cannot start it by itself.
inline const std::vector<const char*> kEmulator{TAMBLIX_EMULATOR_WORDS};
#endif

inline const fs::path& Tool()
{
#ifdef _WIN32
    static const fs::path tool = ToolPath();
#else
    static const fs::path tool = TAMBLIX_CONVERT_PATH;
#endif
    return tool;
}

// A path as the tool spells it in its messages: UTF-8 on every system.
inline std::string Utf8(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

constexpr std::string_view kSample = "\\[\\sqrt {{b^2} - 4ac} \\]";
constexpr std::string_view kUsage =
    "usage: tamblix-convert [--wrap=MODE] [--to=latex|mathml] [--format=text|jsonl] "
    "[FILE...]\n"
    "       tamblix-convert --office-math=OUT.docx IN.docx\n";

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

inline std::string ReadBytes(const fs::path& path)
{
    // Chunked rather than through istreambuf_iterator, which MinGW's GCC at
    // -O3 warns about (a null pointer it cannot rule out).
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    std::vector<char> chunk(std::size_t{1} << 16);
    while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0)
        bytes.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    return bytes;
}

class ConvertTool : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        dir_ = fs::temp_directory_path()
            / ("tamblix-convert-" + std::to_string(GetCurrentProcessId()) + "-"
               + std::to_string(GetTickCount64()));
        std::error_code error;
        ASSERT_TRUE(fs::create_directory(dir_, error)) << dir_ << ": " << error.message();
#else
        // The tool may leave before reading all it is given; that must not
        // stop the test.
        std::signal(SIGPIPE, SIG_IGN);
        std::string pattern = (fs::path(testing::TempDir()) / "tamblix-convert-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
#endif
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path File(const fs::path& name, std::string_view bytes)
    {
        fs::path path = dir_ / name;
        WriteBytes(path, bytes);
        return path;
    }

    // Runs the tool with input on a pipe as its standard input. Standard
    // output goes to sink when given, else it is captured in a file (Wine's
    // helper processes may hold a pipe open long after the tool has ended).
    Outcome Run(const std::vector<std::string>& args, std::string_view input = {},
                Sink sink = kCaptureOutput);

    fs::path dir_;
};

#ifdef _WIN32
inline Outcome ConvertTool::Run(const std::vector<std::string>& args, std::string_view input,
                                Sink sink)
{
    const fs::path outPath = dir_ / "stdout";
    const fs::path errPath = dir_ / "stderr";
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inRead = nullptr;
    HANDLE inWrite = nullptr;
    if (!CreatePipe(&inRead, &inWrite, &inherited, 0)) {
        ADD_FAILURE() << "CreatePipe: error " << GetLastError();
        return {};
    }
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    const auto create = [&inherited](const fs::path& path) {
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE out = sink != kCaptureOutput ? sink : create(outPath);
    HANDLE err = create(errPath);

    std::wstring commandLine = QuoteArgument(Tool().wstring());
    for (const std::string& arg : args)
        commandLine += L' ' + QuoteArgument(Wide(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(Tool().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
    const DWORD startError = GetLastError();
    CloseHandle(inRead);
    CloseHandle(err);
    if (sink == kCaptureOutput)
        CloseHandle(out);
    if (!started) {
        CloseHandle(inWrite);
        ADD_FAILURE() << "cannot start " << Tool() << ": error " << startError;
        return {};
    }

    // A tool that stopped early makes the write fail, which is fine here.
    for (std::size_t fed = 0; fed < input.size();) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - fed, 1 << 16));
        if (!WriteFile(inWrite, input.data() + fed, chunk, &n, nullptr) || n == 0)
            break;
        fed += n;
    }
    CloseHandle(inWrite);

    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    Outcome outcome;
    outcome.exitCode = static_cast<int>(exitCode);
    if (sink == kCaptureOutput)
        outcome.out = ReadBytes(outPath);
    // Standard error is text for the console, in its line breaks; standard
    // output, checked exactly, is binary.
    for (const char c : ReadBytes(errPath)) {
        if (c == '\n' && !outcome.err.empty() && outcome.err.back() == '\r')
            outcome.err.back() = '\n';
        else
            outcome.err.push_back(c);
    }
    return outcome;
}
#else
inline Outcome ConvertTool::Run(const std::vector<std::string>& args, std::string_view input,
                                Sink sink)
{
    const fs::path outPath = dir_ / "stdout";
    const fs::path errPath = dir_ / "stderr";
    int in[2];
    if (pipe(in) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[0]);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    if (sink != kCaptureOutput) {
        posix_spawn_file_actions_adddup2(&actions, sink, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> argv;
    argv.reserve(kEmulator.size() + 1 + args.size() + 1);
    for (const char* word : kEmulator)
        argv.push_back(const_cast<char*>(word));
    argv.push_back(const_cast<char*>(Tool().c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // Started as from a shell: SIGPIPE kills unless the tool says otherwise.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int spawnError =
        posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (spawnError != 0) {
        close(in[1]);
        ADD_FAILURE() << "cannot start " << argv.front() << ": " << std::strerror(spawnError);
        return {};
    }

    // The tool reads all of its input before it writes, so one blocking
    // feed cannot deadlock; a tool that stopped early makes it fail with
    // EPIPE, which is fine here.
    for (std::size_t fed = 0; fed < input.size();) {
        const ssize_t n = write(in[1], input.data() + fed, input.size() - fed);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        fed += static_cast<std::size_t>(n);
    }
    close(in[1]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (sink == kCaptureOutput)
        outcome.out = ReadBytes(outPath);
    outcome.err = ReadBytes(errPath);
    return outcome;
}
#endif

} // namespace tamblix::tool_test
