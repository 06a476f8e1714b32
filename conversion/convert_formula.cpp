#include "conversion.h"

#include "ascii_literal.h"
#include "block_scan.h"
#include "surplus_braces.h"
#include "text_units.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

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

// Removes "\user1", then "\user2" from what that leaves, in one sweep, in
// place: what is kept never moves right. The first pass's matches are found in
// the input; the second pass's in the output as it grows, but never across a
// place where it already removed one, which is what a second, separate
// replace-all would do. Returns the new size.
template <class Char>
std::size_t RemoveMarkers(Char* text, std::size_t size)
{
    const auto user1 = Texts<Char>::user1.view();
    const auto user2 = Texts<Char>::user2.view();
    const std::basic_string_view<Char> unread(text, size);
    std::size_t write = 0;
    std::size_t barrier = 0;
    for (std::size_t read = 0; read < size;) {
        if (text[read] == Char('\\') && unread.substr(read, user1.size()) == user1) {
            read += user1.size();
            continue;
        }
        text[write++] = text[read++];
        if (text[write - 1] == Char('2') && write - barrier >= user2.size()
            && std::basic_string_view<Char>(text + write - user2.size(), user2.size()) == user2) {
            write -= user2.size();
            barrier = write;
        }
    }
    return write;
}

// Removes "\[", then "\]" from what that leaves, as two chained filters that
// each hold back one backslash until they see what follows it.
template <class Char>
class DelimiterFilter {
public:
    explicit DelimiterFilter(Char* out) : next_(out) {}

