#include "conversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamblix {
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

struct OpenBrace {
    std::size_t inputPos;
    std::size_t outputPos;
    std::uint8_t groups; // groups staying directly inside, counted up to 2
    bool content;        // anything but complete groups stands inside
};

// One pass with a stack of open braces: a "}" decides the innermost open
// pair, after every pair inside it has been decided. Deleted "}" are never
// written; deleted "{" are flagged and squeezed out at the end.
template <class Char>
std::basic_string<Char> RemoveSurplusBracesImpl(std::basic_string_view<Char> text)
{
    if (text.find(Char('{')) == std::basic_string_view<Char>::npos)
        return std::basic_string<Char>(text);

    std::basic_string<Char> out(text.size(), Char());
    std::size_t written = 0;
    std::vector<OpenBrace> open;
    std::vector<bool> droppedOpen;

    for (std::size_t i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        if (c == Char('}') && !open.empty()) {
            const OpenBrace pair = open.back();
            open.pop_back();
            const bool keep = pair.content || pair.groups >= 2
                || (pair.groups == 0 && ScriptNextTo(text, pair.inputPos, i));
            std::uint8_t handedOn = pair.groups;
            if (keep) {
                out[written++] = c;
                handedOn = 1;
            } else {
                if (droppedOpen.empty())
                    droppedOpen.resize(text.size());
                droppedOpen[pair.outputPos] = true;
            }
            if (!open.empty()) {
                OpenBrace& parent = open.back();
                parent.groups = static_cast<std::uint8_t>(std::min(2, parent.groups + handedOn));
            }
            continue;
        }
        if (c == Char('{'))
            open.push_back({i, written, 0, false});
        else if (!open.empty())
            open.back().content = true;
        out[written++] = c;
    }

    if (!droppedOpen.empty()) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < written; ++k) {
            if (!droppedOpen[k])
                out[kept++] = out[k];
        }
        written = kept;
    }
    out.resize(written);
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
