// Arbitrary bytes as one input of the filter: what it writes for a file in
// each format, and what it tells on standard error. Every jsonl piece is one
// line; an input said to be unreadable says why; text pieces join as the
// filter joins them. The first byte chooses the wrapper and the format.
#include "input_result.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tamblix::cli {
namespace {

void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "cli_input_fuzzer: %s\n", what);
        std::abort();
    }
}

constexpr WrapMode kModes[] = {WrapMode::wmNone, WrapMode::wmDollar, WrapMode::wmEquation};

void FuzzOne(std::string_view bytes)
{
    if (bytes.empty())
        return;
    const auto choice = static_cast<unsigned char>(bytes[0]);
    const std::string_view input = bytes.substr(1);
    const WrapMode mode = kModes[choice % std::size(kModes)];
    const Format format = (choice & 0x80) != 0 ? Format::Jsonl : Format::Text;
    const std::optional<std::string> file =
        (choice & 0x40) != 0 ? std::optional<std::string>("a \"name\"\n.docx") : std::nullopt;

    const InputResult result = ConvertInput(file, input, mode, format);
    // The filter hands its bytes over; that must change nothing.
    const InputResult owned = ConvertOwnedInput(file, std::string(input), mode, format);
    Require(owned.pieces == result.pieces && owned.problems == result.problems
                && owned.unreadable == result.unreadable
                && owned.someFormulasFailed == result.someFormulasFailed,
            "the bytes handed over give another result");
    Require(!result.unreadable || !result.problems.empty(), "unreadable without a reason");
    Require(!result.someFormulasFailed || !result.problems.empty(),
            "a formula failed without a reason");
    for (const std::string& problem : result.problems)
        Require(!problem.empty(), "an empty problem");
    TextJoin join;
    std::size_t written = 0;
    for (const std::string& piece : result.pieces) {
        if (format == Format::Jsonl) {
            Require(piece.size() >= 3 && piece.front() == '{' && piece.ends_with("}\n")
                        && piece.find('\n') == piece.size() - 1,
                    "a jsonl piece that is not one line of an object");
        }
        written += join.Before(piece).size() + piece.size();
    }
    Require(result.pieces.empty() || written > 0 || format == Format::Text,
            "jsonl pieces that write nothing");
}

} // namespace
} // namespace tamblix::cli

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tamblix::cli::FuzzOne({reinterpret_cast<const char*>(data), size});
    return 0;
}
