// Templates (fences, roots, fractions, big operators, ...) as the translator
// writes them: each slot in braces, with the spaces it puts around them.
#include "latex_parts.h"
#include "template_selectors.h"

#include <array>

namespace tamblix::mtef::latex {
namespace {

// A template's subobjects: its slots (lines, or a pile or matrix standing as
// one) and its characters, each in their order.
struct Slots {
    // Both lists point into the template's own nodes, so the template must outlive them and its
    // slots must not change meanwhile.
    std::vector<const Node*> lines;
    std::vector<const Char*> chars;
};

Slots Split(const Template& tmpl)
{
    Slots slots;
    slots.lines.reserve(tmpl.slots.size()); // few templates hold characters
    for (const Node& node : tmpl.slots) {
        // Characters are taken out of the numbering: in a template holding line, character, line,
        // the second line is slot 1, not slot 2.
        if (const Char* c = std::get_if<Char>(&node.value))
            slots.chars.push_back(c);
        else
            slots.lines.push_back(&node);
    }
    return slots;
}

// Gives the functions below numbered access to a template's parts. Nothing is written until Slot
// or All is called, and the writer's state at that moment, such as its superscript flag, applies.
class Reader {
public:
    Reader(const Template& tmpl, Writer& writer) : slots_(Split(tmpl)), writer_(writer) {}

    // Slot i's LaTeX, empty when it is empty or absent.
    std::string Slot(std::size_t i) const
    {
        // Nothing is cached: each call writes the slot again, so callers that need the text more
        // than once keep it in a local.
        return i < slots_.lines.size() ? writer_.WriteNode(*slots_.lines[i]) : std::string();
    }
    char32_t CharCode(std::size_t i) const
    {
        // 0 stands for an absent character; it matches none of the arrow codes that ArrowDirection
        // looks for.
        return i < slots_.chars.size() ? slots_.chars[i]->code : 0;
    }
    std::size_t CharCount() const { return slots_.chars.size(); }

