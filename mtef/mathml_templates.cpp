// Templates (fences, roots, fractions, big operators, ...) as MathML: each
// exactly one element, its slots one element each.
#include "mathml_parts.h"
#include "template_selectors.h"

#include "utf8.h"

#include <string>

namespace tamblix::mtef::mathml {
namespace {

// Sorts a template's slots into lines and bare characters and numbers the two apart, so a
// character carried among the slots does not shift the lines. With the slots line, line,
// character, line, Line(2) is the fourth slot and CharAt(0) the third. It holds pointers into the
// template's slots, so the template must outlive it.
class Slots {
public:
    Slots(const Template& tmpl, Writer* writer) : writer_(writer)
    {
        for (const Node& node : tmpl.slots) {
            if (const Char* c = std::get_if<Char>(&node.value))
                chars_.push_back(c);
            else
                lines_.push_back(&node);
        }
    }

    // Past the end this gives null, which Empty counts as empty and Write turns into an empty row,
    // so the writers below ask for a slot without checking how many there are.
    const Node* Line(std::size_t i) const { return i < lines_.size() ? lines_[i] : nullptr; }
    bool Empty(std::size_t i) const { return IsEmpty(Line(i)); }
    void Write(std::size_t i) const { writer_->WriteSlot(Line(i)); }
    const Char* CharAt(std::size_t i) const { return i < chars_.size() ? chars_[i] : nullptr; }
    std::string& out() const { return writer_->out(); }

private:
    Writer* writer_; // null where only the slots' emptiness is asked
    std::vector<const Node*> lines_;
    std::vector<const Char*> chars_;
};

void Mo(std::string& out, std::string_view text, bool stretchy = false)
{
    // The text goes in unescaped, so callers must pass none of XML's special characters.
    out += stretchy ? "<mo stretchy=\"true\">" : "<mo>";
    out += text;
    out += "</mo>";
}

// --- fences -------------------------------------------------------------

struct Fence {
    const char* left;
    const char* right;
};

// WriteFence indexes this with the selector itself, so the rows must stand in the order of the
// selector values, starting at zero. A new fence needs its row at its own number.
constexpr Fence kFences[] = {
    {"\u27E8", "\u27E9"}, {"(", ")"},           {"{", "}"},
    {"[", "]"},           {"|", "|"},           {"\u2016", "\u2016"},
    {"\u230A", "\u230B"}, {"\u2308", "\u2309"}, {"\u27E6", "\u27E7"},
};

void Fenced(const Slots& s, std::string_view left, std::string_view right, std::size_t slot = 0)
{
    std::string& out = s.out();
    out += "<mrow>";
    if (!left.empty())
        Mo(out, left, true);
    s.Write(slot);
    if (!right.empty())
        Mo(out, right, true);
    out += "</mrow>";
}

void WriteFence(const Template& tmpl, const Slots& s)
{
    // The 1 bit asks for the left side and the 2 bit for the right, and neither means both. A
    // variation of 2 gives the right fence alone.
    std::uint16_t sides = tmpl.variation & 3;
    if (sides == 0)
        sides = 3;
    const Fence& fence = kFences[tmpl.selector];
    Fenced(s, (sides & 1) != 0 ? fence.left : "", (sides & 2) != 0 ? fence.right : "");
}

void WriteInterval(const Template& tmpl, const Slots& s)
{
    // The low two bits pick the left sign and the two bits from 0x10 up the right one. 0x12 gives
    // index 2, an opening square bracket, on the left and index 1, a closing parenthesis, on the
    // right.
    static constexpr const char* kKinds[] = {"(", ")", "[", "]"};
    Fenced(s, kKinds[tmpl.variation & 3], kKinds[(tmpl.variation >> 4) & 3]);
}

void WriteDirac(const Template& tmpl, const Slots& s)
{
    std::uint16_t parts = tmpl.variation & 3;
    if (parts == 0)
        parts = 3;
    // A part the variation leaves out but that holds something is kept.
    if (!s.Empty(0))
        parts |= 1;
    if (!s.Empty(1))
        parts |= 2;
    std::string& out = s.out();
    out += "<mrow>";
    // A side that is left out is closed with a bar, and the bar in the middle appears only with
    // both sides. With parts 1 this writes an angle, slot 0 and a bar; with 2, a bar, slot 1 and
    // an angle.
    Mo(out, (parts & 1) != 0 ? "\u27E8" : "|", true);
    if ((parts & 1) != 0)
        s.Write(0);
    if (parts == 3)
        Mo(out, "|", true);
    if ((parts & 2) != 0)
        s.Write(1);
    Mo(out, (parts & 2) != 0 ? "\u27E9" : "|", true);
    out += "</mrow>";
}

// --- roots, fractions, bars -----------------------------------------------

void WriteRoot(const Template& tmpl, const Slots& s)
{
    std::string& out = s.out();
    // An index that holds something is written even if the variation does not announce it. The
    // element takes the radicand first and the index second, the order of slots 0 and 1.
    if ((tmpl.variation & 1) != 0 || !s.Empty(1)) {
        out += "<mroot>";
        s.Write(0);
        s.Write(1);
        out += "</mroot>";
        return;
    }
    out += "<msqrt>";
    s.Write(0);
    out += "</msqrt>";
}

void WriteFraction(const Template& tmpl, const Slots& s)
{
    std::string& out = s.out();
    const bool small = (tmpl.variation & 1) != 0;
    if ((tmpl.variation & 2) != 0) { // a slash between them
        out += small ? "<mrow displaystyle=\"false\">" : "<mrow>";
        s.Write(0);
        Mo(out, "/");
        s.Write(1);
        out += "</mrow>";
        return;
    }
    out += small ? "<mfrac displaystyle=\"false\">" : "<mfrac>";
    s.Write(0);
    s.Write(1);
    out += "</mfrac>";
}

// <mover> (or <munder>) of the slot and a stretched mark.
void Marked(const Slots& s, bool under, std::string_view mark, std::size_t slot = 0)
{
    std::string& out = s.out();
    out += under ? "<munder accentunder=\"true\">" : "<mover accent=\"true\">";
    s.Write(slot);
    Mo(out, mark, true);
    out += under ? "</munder>" : "</mover>";
}

void WriteBar(const Template& tmpl, const Slots& s)
{
    const bool under = tmpl.selector == tmUBAR;
    std::string& out = s.out();
    const std::string_view bar = under ? "_" : "\u203E";
    if ((tmpl.variation & 1) != 0) { // a double bar
        out += under ? "<munder accentunder=\"true\">" : "<mover accent=\"true\">";
        Marked(s, under, bar);
        Mo(out, bar, true);
        out += under ? "</munder>" : "</mover>";
        return;
    }
    Marked(s, under, bar);
}

// --- arrows, big operators, limits ----------------------------------------

// base (written by write) with what goes under and over it, either left out
// when absent.
template <class WriteBase>
void UnderOver(std::string& out, bool under, bool over, const Slots& s, std::size_t lower,
               std::size_t upper, WriteBase write, bool beside = false)
{
    // These elements take their children in a fixed order, base, lower, upper, which the calls
    // below follow. With neither limit there is no element and only the base is written, so write
    // must itself produce exactly one element.
    const char* element = under && over ? (beside ? "msubsup" : "munderover")
        : under                         ? (beside ? "msub" : "munder")
        : over                          ? (beside ? "msup" : "mover")
                                        : nullptr;
    if (element != nullptr) {
        out += '<';
        out += element;
        out += '>';
    }
    write();
    if (under)
        s.Write(lower);
    if (over)
        s.Write(upper);
    if (element != nullptr) {
        out += "</";
        out += element;
        out += '>';
    }
}

void WriteArrow(const Template& tmpl, const Slots& s)
{
    const std::uint16_t v = tmpl.variation;
    std::string_view arrow = "\u2192";
    if ((v & 1) != 0) {
        arrow = "\u21C4";
    } else if ((v & 2) != 0) {
        arrow = "\u21CC";
    } else {
        // The two bits from 0x10 up give the direction: 0x10 yields 1, an arrow to the left, and 0
        // ends as an arrow to the right. A character carried by the template overrides them if it
        // is one of the three plain arrows.
        int direction = (v >> 4) & 3;
        if (const Char* c = s.CharAt(0)) {
            direction = c->code == 0x2190 ? 1
                : c->code == 0x2192       ? 2
                : c->code == 0x2194       ? 3
                                          : direction;
        }
        arrow = direction == 1 ? "\u2190" : direction == 3 ? "\u2194" : "\u2192";
    }
    std::string& out = s.out();
    // The limits are numbered the other way round from a big operator's: slot 0 is the text above
    // and is always written, slot 1 the text below and only if it holds something.
    UnderOver(out, !s.Empty(1), true, s, 1, 0, [&] { Mo(out, arrow, true); });
}

std::string_view IntegralSign(std::uint16_t variation)
{
    // The low two bits count the signs and the next two ask for the loop. 0x06 has count 2 and a
    // loop and gives the surface integral 0x222F; a count of 0 or 1 is a single sign.
    const int count = variation & 3;
    const bool loop = (variation & 0x0C) != 0;
    if (loop)
        return count == 2 ? "\u222F" : count == 3 ? "\u2230" : "\u222E";
    return count == 2 ? "\u222C" : count == 3 ? "\u222D" : "\u222B";
}

// op with its limits, and its operand after it.
template <class WriteSign>
void BigOperator(const Template& tmpl, const Slots& s, WriteSign sign)
{
    std::string& out = s.out();
    // A limit counts if the variation announces it or its slot holds something. An announced but
    // empty one is written as an empty row, so the element still gets the children its name
    // requires.
    const bool lower = (tmpl.variation & tvBO_LOWER) != 0 || !s.Empty(1);
    const bool upper = (tmpl.variation & tvBO_UPPER) != 0 || !s.Empty(2);
    const bool beside = (tmpl.variation & tvBO_SUM) == 0;
    out += "<mrow>";
    UnderOver(out, lower, upper, s, 1, 2, sign, beside);
    s.Write(0);
    out += "</mrow>";
}

void WriteBigOperator(const Template& tmpl, const Slots& s)
{
    std::string& out = s.out();
    std::string sign;
    switch (tmpl.selector) {
    case tmINTEG:
        sign = IntegralSign(tmpl.variation);
        break;
    case tmSUM:
        sign = "\u2211";
        break;
    case tmPROD:
        sign = "\u220F";
        break;
    case tmCOPROD:
        sign = "\u2210";
        break;
    case tmUNION:
        sign = "\u22C3";
        break;
    case tmINTER:
        sign = "\u22C2";
        break;
    default:
        // The operator the template carries, as a character or, as
        // MathType and Equation Editor also write it, as a line after the
        // limits.
        if (const Char* c = s.CharAt(0)) {
            // The carried character may need escaping, since sign is later added as it stands. One
            // that shows nothing becomes an integral sign.
            const char32_t code = Shown(*c);
            AppendEscaped(sign, code != 0 ? code : U'\u222B');
        } else if (!s.Empty(3)) {
            BigOperator(tmpl, s, [&] { s.Write(3); });
            return;
        } else {
            sign = tmpl.selector == tmINTOP ? "\u222B" : "\u2211";
        }
        break;
    }
    const bool limits = (tmpl.variation & tvBO_SUM) != 0;
    BigOperator(tmpl, s, [&] {
        // Turning movablelimits off keeps limits meant for under and over from becoming scripts in
        // an inline formula.
        out += limits ? "<mo largeop=\"true\" movablelimits=\"false\">" : "<mo largeop=\"true\">";
        out += sign;
        out += "</mo>";
    });
}

void WriteLim(const Template& tmpl, const Slots& s)
{
    const bool lower = (tmpl.variation & tvBO_LOWER) != 0 || !s.Empty(1);
    const bool upper = (tmpl.variation & tvBO_UPPER) != 0 || !s.Empty(2);
    UnderOver(s.out(), lower, upper, s, 1, 2, [&] { s.Write(0); });
}

// --- horizontal braces, long division, accents over a slot ----------------

void WriteHorizontalFence(const Template& tmpl, const Slots& s)
{
    const bool top = (tmpl.variation & 1) != 0;
    const std::string_view mark =
        tmpl.selector == tmHBRACE ? (top ? "\u23DE" : "\u23DF") : (top ? "\u23B4" : "\u23B5");
    std::string& out = s.out();
    const bool label = !s.Empty(1);
    // A label wraps the braced slot in a second element, so it sits beyond the brace. A top brace
    // with a label is slot and brace in the inner element and the label over both.
    if (label)
        out += top ? "<mover>" : "<munder>";
    out += top ? "<mover>" : "<munder>";
    s.Write(0);
    Mo(out, mark, true);
    out += top ? "</mover>" : "</munder>";
    if (label) {
        s.Write(1);
        out += top ? "</mover>" : "</munder>";
    }
}

void WriteLongDivision(const Template& tmpl, const Slots& s)
{
    std::string& out = s.out();
    const bool quotient = (tmpl.variation & 1) != 0 || !s.Empty(1);
    if (quotient)
        out += "<mover>";
    out += "<mrow>";
    Mo(out, ")", true);
    Marked(s, false, "\u203E");
    out += "</mrow>";
    if (quotient) {
        s.Write(1);
        out += "</mover>";
    }
}

void WriteVector(const Template& tmpl, const Slots& s)
{
    // The 1 bit points left, and the 2 bit adds the other direction only together with it; the 4
    // bit puts the mark below and the 8 bit asks for harpoons. 13 is 8 + 4 + 1 and gives the left
    // harpoon 0x21BD under the slot.
    const std::uint16_t v = tmpl.variation;
    const bool left = (v & 1) != 0;
    const bool both = left && (v & 2) != 0;
    const bool under = (v & 4) != 0;
    std::string_view mark;
    if ((v & 8) != 0) // harpoons
        mark = both ? "\u21CB"
            : left  ? (under ? "\u21BD" : "\u21BC")
                    : (under ? "\u21C1" : "\u21C0");
    else
        mark = both ? "\u2194" : left ? "\u2190" : "\u2192";
    Marked(s, under, mark);
}

void WriteStrike(const Template& tmpl, const Slots& s)
{
    std::string notation;
    const auto add = [&notation](const char* name) {
        notation += notation.empty() ? "" : " ";
        notation += name;
    };
    if ((tmpl.variation & 1) != 0)
        add("horizontalstrike");
    // With none of the three bits set the upward diagonal is used, so the notation is never empty.
    // A variation of 6 gives both diagonals, parted by a space.
    if ((tmpl.variation & 2) != 0 || (tmpl.variation & 7) == 0)
        add("updiagonalstrike");
    if ((tmpl.variation & 4) != 0)
        add("downdiagonalstrike");
    std::string& out = s.out();
    out += "<menclose notation=\"" + notation + "\">";
    s.Write(0);
    out += "</menclose>";
}

void WriteBox(const Template& tmpl, const Slots& s)
{
    // The lowest bit is ignored. 0x0A shifted right is 5, which is 1 + 4, and gives left and top.
    // No side at all means the whole box, like all four.
    const std::uint16_t sides = (tmpl.variation >> 1) & 0x0F; // left, right, top, bottom
    std::string notation;
    if (sides == 0 || sides == 0x0F) {
        notation = "box";
    } else {
        static constexpr const char* kSides[] = {"left", "right", "top", "bottom"};
        for (int k = 0; k < 4; ++k) {
            if ((sides & (1 << k)) != 0)
                notation += (notation.empty() ? "" : " ") + std::string(kSides[k]);
        }
    }
    std::string& out = s.out();
    out += "<menclose notation=\"" + notation + "\">";
    s.Write(0);
    out += "</menclose>";
}

void WritePhantom(const Template& tmpl, const Slots& s)
{
    // Opening and closing strings must stay paired by index. Kinds 0 to 2 hide the slot but keep
    // all its space, only its width or only its height; kind 3 shows it but lets it take no
    // height.
    static constexpr const char* kOpen[] = {
        "<mphantom>",
        "<mpadded height=\"0\" depth=\"0\"><mphantom>",
        "<mpadded width=\"0\"><mphantom>",
        "<mpadded height=\"0\" depth=\"0\">",
    };
    static constexpr const char* kClose[] = {
        "</mphantom>",
        "</mphantom></mpadded>",
        "</mphantom></mpadded>",
        "</mpadded>",
    };
    const int kind = tmpl.variation & 3;
    s.out() += kOpen[kind];
    s.Write(0);
    s.out() += kClose[kind];
}

void WriteAll(const Template& tmpl, Writer& writer)
{
    // Selectors WriteTemplate does not know end here, so their contents are kept, bare characters
    // included, and the outer row makes them one element.
    writer.out() += "<mrow>";
    for (const Node& node : tmpl.slots)
        writer.WriteNode(node);
    writer.out() += "</mrow>";
}

} // namespace

bool IsScript(const Template& tmpl)
{
    return tmpl.selector == tmSUB || tmpl.selector == tmSUP || tmpl.selector == tmSUBSUP;
}

bool ScriptPrecedes(const Template& tmpl)
{
    return (tmpl.variation & 1) != 0;
}

int ScriptParts(const Template& tmpl)
{
    const Slots s(tmpl, nullptr);
    int parts = 0;
    // Slot 0 is the subscript and slot 1 the superscript for all three selectors. The selector's
    // own part counts even when empty and the other only when filled, so the result for a script
    // is 1 to 3 and never 0.
    if (tmpl.selector != tmSUP || !s.Empty(0))
        parts |= 1;
    if (tmpl.selector != tmSUB || !s.Empty(1))
        parts |= 2;
    return parts;
}

void WriteScriptSlots(const Template& tmpl, Writer& writer, int parts)
{
    const Slots s(tmpl, &writer);
    if ((parts & 1) != 0)
        s.Write(0);
    if ((parts & 2) != 0)
        s.Write(1);
}

void WriteTemplate(const Template& tmpl, Writer& writer)
{
    const Slots s(tmpl, &writer);
    std::string& out = writer.out();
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
        return WriteFence(tmpl, s);
    case tmINTERVAL:
        return WriteInterval(tmpl, s);
    case tmROOT:
        return WriteRoot(tmpl, s);
    case tmFRACT:
        return WriteFraction(tmpl, s);
    case tmUBAR:
    case tmOBAR:
        return WriteBar(tmpl, s);
    case tmARROW:
        return WriteArrow(tmpl, s);
    case tmINTEG:
    case tmSUM:
    case tmPROD:
    case tmCOPROD:
    case tmUNION:
    case tmINTER:
    case tmINTOP:
    case tmSUMOP:
        return WriteBigOperator(tmpl, s);
    case tmLIM:
        return WriteLim(tmpl, s);
    case tmHBRACE:
    case tmHBRACK:
        return WriteHorizontalFence(tmpl, s);
    case tmLDIV:
        return WriteLongDivision(tmpl, s);
    case tmSUB:
    case tmSUP:
    case tmSUBSUP: {
        // A script with nothing to attach to.
        static constexpr const char* kScripts[] = {"mrow", "msub", "msup", "msubsup"};
        const int parts = ScriptParts(tmpl);
        out += std::string("<") + kScripts[parts] + "><mrow/>";
        WriteScriptSlots(tmpl, writer, parts);
        out += std::string("</") + kScripts[parts] + ">";
        return;
    }
    case tmDIRAC:
        return WriteDirac(tmpl, s);
    case tmVEC:
        return WriteVector(tmpl, s);
    case tmTILDE:
        return Marked(s, false, "\u02DC");
    case tmHAT:
        return Marked(s, false, "\u02C6");
    case tmARC:
        return Marked(s, false, "\u23DC");
    case tmJSTATUS:
        out += "<mrow>";
        Marked(s, false, "\u203E");
        Mo(out, "|", true);
        out += "</mrow>";
        return;
    case tmSTRIKE:
        return WriteStrike(tmpl, s);
    case tmBOX:
        return WriteBox(tmpl, s);
    case tmxGROUP:
        return s.Write(0);
    case tmxPHANTOM:
        return WritePhantom(tmpl, s);
    case tmxACCENT: {
        // The variation's low eight bits are the embellishment number: 2 puts a dot over the slot.
        // A number without an accent writes the slot alone.
        const std::string_view accent = AccentCharacter(static_cast<std::uint8_t>(tmpl.variation));
        if (accent.empty())
            return s.Write(0);
        return Marked(s, false, accent);
    }
    default:
        return WriteAll(tmpl, writer);
    }
}

} // namespace tamblix::mtef::mathml
