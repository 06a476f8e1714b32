// Characters of the equation tree as Office Math holds them: plain Unicode
// for MathType's private-use codes, and the run style each one needs.
#pragma once

#include "equation.h"

#include <string>

namespace tamblix::mtef::omml {

enum class RunStyle {
    Math,    // Word's default: letters italic, the rest upright
    Upright, // function names, upright letters (m:sty p)
    Bold,    // MathType's vector style (m:sty b)
    Text,    // normal text (m:nor)
};

// The character's Unicode text: empty for what shows nothing (alignment
// marks, control codes, what XML cannot hold), two characters for a wide
// space.
std::u32string Characters(const Char& c);

RunStyle StyleOf(const Char& c);

} // namespace tamblix::mtef::omml
