// Versions 2, 3 and 4 share one record layout: a tag byte with the record
// type in its low nibble and option bits in its high one. Version 3
// (Equation Editor 3.x) stores 16-bit characters, already Unicode or
// MathType's own codes; versions 2 and 4 store a byte in the font's own
// encoding. Read into version 5's numbers (see old_templates.h).
#include "old_charsets.h"
#include "old_templates.h"
#include "reader.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace tamblix::mtef {

namespace {

enum RecordType : std::uint8_t {
    END = 0,
    LINE = 1,
    CHAR = 2,
    TMPL = 3,
    PILE = 4,
    MATRIX = 5,
    EMBELL = 6,
    RULER = 7,
    FONT = 8,
    SIZE = 9,
    FULL = 10,
    SUBSYM = 14,
};

// Option bits, in the tag's high nibble.
constexpr std::uint8_t xfLMOVE = 0x8;  // nudge follows the tag
constexpr std::uint8_t xfEMBELL = 0x2; // CHAR: embellishments follow
constexpr std::uint8_t xfNULL = 0x1;   // LINE: empty, no object list
constexpr std::uint8_t xfRULER = 0x2;  // LINE, PILE: tab stops follow
constexpr std::uint8_t xfLSPACE = 0x4; // LINE: line spacing follows

constexpr std::uint8_t kLastEmbellishment = 20;

struct Font {
    std::string name;
    std::uint8_t style = 0; // 1 italic, 2 bold
};

bool IsGreekLower(char32_t c)
{
    return (c >= 0x3B1 && c <= 0x3C9) || c == 0x3D1 || c == 0x3D5 || c == 0x3D6;
}

class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    Parsed Read()
    {
        Parsed parsed;
        if (data_.size() < 5) {
            parsed.error = "the equation's 5-byte header is cut short";
            return parsed;
        }
        version_ = Byte(0);
        parsed.equation.version = version_;
        parsed.equation.platform = Byte(1);
        pos_ = 5;
        if (version_ < 2 || version_ > 4) {
            parsed.error =
                "equation format version " + std::to_string(version_) + " is not read here";
            return parsed;
        }
        if (!ReadList(parsed.equation.objects, 0)) {
            parsed.error = std::move(error_);
            return parsed;
        }
        // What follows the final END is ignored, as MathType ignores it.
        return parsed;
    }

private:
    std::uint8_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(data_[at]); }

    bool Fail(const std::string& why)
    {
        if (error_.empty())
            error_ = "record " + std::to_string(record_) + " at byte " + std::to_string(start_)
                + ": " + why;
        return false;
    }

    // For what is found wrong once a record's contents are read.
    bool FailAt(std::size_t start, int record, const std::string& why)
    {
        start_ = start;
        record_ = record;
        return Fail(why);
    }

    bool Get(std::uint8_t& out, const char* what)
    {
        if (pos_ >= data_.size())
            return Fail(std::string("the data ends inside its ") + what);
        out = Byte(pos_++);
        return true;
    }

    bool Get16(std::uint16_t& out, const char* what)
    {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        if (!Get(low, what) || !Get(high, what))
            return false;
        out = static_cast<std::uint16_t>(low | high << 8);
        return true;
    }

    bool Skip(std::size_t count, const char* what)
    {
        if (data_.size() - pos_ < count)
            return Fail(std::string("the data ends inside its ") + what);
        pos_ += count;
        return true;
    }

    // Two bytes biased by 128, or two 128s and then two 16-bit offsets.
    bool SkipNudge()
    {
        std::uint8_t dx = 0;
        std::uint8_t dy = 0;
        if (!Get(dx, "nudge") || !Get(dy, "nudge"))
            return false;
        return dx == 128 && dy == 128 ? Skip(4, "nudge") : true;
    }

    // Tab stops: a count, then a type byte and a 16-bit offset for each. The
    // real objects write them without the RULER record's tag byte.
    bool SkipRuler()
    {
        std::uint8_t stops = 0;
        return Get(stops, "ruler") && Skip(std::size_t{3} * stops, "ruler");
    }

    // Reads records up to the END that closes the list, appending what shows
    // in the equation; lists nest at most kMaxNesting deep.
    bool ReadList(std::vector<Node>& out, int depth)
    {
        if (depth > kMaxNesting)
            return Fail("the equation nests deeper than " + std::to_string(kMaxNesting)
                        + " levels");
        for (;;) {
            if (pos_ >= data_.size()) {
                start_ = pos_;
                ++record_;
                return Fail("the data ends before the END record that closes the list");
            }
            bool ended = false;
            if (!ReadRecord(out, depth, ended))
                return false;
            if (ended)
                return true;
        }
    }

    bool ReadRecord(std::vector<Node>& out, int depth, bool& ended)
    {
        start_ = pos_;
        ++record_;
        const std::uint8_t tag = Byte(pos_++);
        const auto type = static_cast<std::uint8_t>(tag & 0x0F);
        const auto options = static_cast<std::uint8_t>(tag >> 4);
        if (type >= LINE && type <= EMBELL && (options & xfLMOVE) != 0 && !SkipNudge())
            return false;
        switch (type) {
        case END:
            ended = true;
            return true;
        case LINE:
            return ReadLine(out, options, depth);
        case CHAR:
            return ReadChar(out, options, depth);
        case TMPL:
            return ReadTemplate(out, depth);
        case PILE:
            return ReadPile(out, options, depth);
        case MATRIX:
            return ReadMatrix(out, depth);
        case EMBELL:
            return Fail("an embellishment outside a character's list");
        case RULER:
            return Fail("a ruler record outside a line or pile");
        case FONT:
            return ReadFont();
        case SIZE:
            return SkipSize();
        default:
            if (type >= FULL && type <= SUBSYM)
                return true; // a typesize: sizes are not kept
            return Fail("unknown record type " + std::to_string(type));
        }
    }

    bool ReadLine(std::vector<Node>& out, std::uint8_t options, int depth)
    {
        if ((options & xfLSPACE) != 0 && !Skip(2, "line spacing"))
            return false;
        if ((options & xfRULER) != 0 && !SkipRuler())
            return false;
        Line line;
        if ((options & xfNULL) == 0 && !ReadList(line.items, depth + 1))
            return false;
        out.push_back(Node{std::move(line)});
        return true;
    }

    bool ReadChar(std::vector<Node>& out, std::uint8_t options, int depth)
    {
        std::uint8_t face = 0;
        if (!Get(face, "typeface"))
            return false;
        std::uint16_t value = 0;
        if (version_ == 3) {
            if (!Get16(value, "character"))
                return false;
        } else {
            std::uint8_t byte = 0;
            if (!Get(byte, "character"))
                return false;
            value = byte;
        }
        Char ch;
        if (!Resolve(face, value, ch))
            return false;
        if ((options & xfEMBELL) != 0 && !ReadEmbellishments(ch, depth))
            return false;
        out.push_back(Node{std::move(ch)});
        return true;
    }

    // The style's (or explicit font's) encoding gives the character.
    // One flat decision over styles, fonts and versions reads best whole.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity)
    bool Resolve(std::uint8_t face, std::uint16_t value, Char& ch)
    {
        enum class Encoding { Text, Symbol, MtExtra, NonMarking };
        Encoding encoding = Encoding::Text;
        if (face >= 128) {
            ch.typeface = static_cast<std::uint16_t>(face - 128);
            switch (ch.typeface) {
            case fnLcGreek:
            case fnUcGreek:
            case fnSymbol:
            case fnExpand:
                encoding = Encoding::Symbol;
                break;
            case fnMtExtra:
                encoding = Encoding::MtExtra;
                break;
            case fnMarker:
            case fnSpace:
                encoding = Encoding::NonMarking;
                break;
            default:
                break;
            }
        } else {
            // An explicit font, numbered by a FONT record before it.
            const Font& font = fonts_[128U - face];
            if (font.name.empty())
                return Fail("a character in font " + std::to_string(128 - face)
                            + ", which no FONT record names");
            if (font.name == "Symbol")
                encoding = Encoding::Symbol;
            else if (font.name == "MT Extra")
                encoding = Encoding::MtExtra;
            ch.typeface = (font.style & 1) != 0 ? fnVariable : fnText;
        }
        if (version_ == 3) {
            // Already Unicode; Equation Editor numbers its spaces as
            // MathType's 0xEF00 ones, but from 0xEB00.
            ch.code = value;
            if (encoding == Encoding::NonMarking && (value & 0xFF00) == 0xEB00)
                ch.code = 0xEF00 | (value & 0xFF);
        } else {
            const auto byte = static_cast<std::uint8_t>(value);
            switch (encoding) {
            case Encoding::Text:
                ch.code = platform() == 0 ? MacRomanToUnicode(byte) : Windows1252ToUnicode(byte);
                break;
            case Encoding::Symbol:
                ch.code = SymbolFontToUnicode(byte);
                break;
            case Encoding::MtExtra:
                ch.code = MtExtraToUnicode(byte);
                break;
            case Encoding::NonMarking:
                ch.code = 0xEF00 | byte;
                break;
            }
            if (ch.code == 0)
                return Fail("character " + std::to_string(byte) + " of typeface "
                            + std::to_string(static_cast<int>(face) - 128)
                            + " has no known Unicode equivalent");
        }
        if (face < 128 && encoding == Encoding::Symbol)
            ch.typeface = IsGreekLower(ch.code)          ? fnLcGreek
                : (ch.code >= 0x391 && ch.code <= 0x3A9) ? fnUcGreek
                                                         : fnSymbol;
        else if (face < 128 && encoding == Encoding::MtExtra)
            ch.typeface = fnMtExtra;
        return true;
    }

    int platform() const { return Byte(1); }

    // EMBELL records up to an END. Version 3 follows each embellishment's
    // number with a zero byte (the real objects show it).
    bool ReadEmbellishments(Char& ch, int depth)
    {
        if (depth + 1 > kMaxNesting)
            return Fail("the equation nests deeper than " + std::to_string(kMaxNesting)
                        + " levels");
        for (;;) {
            start_ = pos_;
            ++record_;
            std::uint8_t tag = 0;
            if (!Get(tag, "embellishment list"))
                return false;
            if (tag == END)
                return true;
            if ((tag & 0x0F) != EMBELL)
                return Fail("record type " + std::to_string(tag & 0x0F)
                            + " in a character's embellishment list");
            if (((tag >> 4) & xfLMOVE) != 0 && !SkipNudge())
                return false;
            std::uint8_t kind = 0;
            if (!Get(kind, "embellishment"))
                return false;
            if (kind < 2 || kind > kLastEmbellishment)
                return Fail("unknown embellishment " + std::to_string(kind));
            if (version_ == 3) {
                std::uint8_t zero = 0;
                if (!Get(zero, "embellishment"))
                    return false;
                if (zero != 0)
                    return Fail("embellishment " + std::to_string(kind)
                                + " is followed by a byte that is not zero");
            }
            // Numbered 2-20 as version 5 numbers them.
            ch.embellishments.push_back(kind);
        }
    }

    bool ReadTemplate(std::vector<Node>& out, int depth)
    {
        const std::size_t start = start_;
        const int record = record_;
        std::uint8_t selector = 0;
        std::uint8_t variation = 0;
        std::uint8_t options = 0;
        if (!Get(selector, "selector") || !Get(variation, "variation") || !Get(options, "options"))
            return false;
        const auto shape = MapOldTemplate(selector, variation, options);
        if (!shape)
            return Fail("template selector " + std::to_string(selector) + " with variation "
                        + std::to_string(variation) + " is not one this version has");
        std::vector<Node> items;
        if (!ReadList(items, depth + 1))
            return false;
        Template tmpl;
        tmpl.selector = shape->selector;
        tmpl.variation = shape->variation;
        tmpl.options = options;
        if (!Shape(*shape, std::move(items), tmpl))
            return FailAt(start, record,
                          "template " + std::to_string(selector) + " (variation "
                              + std::to_string(variation) + ") " + shape_error_);
        out.push_back(Node{std::move(tmpl)});
        return true;
    }

    // Puts the slots in version 5's places (empty lines where a slot is not
    // written), then the characters, with the fences and accents version 5
    // writes.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity)
    bool Shape(const OldTemplateShape& shape, std::vector<Node> items, Template& tmpl)
    {
        std::vector<Node> slots;
        std::vector<Node> chars;
        for (Node& node : items)
            (std::holds_alternative<Char>(node.value) ? chars : slots).push_back(std::move(node));
        std::size_t filled = 0;
        for (int bit = 0; bit < shape.slot_count; ++bit)
            filled += (shape.filled >> bit) & 1U;
        if (slots.size() != shape.slot_count) {
            if (slots.size() != filled) {
                shape_error_ = "holds " + std::to_string(slots.size()) + " slots, not "
                    + std::to_string(shape.slot_count);
                if (filled != shape.slot_count)
                    shape_error_ += " or the " + std::to_string(filled) + " it fills";
                return false;
            }
            std::vector<Node> placed;
            placed.reserve(static_cast<std::size_t>(shape.slot_count));
            std::size_t next = 0;
            for (int bit = 0; bit < shape.slot_count; ++bit)
                placed.push_back(((shape.filled >> bit) & 1U) != 0 ? std::move(slots[next++])
                                                                   : Node{Line{}});
            slots = std::move(placed);
        }
        tmpl.slots = std::move(slots);
        const std::array<char32_t, 2> fences = {shape.left_fence, shape.right_fence};
        std::size_t fence_count = (fences[0] != 0 ? 1 : 0) + (fences[1] != 0 ? 1 : 0);
        if (fence_count != 0 && chars.size() == fence_count) {
            std::size_t next = 0;
            for (char32_t fence : fences) {
                if (fence == 0)
                    continue;
                Char& ch = std::get<Char>(chars[next++].value);
                if (ch.typeface == fnExpand)
                    ch.code = fence;
            }
        }
        for (Node& node : chars)
            tmpl.slots.push_back(std::move(node));
        if (shape.accent != 0)
            tmpl.slots.push_back(Node{Char{fnExpand, shape.accent, {}}});
        return true;
    }

    bool ReadPile(std::vector<Node>& out, std::uint8_t options, int depth)
    {
        const std::size_t start = start_;
        const int record = record_;
        Pile pile;
        if (!Get(pile.halign, "alignment") || !Get(pile.valign, "alignment"))
            return false;
        if ((options & xfRULER) != 0 && !SkipRuler())
            return false;
        std::vector<Node> items;
        if (!ReadList(items, depth + 1))
            return false;
        if (!TakeLines(items, pile.lines))
            return FailAt(start, record, "the pile holds something other than lines");
        out.push_back(Node{std::move(pile)});
        return true;
    }

    bool ReadMatrix(std::vector<Node>& out, int depth)
    {
        const std::size_t start = start_;
        const int record = record_;
        Matrix matrix;
        if (!Get(matrix.valign, "alignment") || !Get(matrix.h_just, "alignment")
            || !Get(matrix.v_just, "alignment") || !Get(matrix.rows, "size")
            || !Get(matrix.cols, "size"))
            return false;
        if (!ReadParts(matrix.rows + 1U, matrix.row_parts)
            || !ReadParts(matrix.cols + 1U, matrix.col_parts))
            return false;
        std::vector<Node> items;
        if (!ReadList(items, depth + 1))
            return false;
        if (!TakeLines(items, matrix.cells))
            return FailAt(start, record, "the matrix holds something other than lines");
        if (matrix.cells.size() != std::size_t{matrix.rows} * matrix.cols)
            return FailAt(start, record,
                          "a " + std::to_string(matrix.rows) + " by " + std::to_string(matrix.cols)
                              + " matrix holds " + std::to_string(matrix.cells.size()) + " cells");
        out.push_back(Node{std::move(matrix)});
        return true;
    }

    // Two bits a partition line, the first in the lowest bits, padded to a
    // whole byte.
    bool ReadParts(unsigned count, std::vector<std::uint8_t>& parts)
    {
        const std::size_t bytes = (2 * count + 7) / 8;
        if (data_.size() - pos_ < bytes)
            return Fail("the data ends inside the matrix's partition lines");
        for (unsigned i = 0; i < count; ++i)
            parts.push_back(static_cast<std::uint8_t>((Byte(pos_ + i / 4) >> (2 * (i % 4))) & 3));
        pos_ += bytes;
        return true;
    }

    static bool TakeLines(std::vector<Node>& items, std::vector<Line>& lines)
    {
        for (Node& node : items) {
            if (!std::holds_alternative<Line>(node.value))
                return false;
            lines.push_back(std::move(std::get<Line>(node.value)));
        }
        return true;
    }

    bool ReadFont()
    {
        std::uint8_t face = 0;
        Font font;
        if (!Get(face, "typeface") || !Get(font.style, "style"))
            return false;
        const std::size_t end = data_.find('\0', pos_);
        if (end == std::string_view::npos)
            return Fail("the data ends inside the font's name");
        font.name = std::string(data_.substr(pos_, end - pos_));
        pos_ = end + 1;
        if (face == 0 || face > 128 || font.name.empty())
            return Fail("font record for typeface " + std::to_string(face)
                        + " without a usable number and name");
        fonts_[face] = std::move(font);
        return true;
    }

    // An explicit point size (101, then 16 bits), a large delta (100, then a
    // byte and 16 bits), or a typesize and a small delta.
    bool SkipSize()
    {
        std::uint8_t first = 0;
        if (!Get(first, "size"))
            return false;
        if (first == 101)
            return Skip(2, "size");
        if (first == 100)
            return Skip(3, "size");
        return Skip(1, "size");
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0; // where the record being read starts
    int record_ = 0;        // its number, from 1
    int version_ = 0;
    std::array<Font, 129> fonts_{};
    std::string error_;
    std::string shape_error_;
};

} // namespace

Parsed ReadMtefOld(std::string_view mtef)
{
    return Reader(mtef).Read();
}

} // namespace tamblix::mtef
