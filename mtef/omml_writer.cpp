#include "omml_writer.h"
#include "template_selectors.h"

#include "latex_parts.h"
#include "omml_characters.h"
#include "utf8.h"

#include <algorithm>

namespace tamblix::mtef {
namespace {

using omml::RunStyle;

// Deeper than any reader builds; only a tree made by hand gets here.
constexpr int kMaxDepth = 4 * kMaxNesting;

constexpr std::string_view kMathNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/math";
constexpr std::string_view kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Word's run and control properties: Cambria Math, and italic for controls.
constexpr std::string_view kRunFont =
    "<w:rPr><w:rFonts w:ascii=\"Cambria Math\" w:hAnsi=\"Cambria Math\"/></w:rPr>";
constexpr std::string_view kCtrlPr = "<m:ctrlPr><w:rPr><w:rFonts w:ascii=\"Cambria Math\" "
                                     "w:hAnsi=\"Cambria Math\"/><w:i/></w:rPr></m:ctrlPr>";

std::string Escaped(std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text) {
        switch (c) {
        case U'&':
            out += "&amp;";
            break;
        case U'<':
            out += "&lt;";
            break;
        case U'>':
            out += "&gt;";
            break;
        case U'"':
            out += "&quot;";
            break;
        default:
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string Element(std::string_view name, const std::string& content)
{
    return "<m:" + std::string(name) + ">" + content + "</m:" + std::string(name) + ">";
}

std::string Value(std::string_view name, std::u32string_view value)
{
    return "<m:" + std::string(name) + " m:val=\"" + Escaped(value) + "\"/>";
}

std::string Value(std::string_view name, std::string_view value)
{
    return "<m:" + std::string(name) + " m:val=\"" + std::string(value) + "\"/>";
}

// A construct's properties: what it sets, then the control properties.
std::string Pr(std::string_view name, const std::string& settings = {})
{
    return Element(name, settings + std::string(kCtrlPr));
}

std::string Run(std::u32string_view text, RunStyle style)
{
    std::string properties;
    switch (style) {
    case RunStyle::Text:
        properties = "<m:rPr><m:nor/></m:rPr>";
        break;
    case RunStyle::Upright:
        properties = "<m:rPr><m:sty m:val=\"p\"/></m:rPr>";
        break;
    case RunStyle::Bold:
        properties = "<m:rPr><m:sty m:val=\"b\"/></m:rPr>";
        break;
    case RunStyle::Italic:
        properties = "<m:rPr><m:sty m:val=\"i\"/></m:rPr>";
        break;
    case RunStyle::BoldItalic:
        properties = "<m:rPr><m:sty m:val=\"bi\"/></m:rPr>";
        break;
    case RunStyle::Math:
        break;
    }
    const bool spaced = !text.empty() && (text.front() == U' ' || text.back() == U' ');
    return "<m:r>" + properties + std::string(kRunFont)
        + (spaced ? "<m:t xml:space=\"preserve\">" : "<m:t>") + Escaped(text) + "</m:t></m:r>";
}

// One item of a line as written: a character (kept apart until the line's
// runs are put together, so that a script can take it as its base) or a
// construct's XML.
struct Piece {
    bool is_char = false;
    RunStyle style = RunStyle::Math;
    std::u32string text; // the characters
    std::string xml;     // the construct
    bool digits = false; // a number, taken whole as a script's base
};

class Writer {
public:
    explicit Writer(const std::map<std::uint16_t, std::uint8_t>& char_styles)
        : char_styles_(char_styles)
    {
    }
    std::string Line(const mtef::Line& line, bool align_at_relation = false);
    std::string Node(const mtef::Node& node);
    std::string Pile(const mtef::Pile& pile, bool top_level);
    std::string Matrix(const mtef::Matrix& matrix);

private:
    std::string Template(const mtef::Template& tmpl);
    std::string Slot(const mtef::Template& tmpl, std::size_t index);
    static const Char* SlotChar(const mtef::Template& tmpl, std::size_t index);
    std::string Fence(const mtef::Template& tmpl);
    std::string BigOperator(const mtef::Template& tmpl);
    std::string Limits(const mtef::Template& tmpl);
    std::string Arrow(const mtef::Template& tmpl);
    std::string HorizontalFence(const mtef::Template& tmpl);
    std::string Vector(const mtef::Template& tmpl);
    std::string Box(const mtef::Template& tmpl);
    std::string Scripts(const mtef::Template& tmpl, const std::string& base);
    void AddChar(const Char& c, std::vector<Piece>& pieces, bool& after_digit);

    const std::map<std::uint16_t, std::uint8_t>& char_styles_;
    int depth_ = 0;
};

std::string Joined(std::vector<Piece>& pieces)
{
    std::string xml;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].is_char) {
            xml += pieces[i].xml;
            continue;
        }
        std::u32string text = pieces[i].text;
        while (i + 1 < pieces.size() && pieces[i + 1].is_char
               && pieces[i + 1].style == pieces[i].style) {
            text += pieces[++i].text;
        }
        if (!text.empty())
            xml += Run(text, pieces[i].style);
    }
    return xml;
}

std::string PieceXml(Piece piece)
{
    std::vector<Piece> one{std::move(piece)};
    return Joined(one);
}

// The marks of an embellishment, applied to base (the character as XML).
std::string Embellished(const std::string& base, std::uint8_t embellishment)
{
    const auto accent = [&](char32_t mark) {
        return Element("acc",
                       Pr("accPr", Value("chr", std::u32string(1, mark))) + Element("e", base));
    };
    const auto group = [&](char32_t mark, bool top) {
        return Element("groupChr",
                       Pr("groupChrPr",
                          Value("chr", std::u32string(1, mark)) + Value("pos", top ? "top" : "bot")
                              + Value("vertJc", top ? "bot" : "top"))
                           + Element("e", base));
    };
    const auto under = [&](std::u32string_view marks) {
        return Element("limLow",
                       Pr("limLowPr") + Element("e", base)
                           + Element("lim", Run(marks, RunStyle::Math)));
    };
    const auto strike = [&](std::string_view which) {
        return Element("borderBox",
                       Pr("borderBoxPr",
                          Value("hideTop", "1") + Value("hideBot", "1") + Value("hideLeft", "1")
                              + Value("hideRight", "1") + Value(which, "1"))
                           + Element("e", base));
    };
    switch (embellishment) {
    case 2:
        return accent(0x0307);
    case 3:
        return accent(0x0308);
    case 4:
        return accent(0x20DB);
    case 24:
        return accent(0x20DC);
    case 5:
        return base + Run(U"\u2032", RunStyle::Math);
    case 6:
        return base + Run(U"\u2033", RunStyle::Math);
    case 18:
        return base + Run(U"\u2034", RunStyle::Math);
    case 7:
        return Run(U"\u2035", RunStyle::Math) + base;
    case 8:
        return accent(0x0303);
    case 9:
        return accent(0x0302);
    case 10:
        return base + Run(U"\u0338", RunStyle::Math);
    case 11:
        return accent(0x20D7);
    case 12:
        return accent(0x20D6);
    case 13:
        return accent(0x20E1);
    case 14:
        return accent(0x20D1);
    case 15:
        return accent(0x20D0);
    case 16:
        return strike("strikeH");
    case 17:
        return accent(0x0305);
    case 19:
        return accent(0x0311);
    case 20:
        return accent(0x0310);
    case 21:
    case 22:
        return strike("strikeBLTR");
    case 23:
        return strike("strikeTLBR");
    case 25:
        return under(U".");
    case 26:
        return under(U"..");
    case 27:
        return under(U"...");
    case 28:
        return under(U"....");
    case 29:
        return Element("bar", Pr("barPr", Value("pos", "bot")) + Element("e", base));
    case 30:
        return under(U"~");
    case 31:
        return under(U"\u2322");
    case 32:
        return under(U"\u2323");
    case 33:
        return group(0x2192, false);
    case 34:
        return group(0x2190, false);
    case 35:
        return group(0x2194, false);
    case 36:
        return group(0x21C0, false);
    case 37:
        return group(0x21BC, false);
    case embxACUTE:
        return accent(0x0301);
    case embxGRAVE:
        return accent(0x0300);
    case embxBREVE:
        return accent(0x0306);
    case embxCHECK:
        return accent(0x030C);
    case embxRING:
        return accent(0x030A);
    default:
        return base;
    }
}

bool IsDigit(const Char& c)
{
    return c.code >= U'0' && c.code <= U'9' && c.typeface != fnText && c.typeface != fnVector
        && c.embellishments.empty();
}

void Writer::AddChar(const Char& c, std::vector<Piece>& pieces, bool& after_digit)
{
    const bool digit = IsDigit(c);
    const std::u32string text = omml::Characters(c);
    if (text.empty() && c.embellishments.empty()) {
        after_digit = false;
        return;
    }
    const RunStyle style = omml::StyleOf(c, char_styles_);
    if (!c.embellishments.empty()) {
        std::string xml = Run(text, style);
        for (const std::uint8_t embellishment : c.embellishments)
            xml = Embellished(xml, embellishment);
        pieces.push_back(Piece{false, style, {}, std::move(xml), false});
        after_digit = false;
        return;
    }
    // A decimal point between digits stays in the number.
    if (after_digit && !pieces.empty() && pieces.back().digits && pieces.back().style == style) {
        pieces.back().text += text;
    } else {
        pieces.push_back(Piece{true, style, text, {}, digit});
    }
    after_digit = digit || (after_digit && c.code == U'.');
}

// Scripts take the item before them, pre-scripts the item after: one pass
// that keeps both in step.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::string Writer::Line(const mtef::Line& line, bool align_at_relation)
{
    if (depth_ >= kMaxDepth)
        return {};
    ++depth_;
    std::vector<Piece> pieces;
    bool aligned = !align_at_relation;
    bool after_digit = false;
    // A script before its base: the next item is its base.
    const mtef::Template* pre_scripts = nullptr;
    std::size_t pre_at = 0;
    const auto close_pre = [&] {
        if (pre_scripts == nullptr)
            return;
        std::vector<Piece> base(pieces.begin() + static_cast<std::ptrdiff_t>(pre_at), pieces.end());
        pieces.resize(pre_at);
        const std::string scripts = Scripts(*pre_scripts, Joined(base));
        pieces.push_back(Piece{false, RunStyle::Math, {}, scripts, false});
        pre_scripts = nullptr;
    };
    for (const mtef::Node& node : line.items) {
        const bool closes_pre = pre_scripts != nullptr && pieces.size() > pre_at;
        if (closes_pre)
            close_pre();
        if (const Char* c = std::get_if<Char>(&node.value)) {
            if (c->typeface == fnMarker)
                continue;
            if (!aligned && latex::IsRelation(c->code)) {
                pieces.push_back(Piece{true, RunStyle::Math, U"&", {}, false});
                aligned = true;
                after_digit = false;
            }
            AddChar(*c, pieces, after_digit);
            continue;
        }
        after_digit = false;
        const mtef::Template* tmpl = std::get_if<mtef::Template>(&node.value);
        if (tmpl != nullptr && latex::IsScript(*tmpl)) {
            if (latex::ScriptPrecedes(*tmpl)) {
                close_pre();
                pre_scripts = tmpl;
                pre_at = pieces.size();
                continue;
            }
            std::string base;
            if (!pieces.empty()) {
                Piece last = std::move(pieces.back());
                pieces.pop_back();
                // A script takes the last character of a run, or a whole number.
                if (last.is_char && !last.digits && last.text.size() > 1) {
                    pieces.push_back(Piece{
                        true, last.style, last.text.substr(0, last.text.size() - 1), {}, false});
                    last.text = last.text.substr(last.text.size() - 1);
                }
                base = PieceXml(std::move(last));
            }
            pieces.push_back(Piece{false, RunStyle::Math, {}, Scripts(*tmpl, base), false});
            continue;
        }
        pieces.push_back(Piece{false, RunStyle::Math, {}, Node(node), false});
    }
    if (pre_scripts != nullptr)
        close_pre();
    std::string xml = aligned ? "" : Run(U"&", RunStyle::Math);
    xml += Joined(pieces);
    --depth_;
    return xml;
}

std::string Writer::Node(const mtef::Node& node)
{
    if (depth_ >= kMaxDepth)
        return {};
    ++depth_;
    std::string xml;
    if (const mtef::Line* line = std::get_if<mtef::Line>(&node.value))
        xml = Line(*line);
    else if (std::holds_alternative<Char>(node.value))
        xml = Line(mtef::Line{{node}});
    else if (const mtef::Template* t = std::get_if<mtef::Template>(&node.value))
        xml = Template(*t);
    else if (const mtef::Pile* pile = std::get_if<mtef::Pile>(&node.value))
        xml = Pile(*pile, false);
    else if (const mtef::Matrix* matrix = std::get_if<mtef::Matrix>(&node.value))
        xml = Matrix(*matrix);
    --depth_;
    return xml;
}

std::string Writer::Pile(const mtef::Pile& pile, bool /*top_level*/)
{
    const bool relational = pile.halign == 4;
    std::string rows;
    for (const mtef::Line& line : pile.lines)
        rows += Element("e", Line(line, relational));
    if (pile.lines.empty())
        rows = "<m:e/>";
    return Element("eqArr", Pr("eqArrPr") + rows);
}

std::string Writer::Matrix(const mtef::Matrix& matrix)
{
    const std::size_t cols = std::max<std::size_t>(matrix.cols, 1);
    const std::size_t rows_count =
        std::max<std::size_t>((matrix.cells.size() + cols - 1) / cols, 1);
    const std::string_view justification = matrix.h_just == 1 ? "left"
        : matrix.h_just == 3 || matrix.h_just == 5            ? "right"
                                                              : "center";
    const std::string columns = Element(
        "mcs",
        Element(
            "mc",
            Element("mcPr", Value("count", std::to_string(cols)) + Value("mcJc", justification))));
    std::string xml = Pr("mPr", Value("baseJc", "center") + Value("plcHide", "1") + columns);
    for (std::size_t r = 0; r < rows_count; ++r) {
        std::string row;
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t index = r * cols + c;
            row += Element("e", index < matrix.cells.size() ? Line(matrix.cells[index]) : "");
        }
        xml += Element("mr", row);
    }
    return Element("m", xml);
}

