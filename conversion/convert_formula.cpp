#include "conversion.h"

#include "ascii_literal.h"
#include "block_scan.h"
#include "surplus_braces.h"
#include "text_units.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace tamblix {
namespace {

using detail::AsciiLiteral;
using detail::IsLineBreak;
using detail::IsSpace;

template <class Char>
struct Texts {
    static constexpr AsciiLiteral<Char, 7> user1{"\\user1"};
    static constexpr AsciiLiteral<Char, 7> user2{"\\user2"};
    static constexpr AsciiLiteral<Char, 19> beginEquation{"\\begin{equation}\r\n"};
    static constexpr AsciiLiteral<Char, 17> endEquation{"\r\n\\end{equation}"};
    static constexpr AsciiLiteral<Char, 3> doubleDollar{"$$"};
    static constexpr AsciiLiteral<Char, 2> dollar{"$"};
};

// Whether "\us" occurs: the marker pass is skipped for texts without it.
// Blocks are tested whole, with no early exit, so the compiler vectorises them.
template <class Char>
bool MayHoldMarker(std::basic_string_view<Char> text)
{
    constexpr std::size_t kBlock = 64;
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i + kBlock + 2 <= size; i += kBlock) {
        unsigned hit = 0;
        for (std::size_t k = i; k < i + kBlock; ++k) {
            hit |= static_cast<unsigned>(text[k] == Char('\\'))
                & static_cast<unsigned>(text[k + 1] == Char('u'))
                & static_cast<unsigned>(text[k + 2] == Char('s'));
        }
        if (hit != 0)
            return true;
    }
    for (; i + 2 < size; ++i) {
        if (text[i] == Char('\\') && text[i + 1] == Char('u') && text[i + 2] == Char('s'))
            return true;
    }
    return false;
}

// Removes "\user1", then "\user2" from what that leaves, in one sweep. The
// first pass's matches are found in the input; the second pass's in the
// output as it grows, but never across a place where it already removed one,
// which is what a second, separate replace-all would do.
template <class Char>
std::basic_string<Char> RemoveMarkers(std::basic_string_view<Char> text)
{
    const auto user1 = Texts<Char>::user1.view();
    const auto user2 = Texts<Char>::user2.view();
    std::basic_string<Char> out;
    out.reserve(text.size()); // reserved, not filled: only what is written is touched
    std::size_t barrier = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == Char('\\') && text.substr(i, user1.size()) == user1) {
            i += user1.size();
            continue;
        }
        out.push_back(text[i++]);
        if (out.back() == Char('2') && out.size() - barrier >= user2.size()
            && std::basic_string_view<Char>(out).substr(out.size() - user2.size()) == user2) {
            out.resize(out.size() - user2.size());
            barrier = out.size();
        }
    }
    return out;
}

// Removes "\[", then "\]" from what that leaves, as two chained filters that
// each hold back one backslash until they see what follows it.
template <class Char>
class DelimiterFilter {
public:
    explicit DelimiterFilter(Char* out) : next_(out) {}

    // A stretch without backslashes: once nothing is held back, the rest of
    // it cannot complete a delimiter and is copied as it stands.
    void putPlain(const Char* from, const Char* to)
    {
        while (from != to && (heldOpen_ || heldClose_))
            put(*from++);
        next_ = std::copy(from, to, next_);
    }

    void put(Char c)
    {
        if (heldOpen_) {
            heldOpen_ = false;
            if (c == Char('['))
                return;
            passOn(Char('\\'));
        }
        if (c == Char('\\'))
            heldOpen_ = true;
        else
            passOn(c);
    }

    // Flushes held backslashes; returns the end of the output.
    Char* finish()
    {
        if (heldOpen_)
            passOn(Char('\\'));
        if (heldClose_)
            *next_++ = Char('\\');
        return next_;
    }

private:
    void passOn(Char c)
    {
        if (heldClose_) {
            heldClose_ = false;
            if (c == Char(']'))
                return;
            *next_++ = Char('\\');
        }
        if (c == Char('\\'))
            heldClose_ = true;
        else
            *next_++ = c;
    }

