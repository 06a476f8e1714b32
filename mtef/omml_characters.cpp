#include "omml_characters.h"

#include "latex_parts.h"

namespace tamblix::mtef::omml {
namespace {

bool IsAsciiLetter(char32_t code)
{
    return (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z');
}

// MTCode's own alphabets (fraktur, double-struck, script) as Unicode's
// mathematical letters, with the letters Unicode keeps elsewhere.
char32_t FromAlphabet(char32_t code)
{
    struct Alphabet {
        char32_t mtcode;
        char32_t unicode;
        const char32_t* holes; // letter, replacement pairs
    };
    static constexpr char32_t kFrakturHoles[] = {U'C', 0x212D, U'H', 0x210C, U'I', 0x2111,
                                                 U'R', 0x211C, U'Z', 0x2128, 0};
    static constexpr char32_t kDoubleHoles[] = {U'C',   0x2102, U'H',   0x210D, U'N',
                                                0x2115, U'P',   0x2119, U'Q',   0x211A,
                                                U'R',   0x211D, U'Z',   0x2124, 0};
    static constexpr char32_t kScriptHoles[] = {
        U'B', 0x212C, U'E', 0x2130, U'F', 0x2131, U'H', 0x210B, U'I', 0x2110, U'L', 0x2112,
        U'M', 0x2133, U'R', 0x211B, U'e', 0x212F, U'g', 0x210A, U'o', 0x2134, 0};
    static constexpr Alphabet kAlphabets[] = {
        {0xF000, 0x1D504, kFrakturHoles},
        {0xF080, 0x1D538, kDoubleHoles},
        {0xF100, 0x1D49C, kScriptHoles},
    };
    for (const Alphabet& alphabet : kAlphabets) {
        if (code < alphabet.mtcode || code >= alphabet.mtcode + 52)
            continue;
        const char32_t index = code - alphabet.mtcode;
        const char32_t letter = index < 26 ? U'A' + index : U'a' + (index - 26);
        for (const char32_t* hole = alphabet.holes; *hole != 0; hole += 2) {
            if (hole[0] == letter)
                return hole[1];
        }
        return alphabet.unicode + index;
    }
    return 0;
}

// MathType's private-use spaces and symbols.
bool PrivateUse(char32_t code, std::u32string& out)
{
    switch (code) {
    case 0xEB00:
    case 0xEF00: // zero width
    case 0xEB07:
    case 0xEF07: // negative thin space: nothing narrower than nothing
        out.clear();
        return true;
    case 0xEB01:
    case 0xEF01:
    case 0xEB02:
    case 0xEF02:
        out = U"\u2009";
        return true;
    case 0xEB03:
    case 0xEF03:
        out = U"\u2005";
        return true;
    case 0xEB04:
    case 0xEF04:
    case 0xEB08:
    case 0xEF08:
        out = U"\u2004";
        return true;
    case 0xEB05:
    case 0xEF05:
        out = U"\u2003";
        return true;
    case 0xEB06:
    case 0xEF06:
        out = U"\u2003\u2003";
        return true;
    case 0xEC07:
    case 0xEC08:
        out = U"|";
        return true;
    case 0xEC09:
    case 0xEC0A:
        out = U"\u2016";
        return true;
    case 0xE98F:
        out = U"\u22C5";
        return true;
    case 0xF8EE:
        out = U"\u2308";
        return true;
    case 0xF8F0:
        out = U"\u230A";
        return true;
    case 0xF8F9:
        out = U"\u2309";
        return true;
    case 0xF8FB:
        out = U"\u230B";
        return true;
    default:
        break;
    }
    if (const char32_t letter = FromAlphabet(code); letter != 0) {
        out = std::u32string(1, letter);
        return true;
    }
    return false;
}

// What XML 1.0 can carry.
bool XmlChar(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

} // namespace

std::u32string Characters(const Char& c)
{
    if (c.typeface == fnMarker)
        return {};
    char32_t code = c.code;
    if ((c.typeface == fnLcGreek || c.typeface == fnUcGreek) && code < 0x80)
        code = latex::SymbolFontGreek(code);
    std::u32string out;
    if (PrivateUse(code, out))
        return out;
    if (code < 0x20 || code == 0x7F || !XmlChar(code))
        return {};
    return {code};
}

RunStyle StyleOf(const Char& c, const std::map<std::uint16_t, std::uint8_t>& char_styles)
{
    if (c.typeface == fnText || (latex::NeedsText(c.code) && c.embellishments.empty()))
        return RunStyle::Text;
    if (c.typeface == fnUser1 || c.typeface == fnUser2 || c.typeface >= 0x8000) {
        if (const auto found = char_styles.find(c.typeface); found != char_styles.end()) {
            switch (found->second & (csBold | csItalic)) {
            case csBold:
                return RunStyle::Bold;
            case csItalic:
                return RunStyle::Italic;
            case csBold | csItalic:
                return RunStyle::BoldItalic;
            default:
                return IsAsciiLetter(c.code) ? RunStyle::Upright : RunStyle::Math;
            }
        }
    }
    if (c.typeface == fnVector)
        return RunStyle::Bold;
    if (c.typeface == fnFunction && IsAsciiLetter(c.code))
        return RunStyle::Upright;
    return RunStyle::Math;
}

} // namespace tamblix::mtef::omml