std::string Writer::Slot(const mtef::Template& tmpl, std::size_t index)
{
    std::size_t seen = 0;
    for (const mtef::Node& node : tmpl.slots) {
        if (std::holds_alternative<Char>(node.value))
            continue;
        if (seen++ == index)
            return Node(node);
    }
    return {};
}

const Char* Writer::SlotChar(const mtef::Template& tmpl, std::size_t index)
{
    std::size_t seen = 0;
    for (const mtef::Node& node : tmpl.slots) {
        if (const Char* c = std::get_if<Char>(&node.value); c != nullptr && seen++ == index)
            return c;
    }
    return nullptr;
}

std::string Writer::Scripts(const mtef::Template& tmpl, const std::string& base)
{
    const std::string sub = Slot(tmpl, 0);
    const std::string sup = Slot(tmpl, 1);
    const bool has_sub = tmpl.selector != tmSUP || !sub.empty();
    const bool has_sup = tmpl.selector != tmSUB || !sup.empty();
    if (latex::ScriptPrecedes(tmpl))
        return Element(
            "sPre", Pr("sPrePr") + Element("sub", sub) + Element("sup", sup) + Element("e", base));
    if (has_sub && has_sup)
        return Element("sSubSup",
                       Pr("sSubSupPr") + Element("e", base) + Element("sub", sub)
                           + Element("sup", sup));
    if (has_sub)
        return Element("sSub", Pr("sSubPr") + Element("e", base) + Element("sub", sub));
    return Element("sSup", Pr("sSupPr") + Element("e", base) + Element("sup", sup));
}