    Char* next_;
    bool heldOpen_ = false;
    bool heldClose_ = false;
};

template <class Char>
bool IsBlank(const Char* from, const Char* to)
{
    return std::all_of(from, to, [](Char c) { return c == Char(' ') || c == Char('\t'); });
}

// Finds the line breaks of a text from left to right, a block at a time.
template <class Char>
class LineBreaks {
public:
    LineBreaks(const Char* text, std::size_t size) : text_(text), size_(size) {}

    // The first CR or LF at pos or behind it; size when there is none.
    std::size_t next(std::size_t pos)
    {
        while (pos < size_) {
            const std::size_t start = pos - pos % detail::kBlock;
            if (start != start_) {
                start_ = start;
                mask_ = detail::MaskAt(text_, size_, start, Char('\r'), Char('\n'));
            }
            const std::uint64_t ahead = mask_ >> (pos - start);
            if (ahead != 0)
                return pos + static_cast<std::size_t>(std::countr_zero(ahead));
            pos = start + detail::kBlock;
        }
        return size_;
    }

    // The length of the line break at pos: CR LF counts as one.
    std::size_t lengthAt(std::size_t pos) const
    {
        if (pos == size_)
            return 0;
        return text_[pos] == Char('\r') && pos + 1 < size_ && text_[pos + 1] == Char('\n') ? 2 : 1;
    }

private:
    const Char* text_;
    std::size_t size_;
    std::size_t start_ = static_cast<std::size_t>(-1);
    std::uint64_t mask_ = 0;
};

// Deletes every line of the converted body [body, end) that the removals
// emptied: it held more than spaces and tabs in the input and holds no more
// now. The line goes with the line break that ends it, the last line with the
// one before it, so that no blank line is left where it stood; lines blank in
// the input stay. No removal deletes a CR or an LF, so the body's line breaks
// are the input's, but only the input tells a CR LF from a lone CR and an LF
// that a removal brought together. The body is compacted in place; returns
// its new end.
template <class Char>
Char* DropEmptiedLines(std::basic_string_view<Char> input, Char* body, Char* end)
{
    const auto size = static_cast<std::size_t>(end - body);
    if (size == input.size())
        return end; // nothing was removed
    LineBreaks<Char> inputBreaks(input.data(), input.size());
    LineBreaks<Char> bodyBreaks(body, size);
    std::size_t in = 0;
    std::size_t read = 0;
    std::size_t write = 0;
    std::size_t keptBreak = 0; // the line break that ends what is kept so far
    for (;;) {
        // The body's last line is the input's: a one-line text needs no input scan.
        const std::size_t readEnd = bodyBreaks.next(read);
        const std::size_t inEnd = readEnd == size ? input.size() : inputBreaks.next(in);
        const std::size_t breakLength = inputBreaks.lengthAt(inEnd);
        const bool emptied = IsBlank(body + read, body + readEnd)
            && !IsBlank(input.data() + in, input.data() + inEnd);
        if (!emptied) {
            const std::size_t length = readEnd - read + breakLength;
            if (write != read)
                std::copy(body + read, body + read + length, body + write);
            write += length;
            keptBreak = breakLength;
        } else if (breakLength == 0) {
            write -= keptBreak; // the last line takes the line break before it
        }
        if (breakLength == 0)
            return body + write;
        in = inEnd + breakLength;
        read = readEnd + breakLength;
    }
}

