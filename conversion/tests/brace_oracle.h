// A deliberately literal, slow model of the conversion, kept only to check the
// library against: marks, a scratch copy and delete flags for the braces, and
// a naive replace-all for the passes. Quadratic; feed it short texts only.
#pragma once

#include "conversion.h"

#include <string>
#include <string_view>
#include <vector>

namespace tamblix::oracle {

// Positions 1..To-1 of Marks strictly between From and To are all zero (or
// there are none). Marks[0] exists but is never read.
bool AllZeroBetween(const std::vector<int>& Marks, std::size_t From, std::size_t To);

std::u16string RemoveSurplusBraces(std::u16string_view S);
std::string RemoveSurplusBraces(std::string_view S);

std::u16string ConvertFormula(std::u16string_view Input, WrapMode Mode);
std::string ConvertFormula(std::string_view Input, WrapMode Mode);

} // namespace tamblix::oracle