std::string Delimited(std::u32string_view open, std::u32string_view close,
                      const std::vector<std::string>& parts, std::u32string_view separator = U"|")
{
    std::string settings = Value("begChr", open);
    if (separator != U"|")
        settings += Value("sepChr", separator);
    settings += Value("endChr", close);
    std::string xml = Pr("dPr", settings);
    for (const std::string& part : parts)
        xml += Element("e", part);
    return Element("d", xml);
}

std::string Writer::Fence(const mtef::Template& tmpl)
{
    static constexpr std::u32string_view kFences[][2] = {
        {U"\u27E8", U"\u27E9"}, {U"(", U")"},           {U"{", U"}"},
        {U"[", U"]"},           {U"|", U"|"},           {U"\u2016", U"\u2016"},
        {U"\u230A", U"\u230B"}, {U"\u2308", U"\u2309"}, {U"\u27E6", U"\u27E7"},
    };
    std::uint16_t sides = tmpl.variation & 3;
    if (sides == 0)
        sides = 3;
    const auto& fence = kFences[tmpl.selector];
    return Delimited((sides & 1) != 0 ? fence[0] : U"", (sides & 2) != 0 ? fence[1] : U"",
                     {Slot(tmpl, 0)});
}

std::u32string IntegralSign(std::uint16_t variation)
{
    const int count = std::max(variation & 3, 1);
    const bool loop = (variation & 0x0C) != 0;
    return {static_cast<char32_t>((loop ? 0x222E : 0x222B) + (count - 1))};
}

