// tamblix-convert: the formula conversion as a filter. Each input (a file or
// standard input) is read whole as bytes, converted with the libraries (text,
// or the formulas of a document) and written to standard output in checked
// writes before the next is read.
// Exit status: 0 done, 1 input or output failed, 2 bad command line, 3 some
// formulas could not be read.
#include "input_result.h"
#include "options.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSomeFormulasFailed = 3;

void Complain(std::string_view message)
{
    std::fprintf(stderr, "tamblix-convert: %.*s\n", static_cast<int>(message.size()),
                 message.data());
}

std::string Reason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

#ifdef _WIN32
// Windows hands the arguments over in UTF-16. The program works in UTF-8 and
// turns a file name back into UTF-16 to open it, so that every name opens,
// not only those the ANSI code page can spell.
std::string Utf8FromWide(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::wstring WideFromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), units);
    return wide;
}
#endif

std::FILE* OpenForReading(const std::string& name)
{
#ifdef _WIN32
    const std::wstring wide = WideFromUtf8(name);
    std::FILE* stream = _wfopen(wide.c_str(), L"rb");
    // Windows refuses a directory as "permission denied"; say what it is.
    if (stream == nullptr && errno == EACCES) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            errno = EISDIR;
    }
    return stream;
#else
    return std::fopen(name.c_str(), "rb");
#endif
}

struct StreamKind {
    bool directory = false;
    std::size_t regularSize = 0; // 0 unless a regular file
};

StreamKind Inspect(std::FILE* stream)
{
    StreamKind kind;
#ifdef _WIN32
    struct _stat64 st {};
    if (_fstat64(_fileno(stream), &st) != 0)
        return kind;
    kind.directory = (st.st_mode & _S_IFMT) == _S_IFDIR;
    if ((st.st_mode & _S_IFMT) == _S_IFREG)
        kind.regularSize = static_cast<std::size_t>(st.st_size);
#else
    struct stat st {};
    if (fstat(fileno(stream), &st) != 0)
        return kind;
    kind.directory = S_ISDIR(st.st_mode);
    if (S_ISREG(st.st_mode))
        kind.regularSize = static_cast<std::size_t>(st.st_size);
#endif
    return kind;
}

// Reads the rest of stream into text. A regular file is read into one
// allocation of its size; a pipe grows the string geometrically. Returns 0
// or the errno of the failure.
int ReadAll(std::FILE* stream, std::string& text)
{
    const StreamKind kind = Inspect(stream);
    // Some systems let a directory be opened and even read as bytes.
    if (kind.directory)
        return EISDIR;
    text.reserve(kind.regularSize);

    std::vector<char> chunk(std::size_t{1} << 16);
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stream);
        const int readError = errno;
        text.append(chunk.data(), got);
        if (got < chunk.size()) {
            if (std::ferror(stream) != 0)
                return readError != 0 ? readError : EIO;
            if (std::feof(stream) != 0)
                return 0;
        }
    }
}

// Reads the whole input named by file (standard input when absent) into
// text. Returns 0 or the errno of the failure.
int ReadInput(const std::optional<std::string>& file, std::string& text)
{
    if (!file)
        return ReadAll(stdin, text);
    errno = 0;
    int error = 0;
    if (std::FILE* stream = OpenForReading(*file)) {
        error = ReadAll(stream, text);
        std::fclose(stream);
    } else {
        error = errno != 0 ? errno : ENOENT;
    }
    return error;
}

// The errno of a failed write. The Windows C runtime reports a pipe whose
// reader has gone as EINVAL, which would blame the program's own call.
int WriteError()
{
#ifdef _WIN32
    const DWORD last = GetLastError();
    if (last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE)
        return EPIPE;
#endif
    return errno;
}

// Standard output, written piece by piece. The first failure is reported
// once and ends the run; closing it at the end catches an error the system
// reports only on flush or close.
class Output {
public:
    bool Write(std::string_view text)
    {
        if (failed_)
            return false;
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()
            || std::ferror(stdout) != 0)
            Fail(WriteError());
        return !failed_;
    }

    bool Close()
    {
        if (failed_)
            return false;
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            Fail(WriteError());
            std::fclose(stdout);
            return false;
        }
        if (std::fclose(stdout) != 0)
            Fail(WriteError());
        return !failed_;
    }

private:
    void Fail(int error)
    {
        failed_ = true;
        Complain("cannot write standard output: " + Reason(error));
    }

    bool failed_ = false;
};

bool WriteOutput(std::string_view text)
{
    Output output;
    const bool written = output.Write(text);
    return output.Close() && written;
}

int Convert(const tamblix::cli::Options& options)
{
    using tamblix::cli::Format;
    using tamblix::cli::InputResult;
    Output output;
    tamblix::cli::TextJoin join;
    bool unreadable = false;
    bool someFormulasFailed = false;
    for (const std::optional<std::string>& file : options.files) {
        InputResult result;
        {
            std::string input;
            if (const int error = ReadInput(file, input); error != 0)
                result = tamblix::cli::UnreadableInput(file, Reason(error), options.format);
            else
                result = tamblix::cli::ConvertInput(file, input, options.mode, options.format,
                                                    options.to);
        }
        for (const std::string& problem : result.problems)
            Complain(problem);
        unreadable = unreadable || result.unreadable;
        someFormulasFailed = someFormulasFailed || result.someFormulasFailed;
        for (const std::string& piece : result.pieces) {
            if (options.format == Format::Text && !output.Write(join.Before(piece)))
                return kExitFailure;
            if (!output.Write(piece))
                return kExitFailure;
        }
    }
    if (!output.Close() || unreadable)
        return kExitFailure;
    return someFormulasFailed ? kExitSomeFormulasFailed : 0;
}

int Run(const tamblix::cli::Options& options)
{
    using tamblix::cli::Action;
    switch (options.action) {
    case Action::UsageError:
        Complain(options.error);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(tamblix::cli::UsageLine().size()),
                     tamblix::cli::UsageLine().data());
        return kExitUsage;
    case Action::ShowHelp:
        return WriteOutput(tamblix::cli::HelpText()) ? 0 : kExitFailure;
    case Action::ShowVersion:
        return WriteOutput("tamblix-convert " TAMBLIX_VERSION "\n") ? 0 : kExitFailure;
    case Action::Convert:
        break;
    }
    return Convert(options);
}

int Main(const std::vector<std::string_view>& args)
{
#ifdef _WIN32
    // Keep CR LF and every other byte exactly as given.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
#ifdef SIGPIPE
    // A reader that went away becomes a write error (EPIPE) to report,
    // rather than a silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return Run(tamblix::cli::ParseOptions(args));
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    try {
        std::vector<std::string> utf8;
        for (int k = 1; k < argc; ++k)
            utf8.push_back(Utf8FromWide(argv[k]));
        return Main(std::vector<std::string_view>(utf8.begin(), utf8.end()));
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
        return kExitFailure;
    }
}
#else
int main(int argc, char** argv)
{
    try {
        return Main(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
        return kExitFailure;
    }
}
#endif
