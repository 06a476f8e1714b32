/*
 * Reads equation XML into a tree of elements and turns the text of its runs into typed characters
 * for the equation tree. Parsing comes first; the property lookups then work on the finished tree,
 * and a run's style and script choose the typeface or the mathematical alphabet of each character.
 * The remaining functions edit a list of nodes in place, treating certain characters as
 * linear-format syntax. Characters with the text typeface are exempt from that, so the typeface
 * set while reading a run decides what the later steps may interpret.
 */
#include "office_math_parts.h"

#include "latex_parts.h"
#include "office_math.h"
#include "xml_scan.h"

#include <algorithm>

namespace tamblix::documents::omml {
namespace {

using mtef::Char;
using mtef::Line;
using mtef::Node;

constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";

// The length of the UTF-8 sequence a byte starts, 0 for one that starts none.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and above would pass U+10FFFF, so
    // they get 0 like the continuation bytes 0x80 to 0xBF.
    if (lead >= 0xC2 && lead < 0xE0)
        return 2;
    if (lead >= 0xE0 && lead < 0xF0)
        return 3;
    if (lead >= 0xF0 && lead < 0xF5)
        return 4;
    return 0;
}

// UTF-8 to code points; what is malformed becomes U+FFFD.
std::u32string Decode(std::string_view text)
{
    // Indexed by sequence length: the bits of the lead byte that belong to the code point. For E2
    // 88 91 the length is 3, the lead gives 2, and the next two bytes make it 0x88 and then
    // 0x2211.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::u32string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = SequenceLength(lead);
        bool ok = length > 0 && at + length <= text.size();
        char32_t code = ok ? lead & kLeadBits[length] : 0;
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out += ok ? code : char32_t{0xFFFD};
        // A bad sequence costs one byte only, so a good character right after it is still read: C3
        // 41 gives U+FFFD and then "A".
        at += ok ? length : 1;
    }
    return out;
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool IsGreek(char32_t c)
{
    // Capitals, small letters, and then the variant forms of theta, phi, pi, epsilon and rho,
    // which lie outside both ranges.
    return (c >= 0x391 && c <= 0x3A9) || (c >= 0x3B1 && c <= 0x3C9) || c == 0x3D1 || c == 0x3D5
        || c == 0x3D6 || c == 0x3F5 || c == 0x3F1;
}

struct Style {
    std::string sty; // p, b, i, bi; empty for Word's default
    std::string scr; // roman, script, fraktur, double-struck, sans-serif, monospace
    bool function_name = false;
};

// A letter's place in a Unicode alphabet of mathematical letters: A-Z, a-z.
char32_t InAlphabet(char32_t first, char32_t letter)
{
    // The small letters follow the 26 capitals: "c" in the alphabet at 0x1D4D0 is 26 + 2 = 28
    // places on, 0x1D4EC. The letter must be an ASCII one, as Styled makes sure.
    return first + (letter <= U'Z' ? letter - U'A' : 26 + (letter - U'a'));
}

// The script is looked at before the weight, so a bold fraktur letter comes from the bold fraktur
// alphabet and does not become a vector. Double-struck and monospace have one alphabet here,
// whatever the weight. Roman or no script falls through to the style, where a function's name
// turns upright only if the run names no style of its own.
Char Letter(char32_t c, const Style& style)
{
    const bool bold = style.sty == "b" || style.sty == "bi";
    if (style.scr == "script")
        return {mtef::fnVariable, InAlphabet(bold ? 0x1D4D0 : 0x1D49C, c), {}};
    if (style.scr == "fraktur")
        return {mtef::fnVariable, InAlphabet(bold ? 0x1D56C : 0x1D504, c), {}};
    if (style.scr == "double-struck")
        return {mtef::fnVariable, InAlphabet(0x1D538, c), {}};
    if (style.scr == "monospace")
        return {mtef::fnVariable, InAlphabet(0x1D670, c), {}};
    if (style.scr == "sans-serif") {
        const char32_t first = style.sty == "b" ? 0x1D5D4
            : style.sty == "bi"                 ? 0x1D63C
            : style.sty == "i"                  ? 0x1D608
                                                : 0x1D5A0;
        return {mtef::fnVariable, InAlphabet(first, c), {}};
    }
    if (style.sty == "b")
        return {mtef::fnVector, c, {}};
    if (style.sty == "bi")
        return {mtef::fnVariable, InAlphabet(0x1D468, c), {}};
    if (style.sty == "p" || (style.function_name && style.sty.empty()))
        return {mtef::fnFunction, c, {}};
    return {mtef::fnVariable, c, {}};
}

// Script and fraktur have no digits of their own, so such runs fall through to the last line and
// keep the ASCII digit. Otherwise the digit's value is added to the alphabet's zero: a
// double-struck 7 is 0x1D7D8 + 7 = 0x1D7DF. Only a digit left with fnNumber counts for
// IsPlainDigit later.
Char Digit(char32_t c, const Style& style)
{
    const bool bold = style.sty == "b" || style.sty == "bi";
    const char32_t index = c - U'0';
    if (style.scr == "double-struck")
        return {mtef::fnVariable, 0x1D7D8 + index, {}};
    if (style.scr == "sans-serif")
        return {mtef::fnVariable, (bold ? 0x1D7EC : 0x1D7E2) + index, {}};
    if (style.scr == "monospace")
        return {mtef::fnVariable, 0x1D7F6 + index, {}};
    return {bold ? mtef::fnVector : mtef::fnNumber, c, {}};
}

// The characters Word's equations hold that stand for something plainer.
char32_t Plain(char32_t c, std::uint16_t& typeface)
{
    // The typeface is changed only for the five double-struck italic letters; for the others the
    // caller's choice stands.
    switch (c) {
    case 0x2145: // the double-struck italic differentials and constants
        typeface = mtef::fnFunction;
        return U'D';
    case 0x2146:
        typeface = mtef::fnFunction;
        return U'd';
    case 0x2147:
        typeface = mtef::fnVariable;
        return U'e';
    case 0x2148:
        typeface = mtef::fnVariable;
        return U'i';
    case 0x2149:
        typeface = mtef::fnVariable;
        return U'j';
    case 0x2000: // the quads and spaces to the widths LaTeX has
    case 0x2007:
        return 0x2002;
    case 0x2001:
        return 0x2003;
    case 0x2008:
    case 0x202F:
        return 0x2009;
    case 0x205F:
        return 0x2005;
    case 0x2010: // hyphen
    case 0x2011:
        return U'-';
    default:
        return c;
    }
}

// Marks that only steer Word's own layout.
bool Invisible(char32_t c)
{
    // Covers the invisible operators, such as function application and invisible times, and the
    // zero-width characters. Run drops them before styling, so they cannot come between the digits
    // of a script or hide that two items are neighbours.
    return (c >= 0x2061 && c <= 0x2064) || c == 0x200B || c == 0xFEFF || c == 0x200C || c == 0x200D;
}

Char Styled(char32_t c, const Style& style)
{
    if (IsAsciiLetter(c))
        return Letter(c, style);
    if (c >= U'0' && c <= U'9')
        return Digit(c, style);
    if (IsGreek(c)) {
        if (style.sty == "b" || style.sty == "bi")
            return {mtef::fnVector, c, {}};
        // 0x3A9 is capital omega, the last of the capitals; every other code IsGreek accepts lies
        // above it.
        return {c <= 0x3A9 ? mtef::fnUcGreek : mtef::fnLcGreek, c, {}};
    }
    std::uint16_t typeface = mtef::fnSymbol;
    // This comes before the text test, so that the test sees the replacement and not the character
    // Word stored.
    c = Plain(c, typeface);
    // The linear format's grouping brackets are read as such, not as CJK text.
    if (mtef::latex::NeedsText(c) && c != 0x3016 && c != 0x3017)
        typeface = mtef::fnText;
    return {typeface, c, {}};
}

const Char* AsChar(const Node& node)
{
    return std::get_if<Char>(&node.value);
}

bool IsCharCode(const Node& node, char32_t code)
{
    const Char* c = AsChar(node);
    // A character of normal text never matches, so a "^", "#" or "&" typed as text stays itself
    // and is not taken for syntax.
    return c != nullptr && c->code == code && c->typeface != mtef::fnText;
}

bool IsOperator(const Node& node)
{
    const Char* c = AsChar(node);
    return c != nullptr && c->typeface != mtef::fnText && c->code != U' '
        && mtef::latex::MathCharacter(c->code, c->typeface).spacing
        == mtef::latex::Spacing::Operator;
}

Node Tmpl(std::uint8_t selector, std::vector<Node> slots)
{
    mtef::Template tmpl;
    tmpl.selector = selector;
    tmpl.slots = std::move(slots);
    return Node{std::move(tmpl)};
}

// "〖...〗" as groups; a lone bracket is dropped.
void GroupBrackets(std::vector<Node>& items, std::size_t first)
{
    const bool any = std::any_of(items.begin() + static_cast<std::ptrdiff_t>(first), items.end(),
                                 [](const Node& node) { return IsCharCode(node, 0x3016); });
    // A stack of lists: the bottom one collects the result and is never popped, and each opening
    // bracket starts another. For "a〖b〖c〗〗" the lists hold a, b and c; the first closing bracket
    // adds c as a group after b, the second adds b and that group as a group after a.
    std::vector<std::vector<Node>> open(1);
    for (std::size_t i = first; i < items.size(); ++i) {
        if (any && IsCharCode(items[i], 0x3016)) {
            open.emplace_back();
        } else if (IsCharCode(items[i], 0x3017)) {
            if (open.size() > 1) {
                std::vector<Node> inner = std::move(open.back());
                open.pop_back();
                open.back().push_back(Tmpl(mtef::tmxGROUP, {Node{Line{std::move(inner)}}}));
            }
        } else {
            open.back().push_back(std::move(items[i]));
        }
    }
    // Brackets left open close at the end.
    while (open.size() > 1) {
        // The contents of an unclosed bracket are joined to the list below without a group. Going
        // from the innermost outwards keeps the items in their order.
        std::vector<Node> inner = std::move(open.back());
        open.pop_back();
        for (Node& node : inner)
            open.back().push_back(std::move(node));
    }
    // Items before first are the caller's and stay untouched; those from first on have been moved
    // from and are replaced by the result.
    items.resize(first);
    for (Node& node : open.front())
        items.push_back(std::move(node));
}

bool IsPlainDigit(const Node& node)
{
    const Char* c = AsChar(node);
    return c != nullptr && c->typeface == mtef::fnNumber;
}

// "^" and "_" before an item: that item as a script.
void Scripts(std::vector<Node>& items, std::size_t first)
{
    std::vector<Node> out;
    std::size_t i = first;
    for (; i < items.size(); ++i) {
        const bool sup = IsCharCode(items[i], U'^');
        // A mark with nothing after it has no script to make and stays as an ordinary character.
        if ((!sup && !IsCharCode(items[i], U'_')) || i + 1 >= items.size()) {
            out.push_back(std::move(items[i]));
            continue;
        }
        std::vector<Node> script;
        std::size_t next = i + 1;
        script.push_back(std::move(items[next]));
        // Digits in a row form one script, while anything else gives a single item: "x^12y" raises
        // 12, "x^ab" raises only a.
        if (IsPlainDigit(script.back())) {
            while (next + 1 < items.size() && IsPlainDigit(items[next + 1]))
                script.push_back(std::move(items[++next]));
        }
        // Slot 0 is the subscript and slot 1 the superscript, with an empty line in the unused
        // one. The base is not part of the template; it remains the item before it in the list.
        std::vector<Node> slots(2, Node{Line{}});
        slots[sup ? 1 : 0] = Node{Line{std::move(script)}};
        out.push_back(Tmpl(sup ? 28 : 27, std::move(slots)));
        i = next;
    }
    items.resize(first);
    for (Node& node : out)
        items.push_back(std::move(node));
}

void TidySpaces(std::vector<Node>& items, std::size_t first)
{
    std::vector<Node> out;
    for (std::size_t i = first; i < items.size(); ++i) {
        if (IsCharCode(items[i], U' ')) {
            // Checked first because out.back() needs an item before the space and items[i + 1] one
            // after it. An empty out also means that a space at first itself is dropped, even when
            // the caller has items ahead of it.
            const bool at_end = out.empty() || i + 1 == items.size();
            // A space survives only between two items that are neither operators nor spaces. In "a
            // + b" both go; of two spaces between a and b the first goes, because another follows,
            // and the second stays.
            if (at_end || IsCharCode(out.back(), U' ') || IsOperator(out.back())
                || IsOperator(items[i + 1]) || IsCharCode(items[i + 1], U' '))
                continue;
        }
        out.push_back(std::move(items[i]));
    }
    items.resize(first);
    for (Node& node : out)
        items.push_back(std::move(node));
}

} // namespace