    // A stretch without backslashes: once nothing is held back, the rest of
    // it cannot complete a delimiter and is copied as it stands. The output
    // may be the input itself, written at or behind where it is read: until
    // the first removal, nothing moves.
    void putPlain(const Char* from, const Char* to)
    {
        while (from != to && (heldOpen_ || heldClose_))
            put(*from++);
        if (next_ == from)
            next_ += to - from;
        else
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

// One line of the input: whether it holds nothing but spaces and tabs, and
// the length of the line break that ends it (0 for the last line).
struct InputLine {
    bool blank = false;
    std::size_t breakLength = 0;
};

// The input's lines, read from the input itself, which the caller keeps.
template <class Char>
class ScannedLines {
public:
    explicit ScannedLines(std::basic_string_view<Char> input)
        : input_(input), breaks_(input.data(), input.size())
    {
    }

    std::size_t inputSize() const { return input_.size(); }

    // The next line. last: the body has no line break left, so neither has
    // the input, and its last line needs no scan.
    InputLine next(bool last)
    {
        const std::size_t end = last ? input_.size() : breaks_.next(pos_);
        const InputLine line{IsBlank(input_.data() + pos_, input_.data() + end),
                             breaks_.lengthAt(end)};
        pos_ = end + line.breakLength;
        return line;
    }

private:
    std::basic_string_view<Char> input_;
    LineBreaks<Char> breaks_;
    std::size_t pos_ = 0;
};

// The input's lines, noted before the removals overwrite the input: two bits
// a line (blank, ended by CR LF), so that a text of nothing but line breaks
// costs a quarter of its length.
template <class Char>
class RecordedLines {
public:
    explicit RecordedLines(std::basic_string_view<Char> input) : inputSize_(input.size())
    {
        LineBreaks<Char> breaks(input.data(), input.size());
        for (std::size_t pos = 0;;) {
            const std::size_t end = breaks.next(pos);
            const std::size_t length = breaks.lengthAt(end);
            note(IsBlank(input.data() + pos, input.data() + end), length == 2);
            if (length == 0)
                return;
            pos = end + length;
        }
    }

    std::size_t inputSize() const { return inputSize_; }

    InputLine next(bool /*last*/)
    {
        const std::uint64_t bits = bits_[read_ / kPerWord] >> (read_ % kPerWord * 2);
        ++read_;
        const std::size_t breakLength = read_ == count_ ? 0 : 1 + ((bits >> 1) & 1);
        return {(bits & 1) != 0, breakLength};
    }

private:
    static constexpr std::size_t kPerWord = 32;

    void note(bool blank, bool crLf)
    {
        if (count_ % kPerWord == 0)
            bits_.push_back(0);
        const std::uint64_t bits = (blank ? 1U : 0U) | (crLf ? 2U : 0U);
        bits_.back() |= bits << (count_ % kPerWord * 2);
        ++count_;
    }

    std::vector<std::uint64_t> bits_;
    std::size_t count_ = 0;
    std::size_t read_ = 0;
    std::size_t inputSize_;
};

// Deletes every line of the converted body [body, end) that the removals
// emptied: it held more than spaces and tabs in the input and holds no more
// now. The line goes with the line break that ends it, the last line with the
// one before it, so that no blank line is left where it stood; lines blank in
// the input stay. No removal deletes a CR or an LF, so the body's line breaks
// are the input's, but only the input tells a CR LF from a lone CR and an LF
// that a removal brought together. The body is compacted in place; returns
// its new end.
template <class Char, class Lines>
Char* DropEmptiedLines(Lines& input, Char* body, Char* end)
{
    const auto size = static_cast<std::size_t>(end - body);
    if (size == input.inputSize())
        return end; // nothing was removed
    LineBreaks<Char> bodyBreaks(body, size);
    std::size_t read = 0;
    std::size_t write = 0;
    std::size_t keptBreak = 0; // the line break that ends what is kept so far
    for (;;) {
        const std::size_t readEnd = bodyBreaks.next(read);
        const InputLine line = input.next(readEnd == size);
        const bool emptied = !line.blank && IsBlank(body + read, body + readEnd);
        if (!emptied) {
            const std::size_t length = readEnd - read + line.breakLength;
            if (write != read)
                std::copy(body + read, body + read + length, body + write);
            write += length;
            keptBreak = line.breakLength;
        } else if (line.breakLength == 0) {
            write -= keptBreak; // the last line takes the line break before it
        }
        if (line.breakLength == 0)
            return body + write;
        read = readEnd + line.breakLength;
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

// Writes the text [text, text + size), markers already removed, to body
// without its surplus braces and delimiters, and drops the lines that emptied,
// the input's lines told by lines; returns the body's new end. body may be
// text itself: every pass writes at or behind where it reads, and a block's
// mask is taken before anything in it is overwritten.
template <class Char, class Lines>
Char* ConvertBody(const Char* text, std::size_t size, Char* body, Lines& lines)
{
    detail::DropMask dropped;
    detail::FindSurplusBraces(std::basic_string_view<Char>(text, size), dropped);

    // Surplus braces are left out while the delimiters are removed. Only
    // backslashes and dropped braces need a look.
    DelimiterFilter<Char> filter(body);
    detail::Walk(
        size,
        [&](std::size_t block) {
            return dropped.block(block) | detail::MaskAt(text, size, block, Char('\\'), Char('\\'));
        },
        [&](std::size_t from, std::size_t to) { filter.putPlain(text + from, text + to); },
        [&](std::size_t i) {
            if (text[i] == Char('\\')) // otherwise a dropped brace
                filter.put(text[i]);
        });
    return DropEmptiedLines(lines, body, filter.finish());
}

template <class Char>
struct Wrapper {
    std::basic_string_view<Char> before;
    std::basic_string_view<Char> after;
};

template <class Char>
Wrapper<Char> WrapperOf(WrapMode mode)
{
    using T = Texts<Char>;
    switch (mode) {
    case WrapMode::wmEquation:
        return {T::beginEquation.view(), T::endEquation.view()};
    case WrapMode::wmDoubleDollar:
        return {T::doubleDollar.view(), T::doubleDollar.view()};
    case WrapMode::wmDollar:
        return {T::dollar.view(), T::dollar.view()};
    case WrapMode::wmNone:
        break;
    }
    return {};
}

constexpr std::size_t kLineBreakLength = 2;
static_assert(Texts<char>::beginEquation.view().size() + Texts<char>::endEquation.view().size()
                  + kLineBreakLength
              == kConversionGrowth);

// Puts the wrapper around the converted body buffer[from, to) and makes the
// buffer the result: the body moves to just behind the wrapper's opening
// part, and the buffer grows only when the wrapper needs more room than the
// removals left.
template <class Char>
void Wrap(std::basic_string<Char>& buffer, std::size_t from, std::size_t to, WrapMode mode)
{
    const auto [before, after] = WrapperOf<Char>(mode);
    bool closeOnNewLine = false;
    if (mode != WrapMode::wmNone) {
        Char* const data = buffer.data();
        const auto [first, last] = TrimLineBreakEdges<Char>(data + from, data + to);
        from = static_cast<std::size_t>(first - data);
        to = static_cast<std::size_t>(last - data);
        // The equation's closing part starts on a line of its own already.
        closeOnNewLine = after.front() == Char('$') && LastLineHasComment<Char>(first, last);
    }
    const std::size_t length = to - from;
    const std::size_t size =
        before.size() + length + (closeOnNewLine ? kLineBreakLength : 0) + after.size();
    if (size > buffer.size())
        buffer.resize(size);
    Char* const data = buffer.data();
    if (from > before.size())
        std::copy(data + from, data + to, data + before.size());
    else if (from < before.size())
        std::copy_backward(data + from, data + to, data + before.size() + length);
    std::copy(before.begin(), before.end(), data);
    Char* end = data + before.size() + length;
    if (closeOnNewLine) {
        *end++ = Char('\r');
        *end++ = Char('\n');
    }
    std::copy(after.begin(), after.end(), end);
    buffer.resize(size);
}

// The caller keeps the input: it is written once, behind the wrapper's
// opening part, into a buffer that already has room for the rest of the
// wrapper; a text with markers is copied there first and converted in place.
template <class Char>
std::basic_string<Char> ConvertFormulaImpl(std::basic_string_view<Char> input, WrapMode mode)
{
    const std::basic_string_view<Char> before = WrapperOf<Char>(mode).before;
    std::basic_string<Char> result;
    result.reserve(input.size() + kConversionGrowth);
    result.append(before);
    ScannedLines<Char> lines(input);
    Char* end = nullptr;
    if (MayHoldMarker(input)) {
        result.append(input);
        Char* const body = result.data() + before.size();
        end = ConvertBody(body, RemoveMarkers(body, input.size()), body, lines);
    } else {
        result.resize(before.size() + input.size());
        end = ConvertBody(input.data(), input.size(), result.data() + before.size(), lines);
    }
    Wrap(result, before.size(), static_cast<std::size_t>(end - result.data()), mode);
    return result;
}

// The text becomes the result: its lines are noted before it is overwritten.
template <class Char>
std::basic_string<Char> ConvertOwnedImpl(std::basic_string<Char>&& text, WrapMode mode)
{
    std::basic_string<Char> result = std::move(text);
    std::size_t length = 0;
    {
        RecordedLines<Char> lines(result);
        Char* const body = result.data();
        std::size_t size = result.size();
        if (MayHoldMarker(std::basic_string_view<Char>(body, size)))
            size = RemoveMarkers(body, size);
        length = static_cast<std::size_t>(ConvertBody(body, size, body, lines) - body);
    }
    Wrap(result, 0, length, mode);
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

std::u16string ConvertFormula(std::u16string&& text, WrapMode mode)
{
    return ConvertOwnedImpl(std::move(text), mode);
}

std::string ConvertFormula(std::string&& text, WrapMode mode)
{
    return ConvertOwnedImpl(std::move(text), mode);
}

} // namespace tamblix
