// The whitespace and line-break units every pass over a formula agrees on.
#pragma once

namespace tamblix::detail {

template <class Char>
bool IsLineBreak(Char c)
{
    return c == Char('\r') || c == Char('\n');
}

template <class Char>
bool IsSpace(Char c)
{
    return c == Char(' ') || c == Char('\t') || IsLineBreak(c);
}

} // namespace tamblix::detail