const Element* Element::Child(std::string_view name) const
{
    // Word's own elements are passed over even when the local name matches, so a w:rPr is never
    // taken for the math run's m:rPr. The pointer leads into children and holds only while that
    // vector is not changed.
    for (const Element& child : children) {
        if (child.math && child.local == name)
            return &child;
    }
    return nullptr;
}

bool IsMath(const Element& element, std::string_view local)
{
    return element.math && element.local == local;
}

namespace {

void Describe(const XmlToken& token, Element& element)
{
    element.math =
        token.name.ns == kOfficeMathNamespace || token.name.ns == kOfficeMathStrictNamespace;
    element.word = token.name.ns == kW || token.name.ns == kWStrict;
    element.local = std::string(token.name.local);
    for (const XmlAttribute& attribute : token.attributes) {
        // Matched by local name alone, which covers m:val and w:val alike. Without the attribute
        // val stays empty, and OnOff reads that as on.
        if (attribute.name.local == "val")
            element.val = attribute.value;
    }
}

} // namespace

bool Parse(std::string_view xml, Element& root, std::string& error)
{
    XmlScanner scanner(xml);
    // The path from the root to the current element. Adding a child may move its siblings in
    // memory, but those are closed by then, and no element on this path lies in the vector that
    // grows, so the pointers stay valid.
    std::vector<Element*> open;
    for (;;) {
        const XmlToken& token = scanner.Next();
        if (token.kind == XmlToken::Finished)
            return true;
        if (token.kind == XmlToken::Failed) {
            error = "Office Math: " + scanner.error();
            return false;
        }
        if (token.kind == XmlToken::Start) {
            // The scanner allows one root only.
            Element& element = open.empty() ? root : open.back()->children.emplace_back();
            Describe(token, element);
            open.push_back(&element);
        } else if (token.kind == XmlToken::End && !open.empty()) {
            open.pop_back();
        } else if (token.kind == XmlToken::Text && !open.empty() && open.back()->local == "t"
                   && (open.back()->math || open.back()->word)) {
            // Appended, not assigned, so that text arriving in several tokens is joined. Text
            // directly inside any other element, such as white space between tags, is ignored.
            open.back()->text += token.text;
        }
    }
}

