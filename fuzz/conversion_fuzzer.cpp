// Arbitrary bytes through every entry point of the conversion, read three ways:
// as UTF-8, one byte per UTF-16 unit, and byte pairs as UTF-16 units (so lone
// surrogates occur). Short inputs are checked against the literal model; every
// input is checked for what must always hold. Any violation aborts.
#include "brace_oracle.h"
#include "conversion.h"
#include "unit_encoding.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamblix {
namespace {

// The model is quadratic; longer inputs get the property checks only.
constexpr std::size_t kMaxModelledUnits = 2048;

// wmNone first: the wrapped results are checked against it.
constexpr std::array<WrapMode, 4> kModes{WrapMode::wmNone, WrapMode::wmEquation,
                                         WrapMode::wmDoubleDollar, WrapMode::wmDollar};

// The only units a step may delete: braces, and those of "\user1", "\user2", "\[", "\]".
constexpr std::string_view kBraceUnits = "{}";
constexpr std::string_view kDeletableUnits = "{}\\user12[]";
constexpr std::string_view kSpaceUnits = " \t\r\n";

struct Wrapper {
    std::string_view before;
    std::string_view after;
};

Wrapper WrapperOf(WrapMode mode)
{
    switch (mode) {
    case WrapMode::wmEquation:
        return {"\\begin{equation}\r\n", "\r\n\\end{equation}"};
    case WrapMode::wmDoubleDollar:
        return {"$$", "$$"};
    case WrapMode::wmDollar:
        return {"$", "$"};
    case WrapMode::wmNone:
        break;
    }
    return {};
}

void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "conversion_fuzzer: %s\n", what);
        std::abort();
    }
}

template <class Char>
std::basic_string<Char> Widen(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

template <class Char>
bool IsOneOf(Char c, std::string_view ascii)
{
    return static_cast<std::uint32_t>(c) < 0x80
        && ascii.find(static_cast<char>(c)) != std::string_view::npos;
}

// Whether out is text with some units left out, all of them from deletable.
// Matching each unit as early as possible finds such a reading if one exists:
// a later equal unit could be left out in its place.
template <class Char>
bool KeepsAllBut(std::basic_string_view<Char> text, std::basic_string_view<Char> out,
                 std::string_view deletable)
{
    std::size_t matched = 0;
    for (const Char c : text) {
        if (matched < out.size() && out[matched] == c)
            ++matched;
        else if (!IsOneOf(c, deletable))
            return false;
    }
    return matched == out.size();
}

template <class Char>
std::size_t Count(std::basic_string_view<Char> text, char ascii)
{
    std::size_t n = 0;
    for (const Char c : text)
        n += c == static_cast<Char>(ascii) ? 1 : 0;
    return n;
}

template <class Char>
void CheckBraces(std::basic_string_view<Char> text, std::basic_string_view<Char> out)
{
    Require(KeepsAllBut(text, out, kBraceUnits), "RemoveSurplusBraces deleted more than braces");
    Require(Count(text, '{') - Count(out, '{') == Count(text, '}') - Count(out, '}'),
            "RemoveSurplusBraces deleted braces other than in pairs");
}

// The whitespace run at one edge of text: its length, and whether it holds a line break.
template <class Char>
std::pair<std::size_t, bool> EdgeRun(std::basic_string_view<Char> text, bool atStart)
{
    std::size_t length = 0;
    bool lineBreak = false;
    while (length < text.size()) {
        const Char c = atStart ? text[length] : text[text.size() - 1 - length];
        if (!IsOneOf(c, kSpaceUnits))
            break;
        lineBreak = lineBreak || IsOneOf(c, "\r\n");
        ++length;
    }
    return {length, lineBreak};
}

template <class Char>
bool AllSpace(std::basic_string_view<Char> text)
{
    return EdgeRun(text, true).first == text.size();
}

template <class Char>
bool AllBlank(std::basic_string_view<Char> text)
{
    return std::all_of(text.begin(), text.end(), [](Char c) { return IsOneOf(c, " \t"); });
}

// A line of the input, and the line break that ends it: CR LF, LF, a lone CR,
// or none for the last line.
template <class Char>
struct Line {
    std::basic_string_view<Char> content;
    std::basic_string_view<Char> lineBreak;
};

template <class Char>
std::vector<Line<Char>> SplitLines(std::basic_string_view<Char> text)
{
    std::vector<Line<Char>> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end =
            std::min(text.find_first_of(Widen<Char>("\r\n"), start), text.size());
        std::size_t next = end == text.size() ? end : end + 1;
        if (next < text.size() && text[end] == Char('\r') && text[next] == Char('\n'))
            ++next;
        lines.push_back({text.substr(start, end - start), text.substr(end, next - end)});
        if (end == text.size())
            return lines;
        start = next;
    }
}

