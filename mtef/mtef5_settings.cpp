// The records and parts of records that LaTeX cannot show: nudges, rulers,
// sizes, colours, preferences, and future records. Each is read and checked
// so that what follows it is found; only the font and style definitions are
// kept.
#include "mtef5_format.h"
#include "mtef5_parser.h"

namespace tamblix::mtef::v5 {

bool Parser::IsSetting(std::uint8_t type)
{
    return (type >= kRuler && type <= kEncodingDef) || type >= kFirstFuture;
}

bool Parser::ReadSetting(std::uint8_t type)
{
    const RecordAt at = current_;
    std::uint16_t number = 0;
    std::uint8_t byte = 0;
    std::string name;
    switch (type) {
    case kRuler:
        return ReadRuler();
    case kFontStyleDef:
        if (!in_.Unsigned(number) || !in_.Byte(byte))
            return Truncated(at);
        fonts_.style_fonts.push_back(number);
        fonts_.style_char_styles.push_back(byte);
        return true;
    case kSize:
        return ReadSize();
    case kFull:
    case kSub:
    case kSub2:
    case kSym:
    case kSubSym:
        return true;
    case kColor:
        return in_.Unsigned(number) || Truncated(at);
    case kColorDef:
        return ReadColorDef();
    case kFontDef:
        if (!in_.Unsigned(number) || !in_.String(name))
            return Truncated(at);
        fonts_.fonts.push_back({number, std::move(name)});
        return true;
    case kEqnPrefs:
        return ReadEqnPrefs();
    case kEncodingDef:
        if (!in_.String(name))
            return Truncated(at);
        fonts_.encodings.push_back(std::move(name));
        return true;
    default:
        return SkipFuture();
    }
}

// Offsets from 127 down and 127 up in two bytes, else two words after a
// pair of 128s.
bool Parser::ReadNudge()
{
    std::uint8_t dx = 0;
    std::uint8_t dy = 0;
    if (!in_.Byte(dx) || !in_.Byte(dy))
        return Truncated(current_);
    std::uint16_t large = 0;
    if (dx == 128 && dy == 128 && !(in_.Word(large) && in_.Word(large)))
        return Truncated(current_);
    return true;
}

// Also read, without its type byte, inside a LINE or PILE.
bool Parser::ReadRuler()
{
    std::uint8_t stops = 0;
    if (!in_.Byte(stops) || !in_.Skip(std::size_t{stops} * 3)) // each: type byte, offset word
        return Truncated(current_);
    return true;
}

// lsize and dsize + 128; 101 then an explicit point size; 100 then lsize and
// a dsize word.
bool Parser::ReadSize()
{
    std::uint8_t lsize = 0;
    if (!in_.Byte(lsize))
        return Truncated(current_);
    const std::size_t rest = lsize == 101 ? 2 : lsize == 100 ? 3 : 1;
    return in_.Skip(rest) || Truncated(current_);
}

bool Parser::ReadColorDef()
{
    const RecordAt at = current_;
    std::uint8_t options = 0;
    if (!in_.Byte(options))
        return Truncated(at);
    const std::size_t values = (options & kOptColorCmyk) != 0 ? 4 : 3;
    std::string name;
    if (!in_.Skip(values * 2) || ((options & kOptColorName) != 0 && !in_.String(name)))
        return Truncated(at);
    return true;
}

// A count of dimensions in nibbles, each a unit (0-4: in, cm, pt, pc, %),
// digits, '.' (0xA) and '-' (0xB), closed by 0xF; the last byte padded.
bool Parser::ReadDimensions(const char* what)
{
    const RecordAt at = current_;
    std::uint8_t count = 0;
    if (!in_.Byte(count))
        return Truncated(at);
    std::uint8_t byte = 0;
    bool high = true;
    for (unsigned value = 0; value < count; ++value) {
        for (bool first = true;; first = false) {
            if (high && !in_.Byte(byte))
                return Truncated(at);
            const unsigned nibble = high ? byte >> 4 : byte & 0xF;
            high = !high;
            if (nibble == 0xF && !first)
                break;
            if (first ? nibble > 4 : nibble > 0xB)
                return Fail(at,
                            std::string("EQN_PREFS: nibble ") + std::to_string(nibble)
                                + " unknown in its " + what);
        }
    }
    return true;
}

bool Parser::ReadEqnPrefs()
{
    const RecordAt at = current_;
    std::uint8_t options = 0;
    if (!in_.Byte(options))
        return Truncated(at);
    if (!ReadDimensions("sizes") || !ReadDimensions("spaces"))
        return false;
    std::uint8_t styles = 0;
    if (!in_.Byte(styles))
        return Truncated(at);
    // Each style's FONT_DEF number, and its character style unless it has none.
    fonts_.pref_fonts.clear();
    fonts_.pref_char_styles.clear();
    fonts_.pref_fonts.reserve(styles);
    fonts_.pref_char_styles.reserve(styles);
    for (unsigned style = 0; style < styles; ++style) {
        std::uint8_t font = 0;
        std::uint8_t char_style = 0;
        if (!in_.Byte(font) || (font != 0 && !in_.Byte(char_style)))
            return Truncated(at);
        fonts_.pref_fonts.push_back(font);
        fonts_.pref_char_styles.push_back(char_style);
    }
    return true;
}

// A length, then as many bytes that this reader need not understand.
bool Parser::SkipFuture()
{
    std::uint16_t length = 0;
    if (!in_.Unsigned(length) || !in_.Skip(length))
        return Truncated(current_);
    return true;
}

} // namespace tamblix::mtef::v5