std::string Value(const Element& element, std::string_view pr, std::string_view name)
{
    const Element* properties = element.Child(pr);
    const Element* property = properties != nullptr ? properties->Child(name) : nullptr;
    return property != nullptr ? property->val : std::string();
}

std::u32string CharValue(const Element* pr, std::string_view name)
{
    const Element* property = pr != nullptr ? pr->Child(name) : nullptr;
    return property != nullptr ? Decode(property->val) : std::u32string();
}

bool OnOff(const Element* pr, std::string_view name, bool absent)
{
    const Element* property = pr != nullptr ? pr->Child(name) : nullptr;
    if (property == nullptr)
        return absent;
    const std::string& value = property->val;
    return value != "0" && value != "off" && value != "false";
}

void Run(const Element& run, std::vector<Node>& out, bool function_name, bool word_run)
{
    const Element* properties = run.Child("rPr");
    // Normal text: m:nor, or Word's own run inside the math.
    const bool text = word_run || OnOff(properties, "nor");
    Style style;
    style.function_name = function_name;
    style.sty = Value(run, "rPr", "sty");
    style.scr = Value(run, "rPr", "scr");
    for (const Element& child : run.children) {
        if (child.local != "t" || !(child.math || child.word))
            continue;
        for (const char32_t c : Decode(child.text)) {
            if (Invisible(c))
                continue;
            if (text)
                out.push_back(Node{Char{mtef::fnText, c, {}}});
            else
                out.push_back(Node{Styled(c, style)});
        }
    }
}

