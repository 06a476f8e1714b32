// Recognising a formula as the equation editor's LaTeX translator puts it on
// the clipboard, for the windows' clipboard watch.
#include "conversion.h"
#include "text_units.h"

#include <cstddef>

namespace tamblix {
namespace {

using detail::IsLineBreak;
using detail::IsSpace;

template <class Char>
bool LooksLikeCopiedFormulaImpl(std::basic_string_view<Char> text)
{
    // Whitespace, and lines whose first unit after it is "%", go at the start...
    std::size_t first = 0;
    std::size_t end = text.size();
    for (;;) {
        while (first < end && IsSpace(text[first]))
            ++first;
        if (first == end || text[first] != Char('%'))
            break;
        while (first < end && !IsLineBreak(text[first]))
            ++first;
    }
    // ...and at the end.
    for (;;) {
        while (end > first && IsSpace(text[end - 1]))
            --end;
        std::size_t lineStart = end;
        while (lineStart > first && !IsLineBreak(text[lineStart - 1]))
            --lineStart;
        std::size_t content = lineStart;
        while (content < end && IsSpace(text[content]))
            ++content;
        if (content == end || text[content] != Char('%'))
            break;
        end = lineStart;
    }
    return end - first >= 4 && text[first] == Char('\\') && text[first + 1] == Char('[')
        && text[end - 2] == Char('\\') && text[end - 1] == Char(']');
}

} // namespace

bool LooksLikeCopiedFormula(std::u16string_view text)
{
    return LooksLikeCopiedFormulaImpl(text);
}

bool LooksLikeCopiedFormula(std::string_view text)
{
    return LooksLikeCopiedFormulaImpl(text);
}

} // namespace tamblix
