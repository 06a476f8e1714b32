// tamblix-convert: the formula conversion as a filter. Each input (a file or
// standard input) is read whole as bytes, converted with the libraries (text,
// or the formulas of a document) and written to standard output in checked
// writes before the next is read.
// Exit status: 0 done, 1 input or output failed, 2 bad command line, 3 some
// formulas could not be read.
#include "documents.h"
#include "input_result.h"
#include "office_math_docx.h"
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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

// Inputs are read whole; past this the filter stops, as the windows do.
constexpr std::size_t kLargestInput = std::size_t{1} << 30;

std::string Reason(int error)
{
    if (error == EFBIG)
        return "larger than 1 GB, the most the filter reads";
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

// Reads up to size bytes into to; got says how many, end whether the stream
// ended. Returns 0 or the errno of the failure.
int ReadBlock(std::FILE* stream, char* to, std::size_t size, std::size_t& got, bool& end)
{
    errno = 0;
    got = std::fread(to, 1, size, stream);
    const int readError = errno;
    if (got < size) {
        if (std::ferror(stream) != 0)
            return readError != 0 ? readError : EIO;
        end = std::feof(stream) != 0;
    }
    return 0;
}

// A stream of unknown length (a pipe, a terminal) is read in chunks that
// grow with it, up to the largest, and assembled once its length is known,
// each chunk let go as soon as it is copied: a string grown as it is read
// would hold its old and new buffers at once.
constexpr std::size_t kFirstChunk = std::size_t{1} << 16;
constexpr std::size_t kLargestChunk = std::size_t{1} << 22;

// Reads the rest of stream onto the end of text.
int ReadRest(std::FILE* stream, std::string& text)
{
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };
    std::vector<Chunk> chunks;
    std::size_t total = text.size();
    bool end = false;
    for (std::size_t size = kFirstChunk; !end; size = std::min(size * 2, kLargestChunk)) {
        Chunk& chunk = chunks.emplace_back(Chunk{std::make_unique_for_overwrite<char[]>(size), 0});
        if (const int error = ReadBlock(stream, chunk.data.get(), size, chunk.size, end);
            error != 0)
            return error;
        if (chunk.size > kLargestInput - total)
            return EFBIG;
        total += chunk.size;
    }
    text.reserve(total + tamblix::kConversionGrowth);
    for (Chunk& chunk : chunks) {
        text.append(chunk.data.get(), chunk.size);
        chunk.data.reset();
    }
    return 0;
}

// Reads the rest of stream into text, with room for the conversion to grow
// in place. A regular file is read into one allocation of its size. Returns
// 0 or the errno of the failure, EFBIG past kLargestInput.
int ReadAll(std::FILE* stream, std::string& text)
{
    const StreamKind kind = Inspect(stream);
    // Some systems let a directory be opened and even read as bytes.
    if (kind.directory)
        return EISDIR;
    if (kind.regularSize > kLargestInput)
        return EFBIG;
    if (kind.regularSize == 0)
        return ReadRest(stream, text);
    // The size measured and a byte more, to see the end in one read.
    text.reserve(kind.regularSize + tamblix::kConversionGrowth);
    text.resize(kind.regularSize + 1);
    std::size_t got = 0;
    bool end = false;
    const int error = ReadBlock(stream, text.data(), text.size(), got, end);
    text.resize(got);
    if (error != 0 || end)
        return error;
    return ReadRest(stream, text); // it grew since it was measured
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
                result = tamblix::cli::ConvertOwnedInput(file, std::move(input), options.mode,
                                                         options.format, options.to);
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

std::filesystem::path PathFromUtf8(const std::string& name)
{
    return {std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size())};
}

// Writes bytes to out through a temporary file beside it, renamed over it
// once complete: out is written whole or not at all.
bool WriteWhole(const std::string& out, std::string_view bytes)
{
    namespace fs = std::filesystem;
    const fs::path target = PathFromUtf8(out);
    fs::path temporary = target;
    temporary += ".tamblix-partial";
    bool written = false;
#ifdef _WIN32
    if (std::FILE* stream = _wfopen(temporary.c_str(), L"wb")) {
#else
    if (std::FILE* stream = std::fopen(temporary.c_str(), "wb")) {
#endif
        written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
        written = std::fclose(stream) == 0 && written;
    }
    const int error = errno;
    std::error_code ignored;
    if (!written) {
        fs::remove(temporary, ignored);
        Complain("cannot write " + out + ": " + Reason(error));
        return false;
    }
    std::error_code renamed;
    fs::rename(temporary, target, renamed);
    if (renamed) {
        fs::remove(temporary, ignored);
        Complain("cannot write " + out + ": " + renamed.message());
        return false;
    }
    return true;
}

// --office-math: the one input written back with Word's own equations.
int WriteOfficeMath(const tamblix::cli::Options& options)
{
    namespace documents = tamblix::documents;
    const std::string& in = *options.files.front();
    const std::string& out = *options.office_math;
    std::error_code same_error;
    if (std::filesystem::equivalent(PathFromUtf8(in), PathFromUtf8(out), same_error)) {
        Complain(out + ": is the input itself; name another file to write");
        return kExitFailure;
    }
    std::string input;
    if (const int error = ReadInput(in, input); error != 0) {
        Complain(in + ": " + Reason(error));
        return kExitFailure;
    }
    const documents::ContainerKind kind = documents::FindEquations(input).kind;
    if (kind == documents::ContainerKind::Doc || kind == documents::ContainerKind::Rtf) {
        Complain(in
                 + ": a Word 97-2003 or RTF document; save it as .docx (Word 2007 and "
                   "later) first, then write that back");
        return kExitFailure;
    }
    if (kind != documents::ContainerKind::Docx) {
        Complain(in + ": not a Word .docx document");
        return kExitFailure;
    }
    const documents::OfficeMathDocument written = documents::WriteBackOfficeMath(input);
    if (!written.ok()) {
        Complain(in + ": " + written.error);
        return kExitFailure;
    }
    for (const std::string& why : written.unreadable) {
        std::string message = in;
        message += ": not replaced: ";
        message += why;
        Complain(message);
    }
    if (!WriteWhole(out, written.docx))
        return kExitFailure;
    return written.unreadable.empty() ? 0 : kExitSomeFormulasFailed;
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
    if (options.office_math)
        return WriteOfficeMath(options);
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