// Whether the removals may have emptied line: it holds more than spaces and
// tabs, and nothing else that a step never deletes.
template <class Char>
bool MayBeEmptied(std::basic_string_view<Char> line)
{
    return !AllBlank(line) && std::all_of(line.begin(), line.end(), [](Char c) {
        return IsOneOf(c, kDeletableUnits) || IsOneOf(c, " \t");
    });
}

// Whether out is text less deletable units and less whole lines that may have
// been emptied, and no line that held more than spaces and tabs is left with
// no more. A deleted line takes its own line break, the last line the one
// before it. Which lines went is not known, so every reading is followed: the
// places in out where the next line may start.
template <class Char>
bool KeepsAllButEmptiedLines(std::basic_string_view<Char> text, std::basic_string_view<Char> out)
{
    // A place behind out's end: a kept line whose line break went with the
    // lines after it, which must then all have gone.
    constexpr std::size_t kClosed = std::basic_string_view<Char>::npos;
    const std::basic_string<Char> lineBreaks = Widen<Char>("\r\n");
    std::vector<std::size_t> places{0};
    for (const Line<Char>& line : SplitLines(text)) {
        std::vector<std::size_t> next;
        for (const std::size_t place : places) {
            // The last line can only go with the line break before it.
            if (MayBeEmptied(line.content)
                && (!line.lineBreak.empty() || place == 0 || place == kClosed))
                next.push_back(place);
            if (place == kClosed)
                continue;
            const std::size_t end = std::min(out.find_first_of(lineBreaks, place), out.size());
            const std::basic_string_view<Char> kept = out.substr(place, end - place);
            if (!KeepsAllBut(line.content, kept, kDeletableUnits)
                || (AllBlank(kept) && !AllBlank(line.content)))
                continue;
            if (out.substr(end).starts_with(line.lineBreak))
                next.push_back(end + line.lineBreak.size());
            if (end == out.size() && !line.lineBreak.empty())
                next.push_back(kClosed);
        }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        places = std::move(next);
    }
    return std::any_of(places.begin(), places.end(),
                       [&](std::size_t place) { return place == out.size() || place == kClosed; });
}