std::string Labelled(const std::string& marked, const std::string& label, bool below)
{
    if (label.empty())
        return marked;
    const std::string_view name = below ? "limLow" : "limUpp";
    return Element(
        name, Pr(below ? "limLowPr" : "limUppPr") + Element("e", marked) + Element("lim", label));
}

// The operator line MathType and Equation Editor also write after the
// limits, when the template carries no character; nullptr when absent.
const mtef::Line* OperatorLine(const mtef::Template& tmpl)
{
    std::size_t seen = 0;
    for (const mtef::Node& node : tmpl.slots) {
        if (!std::holds_alternative<Char>(node.value) && seen++ == 3)
            return std::get_if<mtef::Line>(&node.value);
    }
    return nullptr;
}

std::u32string FixedSign(const mtef::Template& tmpl)
{
    switch (tmpl.selector) {
    case tmINTEG:
        return IntegralSign(tmpl.variation);
    case tmSUM:
        return U"\u2211";
    case tmPROD:
        return U"\u220F";
    case tmCOPROD:
        return U"\u2210";
    case tmUNION:
        return U"\u22C3";
    case tmINTER:
        return U"\u22C2";
    default:
        return {};
    }
}

std::string Writer::BigOperator(const mtef::Template& tmpl)
{
    std::u32string sign = FixedSign(tmpl);
    const mtef::Line* line = OperatorLine(tmpl);
    if (const Char* c = SlotChar(tmpl, 0); sign.empty() && c != nullptr) {
        sign = omml::Characters(*c);
    } else if (sign.empty() && line != nullptr && line->items.size() > 1) {
        // No n-ary operator holds several characters: the line with its
        // limits over and under, then the operand.
        std::string xml = Slot(tmpl, 3);
        xml = Labelled(xml, Slot(tmpl, 1), true);
        return Labelled(xml, Slot(tmpl, 2), false) + Slot(tmpl, 0);
    } else if (sign.empty() && line != nullptr && !line->items.empty()) {
        if (const Char* op = std::get_if<Char>(&line->items.front().value))
            sign = omml::Characters(*op);
    }
    if (sign.empty())
        sign = tmpl.selector == tmINTOP ? U"\u222B" : U"\u2211";
    const std::string lower = Slot(tmpl, 1);
    const std::string upper = Slot(tmpl, 2);
    std::string settings = Value("chr", sign);
    settings += Value("limLoc", (tmpl.variation & tvBO_SUM) != 0 ? "undOvr" : "subSup");
    if ((tmpl.variation & tvBO_LOWER) == 0 && lower.empty())
        settings += Value("subHide", "1");
    if ((tmpl.variation & tvBO_UPPER) == 0 && upper.empty())
        settings += Value("supHide", "1");
    return Element("nary",
                   Pr("naryPr", settings) + Element("sub", lower) + Element("sup", upper)
                       + Element("e", Slot(tmpl, 0)));
}

