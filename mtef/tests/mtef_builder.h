// Version 5 equations written byte by byte for tests and fuzz seeds:
//
//   const std::string mtef = MtefBuilder()
//       .Line().Chars(u"x+1").End()   // a LINE of three CHARs
//       .End()                        // closes the equation
//       .Bytes();
//
// Each method appends one record (or a part of one, as Byte and Raw do).
// Nudged() and WithRuler() apply to the next record and set its option bit.
// Nothing is checked: the point is to write broken equations too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamblix::mtef::testing {

class MtefBuilder {
public:
    enum : std::uint8_t {
        kNudge = 0x08,
        kCharEmbell = 0x01,
        kCharFuncStart = 0x02,
        kCharEnc8 = 0x04,
        kCharEnc16 = 0x10,
        kCharNoMtcode = 0x20,
        kLineNull = 0x01,
        kLpRuler = 0x02,
        kLineSpacing = 0x04,
    };

    struct TabStop {
        std::uint8_t type = 0;
        std::uint16_t offset = 0;
    };

    // A header as MathType 7 on Windows writes it; Mac() for MathType 6 on a
    // Mac, whose objects begin with a future record 100 of length 3.
    MtefBuilder() { Header(1, "DSMT7"); }
    static MtefBuilder Bare() { return MtefBuilder(Empty{}); }
    static MtefBuilder Mac()
    {
        MtefBuilder b(Empty{});
        b.Header(0, "DSMT6");
        return b.Future(100, "\x01\x00\x00");
    }

    MtefBuilder& Header(std::uint8_t platform, std::string_view key, std::uint8_t options = 0)
    {
        return Byte(5).Byte(platform).Byte(0).Byte(7).Byte(0).String(key).Byte(options);
    }

    // Plain bytes.
    MtefBuilder& Byte(std::uint8_t value)
    {
        bytes_ += static_cast<char>(value);
        return *this;
    }
    MtefBuilder& Word(std::uint16_t value) { return Byte(value & 0xFF).Byte(value >> 8); }
    MtefBuilder& Unsigned(std::uint16_t value)
    {
        return value < 255 ? Byte(static_cast<std::uint8_t>(value)) : Byte(255).Word(value);
    }
    MtefBuilder& String(std::string_view text)
    {
        bytes_ += text;
        return Byte(0);
    }
    MtefBuilder& Raw(std::string_view bytes)
    {
        bytes_ += bytes;
        return *this;
    }

    // For the next record.
    MtefBuilder& Nudged(int dx, int dy)
    {
        nudge_ = {dx, dy};
        return *this;
    }
    MtefBuilder& WithRuler(std::vector<TabStop> stops)
    {
        ruler_ = std::move(stops);
        return *this;
    }

    MtefBuilder& End() { return Byte(0); }

    // A LINE whose objects follow, up to an End().
    MtefBuilder& Line(std::uint8_t options = 0) { return LineHead(options, std::nullopt); }
    MtefBuilder& SpacedLine(std::uint16_t spacing) { return LineHead(kLineSpacing, spacing); }
    // An empty slot: no objects, no End().
    MtefBuilder& NullLine() { return LineHead(kLineNull, std::nullopt); }

    MtefBuilder& Char(std::uint16_t typeface, char16_t mtcode, std::uint8_t options = 0)
    {
        Head(2, options).Byte(static_cast<std::uint8_t>(typeface + 128));
        return Word(mtcode);
    }
    // Font positions only, no MTCode.
    MtefBuilder& CharAt8(int typeface, std::uint8_t position, std::uint8_t options = 0)
    {
        Head(2, options | kCharNoMtcode | kCharEnc8);
        return Byte(static_cast<std::uint8_t>(typeface + 128)).Byte(position);
    }
    MtefBuilder& CharAt16(int typeface, std::uint16_t position, std::uint8_t options = 0)
    {
        Head(2, options | kCharNoMtcode | kCharEnc16);
        return Byte(static_cast<std::uint8_t>(typeface + 128)).Word(position);
    }
    // Characters of one typeface (variables by default), one CHAR each.
    MtefBuilder& Chars(std::u16string_view text, std::uint16_t typeface = 3)
    {
        for (const char16_t c : text)
            Char(typeface, c);
        return *this;
    }
    // A LINE of Chars, closed.
    MtefBuilder& LineOf(std::u16string_view text, std::uint16_t typeface = 3)
    {
        return Line().Chars(text, typeface).End();
    }

