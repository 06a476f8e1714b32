// The equation as presentation MathML: what browsers (MathML Core) and
// MathJax render, without LaTeX in between.
#pragma once

#include "equation.h"

#include <string>

namespace tamblix::mtef {

// One <math> element in the MathML namespace, display="block" when display,
// UTF-8 and well-formed XML whatever the tree holds. Never fails: what has no
// MathML form keeps its characters.
std::string WriteMathml(const Equation& equation, bool display);

} // namespace tamblix::mtef