std::string Writer::Limits(const mtef::Template& tmpl)
{
    std::string xml = Slot(tmpl, 0);
    const std::string lower = Slot(tmpl, 1);
    const std::string upper = Slot(tmpl, 2);
    if ((tmpl.variation & tvBO_LOWER) != 0 || !lower.empty())
        xml = Element("limLow", Pr("limLowPr") + Element("e", xml) + Element("lim", lower));
    if ((tmpl.variation & tvBO_UPPER) != 0 || !upper.empty())
        xml = Element("limUpp", Pr("limUppPr") + Element("e", xml) + Element("lim", upper));
    return xml;
}

std::string GroupChar(char32_t mark, bool top, const std::string& main)
{
    return Element("groupChr",
                   Pr("groupChrPr",
                      Value("chr", std::u32string(1, mark)) + Value("pos", top ? "top" : "bot")
                          + Value("vertJc", top ? "bot" : "top"))
                       + Element("e", main));
}

std::string Writer::Arrow(const mtef::Template& tmpl)
{
    const std::uint16_t v = tmpl.variation;
    char32_t mark = 0x2192;
    if ((v & 1) != 0) {
        mark = 0x21C4;
    } else if ((v & 2) != 0) {
        mark = 0x21CC;
    } else if (const Char* c = SlotChar(tmpl, 0);
               c != nullptr && (c->code == 0x2190 || c->code == 0x2192 || c->code == 0x2194)) {
        mark = c->code;
    } else {
        const int direction = (v >> 4) & 3;
        mark = direction == 1 ? 0x2190 : direction == 3 ? 0x2194 : 0x2192;
    }
    // Word's arrow with text over or under it: a group character on nothing.
    std::string xml = GroupChar(mark, false, "");
    xml = Labelled(xml, Slot(tmpl, 0), false);
    return Labelled(xml, Slot(tmpl, 1), true);
}