    // Its slots follow, up to an End(). A variation past 0x7F takes two bytes.
    MtefBuilder& Template(std::uint8_t selector, std::uint16_t variation,
                          std::uint8_t template_options = 0, std::uint8_t options = 0)
    {
        Head(3, options).Byte(selector);
        if (variation < 0x80)
            Byte(static_cast<std::uint8_t>(variation));
        else
            Byte(static_cast<std::uint8_t>(0x80 | (variation & 0x7F)))
                .Byte(static_cast<std::uint8_t>(variation >> 8));
        return Byte(template_options);
    }

    // Its lines follow, up to an End().
    MtefBuilder& Pile(std::uint8_t halign, std::uint8_t valign, std::uint8_t options = 0)
    {
        Head(4, options | (ruler_ ? kLpRuler : 0)).Byte(halign).Byte(valign);
        return PendingRuler();
    }

    // Its rows * cols lines follow, up to an End(). Partition line styles
    // (two bits each) as given, rows + 1 and cols + 1 of them.
    MtefBuilder& Matrix(std::uint8_t rows, std::uint8_t cols,
                        const std::vector<std::uint8_t>& row_parts = {},
                        const std::vector<std::uint8_t>& col_parts = {}, std::uint8_t valign = 1,
                        std::uint8_t h_just = 2, std::uint8_t v_just = 1)
    {
        Head(5, 0).Byte(valign).Byte(h_just).Byte(v_just).Byte(rows).Byte(cols);
        return Packed(row_parts, rows + 1u).Packed(col_parts, cols + 1u);
    }

    // After a Char(..., kCharEmbell), closed by End().
    MtefBuilder& Embell(std::uint8_t embellishment, std::uint8_t options = 0)
    {
        return Head(6, options).Byte(embellishment);
    }

    MtefBuilder& Ruler(const std::vector<TabStop>& stops) { return Byte(7).RulerBody(stops); }
    MtefBuilder& FontStyleDef(std::uint16_t font, std::uint8_t char_style = 0)
    {
        return Byte(8).Unsigned(font).Byte(char_style);
    }
    // lsize and a delta; Size(101, points) and Size(100, lsize, delta) take words.
    MtefBuilder& Size(std::uint8_t lsize, int dsize, int lsize_large = 0)
    {
        Byte(9).Byte(lsize);
        if (lsize == 101)
            return Word(static_cast<std::uint16_t>(dsize));
        if (lsize == 100)
            return Byte(static_cast<std::uint8_t>(lsize_large))
                .Word(static_cast<std::uint16_t>(dsize));
        return Byte(static_cast<std::uint8_t>(dsize + 128));
    }
    MtefBuilder& Full() { return Byte(10); }
    MtefBuilder& Sub() { return Byte(11); }
    MtefBuilder& Sub2() { return Byte(12); }
    MtefBuilder& Sym() { return Byte(13); }
    MtefBuilder& SubSym() { return Byte(14); }
    MtefBuilder& Color(std::uint16_t color_def) { return Byte(15).Unsigned(color_def); }
    // Three values (RGB) or four (CMYK, option 1); a name with option 4.
    MtefBuilder& ColorDef(const std::vector<std::uint16_t>& values, std::string_view name = {})
    {
        Byte(16).Byte(
            static_cast<std::uint8_t>((values.size() == 4 ? 1 : 0) | (name.empty() ? 0 : 4)));
        for (const std::uint16_t v : values)
            Word(v);
        return name.empty() ? *this : String(name);
    }
    MtefBuilder& FontDef(std::uint16_t encoding, std::string_view name)
    {
        return Byte(17).Unsigned(encoding).String(name);
    }
    // Dimensions as nibble strings, e.g. "412F" (unit 4, digits 1 2, end).
    // style_fonts: each style's FONT_DEF number (0: none), fnText first;
    // char_styles: their character styles (1 bold, 2 italic), 0 where absent.
    MtefBuilder& EqnPrefs(const std::vector<std::string>& sizes,
                          const std::vector<std::string>& spaces,
                          const std::vector<std::uint8_t>& style_fonts,
                          const std::vector<std::uint8_t>& char_styles = {})
    {
        Byte(18).Byte(0).Nibbles(sizes).Nibbles(spaces);
        Byte(static_cast<std::uint8_t>(style_fonts.size()));
        for (std::size_t i = 0; i < style_fonts.size(); ++i) {
            if (style_fonts[i] == 0)
                Byte(0);
            else
                Byte(style_fonts[i]).Byte(i < char_styles.size() ? char_styles[i] : 0);
        }
        return *this;
    }
    MtefBuilder& EncodingDef(std::string_view name) { return Byte(19).String(name); }
    // A record of type 100 or more: its length, then its bytes.
    MtefBuilder& Future(std::uint8_t type, std::string_view payload)
    {
        Byte(type).Unsigned(static_cast<std::uint16_t>(payload.size()));
        return Raw(payload);
    }