// Without a wrapper, the output is the input less deletable units and less
// whole lines that held nothing else but spaces and tabs. With one,
// the body is that same unwrapped output, less at most each edge's whole
// whitespace run, so that no line break is left at either edge; a closing
// "$" may stand on a line of its own behind a comment.
template <class Char>
void CheckConversion(std::basic_string_view<Char> text, std::basic_string_view<Char> out,
                     WrapMode mode, std::basic_string_view<Char> unwrapped)
{
    const Wrapper wrapper = WrapperOf(mode);
    const std::basic_string<Char> before = Widen<Char>(wrapper.before);
    const std::basic_string<Char> after = Widen<Char>(wrapper.after);
    Require(out.size() <= text.size() + before.size() + after.size() + 2,
            "ConvertFormula grew the text");
    Require(out.starts_with(before) && out.ends_with(after), "ConvertFormula broke the wrapper");
    std::basic_string_view<Char> body =
        out.substr(before.size(), out.size() - before.size() - after.size());
    if (mode == WrapMode::wmNone) {
        Require(KeepsAllButEmptiedLines(text, body),
                "ConvertFormula deleted a unit that no step deletes, or left an emptied line");
        return;
    }
    if (wrapper.after.starts_with('$') && body.ends_with(Widen<Char>("\r\n"))) {
        body.remove_suffix(2);
        Require(Count(body.substr(body.find_last_of(Widen<Char>("\r\n")) + 1), '%') > 0,
                "ConvertFormula put a closing \"$\" on a new line without a comment");
    }
    Require(!EdgeRun(body, true).second && !EdgeRun(body, false).second,
            "ConvertFormula left a line break at an edge inside the wrapper");
    const std::size_t leading = EdgeRun(unwrapped, true).first;
    bool trimmedOnly = false;
    for (const std::size_t from : {std::size_t{0}, leading}) {
        trimmedOnly = trimmedOnly
            || (unwrapped.substr(from).starts_with(body)
                && AllSpace(unwrapped.substr(std::min(unwrapped.size(), from + body.size()))));
    }
    Require(trimmedOnly, "ConvertFormula changed the wrapped text beyond its edge whitespace");
}

// RemoveSurplusBraces first, then ConvertFormula in each of kModes.
template <class Char>
using Results = std::array<std::basic_string<Char>, 1 + kModes.size()>;

template <class Char>
Results<Char> CheckAll(std::basic_string_view<Char> text, bool againstModel)
{
    const bool modelled = againstModel && text.size() <= kMaxModelledUnits;
    Results<Char> results;
    results[0] = RemoveSurplusBraces(text);
    CheckBraces<Char>(text, results[0]);
    if (modelled)
        Require(results[0] == oracle::RemoveSurplusBraces(text),
                "RemoveSurplusBraces differs from the model");
    for (std::size_t m = 0; m < kModes.size(); ++m) {
        results[m + 1] = ConvertFormula(text, kModes[m]);
        CheckConversion<Char>(text, results[m + 1], kModes[m], results[1]);
        Require(ConvertFormula(std::basic_string<Char>(text), kModes[m]) == results[m + 1],
                "ConvertFormula in the text's own buffer differs from the copying one");
        if (modelled)
            Require(results[m + 1] == oracle::ConvertFormula(text, kModes[m]),
                    "ConvertFormula differs from the model");
    }
    return results;
}

std::u16string ByteToUnit(std::string_view bytes)
{
    std::u16string units;
    units.reserve(bytes.size());
    for (const char b : bytes)
        units += static_cast<char16_t>(static_cast<unsigned char>(b));
    return units;
}

void FuzzOne(std::string_view bytes)
{
    const Results<char> utf8 = CheckAll(bytes, true);

    // Byte for unit, the UTF-16 functions must give the same units.
    const Results<char16_t> widened = CheckAll<char16_t>(ByteToUnit(bytes), false);
    for (std::size_t k = 0; k < utf8.size(); ++k)
        Require(widened[k] == ByteToUnit(utf8[k]), "UTF-16 and UTF-8 results differ");

    std::u16string pairs;
    pairs.reserve(bytes.size() / 2);
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        const auto low = static_cast<unsigned char>(bytes[k]);
        const auto high = static_cast<unsigned char>(bytes[k + 1]);
        pairs += static_cast<char16_t>(low | (high << 8));
    }
    const Results<char16_t> utf16 = CheckAll<char16_t>(pairs, true);

    // The same units written as UTF-8 must come out as the UTF-16 results do.
    const Results<char> encoded = CheckAll<char>(testing_support::Utf8PerUnit(pairs), false);
    for (std::size_t k = 0; k < utf16.size(); ++k)
        Require(encoded[k] == testing_support::Utf8PerUnit(utf16[k]),
                "UTF-8 and UTF-16 results differ");
}

} // namespace
} // namespace tamblix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tamblix::FuzzOne({reinterpret_cast<const char*>(data), size});
    return 0;
}