// Where the body starts and ends once the whitespace at either edge is left
// out, as far as that whitespace holds a line break: inside the math, a blank
// line ends the paragraph and LaTeX stops with "Missing $ inserted".
template <class Char>
std::pair<Char*, Char*> TrimLineBreakEdges(Char* from, Char* to)
{
    Char* first = from;
    bool brokenLine = false;
    for (; first != to && IsSpace(*first); ++first)
        brokenLine = brokenLine || IsLineBreak(*first);
    if (brokenLine)
        from = first;
    Char* last = to;
    brokenLine = false;
    for (; last != from && IsSpace(last[-1]); --last)
        brokenLine = brokenLine || IsLineBreak(last[-1]);
    if (brokenLine)
        to = last;
    return {from, to};
}

// Whether the text's last line holds a TeX comment: a "%" behind an even
// number of backslashes ("\%" is a line break and a comment, "\%" escaped
// once more is a percent sign). Only the last line is read.
template <class Char>
bool LastLineHasComment(const Char* from, const Char* to)
{
    const Char* line = to;
    while (line != from && !IsLineBreak(line[-1]))
        --line;
    std::size_t backslashes = 0;
    for (; line != to; ++line) {
        if (*line == Char('%') && backslashes % 2 == 0)
            return true;
        backslashes = *line == Char('\\') ? backslashes + 1 : 0;
    }
    return false;
}

template <class Char>
std::basic_string<Char> ConvertFormulaImpl(const std::basic_string_view<Char> input, WrapMode mode)
{
    using T = Texts<Char>;
    std::basic_string_view<Char> text = input;
    std::basic_string<Char> withoutMarkers;
    if (MayHoldMarker(text)) {
        withoutMarkers = RemoveMarkers(text);
        text = withoutMarkers;
    }

    detail::DropMask dropped;
    detail::FindSurplusBraces(text, dropped);

    std::basic_string_view<Char> before;
    std::basic_string_view<Char> after;
    switch (mode) {
    case WrapMode::wmEquation:
        before = T::beginEquation.view();
        after = T::endEquation.view();
        break;
    case WrapMode::wmDoubleDollar:
        before = after = T::doubleDollar.view();
        break;
    case WrapMode::wmDollar:
        before = after = T::dollar.view();
        break;
    case WrapMode::wmNone:
        break;
    }

    // Surplus braces are left out while the delimiters are removed, straight
    // into the wrapped result. Only backslashes and dropped braces need a look.
    // The room for a line break is for a closing "$" behind a comment.
    const std::size_t kRoomForLineBreak = 2;
    std::basic_string<Char> result(before.size() + text.size() + kRoomForLineBreak + after.size(),
                                   Char());
    Char* const start = result.data();
    std::copy(before.begin(), before.end(), start);
    Char* const body = start + before.size();
    DelimiterFilter<Char> filter(body);
    const Char* const units = text.data();
    detail::Walk(
        text.size(),
        [&](std::size_t block) {
            return dropped.block(block)
                | detail::MaskAt(units, text.size(), block, Char('\\'), Char('\\'));
        },
        [&](std::size_t from, std::size_t to) { filter.putPlain(units + from, units + to); },
        [&](std::size_t i) {
            if (units[i] == Char('\\')) // otherwise a dropped brace
                filter.put(units[i]);
        });
    Char* end = DropEmptiedLines(input, body, filter.finish());

    if (mode != WrapMode::wmNone) {
        const auto [from, to] = TrimLineBreakEdges<Char>(body, end);
        end = from == body ? to : std::copy(from, to, body); // a leading line break went
        // The equation's closing part starts on a line of its own already.
        if (after.front() == Char('$') && LastLineHasComment<Char>(body, end)) {
            *end++ = Char('\r');
            *end++ = Char('\n');
        }
    }
    std::copy(after.begin(), after.end(), end);
    result.resize(static_cast<std::size_t>(end - start) + after.size());
    return result;
}

} // namespace

std::u16string ConvertFormula(std::u16string_view text, WrapMode mode)
{
    return ConvertFormulaImpl(text, mode);
}

std::string ConvertFormula(std::string_view text, WrapMode mode)
{
    return ConvertFormulaImpl(text, mode);
}

} // namespace tamblix