    // Every slot and character in order: what an unknown template keeps. A
    // slot is a group of its own, so that what one ends with (a script) and
    // the next begins with (a prime) cannot meet.
    std::string All(const Template& tmpl) const
    {
        std::string text;
        for (const Node& node : tmpl.slots) {
            const std::string written = writer_.WriteNode(node);
            if (std::holds_alternative<Char>(node.value) || written.empty())
                text += written;
            else
                text += "{" + written + "}";
        }
        return text;
    }

private:
    Slots slots_;
    // Held by reference and shared with the caller, so a state change made through the caller's
    // Writer also affects later Slot calls.
    Writer& writer_;
};

bool EndsWithLetter(const std::string& text)
{
    // Only ASCII letters can extend a TeX control word, so digits, signs and UTF-8 bytes do not
    // count.
    return !text.empty()
        && ((text.back() >= 'a' && text.back() <= 'z')
            || (text.back() >= 'A' && text.back() <= 'Z'));
}

// A control word ends with a space so that what follows cannot join its name.
std::string Word(std::string text)
{
    // "\rangle" becomes "\rangle ", while ")" and "\|" stay as they are.
    if (EndsWithLetter(text))
        text += ' ';
    return text;
}

// "_a" for one token, "_{a + b}" otherwise, as the translator writes scripts.
std::string Script(char mark, const std::string& text)
{
    if (IsSingleToken(text))
        return std::string(1, mark) + text;
    return std::string(1, mark) + "{" + text + "}";
}

// --- fences -------------------------------------------------------------

struct Fence {
    const char* left;
    const char* right;
};

// WriteFence indexes this table with the selector itself, so the rows must follow the numeric
// order of the fence selectors.
constexpr std::array<Fence, 9> kFences = {{
    {"\\langle", "\\rangle"},
    {"(", ")"},
    {"\\{", "\\}"},
    {"[", "]"},
    {"|", "|"},
    {"\\|", "\\|"},
    {"\\lfloor", "\\rfloor"},
    {"\\lceil", "\\rceil"},
    {"[", "]"},
}};

// "\left( x \right)", "\left( {x + 1} \right)".
std::string Fenced(const std::string& left, const std::string& main, const std::string& right)
{
    const std::string inside = Argument(main);
    // The space before \right is added only if the content does not already end with one, as a
    // control word like "\alpha " does. Word then keeps a delimiter such as \rangle apart from the
    // next letter.
    return "\\left" + left + inside + (inside.ends_with(' ') ? "" : " ") + "\\right" + Word(right);
}

std::string WriteFence(const Template& tmpl, const Reader& r)
{
    // Bit 1 is the left side and bit 2 the right. Neither set means both, so a fence with no side
    // is never written.
    std::uint16_t sides = tmpl.variation & 3;
    if (sides == 0)
        sides = 3;
    const bool left = (sides & 1) != 0;
    const bool right = (sides & 2) != 0;
    const std::string main = r.Slot(0);
    // Each drawn bracket is a \left and \right pair of its own, so a side left out still needs two
    // invisible delimiters to keep both pairs matched. This returns before the table lookup.
    if (tmpl.selector == tmOBRACK) {
        // The white bracket drawn as two brackets, one pulled into the other.
        const std::string open = left ? "\\left[\\kern-0.15em\\left[" : "\\left.\\left.";
        const std::string close = right ? "\\right]\\kern-0.15em\\right]" : "\\right.\\right.";
        const std::string inside = Argument(main);
        return open + inside + (inside.ends_with(' ') ? "" : " ") + close;
    }
    const Fence& fence = kFences[tmpl.selector];
    // TeX requires a \right for each \left; "." is the invisible delimiter that fills the missing
    // side.
    std::string open = left ? fence.left : ".";
    std::string close = right ? fence.right : ".";
    if (tmpl.selector == tmBRACE && !(left && right)) {
        // An unpaired "\{" or "\}" would pair with another brace in the
        // surplus-brace pass and shift the pairs after it: the translator's
        // one-sided "\left\{" is written with \lbrace instead.
        open = left ? "\\lbrace" : ".";
        close = right ? "\\rbrace" : ".";
    }
    return Fenced(open, main, close);
}

std::string WriteInterval(const Template& tmpl, const Reader& r)
{
    static constexpr const char* kKinds[] = {"(", ")", "[", "]"};
    // The low two bits choose the left delimiter and bits 4 and 5 the right one, independently.
    // Variation 0x12 gives index 2 on the left and 1 on the right: "\left[ x \right)". The masks
    // keep both indexes within the four entries.
    return Fenced(kKinds[tmpl.variation & 3], r.Slot(0), kKinds[(tmpl.variation >> 4) & 3]);
}

std::string WriteDirac(const Template& tmpl, const Reader& r)
{
    // Bit 1 is the left part and bit 2 the right part; 0 means both.
    std::uint16_t parts = tmpl.variation & 3;
    if (parts == 0)
        parts = 3;
    const std::string bra = r.Slot(0);
    const std::string ket = r.Slot(1);
    // A part the variation leaves out but that holds something is kept.
    if (!bra.empty())
        parts |= 1;
    if (!ket.empty())
        parts |= 2;
    // The one-sided forms are reached only when the other slot is empty: variation 1 with
    // something in slot 1 has become 3 by now and takes the full form below.
    if (parts == 1)
        return Fenced("\\langle", bra, "|");
    if (parts == 2)
        return Fenced("|", ket, "\\rangle");
    // The bar in the middle is a \left | closed by an invisible \right. around a \vphantom of both
    // parts, so it grows to the taller one without taking their width. The negative kern takes
    // back the space the invisible delimiter adds.
    return "\\left\\langle {" + Arg(bra) + "} \\mathrel{\\left | {\\vphantom {" + Arg(bra) + " "
        + Arg(ket) + "}} \\right. \\kern-\\nulldelimiterspace} {" + Arg(ket) + "} \\right\\rangle ";
}

// --- roots, fractions, bars ---------------------------------------------

// "\widehat x ", "\widehat {xy} ".
std::string Accented(const std::string& command, const std::string& main)
{
    const std::string inside = Argument(main);
    // The closing space is added only when the argument brought none, so the result ends with a
    // space either way.
    return command + inside + (inside.ends_with(' ') ? "" : " ");
}

std::string WriteRoot(const Template& tmpl, const Reader& r)
{
    const std::string radicand = r.Slot(0);
    const std::string index = r.Slot(1);
    // An index that holds something is written even if the variation does not announce it. With
    // the bit set and the slot empty, Arg supplies the content.
    if ((tmpl.variation & 1) != 0 || !index.empty()) {
        // A "]" in the index would close the optional argument early.
        const std::string shown =
            index.find(']') == std::string::npos ? Arg(index) : "{" + index + "}";
        return "\\sqrt[" + shown + "]{" + Arg(radicand) + "} ";
    }
    return Accented("\\sqrt", radicand);
}

// A fraction's part: "{1}", "{\\pi }", but "{{2a}}" for more than one token.
std::string Braced(const std::string& part)
{
    if (IsSingleToken(part))
        return "{" + part + "}";
    return "{{" + part + "}}";
}

std::string WriteFraction(const Template& tmpl, const Reader& r)
{
    // Both parts are kept in locals because the slash forms use each of them twice, once to print
    // and once to measure.
    const std::string num = Arg(r.Slot(0));
    const std::string den = Arg(r.Slot(1));
    const bool small = (tmpl.variation & 1) != 0;
    const bool slash = (tmpl.variation & 2) != 0;
    const bool baseline = (tmpl.variation & 4) != 0;
    // A slash as tall as the taller part: the \vphantom has the height of both but no width, and
    // the kern cancels the space of the invisible right delimiter.
    const std::string bar = "\\mathord{\\left/ {\\vphantom {" + num + " " + den
        + "}} \\right. \\kern-\\nulldelimiterspace}";
    // The order of these tests settles mixed variations. 3 and 7 both give the raised form, 6 the
    // plain slash on the baseline, 2 the tall slash. Without the slash bit the baseline bit has no
    // effect, so 4 is an ordinary \frac and 5 a \tfrac.
    if (slash && small)
        return "{\\raise0.7ex\\hbox{$" + num + "$} \\!" + bar + "\\!\\lower0.7ex\\hbox{$" + den
            + "$}}";
    if (slash && baseline)
        return "{{" + num + "}/{" + den + "}}";
    if (slash)
        return "{{" + num + "} " + bar + " {" + den + "}}";
    return std::string(small ? "\\tfrac" : "\\frac") + Braced(num) + Braced(den);
}

std::string WriteBar(const Template& tmpl, const Reader& r)
{
    const std::string command = tmpl.selector == tmUBAR ? "\\underline" : "\\overline";
    const std::string inner = command + Argument(r.Slot(0));
    // Bit 1 asks for a double bar, made by putting the same command around the first:
    // "\overline{\overline x} ".
    if ((tmpl.variation & 1) != 0)
        return command + "{" + inner + "} ";
    return inner.ends_with(' ') ? inner : inner + " ";
}

// --- arrows ---------------------------------------------------------------

std::string OverUnder(const std::string& symbol, const std::string& top, const std::string& bottom)
{
    std::string text = symbol;
    if (!bottom.empty())
        text = "\\underset{" + bottom + "}{" + text + "}";
    if (!top.empty())
        text = "\\overset{" + top + "}{" + text + "}";
    return text;
}

// 1 left, 2 right, 3 both: the arrow character says it best, else the
// variation.
int ArrowDirection(std::uint16_t variation, const Reader& r)
{
    // The character counts only if it is the single one; with several, or one not listed, bits 4
    // and 5 of the variation decide. The result may then be 0, which WriteArrow draws as a right
    // arrow.
    if (r.CharCount() == 1) {
        switch (r.CharCode(0)) {
        case 0x2190:
            return 1;
        case 0x2192:
            return 2;
        case 0x2194:
            return 3;
        default:
            break;
        }
    }
    return (variation >> 4) & 3;
}

std::string WriteArrow(const Template& tmpl, const Reader& r)
{
    const std::string top = r.Slot(0);
    const std::string bottom = r.Slot(1);
    const std::uint16_t v = tmpl.variation;
    std::string text;
    // Bit 1 wins over bit 2, and the direction is looked up only when neither is set.
    if ((v & 1) != 0) {
        text = OverUnder("\\rightleftarrows", top, bottom);
    } else if ((v & 2) != 0) {
        text = OverUnder("\\rightleftharpoons", top, bottom);
    } else {
        const int direction = ArrowDirection(v, r);
        if (direction == 3) {
            text = OverUnder("\\longleftrightarrow", top, bottom);
        } else {
            // The extensible arrows take their labels as arguments, the lower one optional. Its
            // inner braces keep a "]" in the label from ending that argument. Top "f" with no
            // lower label gives "\xrightarrow{{f}}".
            text = direction == 1 ? "\\xleftarrow" : "\\xrightarrow";
            if (!bottom.empty())
                text += "[{" + bottom + "}]";
            text += "{{" + Arg(top) + "}}";
        }
    }
    return " " + text + " ";
}

// --- integrals and big operators ------------------------------------------

std::string Limits(const Template& tmpl, const Reader& r, std::size_t lower_slot)
{
    // The upper limit is taken from the slot right after the lower one.
    const std::string lower = r.Slot(lower_slot);
    const std::string upper = r.Slot(lower_slot + 1);
    std::string text;
    // A limit is written if the variation names it or the slot holds something, so content is not
    // lost to a variation that leaves it out.
    if ((tmpl.variation & tvBO_LOWER) != 0 || !lower.empty())
        text += Script('_', lower);
    if ((tmpl.variation & tvBO_UPPER) != 0 || !upper.empty())
        text += Script('^', upper);
    return text;
}

// op with its limits and its operand: "\sum\limits_{i = 1}^n {{a_i}} ".
std::string BigOperator(const Template& tmpl, const Reader& r, const std::string& op, bool integral)
{
    // Slot 0 is the operand, slots 1 and 2 the limits.
    const std::string limits = Limits(tmpl, r, 1);
    std::string text = op;
    if (!limits.empty()) {
        // TeX sets the limits of a sum above and below in display style but those of an integral
        // beside it. So limits at the side need \nolimits for a sum and nothing for an integral.
        // With no limits neither command is written.
        if ((tmpl.variation & tvBO_SUM) != 0)
            text += "\\limits";
        else if (!integral)
            text += "\\nolimits";
        text += limits;
    }
    return text + " {" + Arg(r.Slot(0)) + "} ";
}

std::string IntegralSign(std::uint16_t variation)
{
    // Counts 0 and 1 both end as a single integral.
    const int count = variation & 3;
    const bool loop = (variation & 0x0C) != 0; // clockwise or not, drawn alike
    if (!loop)
        return count == 2 ? "\\iint" : count == 3 ? "\\iiint" : "\\int";
    // The double and triple loop signs are put together from \int signs pulled close with negative
    // spaces, then a circle moved back over them. \mathop makes the whole one operator that can
    // take limits. Variation 6, for example, has count 2 and a loop bit.
    if (count == 2)
        return "\\mathop{{\\int\\!\\!\\!\\!\\!\\int}\\mkern-21mu \\bigcirc}";
    if (count == 3)
        return "\\mathop{{\\int\\!\\!\\!\\!\\!\\int\\!\\!\\!\\!\\!\\int}\\mkern-31.2mu \\bigodot}";
    return "\\oint";
}

// The operator a tmINTOP or tmSUMOP carries as its character.
std::string OperatorSign(const Template& tmpl, const Reader& r, bool& integral)
{
    // The selector gives only a first answer; the sign found below replaces it. BigOperator uses
    // the result to decide about \nolimits.
    integral = tmpl.selector == tmINTOP;
    std::string sign;
    if (r.CharCount() != 0) {
        const char32_t code = r.CharCode(0);
        // The range covers the Unicode integral signs, so a tmSUMOP carrying 0x222E is still
        // treated as an integral.
        integral = code >= 0x222B && code <= 0x2233;
        sign = MathCharacter(code, fnSymbol).text;
    } else {
        // MathType and Equation Editor also write the operator as a line of
        // its own after the limits: it must not be lost.
        sign = r.Slot(3);
        if (sign.find_first_not_of(' ') == std::string::npos)
            return integral ? "\\int" : "\\sum";
        // The prefix tests below look at position 0, so leading spaces must go first. The blank
        // case has already returned, which means a character other than a space exists here.
        sign.erase(0, sign.find_first_not_of(' '));
        integral = sign.rfind("\\int", 0) == 0 || sign.rfind("\\oint", 0) == 0
            || sign.rfind("\\iint", 0) == 0 || sign.rfind("\\iiint", 0) == 0;
    }
    // name is a view into sign, so sign must not change from here on. Without a space, the view
    // covers the whole text.
    std::string_view name = std::string_view(sign).substr(0, sign.find(' '));
    // Equation Editor's big Sigma and Pi are the Greek letters in the
    // operator's size: the operators they stand for.
    const bool alone = Trimmed(sign) == name;
    if (alone && name == "\\Sigma")
        name = "\\sum";
    else if (alone && name == "\\Pi")
        name = "\\prod";
    static constexpr std::string_view kLargeOperators[] = {
        "\\int",      "\\iint",      "\\iiint",    "\\oint",     "\\sum",      "\\prod",
        "\\coprod",   "\\bigcup",    "\\bigcap",   "\\bigvee",   "\\bigwedge", "\\bigodot",
        "\\bigoplus", "\\bigotimes", "\\biguplus", "\\bigsqcup",
    };
    for (const std::string_view known : kLargeOperators) {
        // A listed command is returned without its trailing space and without \mathop, since TeX
        // already treats it as an operator. Returning a new string matters because name may point
        // into the local sign.
        if (name == known)
            return std::string(known);
    }
    // Anything else is made an operator here, which the \limits and \nolimits added by BigOperator
    // require.
    return "\\mathop{" + Arg(sign) + "}";
}

std::string WriteLim(const Template& tmpl, const Reader& r)
{
    // \mathop turns the text of slot 0 into an operator, so that \limits may follow it.
    std::string text = "\\mathop {" + Arg(r.Slot(0)) + "}";
    const std::string limits = Limits(tmpl, r, 1);
    if (!limits.empty())
        text += "\\limits" + limits;
    return text + " ";
}

// --- horizontal braces, long division -------------------------------------

std::string WriteHorizontalFence(const Template& tmpl, const Reader& r)
{
    const bool top = (tmpl.variation & 1) != 0;
    const std::string main = Arg(r.Slot(0));
    const std::string label = r.Slot(1);
    if (tmpl.selector == tmHBRACE) {
        std::string text = std::string(top ? "\\overbrace" : "\\underbrace") + " {" + main + "}";
        if (!label.empty())
            text += Script(top ? '^' : '_', label);
        return text + " ";
    }
    // amsmath has no horizontal bracket: a rule with the label over or under.
    if (top)
        return "\\overset{" + Arg(label) + "}{\\overline {" + main + "}} ";
    return "\\underset{" + Arg(label) + "}{\\underline {" + main + "}} ";
}

std::string WriteLongDivision(const Template& tmpl, const Reader& r)
{
    // \right. closes the \left) invisibly, so the bracket grows with the dividend but nothing is
    // drawn at the end.
    const std::string division = "\\left){\\overline {" + Arg(r.Slot(0)) + "}}\\right.";
    const std::string quotient = r.Slot(1);
    // A quotient in slot 1 is kept even when the variation bit is clear; with the bit set and the
    // slot empty, Arg fills the place.
    if ((tmpl.variation & 1) == 0 && quotient.empty())
        return division + " ";
    // \mathop with \limits centres the quotient above the whole division instead of at its upper
    // right.
    return "\\mathop{" + division + "}\\limits^{" + Arg(quotient) + "} ";
}

// --- accents over a slot, strikes, boxes ----------------------------------

std::string WriteVector(const Template& tmpl, const Reader& r)
{
    const std::uint16_t v = tmpl.variation;
    const bool left = (v & 1) != 0;
    // With neither direction bit set the arrow points right, so variation 0 gives "\overrightarrow
    // x ".
    const bool right = (v & 2) != 0 || !left;
    const bool under = (v & 4) != 0;
    const bool harpoon = (v & 8) != 0;
    const std::string main = Arg(r.Slot(0));
    if (harpoon) {
        // Both direction bits together come first, then left, then right. For a single harpoon,
        // one placed under the base uses the down form and one over it the up form.
        const std::string mark = left && (v & 2) != 0 ? "\\leftrightharpoons"
            : left ? (under ? "\\leftharpoondown" : "\\leftharpoonup")
                   : (under ? "\\rightharpoondown" : "\\rightharpoonup");
        return std::string(under ? "\\underset{" : "\\overset{") + mark + "}{" + main + "} ";
    }
    // The test for both directions must come before right, which is also true in that case. What
    // remains for the last choice is left alone.
    const std::string direction = left && (v & 2) != 0 ? "leftrightarrow"
        : right                                        ? "rightarrow"
                                                       : "leftarrow";
    const std::string inside = Argument(r.Slot(0));
    return std::string(under ? "\\under" : "\\over") + direction + inside
        + (inside.ends_with(' ') ? "" : " ");
}

std::string WriteStrike(const Template& tmpl, const Reader& r)
{
    const std::uint16_t v = tmpl.variation;
    const std::string main = Arg(r.Slot(0));
    // The marks add up: variation 3 puts "\rlap{$-$}" and "\rlap{$/$}" in front of the base. As
    // \rlap takes no width, they all start where the base starts and lie over it.
    std::string marks;
    if ((v & 1) != 0)
        marks += "\\rlap{$-$}";
    if ((v & 2) != 0)
        marks += "\\rlap{$/$}";
    if ((v & 4) != 0)
        marks += "\\rlap{$\\backslash$}";
    // With none of the three bits set, a slash is drawn rather than leaving the content unmarked.
    if (marks.empty())
        marks = "\\rlap{$/$}";
    return "{" + marks + "{" + main + "}} ";
}

std::string WriteBox(const Template& tmpl, const Reader& r)
{
    const std::string main = Arg(r.Slot(0));
    // Bit 0 is dropped by the shift, leaving 1, 2, 4 and 8 for the four sides. Variation 0x08
    // becomes 4, the top alone, and is written as an overline; 0x10 becomes 8, an underline. Every
    // other combination, none included, gets the full box.
    const std::uint16_t sides = (tmpl.variation >> 1) & 0x0F; // left, right, top, bottom
    if (sides == 0x04)
        return "\\overline {" + main + "} ";
    if (sides == 0x08)
        return "\\underline {" + main + "} ";
    return "\\boxed{" + main + "} ";
}

std::string WriteExtra(const Template& tmpl, const Reader& r)
{
    const std::string main = r.Slot(0);
    switch (tmpl.selector) {
    case tmxGROUP:
        // An empty group stays empty instead of leaving a bare pair of braces in the output.
        return IsSingleToken(main) || main.empty() ? main : "{" + main + "}";
    case tmxPHANTOM: {
        static constexpr const char* kKinds[] = {"\\phantom", "\\hphantom", "\\vphantom",
                                                 "\\smash"};
        return std::string(kKinds[tmpl.variation & 3]) + "{" + Arg(main) + "} ";
    }
    default: // tmxACCENT
        // The variation carries an embellishment number, cut to a byte: 2 puts a dot on the slot.
        // The false argument means that a prime is written as "'" here.
        return Embellish(Arg(main), {static_cast<std::uint8_t>(tmpl.variation)}, false) + " ";
    }
}

} // namespace

bool IsScript(const Template& tmpl)
{
    return tmpl.selector == tmSUB || tmpl.selector == tmSUP || tmpl.selector == tmSUBSUP;
}

// tmARC, tmSTRIKE and tmBOX stay out because they always put braces around their argument.
bool IsAccentLike(const Template& tmpl)
{
    switch (tmpl.selector) {
    case tmROOT:
    case tmUBAR:
    case tmOBAR:
    case tmVEC:
    case tmTILDE:
    case tmHAT:
        return true;
    default:
        return false;
    }
}

bool ScriptPrecedes(const Template& tmpl)
{
    // Meaningful only after IsScript: in other templates the same bit has other uses, such as the
    // left side of a fence.
    return (tmpl.variation & 1) != 0;
}

std::string WriteScripts(const Template& tmpl, Writer& writer)
{
    const Reader r(tmpl, writer);
    // The flag must be set before each Slot call, because the slot is written during that call.
    // The subscript clears it even inside an outer superscript, and the old value is put back so
    // that the enclosing text goes on as before.
    const bool was = writer.SetSuperscript(false);
    const std::string sub = r.Slot(0);
    writer.SetSuperscript(true);
    const std::string sup = r.Slot(1);
    writer.SetSuperscript(was);
    std::string text;
    // Slot 0 is the subscript and slot 1 the superscript for all three selectors. The script a
    // selector names is written even when its slot is empty; the one it does not name appears only
    // if it holds something.
    if (tmpl.selector != tmSUP || !sub.empty())
        text += Script('_', sub);
    if (tmpl.selector != tmSUB || !sup.empty())
        text += Script('^', sup);
    return text;
}

std::string WriteTemplate(const Template& tmpl, Writer& writer)
{
    const Reader r(tmpl, writer);
    // Each selector leads to one helper, which asks the Reader for its slots; the Reader hands
    // them back to the writer.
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
        return WriteFence(tmpl, r);
    case tmINTERVAL:
        return WriteInterval(tmpl, r);
    case tmROOT:
        return WriteRoot(tmpl, r);
    case tmFRACT:
        return WriteFraction(tmpl, r);
    case tmUBAR:
    case tmOBAR:
        return WriteBar(tmpl, r);
    case tmARROW:
        return WriteArrow(tmpl, r);
    case tmINTEG:
        return BigOperator(tmpl, r, IntegralSign(tmpl.variation), true);
    case tmSUM:
        return BigOperator(tmpl, r, "\\sum", false);
    case tmPROD:
        return BigOperator(tmpl, r, "\\prod", false);
    case tmCOPROD:
        return BigOperator(tmpl, r, "\\coprod", false);
    case tmUNION:
        return BigOperator(tmpl, r, "\\bigcup", false);
    case tmINTER:
        return BigOperator(tmpl, r, "\\bigcap", false);
    case tmINTOP:
    case tmSUMOP: {
        bool integral = false;
        const std::string sign = OperatorSign(tmpl, r, integral);
        // OperatorSign must run first, as it also sets integral from the sign it finds.
        return BigOperator(tmpl, r, sign, integral);
    }
    case tmLIM:
        return WriteLim(tmpl, r);
    case tmHBRACE:
    case tmHBRACK:
        return WriteHorizontalFence(tmpl, r);
    case tmLDIV:
        return WriteLongDivision(tmpl, r);
    case tmSUB:
    case tmSUP:
    case tmSUBSUP:
        // The empty group is a base for scripts written on their own, so they do not attach to the
        // item before.
        return "{}" + WriteScripts(tmpl, writer);
    case tmDIRAC:
        return WriteDirac(tmpl, r);
    case tmVEC:
        return WriteVector(tmpl, r);
    case tmTILDE:
        return Accented("\\widetilde", r.Slot(0));
    case tmHAT:
        return Accented("\\widehat", r.Slot(0));
    case tmARC:
        return "\\overset{\\frown}{" + Arg(r.Slot(0)) + "} ";
    case tmJSTATUS:
        // \left. is the invisible partner that lets the bar on the right grow with the content.
        return "\\left. {\\overline {" + Arg(r.Slot(0)) + "}} \\right| ";
    case tmSTRIKE:
        return WriteStrike(tmpl, r);
    case tmBOX:
        return WriteBox(tmpl, r);
    case tmxGROUP:
    case tmxPHANTOM:
    case tmxACCENT:
        return WriteExtra(tmpl, r);
    default:
        return r.All(tmpl);
    }
}

} // namespace tamblix::mtef::latex
