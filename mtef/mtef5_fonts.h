// The fonts an equation defines, and the character at a font position: for
// characters written with a font position only, no MTCode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblix::mtef::v5 {

struct FontDef {
    std::uint16_t encoding = 0; // an encoding number: 1-4 implicit, then ENCODING_DEFs
    std::string name;
};

// The definitions in the order the records give them; each numbers from 1.
struct FontTables {
    std::vector<std::string> encodings;          // ENCODING_DEF names, numbered from 5
    std::vector<FontDef> fonts;                  // FONT_DEF
    std::vector<std::uint16_t> style_fonts;      // FONT_STYLE_DEF: a FONT_DEF number
    std::vector<std::uint8_t> style_char_styles; // FONT_STYLE_DEF: its character style
    // EQN_PREFS: the FONT_DEF number of each style (fnText first), 0 for none.
    std::vector<std::uint16_t> pref_fonts;
    // EQN_PREFS: the character style of each style that has a font.
    std::vector<std::uint8_t> pref_char_styles;
};

struct Resolved {
    char32_t code = 0;
    std::string error; // why the position has no known character
};

// typeface as the record means it: a style (1 and up) or, negative, a
// FONT_STYLE_DEF number. wide: a 16-bit position rather than an 8-bit one.
Resolved ResolveFontPosition(const FontTables& fonts, int typeface, std::uint16_t position,
                             bool wide);

} // namespace tamblix::mtef::v5
