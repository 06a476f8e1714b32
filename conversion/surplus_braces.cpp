#include "surplus_braces.h"

#include "conversion.h"

#include <algorithm>

namespace tamblix {
namespace detail {
namespace {

template <class Char>
bool IsLayoutSpace(Char c)
{
    return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n');
}

template <class Char>
bool IsScript(Char c)
{
    return c == Char('_') || c == Char('^');
}

// Whether "_" or "^" is the nearest non-space neighbour of the pair whose
// braces stand at open and close. Each whitespace run touches one brace on
// each side, so over a whole text these scans stay linear.
template <class Char>
bool ScriptNextTo(std::basic_string_view<Char> text, std::size_t open, std::size_t close)
{
    std::size_t before = open;
    while (before > 0 && IsLayoutSpace(text[before - 1]))
        --before;
    if (before > 0 && IsScript(text[before - 1]))
        return true;
    std::size_t after = close + 1;
    while (after < text.size() && IsLayoutSpace(text[after]))
        ++after;
    return after < text.size() && IsScript(text[after]);
}

// An open pair: where its "{" stands, how many groups stay directly inside it
// (counted up to 2), and whether anything but complete groups stands inside.
struct OpenPair {
    std::size_t pos = 0;
    unsigned groups = 0;
    bool content = false;
};

// The pairs that enclose the innermost open one. Each is stored as the
// distance from its "{" to the "{" of the pair it encloses, with its state, in
// a variable-length code that reads backwards: a level costs one byte while
// the braces are less than 16 units apart, so the stack never needs much more
// than a byte per code unit, however deep the nesting.
class EnclosingPairs {
public:
    bool empty() const { return bytes_.empty(); }

    // Saves pair, which the pair opened at innerPos now lies inside.
    void push(const OpenPair& pair, std::size_t innerPos)
    {
        std::uint64_t value = (std::uint64_t{innerPos - pair.pos} << 3)
            | (static_cast<std::uint64_t>(pair.content) << 2) | pair.groups;
        // Seven bits a byte, most significant first; the first byte of an
        // entry carries the high bit, so a backward read knows where to stop.
        unsigned char groups[10];
        int count = 0;
        do {
            groups[count++] = static_cast<unsigned char>(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        bytes_.push_back(static_cast<unsigned char>(groups[--count] | 0x80));
        while (count > 0)
            bytes_.push_back(groups[--count]);
    }

    // Takes back the pair that encloses the one opened at innerPos.
    OpenPair pop(std::size_t innerPos)
    {
        std::uint64_t value = 0;
        int shift = 0;
        for (;;) {
            const unsigned char byte = bytes_.back();
            bytes_.pop_back();
            value |= std::uint64_t{byte & 0x7FU} << shift;
            shift += 7;
            if ((byte & 0x80) != 0)
                break;
        }
        return {innerPos - static_cast<std::size_t>(value >> 3), static_cast<unsigned>(value & 3),
                ((value >> 2) & 1) != 0};
    }

private:
    std::vector<unsigned char> bytes_;
};

} // namespace

// One pass with a stack: each "}" decides the innermost open pair, after every
// pair inside it has been decided. The innermost pair lives in locals.
template <class Char>
void FindSurplusBraces(std::basic_string_view<Char> text, DropMask& dropped)
{
    if (text.find(Char('{')) == std::basic_string_view<Char>::npos)
        return;

    EnclosingPairs enclosing;
    OpenPair top;
    bool open = false;

    auto onBrace = [&](std::size_t i) {
        if (text[i] == Char('{')) {
            if (open)
                enclosing.push(top, i);
            top = {i, 0, false};
            open = true;
            return;
        }
        if (!open)
            return; // a "}" with nothing to close stays
        const bool keep =
            top.content || top.groups >= 2 || (top.groups == 0 && ScriptNextTo(text, top.pos, i));
        unsigned handedOn = 1;
        if (!keep) {
            dropped.drop(top.pos, text.size());
            dropped.drop(i, text.size());
            handedOn = top.groups;
        }
        if (enclosing.empty()) {
            open = false;
        } else {
            top = enclosing.pop(top.pos);
            top.groups = std::min(2U, top.groups + handedOn);
        }
    };
    // Ordinary text between two braces lies directly inside the innermost open
    // pair; while none is open, the flag is reset by the next "{".
    auto onContent = [&top](std::size_t, std::size_t) { top.content = true; };
    auto braces = [&text](std::size_t start) {
        return MaskAt(text.data(), text.size(), start, Char('{'), Char('}'));
    };
    Walk(text.size(), braces, onContent, onBrace);
}

template void FindSurplusBraces(std::basic_string_view<char>, DropMask&);
template void FindSurplusBraces(std::basic_string_view<char16_t>, DropMask&);

} // namespace detail

namespace {

template <class Char>
std::basic_string<Char> RemoveSurplusBracesImpl(std::basic_string_view<Char> text)
{
    detail::DropMask dropped;
    detail::FindSurplusBraces(text, dropped);
    if (dropped.empty())
        return std::basic_string<Char>(text);
    std::basic_string<Char> out(text.size(), Char());
    Char* next = out.data();
    detail::Walk(
        text.size(), [&dropped](std::size_t start) { return dropped.block(start); },
        [&](std::size_t from, std::size_t to) {
            next = std::copy(text.data() + from, text.data() + to, next);
        },
        [](std::size_t) {});
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

} // namespace

std::u16string RemoveSurplusBraces(std::u16string_view text)
{
    return RemoveSurplusBracesImpl(text);
}

std::string RemoveSurplusBraces(std::string_view text)
{
    return RemoveSurplusBracesImpl(text);
}

} // namespace tamblix