std::string Writer::HorizontalFence(const mtef::Template& tmpl)
{
    const bool top = (tmpl.variation & 1) != 0;
    const char32_t mark =
        tmpl.selector == tmHBRACE ? (top ? 0x23DE : 0x23DF) : (top ? 0x23B4 : 0x23B5);
    return Labelled(GroupChar(mark, top, Slot(tmpl, 0)), Slot(tmpl, 1), !top);
}

std::string Writer::Vector(const mtef::Template& tmpl)
{
    const std::uint16_t v = tmpl.variation;
    const bool left = (v & 1) != 0;
    const bool both = left && (v & 2) != 0;
    const bool under = (v & 4) != 0;
    const bool harpoon = (v & 8) != 0;
    const std::string main = Slot(tmpl, 0);
    if (under) {
        const char32_t mark = harpoon ? (left ? 0x21BD : 0x21C1)
            : both                    ? 0x2194
            : left                    ? 0x2190
                                      : 0x2192;
        return GroupChar(mark, false, main);
    }
    const char32_t mark = harpoon ? (both       ? 0x20E1
                                         : left ? 0x20D0
                                                : 0x20D1)
        : both                    ? 0x20E1
        : left                    ? 0x20D6
                                  : 0x20D7;
    return Element("acc", Pr("accPr", Value("chr", std::u32string(1, mark))) + Element("e", main));
}

