// Characters to MathML leaves: which element each is, the Unicode it shows,
// and the marks MathType puts on one character.
#include "latex_parts.h"
#include "mathml_parts.h"

#include "utf8.h"

#include <algorithm>
#include <array>

namespace tamblix::mtef::mathml {
namespace {

// Symbol-font positions of the Greek letters, a..z and A..Z, where a reader
// left a Greek style's character unresolved; 0 where there is none.
char32_t SymbolFontGreek(char32_t code)
{
    // The table follows the Symbol font's own order, not the Greek alphabet's, so an entry must
    // stay at its letter's place: 'c' is index 2 and gives chi, 0x3C7, while 'j' and 'v' give the
    // variant forms 0x3D5 and 0x3D6.
    static constexpr char32_t kLower[26] = {
        0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3C6, 0x3B3, 0x3B7, 0x3B9, 0x3D5, 0x3BA, 0x3BB, 0x3BC,
        0x3BD, 0x3BF, 0x3C0, 0x3B8, 0x3C1, 0x3C3, 0x3C4, 0x3C5, 0x3D6, 0x3C9, 0x3BE, 0x3C8, 0x3B6,
    };
    static constexpr char32_t kUpper[26] = {
        0x391, 0x392, 0x3A7, 0x394, 0x395, 0x3A6, 0x393, 0x397, 0x399, 0x3D1, 0x39A, 0x39B, 0x39C,
        0x39D, 0x39F, 0x3A0, 0x398, 0x3A1, 0x3A3, 0x3A4, 0x3A5, 0x3C2, 0x3A9, 0x39E, 0x3A8, 0x396,
    };
    if (code >= U'a' && code <= U'z')
        return kLower[code - U'a'];
    if (code >= U'A' && code <= U'Z')
        return kUpper[code - U'A'];
    // A character that is no Latin letter comes back as it was, so a digit or sign typed in a
    // Greek style keeps its code.
    return code;
}

struct Exception {
    char letter;
    char32_t code;
};

// MathType's own alphabets from before Unicode had them, as Unicode's
// mathematical alphanumerics, whose gaps are letters of the letterlike block.
char32_t MtcodeAlphabet(char32_t code)
{
    struct Alphabet {
        char32_t mtcode;
        char32_t unicode;
        // Sized for the longest list, the eleven of the third alphabet. The unused places of the
        // shorter lists hold a zero letter, which no computed letter equals, so the search passes
        // over them.
        std::array<Exception, 11> exceptions;
    };
    static constexpr Alphabet kAlphabets[] = {
        {0xF000,
         0x1D504,
         {{{'C', 0x212D}, {'H', 0x210C}, {'I', 0x2111}, {'R', 0x211C}, {'Z', 0x2128}}}},
        {0xF080,
         0x1D538,
         {{{'C', 0x2102},
           {'H', 0x210D},
           {'N', 0x2115},
           {'P', 0x2119},
           {'Q', 0x211A},
           {'R', 0x211D},
           {'Z', 0x2124}}}},
        {0xF100,
         0x1D49C,
         {{{'B', 0x212C},
           {'E', 0x2130},
           {'F', 0x2131},
           {'H', 0x210B},
           {'I', 0x2110},
           {'L', 0x2112},
           {'M', 0x2133},
           {'R', 0x211B},
           {'e', 0x212F},
           {'g', 0x210A},
           {'o', 0x2134}}}},
    };
    for (const Alphabet& alphabet : kAlphabets) {
        if (code < alphabet.mtcode || code >= alphabet.mtcode + 52)
            continue;
        const char32_t index = code - alphabet.mtcode;
        // The letter is needed only to look up the exceptions. 0xF101 has index 1, 'B', an
        // exception, and gives 0x212C; 0xF102 has index 2, 'C', no exception in that block, and
        // gives 0x1D49C + 2 = 0x1D49E; 0xF11E has index 30, 'e', and gives 0x212F.
        const char letter = static_cast<char>(index < 26 ? 'A' + index : 'a' + (index - 26));
        for (const Exception& e : alphabet.exceptions) {
            if (e.letter == letter)
                return e.code;
        }
        return alphabet.unicode + index;
    }
    return 0;
}

// The upright bold letter or digit, as LaTeX's \bf shows the vector style.
char32_t Bold(char32_t code)
{
    if (code >= U'A' && code <= U'Z')
        return 0x1D400 + (code - U'A');
    if (code >= U'a' && code <= U'z')
        return 0x1D41A + (code - U'a');
    if (code >= U'0' && code <= U'9')
        return 0x1D7CE + (code - U'0');
    // What has no bold form here stays unchanged, and Variant in mathml_writer.cpp relies on that:
    // a vector character shown as its own code gets the bold attribute instead.
    return code;
}

bool IsMtcodeSpace(char32_t code)
{
    // Shown turns all of these codes into nothing, so they reach the output only as the widths
    // SpaceWidth knows. 0xEB00 and 0xEF00 have no width there and vanish.
    return (code >= 0xEB00 && code <= 0xEB08) || (code >= 0xEF00 && code <= 0xEF08);
}

// Symbols that are ordinary in LaTeX and MathML alike though they stand
// among the operators in Unicode.
bool IsOrdinarySymbol(char32_t code)
{
    switch (code) {
    case 0x2202: // partial
    case 0x2205: // empty set
    case 0x2206:
    case 0x2207: // nabla
    case 0x221E: // infinity
    case 0x2220:
    case 0x2221:
    case 0x2222:
    case 0x22A4:
    case 0x22A5:
        return true;
    default:
        return false;
    }
}

// Decides in order: ASCII by the list alone, then the ordinary symbols, then the LaTeX table, then
// whole Unicode ranges. The ordinary symbols must come before the last two, since their codes lie
// inside 0x2190 to 0x22FF and would otherwise count as operators.
bool IsOperator(char32_t code, std::uint16_t typeface)
{
    if (code < 0x80)
        return std::string_view("+-=<>*/\\|()[]{},;:!?.~^&'").find(static_cast<char>(code))
            != std::string_view::npos;
    if (IsOrdinarySymbol(code))
        return false;
    if (latex::MathCharacter(code, typeface).spacing == latex::Spacing::Operator)
        return true;
    return code == 0x00AC || code == 0x00B1 || code == 0x00B7 || code == 0x00D7 || code == 0x00F7
        || code == 0x2016 || code == 0x2026 || (code >= 0x2032 && code <= 0x2037)
        || (code >= 0x2190 && code <= 0x22FF) || (code >= 0x2308 && code <= 0x230B)
        || code == 0x2322 || code == 0x2323 || (code >= 0x27E6 && code <= 0x27FF)
        || (code >= 0x2900 && code <= 0x297F) || (code >= 0x2A00 && code <= 0x2AFF);
}

} // namespace

// Greek is resolved first, so the later steps see a Unicode code; the single replacements follow,
// then what cannot be shown is dropped, and last come the alphabets and the vector style. A letter
// from one of MathType's alphabets returns before the bold step and so keeps its alphabet in the
// vector style.
char32_t Shown(const Char& c)
{
    char32_t code = c.code;
    if ((c.typeface == fnLcGreek || c.typeface == fnUcGreek) && code < 0x80)
        code = SymbolFontGreek(code);
    switch (code) {
    case U'-':
        return c.typeface == fnText ? code : 0x2212;
    case U'\'':
        return c.typeface == fnText ? code : 0x2032;
    // The bars here and the ceilings, floors and brackets below become codes that IsBracket in
    // mathml_writer.cpp lists, so a typed one is written without stretching.
    case 0xEC07:
    case 0xEC08:
        return U'|';
    case 0xEC09:
    case 0xEC0A:
        return 0x2016;
    case 0xE98F:
        return 0x22C5;
    case 0xF8EE:
        return 0x2308;
    case 0xF8F0:
        return 0x230A;
    case 0xF8F9:
        return 0x2309;
    case 0xF8FB:
        return 0x230B;
    case 0x2329:
        return 0x27E8;
    case 0x232A:
        return 0x27E9;
    case 0x301A:
        return 0x27E6;
    case 0x301B:
        return 0x27E7;
    case 0x200B:
        return 0;
    default:
        break;
    }
    if (IsMtcodeSpace(code) || code < 0x20 || code == 0x7F || code == 0xFFFE || code == 0xFFFF
        || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    if (const char32_t letter = MtcodeAlphabet(code); letter != 0)
        return letter;
    if (c.typeface == fnVector)
        return Bold(code);
    return code;
}

// An empty view means no space. WriteChar asks this before anything else, so a space becomes an
// mspace and not a leaf with a blank in it.
std::string_view SpaceWidth(const Char& c)
{
    if (c.typeface == fnText && (c.code == U' ' || c.code == 0xA0))
        return {}; // a space of a text run, kept in it
    switch (c.code) {
    case U' ':
    case 0x00A0:
        return "0.333em";
    case 0xEB01:
    case 0xEB02:
    case 0xEF01:
    case 0xEF02:
    case 0x2006:
    case 0x2009:
    case 0x200A:
        return "0.167em";
    case 0xEB03:
    case 0xEF03:
    case 0x2005:
        return "0.222em";
    case 0xEB04:
    case 0xEB08:
    case 0xEF04:
    case 0xEF08:
    case 0x2004:
        return "0.278em";
    case 0x2002:
        return "0.5em";
    case 0xEB05:
    case 0xEF05:
    case 0x2003:
        return "1em";
    case 0xEB06:
    case 0xEF06:
        return "2em";
    case 0xEB07:
    case 0xEF07:
        return "-0.167em";
    default:
        return {};
    }
}

bool InText(const Char& c)
{
    // WriteRun writes a run without its marks, so an embellished character must stay out of runs
    // and go through WriteChar. InFunctionName and IsDigit refuse one for the same reason.
    if (!c.embellishments.empty() || c.typeface == fnMarker)
        return false;
    return latex::NeedsText(c.code) || (c.typeface == fnText && Shown(c) != 0);
}

bool InFunctionName(const Char& c)
{
    return c.typeface == fnFunction && c.embellishments.empty()
        && ((c.code >= U'a' && c.code <= U'z') || (c.code >= U'A' && c.code <= U'Z'));
}

bool IsDigit(const Char& c)
{
    return c.code >= U'0' && c.code <= U'9' && c.embellishments.empty() && c.typeface != fnText
        && c.typeface != fnVector;
}

std::string_view LeafTag(const Char& c)
{
    // The stored code is tested, not the shown one, because a vector digit is shown as a bold
    // code, such as 0x1D7CF for '1', and is still a number.
    if (c.code >= U'0' && c.code <= U'9')
        return "mn";
    return IsOperator(Shown(c), c.typeface) ? "mo" : "mi";
}

void AppendEscaped(std::string& out, char32_t code)
{
    switch (code) {
    case U'&':
        out += "&amp;";
        return;
    case U'<':
        out += "&lt;";
        return;
    case U'>':
        out += "&gt;";
        return;
    case U'"':
        out += "&quot;";
        return;
    default:
        break;
    }
    // XML 1.0 allows only three control codes below 0x20: tab, line feed and carriage return. The
    // rest is dropped, which also makes a 0 from Shown add nothing.
    if ((code < 0x20 && code != U'\t' && code != U'\n' && code != U'\r') || code == 0xFFFE
        || code == 0xFFFF || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return;
    AppendUtf8(out, code);
}

namespace {

// "<mover accent=\"true\">" ... "<mo>mark</mo></mover>"
Mark Over(std::string_view mark)
{
    // Mark keeps open as a view, so it must refer to a literal that outlives the call; close is a
    // string because it carries the mark itself.
    return {"<mover accent=\"true\">", "<mo>" + std::string(mark) + "</mo></mover>"};
}

Mark Under(std::string_view mark)
{
    return {"<munder accentunder=\"true\">", "<mo>" + std::string(mark) + "</mo></munder>"};
}

Mark Prime(std::string_view primes)
{
    return {"<msup>", "<mo>" + std::string(primes) + "</mo></msup>"};
}

} // namespace

std::string_view AccentCharacter(std::uint8_t embellishment)
{
    switch (embellishment) {
    case 2:
        return "\u02D9";
    case 3:
        return "\u00A8";
    case 4:
        return "\u20DB";
    case 8:
        return "\u02DC";
    case 9:
        return "\u02C6";
    case 11:
        return "\u2192";
    case 12:
        return "\u2190";
    case 13:
        return "\u2194";
    case 14:
        return "\u21C0";
    case 15:
        return "\u21BC";
    case 17:
        return "\u00AF";
    case 19:
        return "\u2322";
    case 20:
        return "\u2323";
    case 24:
        return "\u20DC";
    case embxACUTE: // Word's own accents
        return "\u00B4";
    case embxGRAVE:
        return "`";
    case embxBREVE:
        return "\u02D8";
    case embxCHECK:
        return "\u02C7";
    case embxRING:
        return "\u02DA";
    default:
        return {};
    }
}

Mark MarkOf(std::uint8_t embellishment)
{
    if (const std::string_view accent = AccentCharacter(embellishment); !accent.empty())
        return Over(accent);
    switch (embellishment) {
    case 5:
        return Prime("\u2032");
    case 6:
        return Prime("\u2033");
    case 18:
        return Prime("\u2034");
    case 7:
        // This prime stands before the character, so it hangs on an empty base, and the outer row
        // keeps prime and character one element.
        return {"<mrow><msup><mrow/><mo>\u2035</mo></msup>", "</mrow>"};
    case 10:
    case 22:
        // A strike has no tags; WriteChar puts the combining mark after the character's code,
        // inside the same element.
        return {{}, {}, 0x0338};
    case 16:
        return {{}, {}, 0x0336};
    case 21:
        return {{}, {}, 0x20EB};
    case 23:
        return {{}, {}, 0x20E5};
    case 25:
        return Under(".");
    case 26:
        return Under("..");
    case 27:
        return Under("\u2026");
    case 28:
        return Under("....");
    case 29:
        return Under("_");
    case 30:
        return Under("\u02DC");
    case 31:
        return Under("\u2322");
    case 32:
        return Under("\u2323");
    case 33:
        return Under("\u2192");
    case 34:
        return Under("\u2190");
    case 35:
        return Under("\u2194");
    case 36:
        return Under("\u21C0");
    case 37:
        return Under("\u21BC");
    default:
        return {}; // an unknown mark: the character stays
    }
}

} // namespace tamblix::mtef::mathml