void BuildUpLinearText(std::vector<Node>& items, std::size_t first)
{
    // The order matters. Scripts takes one item after a mark, so "x^〖a+b〗" raises the whole sum
    // only once the brackets have become a single group. Spaces go last, when the items that will
    // really stand beside them are known.
    GroupBrackets(items, first);
    Scripts(items, first);
    TidySpaces(items, first);
}

void EquationNumber(std::vector<Node>& items)
{
    std::size_t mark = items.size();
    // Searched from the end, so with several marks the last one starts the number. Only this list
    // is looked at; a "#" inside a template's slots is not found.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (IsCharCode(items[i], U'#')) {
            mark = i;
            break;
        }
    }
    if (mark == items.size())
        return;
    std::vector<Node> number(
        std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(mark) + 1),
        std::make_move_iterator(items.end()));
    items.resize(mark);
    // A "#" with nothing after it is removed without adding a space.
    if (number.empty())
        return;
    // Word builds "(3-6)" up into parentheses: the number's text again.
    auto* fence = number.size() == 1 ? std::get_if<mtef::Template>(&number.front().value) : nullptr;
    Line* inside = fence != nullptr && fence->selector == 1 && fence->variation == 0
            && fence->slots.size() == 1
        ? std::get_if<Line>(&fence->slots[0].value)
        : nullptr;
    if (inside != nullptr) {
        // inside points into number's only node, so its items must be moved out before clear
        // destroys that node.
        std::vector<Node> inner = std::move(inside->items);
        number.clear();
        number.push_back(Node{Char{mtef::fnText, U'(', {}}});
        for (Node& node : inner)
            number.push_back(std::move(node));
        number.push_back(Node{Char{mtef::fnText, U')', {}}});
    }
    items.push_back(Node{Char{mtef::fnSpace, 0xEF06, {}}}); // MathType's \qquad
    for (Node& node : number) {
        // ASCII characters and those with a function, number or variable typeface become text, so
        // the hyphen in "(3-6)" is not set as a minus sign. Templates, characters with
        // embellishments and others such as Greek letters stay as math.
        if (Char* c = std::get_if<Char>(&node.value); c != nullptr && c->embellishments.empty()
            && (c->code < 0x80 || c->typeface == mtef::fnFunction || c->typeface == mtef::fnNumber
                || c->typeface == mtef::fnVariable))
            c->typeface = mtef::fnText;
        items.push_back(std::move(node));
    }
}

bool DropAlignmentMarks(std::vector<Node>& items)
{
    const auto marks = std::remove_if(items.begin(), items.end(),
                                      [](const Node& node) { return IsCharCode(node, U'&'); });
    // Taken before the erase, which invalidates marks.
    const bool any = marks != items.end();
    items.erase(marks, items.end());
    return any;
}

} // namespace tamblix::documents::omml