    // The definitions MathType writes on Windows: four fonts (Times New
    // Roman, Symbol, Courier New, MT Extra) and the styles that use them.
    MtefBuilder& WindowsFonts()
    {
        EncodingDef("WinAllBasicCodePages")
            .FontDef(5, "Times New Roman")
            .FontDef(3, "Symbol")
            .FontDef(5, "Courier New")
            .FontDef(4, "MT Extra");
        return EqnPrefs({"212F", "4100F"}, {"4150F"}, {1, 1, 1, 2, 2, 2, 1, 1, 3, 1, 4, 0});
    }

    const std::string& Bytes() const { return bytes_; }

private:
    struct Empty {};
    explicit MtefBuilder(Empty) {}

    MtefBuilder& Head(std::uint8_t type, std::uint8_t options)
    {
        Byte(type).Byte(static_cast<std::uint8_t>(options | (nudge_ ? kNudge : 0)));
        if (nudge_) {
            const auto [dx, dy] = *nudge_;
            nudge_.reset();
            if (dx > -128 && dx < 128 && dy > -128 && dy < 128)
                return Byte(static_cast<std::uint8_t>(dx + 128))
                    .Byte(static_cast<std::uint8_t>(dy + 128));
            Byte(128).Byte(128).Word(static_cast<std::uint16_t>(dx));
            return Word(static_cast<std::uint16_t>(dy));
        }
        return *this;
    }
    MtefBuilder& LineHead(std::uint8_t options, std::optional<std::uint16_t> spacing)
    {
        Head(1, options | (ruler_ ? kLpRuler : 0));
        if (spacing)
            Word(*spacing);
        return PendingRuler();
    }
    MtefBuilder& PendingRuler()
    {
        if (!ruler_)
            return *this;
        const std::vector<TabStop> stops = std::move(*ruler_);
        ruler_.reset();
        return RulerBody(stops); // no record type inside a LINE or PILE
    }
    MtefBuilder& RulerBody(const std::vector<TabStop>& stops)
    {
        Byte(static_cast<std::uint8_t>(stops.size()));
        for (const TabStop& stop : stops)
            Byte(stop.type).Word(stop.offset);
        return *this;
    }
    MtefBuilder& Packed(const std::vector<std::uint8_t>& styles, unsigned count)
    {
        for (unsigned k = 0; k < count; k += 4) {
            unsigned byte = 0;
            for (unsigned j = 0; j < 4 && k + j < count; ++j)
                byte |= (k + j < styles.size() ? styles[k + j] & 3u : 0u) << (2 * j);
            Byte(static_cast<std::uint8_t>(byte));
        }
        return *this;
    }
    MtefBuilder& Nibbles(const std::vector<std::string>& values)
    {
        Byte(static_cast<std::uint8_t>(values.size()));
        std::string nibbles;
        for (const std::string& value : values)
            nibbles += value;
        if (nibbles.size() % 2 != 0)
            nibbles += '0';
        for (std::size_t k = 0; k < nibbles.size(); k += 2)
            Byte(static_cast<std::uint8_t>(std::stoi(nibbles.substr(k, 2), nullptr, 16)));
        return *this;
    }

    std::string bytes_;
    std::optional<std::pair<int, int>> nudge_;
    std::optional<std::vector<TabStop>> ruler_;
};

} // namespace tamblix::mtef::testing