std::string Writer::Box(const mtef::Template& tmpl)
{
    std::string settings;
    if (tmpl.selector == tmSTRIKE) {
        const std::uint16_t v = (tmpl.variation & 7) == 0 ? 2 : tmpl.variation;
        settings = Value("hideTop", "1") + Value("hideBot", "1") + Value("hideLeft", "1")
            + Value("hideRight", "1");
        if ((v & 1) != 0)
            settings += Value("strikeH", "1");
        if ((v & 2) != 0)
            settings += Value("strikeBLTR", "1");
        if ((v & 4) != 0)
            settings += Value("strikeTLBR", "1");
    } else {
        std::uint16_t sides = (tmpl.variation >> 1) & 0x0F; // left, right, top, bottom
        if (sides == 0)
            sides = 0x0F;
        if ((sides & 4) == 0)
            settings += Value("hideTop", "1");
        if ((sides & 8) == 0)
            settings += Value("hideBot", "1");
        if ((sides & 1) == 0)
            settings += Value("hideLeft", "1");
        if ((sides & 2) == 0)
            settings += Value("hideRight", "1");
    }
    return Element("borderBox", Pr("borderBoxPr", settings) + Element("e", Slot(tmpl, 0)));
}

std::string Accent(char32_t mark, const std::string& main)
{
    return Element("acc", Pr("accPr", Value("chr", std::u32string(1, mark))) + Element("e", main));
}

