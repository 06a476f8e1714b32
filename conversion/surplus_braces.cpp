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

// Enclosing pairs wait on the stack packed into one word each, so that a
// text nested millions deep costs eight bytes a level.
std::uint64_t Pack(const OpenPair& pair)
{
    return (std::uint64_t{pair.pos} << 3) | (static_cast<std::uint64_t>(pair.content) << 2)
        | pair.groups;
}

OpenPair Unpack(std::uint64_t word)
{
    return {static_cast<std::size_t>(word >> 3), static_cast<unsigned>(word & 3),
            ((word >> 2) & 1) != 0};
}

} // namespace

// One pass with a stack: each "}" decides the innermost open pair, after every
// pair inside it has been decided. The innermost pair lives in locals.
template <class Char>
void FindSurplusBraces(std::basic_string_view<Char> text, DropMask& dropped)
{
    if (text.find(Char('{')) == std::basic_string_view<Char>::npos)
        return;

    std::vector<std::uint64_t> enclosing;
    OpenPair top;
    bool open = false;

    auto onBrace = [&](std::size_t i) {
        if (text[i] == Char('{')) {
            if (open)
                enclosing.push_back(Pack(top));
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
            top = Unpack(enclosing.back());
            enclosing.pop_back();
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
