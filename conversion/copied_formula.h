// Recognising a formula as the equation editor's LaTeX translator puts it on
// the clipboard, for the window's clipboard watch.
#pragma once

#include <cstddef>
#include <string_view>

namespace tamblix::detail {

template <class Char>
bool IsBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

template <class Char>
bool IsLineBreak(Char c)
{
    return c == '\r' || c == '\n';
}

// First and last non-blank units once whitespace and whole comment lines
// (first non-blank unit "%") are dropped at both ends; first > last when
// nothing is left.
template <class Char>
bool LooksLikeCopiedFormula(std::basic_string_view<Char> text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    for (;;) {
        while (first < end && IsBlank(text[first]))
            ++first;
        if (first == end || text[first] != '%')
            break;
        while (first < end && !IsLineBreak(text[first]))
            ++first;
    }
    for (;;) {
        while (end > first && IsBlank(text[end - 1]))
            --end;
        std::size_t lineStart = end;
        while (lineStart > first && !IsLineBreak(text[lineStart - 1]))
            --lineStart;
        std::size_t content = lineStart;
        while (content < end && IsBlank(text[content]))
            ++content;
        if (content == end || text[content] != '%')
            break;
        end = lineStart;
    }
    if (end - first < 4)
        return false;
    return text[first] == '\\' && text[first + 1] == '[' && text[end - 2] == '\\'
        && text[end - 1] == ']';
}

} // namespace tamblix::detail
