// Tamblix formula conversion: turns LaTeX copied from an equation editor into
// text that LaTeX editors accept.
//
// Every function here works on code units only and exists twice: for UTF-16
// (what a Qt window holds) and for UTF-8 or any ASCII-compatible bytes. Both
// give the same result for the same text, without transcoding. Code units the
// rules do not delete pass through untouched and in order, valid or not (lone
// surrogates, invalid UTF-8, NUL, line breaks). Nothing here throws except
// std::bad_alloc, and every call takes time linear in the text's length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamblix {

// The math environment put around a converted formula.
enum class WrapMode {
    wmEquation,     // "\begin{equation}" CR LF ... CR LF "\end{equation}"
    wmDoubleDollar, // "$$...$$"
    wmDollar,       // "$...$"
    wmNone,         // no wrapper
};

// The whole conversion: removes "\user1" and then "\user2", deletes surplus
// brace pairs (see RemoveSurplusBraces), removes "\[" and then "\]", and
// wraps the rest according to mode. Each removal is one left-to-right,
// non-overlapping pass over the previous pass's result. A line that these
// removals leave with nothing but spaces and tabs, where it held more, is
// deleted with the line break that ends it (the last line with the one before
// it), in every mode; lines are told by the input's own line breaks (CR LF,
// LF, lone CR), and lines blank in the input stay. So that the result
// compiles where it is pasted, a wrapper then also drops the whitespace at
// either end of the text when it holds a line break, and "$" and "$$" close on
// a new line when the last line holds a TeX comment; wmNone changes no edge.
std::u16string ConvertFormula(std::u16string_view text, WrapMode mode);
std::string ConvertFormula(std::string_view text, WrapMode mode);

// The most a conversion adds to its text: the longest wrapper and the line
// break before a closing "$".
inline constexpr std::size_t kConversionGrowth = 36;

// The same conversion done in text's own buffer, which becomes the result, for
// a caller that has no further use for the text: it is never held twice. The
// buffer is reallocated only when the wrapper needs more room than the
// removals left and than its capacity holds beyond its size (kConversionGrowth
// units are always enough). Besides the text, it holds at most an eighth of
// its length for braces and two bits a line.
std::u16string ConvertFormula(std::u16string&& text, WrapMode mode);
std::string ConvertFormula(std::string&& text, WrapMode mode);

// Deletes the braces of every pair that carries no meaning and leaves every
// other code unit where it was. "}" closes the nearest open "{"; unbalanced
// braces stay, and a backslash does not escape a brace. A matched pair is
// deleted when nothing but complete inner groups stands between its braces,
// unless
//  - two or more groups stay directly inside it (they form one argument), or
//  - no group stays inside it and a "_" or "^" is its nearest neighbour
//    outside, whitespace aside (a script reads or attaches to it).
// A deleted pair hands the groups inside it on to the pair around it.
std::u16string RemoveSurplusBraces(std::u16string_view text);
std::string RemoveSurplusBraces(std::string_view text);

// True when text is a formula as the equation editor's LaTeX translator copies
// it: once whitespace and whole "%" comment lines (the translator's own lines,
// its data block, its End line) are dropped at its start and its end, it
// begins with "\[" and ends with "\]", and at least one of those comment
// lines is the translator's own, "%" then "MathType!", so that it can only
// have come from the equation editor: the clipboard watch leaves the user's
// own "\[...\]" alone. Any other text, however LaTeX-like, is not one.
bool LooksLikeTranslatorOutput(std::u16string_view text);
bool LooksLikeTranslatorOutput(std::string_view text);

} // namespace tamblix
