// Characters of the equation tree as Office Math holds them: plain Unicode
// for MathType's private-use codes, and the run style each one needs.
#pragma once

#include "equation.h"

#include <cstdint>
#include <map>
#include <string>

namespace tamblix::mtef::omml {

enum class RunStyle {
    Math,       // Word's default: letters italic, the rest upright
    Upright,    // function names, upright letters (m:sty p)
    Bold,       // MathType's vector style (m:sty b)
    Italic,     // a user style defined italic (m:sty i)
    BoldItalic, // ... bold and italic (m:sty bi)
    Text,       // normal text (m:nor)
};

// The character's Unicode text: empty for what shows nothing (alignment
// marks, control codes, what XML cannot hold), two characters for a wide
// space.
std::u32string Characters(const Char& c);

// char_styles: the equation's own style definitions (Equation::char_styles),
// which decide for its user styles.
RunStyle StyleOf(const Char& c, const std::map<std::uint16_t, std::uint8_t>& char_styles);

} // namespace tamblix::mtef::omml