// One case a selector: a dispatch, not a flow to follow.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::string Writer::Template(const mtef::Template& tmpl)
{
    switch (tmpl.selector) {
    case tmANGLE:
    case tmPAREN:
    case tmBRACE:
    case tmBRACK:
    case tmBAR:
    case tmDBAR:
    case tmFLOOR:
    case tmCEILING:
    case tmOBRACK:
        return Fence(tmpl);
    case tmINTERVAL: {
        static constexpr std::u32string_view kKinds[] = {U"(", U")", U"[", U"]"};
        return Delimited(kKinds[tmpl.variation & 3], kKinds[(tmpl.variation >> 4) & 3],
                         {Slot(tmpl, 0)});
    }
    case tmROOT: {
        const std::string index = Slot(tmpl, 1);
        const bool hidden = (tmpl.variation & 1) == 0 && index.empty();
        return Element("rad",
                       Pr("radPr", hidden ? Value("degHide", "1") : "") + Element("deg", index)
                           + Element("e", Slot(tmpl, 0)));
    }
    case tmFRACT: {
        const bool slash = (tmpl.variation & 2) != 0;
        const bool small = (tmpl.variation & 1) != 0;
        const std::string type = slash ? Value("type", small ? "skw" : "lin") : "";
        return Element(
            "f", Pr("fPr", type) + Element("num", Slot(tmpl, 0)) + Element("den", Slot(tmpl, 1)));
    }
    case tmUBAR:
    case tmOBAR: {
        const std::string pos = Value("pos", tmpl.selector == tmUBAR ? "bot" : "top");
        std::string xml = Element("bar", Pr("barPr", pos) + Element("e", Slot(tmpl, 0)));
        if ((tmpl.variation & 1) != 0)
            xml = Element("bar", Pr("barPr", pos) + Element("e", xml));
        return xml;
    }
    case tmARROW:
        return Arrow(tmpl);
    case tmINTEG:
    case tmSUM:
    case tmPROD:
    case tmCOPROD:
    case tmUNION:
    case tmINTER:
    case tmINTOP:
    case tmSUMOP:
        return BigOperator(tmpl);
    case tmLIM:
        return Limits(tmpl);
    case tmHBRACE:
    case tmHBRACK:
        return HorizontalFence(tmpl);
    case tmLDIV: {
        // Office Math has no long division: the divisor's bracket before the
        // dividend under a bar, the quotient over it.
        std::string xml = Run(U")", RunStyle::Math)
            + Element("bar", Pr("barPr", Value("pos", "top")) + Element("e", Slot(tmpl, 0)));
        const std::string quotient = Slot(tmpl, 1);
        if (!quotient.empty())
            xml = Labelled(xml, quotient, false);
        return xml;
    }
    case tmSUB:
    case tmSUP:
    case tmSUBSUP:
        return Scripts(tmpl, "");
    case tmDIRAC: {
        std::uint16_t parts = tmpl.variation & 3;
        const std::string bra = Slot(tmpl, 0);
        const std::string ket = Slot(tmpl, 1);
        if (parts == 0 || (!bra.empty() && !ket.empty()))
            parts = 3;
        if (parts == 1)
            return Delimited(U"\u27E8", U"|", {bra});
        if (parts == 2)
            return Delimited(U"|", U"\u27E9", {ket});
        return Delimited(U"\u27E8", U"\u27E9", {bra, ket});
    }
    case tmVEC:
        return Vector(tmpl);
    case tmTILDE:
        return Accent(0x0303, Slot(tmpl, 0));
    case tmHAT:
        return Accent(0x0302, Slot(tmpl, 0));
    case tmARC:
        return Accent(0x0311, Slot(tmpl, 0));
    case tmJSTATUS:
        return Delimited(
            U"", U"|",
            {Element("bar", Pr("barPr", Value("pos", "top")) + Element("e", Slot(tmpl, 0)))});
    case tmSTRIKE:
    case tmBOX:
        return Box(tmpl);
    case tmxGROUP:
        return Slot(tmpl, 0);
    case tmxPHANTOM: {
        const int kind = tmpl.variation & 3;
        std::string settings;
        if (kind == 3)
            settings = Value("zeroAsc", "1") + Value("zeroDesc", "1");
        else
            settings = Value("show", "0")
                + (kind == 1       ? Value("zeroAsc", "1") + Value("zeroDesc", "1")
                       : kind == 2 ? Value("zeroWid", "1")
                                   : "");
        return Element("phant", Pr("phantPr", settings) + Element("e", Slot(tmpl, 0)));
    }
    case tmxACCENT:
        return Embellished(Slot(tmpl, 0), static_cast<std::uint8_t>(tmpl.variation));
    default: {
        std::string xml;
        for (const mtef::Node& node : tmpl.slots)
            xml += Node(node);
        return xml;
    }
    }
}

} // namespace

std::string WriteOfficeMath(const Equation& equation, const OfficeMathOptions& options)
{
    Writer writer(equation.char_styles);
    std::string body;
    for (const mtef::Node& node : equation.objects) {
        if (const mtef::Pile* pile = std::get_if<mtef::Pile>(&node.value))
            body += writer.Pile(*pile, true);
        else
            body += writer.Node(node);
    }
    const std::string declarations = options.declare_namespaces ? " xmlns:m=\""
            + std::string(kMathNamespace) + "\" xmlns:w=\"" + std::string(kWordNamespace) + "\""
                                                                : std::string();
    if (options.display)
        return "<m:oMathPara" + declarations + "><m:oMath>" + body + "</m:oMath></m:oMathPara>";
    return "<m:oMath" + declarations + ">" + body + "</m:oMath>";
}

} // namespace tamblix::mtef
