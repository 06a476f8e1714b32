// Office Math to the equation tree, then to LaTeX by the tree's writer: each
// OMML construct becomes the template MathType has for it, so that Word's
// equations come out in the same style as MathType's.
#include "office_math.h"

#include "equation.h"
#include "latex_writer.h"
#include "mathml_writer.h"
#include "office_math_parts.h"

#include <algorithm>

namespace tamblix::documents {
namespace {

using mtef::Char;
using mtef::Line;
using mtef::Node;
using mtef::Template;
using omml::Element;

// MathType's selectors for what OMML has.
enum Selector : std::uint8_t {
    tmANGLE = 0,
    tmPAREN = 1,
    tmBRACE = 2,
    tmBRACK = 3,
    tmBAR = 4,
    tmDBAR = 5,
    tmFLOOR = 6,
    tmCEILING = 7,
    tmOBRACK = 8,
    tmINTERVAL = 9,
    tmROOT = 10,
    tmFRACT = 11,
    tmUBAR = 12,
    tmOBAR = 13,
    tmARROW = 14,
    tmINTOP = 21,
    tmSUMOP = 22,
    tmLIM = 23,
    tmHBRACE = 24,
    tmHBRACK = 25,
    tmSUB = 27,
    tmSUP = 28,
    tmSUBSUP = 29,
    tmDIRAC = 30,
    tmVEC = 31,
    tmTILDE = 32,
    tmHAT = 33,
    tmARC = 34,
    tmSTRIKE = 36,
    tmBOX = 37,
};

constexpr std::uint16_t tvBO_SUM = 0x40; // limits over and under

Node Tmpl(std::uint8_t selector, std::uint16_t variation, std::vector<Node> slots)
{
    Template tmpl;
    tmpl.selector = selector;
    tmpl.variation = variation;
    tmpl.slots = std::move(slots);
    return Node{std::move(tmpl)};
}

Node Slot(std::vector<Node> items)
{
    return Node{Line{std::move(items)}};
}

Node SymbolChar(char32_t code)
{
    return Node{Char{mtef::fnSymbol, code, {}}};
}

const Char* AsChar(const Node& node)
{
    return std::get_if<Char>(&node.value);
}

// --- delimiters -------------------------------------------------------------

enum class Side { Open, Close, Both };

struct FenceKind {
    char32_t code;
    std::uint8_t selector;
    Side side;
};

constexpr FenceKind kFenceKinds[] = {
    {U'(', tmPAREN, Side::Open},     {U')', tmPAREN, Side::Close},
    {U'[', tmBRACK, Side::Open},     {U']', tmBRACK, Side::Close},
    {U'{', tmBRACE, Side::Open},     {U'}', tmBRACE, Side::Close},
    {0x27E8, tmANGLE, Side::Open},   {0x27E9, tmANGLE, Side::Close},
    {0x2329, tmANGLE, Side::Open},   {0x232A, tmANGLE, Side::Close},
    {0x3008, tmANGLE, Side::Open},   {0x3009, tmANGLE, Side::Close},
    {U'|', tmBAR, Side::Both},       {0x2223, tmBAR, Side::Both},
    {0x2016, tmDBAR, Side::Both},    {0x2225, tmDBAR, Side::Both},
    {0x230A, tmFLOOR, Side::Open},   {0x230B, tmFLOOR, Side::Close},
    {0x2308, tmCEILING, Side::Open}, {0x2309, tmCEILING, Side::Close},
    {0x27E6, tmOBRACK, Side::Open},  {0x27E7, tmOBRACK, Side::Close},
};

const FenceKind* FindFence(char32_t code)
{
    for (const FenceKind& kind : kFenceKinds) {
        if (kind.code == code)
            return &kind;
    }
    return nullptr;
}

// The interval template's kinds: "(" ")" "[" "]", by index.
int IntervalKind(char32_t code)
{
    static constexpr char32_t kKinds[] = {U'(', U')', U'[', U']'};
    const auto* found = std::find(std::begin(kKinds), std::end(kKinds), code);
    return found == std::end(kKinds) ? -1 : static_cast<int>(found - std::begin(kKinds));
}

// A combining accent of m:acc to an embellishment, and the template MathType
// has for the accent over several items (0 when it has none).
struct AccentKind {
    char32_t code;
    std::uint8_t embellishment;
    std::uint8_t selector;
    std::uint16_t variation;
};

constexpr AccentKind kAccents[] = {
    {0x0307, 2, 0, 0},
    {0x0308, 3, 0, 0},
    {0x20DB, 4, 0, 0},
    {0x20DC, 24, 0, 0},
    {0x0303, 8, tmTILDE, 0},
    {0x02DC, 8, tmTILDE, 0},
    {0x0302, 9, tmHAT, 0},
    {0x02C6, 9, tmHAT, 0},
    {0x20D7, 11, tmVEC, 2},
    {0x2192, 11, tmVEC, 2},
    {0x20D6, 12, tmVEC, 1},
    {0x2190, 12, tmVEC, 1},
    {0x20E1, 13, tmVEC, 3},
    {0x2194, 13, tmVEC, 3},
    {0x20D1, 14, tmVEC, 10},
    {0x20D0, 15, tmVEC, 9},
    {0x0304, 17, tmOBAR, 0},
    {0x0305, 17, tmOBAR, 0},
    {0x00AF, 17, tmOBAR, 0},
    {0x203E, 17, tmOBAR, 0},
    {0x0311, 19, tmARC, 0},
    {0x2322, 19, tmARC, 0},
    {0x0301, mtef::embxACUTE, 0, 0},
    {0x00B4, mtef::embxACUTE, 0, 0},
    {0x0300, mtef::embxGRAVE, 0, 0},
    {0x0060, mtef::embxGRAVE, 0, 0},
    {0x0306, mtef::embxBREVE, 0, 0},
    {0x02D8, mtef::embxBREVE, 0, 0},
    {0x030C, mtef::embxCHECK, 0, 0},
    {0x02C7, mtef::embxCHECK, 0, 0},
    {0x030A, mtef::embxRING, 0, 0},
    {0x02DA, mtef::embxRING, 0, 0},
    {0x0332, 29, tmUBAR, 0},
};

// A limit whose limit is nothing but a horizontal brace or bracket: the
// brace's character, 0 otherwise.
char32_t BraceMark(const Element& limit)
{
    const Element* lim = limit.Child("lim");
    if (lim == nullptr)
        return 0;
    std::vector<Node> items;
    for (const Element& child : lim->children) {
        if (!omml::IsMath(child, "r"))
            return 0;
        omml::Run(child, items, false, false);
    }
    if (items.size() != 1 || AsChar(items[0]) == nullptr)
        return 0;
    const char32_t code = AsChar(items[0])->code;
    const bool brace = code == 0x23DE || code == 0x23DF || code == 0x23B4 || code == 0x23B5;
    return brace ? code : 0;
}

// --- the reader -------------------------------------------------------------

class Reader {
public:
    bool Read(const Element& root, mtef::Equation& equation, std::string& error);

private:
    // The items of an argument (m:e, m:num, ...), appended to out.
    void Items(const Element* parent, std::vector<Node>& out, bool function_name = false);
    std::vector<Node> ItemsOf(const Element* parent, bool function_name = false)
    {
        std::vector<Node> items;
        Items(parent, items, function_name);
        return items;
    }
    Node SlotOf(const Element* parent, bool function_name = false)
    {
        return Slot(ItemsOf(parent, function_name));
    }
    void Item(const Element& element, std::vector<Node>& out, bool function_name);
    void WordItem(const Element& element, std::vector<Node>& out, bool function_name);
    void Bar(const Element& bar, std::vector<Node>& out, bool function_name);
    void GroupCharAlone(const Element& group, std::vector<Node>& out, bool function_name);
    void Box(const Element& box, std::vector<Node>& out, bool function_name);
    void Group(const Element& element, std::vector<Node>& out, bool function_name);

    void Fraction(const Element& f, std::vector<Node>& out, bool function_name);
    void Scripts(const Element& s, std::vector<Node>& out, bool function_name);
    void Radical(const Element& rad, std::vector<Node>& out, bool function_name);
    void Nary(const Element& nary, std::vector<Node>& out, bool function_name);
    void Delimiter(const Element& d, std::vector<Node>& out, bool function_name);
    void Accent(const Element& acc, std::vector<Node>& out, bool function_name);
    void GroupChar(const Element& group, const Element* label, bool label_below,
                   std::vector<Node>& out);
    void Grouped(char32_t mark, bool top, Node main, const Element* label, bool label_below,
                 std::vector<Node>& out);
    void Limit(const Element& lim, std::vector<Node>& out, bool function_name);
    void BorderBox(const Element& box, std::vector<Node>& out, bool function_name);
    void Phantom(const Element& phant, std::vector<Node>& out, bool function_name);
    void Function(const Element& func, std::vector<Node>& out, bool function_name);
    void MatrixOf(const Element& m, std::vector<Node>& out, bool function_name);
    void EquationArray(const Element& eq_arr, std::vector<Node>& out, bool function_name);

    int nesting_ = 0;
    bool too_deep_ = false;
};

// Several items as one: a script's base, an accent's.
bool HasTypeface(const Node& node, std::uint16_t typeface)
{
    const Char* c = AsChar(node);
    return c != nullptr && c->typeface == typeface && c->embellishments.empty();
}

// Several items as one: a script's base, an accent's. A function's name and
// a number stay loose, as the writer takes them whole; a number is grouped
// after another, which the writer would join it to.
void AppendGroup(std::vector<Node> items, std::vector<Node>& out)
{
    const auto all = [&](std::uint16_t typeface) {
        return !items.empty() && std::all_of(items.begin(), items.end(), [&](const Node& node) {
            return HasTypeface(node, typeface);
        });
    };
    const bool number = all(mtef::fnNumber);
    const bool after_number = !out.empty() && HasTypeface(out.back(), mtef::fnNumber);
    const bool loose = (items.size() == 1 && !(number && after_number)) || all(mtef::fnFunction)
        || (number && !after_number);
    if (loose) {
        for (Node& node : items)
            out.push_back(std::move(node));
    } else {
        out.push_back(Tmpl(mtef::tmxGROUP, 0, {Slot(std::move(items))}));
    }
}

bool Reader::Read(const Element& root, mtef::Equation& equation, std::string& error)
{
    std::vector<Node> items;
    if (omml::IsMath(root, "oMathPara")) {
        mtef::Pile pile;
        pile.halign = 2;
        for (const Element& child : root.children) {
            if (omml::IsMath(child, "oMath"))
                pile.lines.push_back(Line{ItemsOf(&child)});
        }
        items.push_back(Node{std::move(pile)});
    } else {
        Items(&root, items);
        omml::EquationNumber(items);
    }
    if (too_deep_) {
        error = "Office Math nested deeper than " + std::to_string(mtef::kMaxNesting) + " levels";
        return false;
    }
    equation.version = 5;
    equation.objects.push_back(Slot(std::move(items)));
    return true;
}

void Reader::Items(const Element* parent, std::vector<Node>& out, bool function_name)
{
    if (parent == nullptr)
        return;
    if (nesting_ >= mtef::kMaxNesting) {
        too_deep_ = true;
        return;
    }
    ++nesting_;
    const std::size_t first = out.size();
    for (const Element& child : parent->children)
        Item(child, out, function_name);
    omml::BuildUpLinearText(out, first);
    --nesting_;
}

void Reader::Item(const Element& element, std::vector<Node>& out, bool function_name)
{
    if (!element.math) {
        WordItem(element, out, function_name);
        return;
    }
    if (element.local == "r") {
        omml::Run(element, out, function_name, false);
        return;
    }
    using Handler = void (Reader::*)(const Element&, std::vector<Node>&, bool);
    static constexpr std::pair<std::string_view, Handler> kHandlers[] = {
        {"f", &Reader::Fraction},
        {"sSub", &Reader::Scripts},
        {"sSup", &Reader::Scripts},
        {"sSubSup", &Reader::Scripts},
        {"sPre", &Reader::Scripts},
        {"rad", &Reader::Radical},
        {"nary", &Reader::Nary},
        {"d", &Reader::Delimiter},
        {"acc", &Reader::Accent},
        {"bar", &Reader::Bar},
        {"groupChr", &Reader::GroupCharAlone},
        {"limLow", &Reader::Limit},
        {"limUpp", &Reader::Limit},
        {"borderBox", &Reader::BorderBox},
        {"phant", &Reader::Phantom},
        {"func", &Reader::Function},
        {"m", &Reader::MatrixOf},
        {"eqArr", &Reader::EquationArray},
        {"box", &Reader::Box},
        {"oMath", &Reader::Group},
        {"e", &Reader::Group},
    };
    for (const auto& [name, handler] : kHandlers) {
        if (element.local == name) {
            (this->*handler)(element, out, function_name);
            return;
        }
    }
    // Properties (m:rPr, m:ctrlPr, m:argPr, ...) show nothing.
}

void Reader::WordItem(const Element& element, std::vector<Node>& out, bool function_name)
{
    // Word's markup around math runs (tracked insertions, bookmarks, content
    // controls) is looked through; deleted text is not shown.
    if (element.word && (element.local == "del" || element.local == "moveFrom"))
        return;
    if (element.word && element.local == "r") {
        omml::Run(element, out, false, true);
    } else if (!element.local.ends_with("Pr")) {
        Items(&element, out, function_name);
    }
}

void Reader::Bar(const Element& bar, std::vector<Node>& out, bool /*function_name*/)
{
    const bool top = omml::Value(bar, "barPr", "pos") == "top";
    out.push_back(Tmpl(top ? tmOBAR : tmUBAR, 0, {SlotOf(bar.Child("e"))}));
}

void Reader::GroupCharAlone(const Element& group, std::vector<Node>& out, bool /*function_name*/)
{
    GroupChar(group, nullptr, false, out);
}

void Reader::Box(const Element& box, std::vector<Node>& out, bool function_name)
{
    Items(box.Child("e"), out, function_name);
}

void Reader::Group(const Element& element, std::vector<Node>& out, bool function_name)
{
    Items(&element, out, function_name);
}

void Reader::Fraction(const Element& f, std::vector<Node>& out, bool /*function_name*/)
{
    const std::string type = omml::Value(f, "fPr", "type");
    Node num = SlotOf(f.Child("num"));
    Node den = SlotOf(f.Child("den"));
    if (type == "noBar") {
        // No template stacks without a bar: a centred pile of two lines, as
        // MathType users build a binomial.
        mtef::Pile pile;
        pile.halign = 2;
        pile.lines.push_back(std::move(std::get<Line>(num.value)));
        pile.lines.push_back(std::move(std::get<Line>(den.value)));
        out.push_back(Node{std::move(pile)});
        return;
    }
    // Small and slanted for skewed, on the baseline for linear.
    const std::uint16_t variation = type == "skw" ? 3 : type == "lin" ? 6 : 0;
    out.push_back(Tmpl(tmFRACT, variation, {std::move(num), std::move(den)}));
}

void Reader::Scripts(const Element& s, std::vector<Node>& out, bool function_name)
{
    const std::string_view name = s.local;
    const bool sub = name != "sSup";
    const bool sup = name != "sSub";
    const std::uint8_t selector = sub && sup ? tmSUBSUP : sub ? tmSUB : tmSUP;
    Node scripts =
        Tmpl(selector, name == "sPre" ? 1 : 0,
             {sub ? SlotOf(s.Child("sub")) : Slot({}), sup ? SlotOf(s.Child("sup")) : Slot({})});
    std::vector<Node> base = ItemsOf(s.Child("e"), function_name);
    if (name == "sPre") {
        out.push_back(std::move(scripts));
        AppendGroup(std::move(base), out);
        return;
    }
    // A script without a base must not take the item before it as one.
    if (base.empty())
        out.push_back(Tmpl(mtef::tmxGROUP, 0, {Slot({})}));
    AppendGroup(std::move(base), out);
    out.push_back(std::move(scripts));
}

void Reader::Radical(const Element& rad, std::vector<Node>& out, bool /*function_name*/)
{
    const bool hidden = omml::OnOff(rad.Child("radPr"), "degHide");
    Node degree = hidden ? Slot({}) : SlotOf(rad.Child("deg"));
    const bool shown = !std::get<Line>(degree.value).items.empty();
    out.push_back(Tmpl(tmROOT, shown ? 1 : 0, {SlotOf(rad.Child("e")), std::move(degree)}));
}

bool IsIntegral(char32_t code)
{
    return (code >= 0x222B && code <= 0x2233) || (code >= 0x2A0B && code <= 0x2A1C);
}

void Reader::Nary(const Element& nary, std::vector<Node>& out, bool /*function_name*/)
{
    const Element* pr = nary.Child("naryPr");
    const std::u32string chr = omml::CharValue(pr, "chr");
    const char32_t op = chr.empty() ? char32_t{0x222B} : chr[0];
    const std::string location = omml::Value(nary, "naryPr", "limLoc");
    // Word puts an integral's limits beside it and other operators' over and
    // under, unless told.
    const bool over_under = location.empty() ? !IsIntegral(op) : location == "undOvr";
    Node lower = omml::OnOff(pr, "subHide") ? Slot({}) : SlotOf(nary.Child("sub"));
    Node upper = omml::OnOff(pr, "supHide") ? Slot({}) : SlotOf(nary.Child("sup"));
    out.push_back(
        Tmpl(IsIntegral(op) ? tmINTOP : tmSUMOP, over_under ? tvBO_SUM : 0,
             {SlotOf(nary.Child("e")), std::move(lower), std::move(upper), SymbolChar(op)}));
}

// The template MathType has for a pair of fences (0 for none: invisible),
// with inside as its slot; false when it has none.
bool Fenced(char32_t open, char32_t close, std::vector<Node>& inside, std::vector<Node>& out)
{
    const FenceKind* left = open == 0 ? nullptr : FindFence(open);
    const FenceKind* right = close == 0 ? nullptr : FindFence(close);
    const bool left_ok = left != nullptr && left->side != Side::Close;
    const bool right_ok = right != nullptr && right->side != Side::Open;
    const bool angle = open == 0x27E8 || open == 0x2329;
    const bool ket = close == 0x27E9 || close == 0x232A;
    std::uint8_t selector = 0;
    std::uint16_t variation = 0;
    if (open == 0 && right_ok) {
        selector = right->selector;
        variation = 2;
    } else if (close == 0 && left_ok) {
        selector = left->selector;
        variation = 1;
    } else if (left_ok && right_ok && left->selector == right->selector) {
        selector = left->selector;
    } else if (IntervalKind(open) >= 0 && IntervalKind(close) >= 0) {
        selector = tmINTERVAL;
        variation = static_cast<std::uint16_t>(IntervalKind(open) | (IntervalKind(close) << 4));
    } else if ((angle && close == U'|') || (open == U'|' && ket)) {
        // A bra or a ket.
        std::vector<Node> slots = {Slot({}), Slot({})};
        slots[angle ? 0 : 1] = Slot(std::move(inside));
        out.push_back(Tmpl(tmDIRAC, angle ? 1 : 2, std::move(slots)));
        return true;
    } else {
        return false;
    }
    out.push_back(Tmpl(selector, variation, {Slot(std::move(inside))}));
    return true;
}

std::u32string DelimiterChar(const Element* pr, std::string_view name, char32_t absent)
{
    if (pr == nullptr || pr->Child(name) == nullptr) {
        std::u32string default_char(1, absent);
        return default_char;
    }
    return omml::CharValue(pr, name);
}

void Reader::Delimiter(const Element& d, std::vector<Node>& out, bool /*function_name*/)
{
    const Element* pr = d.Child("dPr");
    const std::u32string begin = DelimiterChar(pr, "begChr", U'(');
    const std::u32string end = DelimiterChar(pr, "endChr", U')');
    const std::u32string separator = DelimiterChar(pr, "sepChr", U'|');
    std::vector<const Element*> parts;
    for (const Element& child : d.children) {
        if (omml::IsMath(child, "e"))
            parts.push_back(&child);
    }
    const char32_t open = begin.empty() ? 0 : begin[0];
    const char32_t close = end.empty() ? 0 : end[0];
    // ⟨a|b⟩: a bra-ket.
    if (parts.size() == 2 && (open == 0x27E8 || open == 0x2329)
        && (close == 0x27E9 || close == 0x232A) && separator == U"|") {
        out.push_back(Tmpl(tmDIRAC, 3, {SlotOf(parts[0]), SlotOf(parts[1])}));
        return;
    }
    std::vector<Node> inside;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && !separator.empty())
            inside.push_back(SymbolChar(separator[0]));
        Items(parts[i], inside);
    }
    if (open == 0 && close == 0) {
        AppendGroup(std::move(inside), out);
    } else if (!Fenced(open, close, inside, out)) {
        // A pair no template has: the characters as they are, not stretched.
        if (open != 0)
            out.push_back(SymbolChar(open));
        AppendGroup(std::move(inside), out);
        if (close != 0)
            out.push_back(SymbolChar(close));
    }
}

void Reader::Accent(const Element& acc, std::vector<Node>& out, bool /*function_name*/)
{
    const std::u32string chr = omml::CharValue(acc.Child("accPr"), "chr");
    const char32_t mark = chr.empty() ? char32_t{0x0302} : chr[0];
    std::vector<Node> base = ItemsOf(acc.Child("e"));
    const AccentKind* kind = nullptr;
    for (const AccentKind& known : kAccents) {
        if (known.code == mark)
            kind = &known;
    }
    if (kind == nullptr) {
        // An accent LaTeX has no command for: the mark over the base.
        out.push_back(Tmpl(tmLIM, 0x20,
                           {Tmpl(mtef::tmxGROUP, 0, {Slot(std::move(base))}), Slot({}),
                            Slot({SymbolChar(mark)})}));
        return;
    }
    if (base.size() == 1 && AsChar(base[0]) != nullptr) {
        std::get<Char>(base[0].value).embellishments.push_back(kind->embellishment);
        out.push_back(std::move(base[0]));
    } else if (kind->selector != 0) {
        out.push_back(Tmpl(kind->selector, kind->variation, {Slot(std::move(base))}));
    } else {
        out.push_back(Tmpl(mtef::tmxACCENT, kind->embellishment, {Slot(std::move(base))}));
    }
}

// m:groupChr, with the label of the m:limLow or m:limUpp around it if any.
void Reader::GroupChar(const Element& group, const Element* label, bool label_below,
                       std::vector<Node>& out)
{
    const Element* pr = group.Child("groupChrPr");
    const std::u32string chr = omml::CharValue(pr, "chr");
    const char32_t mark =
        pr != nullptr && pr->Child("chr") != nullptr && !chr.empty() ? chr[0] : char32_t{0x23DF};
    const bool top = omml::Value(group, "groupChrPr", "pos") == "top";
    Grouped(mark, top, SlotOf(group.Child("e")), label, label_below, out);
}

bool IsBlank(const Node& main)
{
    const auto& items = std::get<Line>(main.value).items;
    return std::all_of(items.begin(), items.end(), [](const Node& node) {
        const Char* c = AsChar(node);
        return c != nullptr && (c->code == U' ' || c->code == 0x2003 || c->code == 0x2002);
    });
}

// 1 left, 2 right, 3 both; 0 for no arrow.
std::uint16_t ArrowDirection(char32_t mark)
{
    return mark == 0x2190 ? 1 : mark == 0x2192 ? 2 : mark == 0x2194 ? 3 : 0;
}

// A group character alone over or under main.
Node Marked(char32_t mark, bool top, Node main)
{
    if (const std::uint16_t direction = ArrowDirection(mark); direction != 0)
        return Tmpl(tmVEC, direction | (top ? 0 : 4), {std::move(main)});
    if (mark == 0x23DC && top)
        return Tmpl(tmARC, 0, {std::move(main)});
    // Any other character over or under, as a limit is.
    std::vector<Node> slots = {Tmpl(mtef::tmxGROUP, 0, {std::move(main)}), Slot({}), Slot({})};
    slots[top ? 2 : 1] = Slot({SymbolChar(mark)});
    return Tmpl(tmLIM, top ? 0x20 : 0x10, std::move(slots));
}

void Reader::Grouped(char32_t mark, bool top, Node main, const Element* label, bool label_below,
                     std::vector<Node>& out)
{
    Node text = label != nullptr ? SlotOf(label) : Slot({});
    const bool label_fits = label == nullptr || label_below != top;
    const bool brace = mark == 0x23DE || mark == 0x23DF || mark == U'{' || mark == U'}';
    if ((brace || mark == 0x23B4 || mark == 0x23B5) && label_fits) {
        out.push_back(
            Tmpl(brace ? tmHBRACE : tmHBRACK, top ? 1 : 0, {std::move(main), std::move(text)}));
        return;
    }
    const std::uint16_t direction = ArrowDirection(mark);
    if (direction != 0 && label != nullptr && IsBlank(main)) {
        // An arrow with a label and nothing else, as chemistry writes it.
        std::vector<Node> slots = {Slot({}), Slot({}), SymbolChar(mark)};
        slots[label_below ? 1 : 0] = std::move(text);
        out.push_back(Tmpl(tmARROW, static_cast<std::uint16_t>(direction << 4), std::move(slots)));
        return;
    }
    Node marked = Marked(mark, top, std::move(main));
    if (label == nullptr) {
        out.push_back(std::move(marked));
        return;
    }
    std::vector<Node> slots = {Slot({std::move(marked)}), Slot({}), Slot({})};
    slots[label_below ? 1 : 2] = std::move(text);
    out.push_back(Tmpl(tmLIM, label_below ? 0x10 : 0x20, std::move(slots)));
}

void Reader::Limit(const Element& lim, std::vector<Node>& out, bool function_name)
{
    const bool below = lim.local == "limLow";
    const Element* base = lim.Child("e");
    // A brace written as a limit that is the brace's character alone.
    if (const char32_t mark = BraceMark(lim); mark != 0) {
        Grouped(mark, !below, SlotOf(base), nullptr, false, out);
        return;
    }
    // A brace with its label: Word builds it as a limit around a group character.
    if (base != nullptr) {
        const Element* only = nullptr;
        std::size_t count = 0;
        for (const Element& child : base->children) {
            if (child.math && !child.local.ends_with("Pr")) {
                only = &child;
                ++count;
            }
        }
        if (count == 1 && only->local == "groupChr") {
            GroupChar(*only, lim.Child("lim"), below, out);
            return;
        }
        if (count == 1 && (only->local == "limLow" || only->local == "limUpp")) {
            if (const char32_t mark = BraceMark(*only); mark != 0) {
                Grouped(mark, only->local == "limUpp", SlotOf(only->Child("e")), lim.Child("lim"),
                        below, out);
                return;
            }
        }
    }
    std::vector<Node> slots = {Slot(ItemsOf(base, function_name)), Slot({}), Slot({})};
    slots[below ? 1 : 2] = SlotOf(lim.Child("lim"));
    out.push_back(Tmpl(tmLIM, below ? 0x10 : 0x20, std::move(slots)));
}

void Reader::BorderBox(const Element& box, std::vector<Node>& out, bool /*function_name*/)
{
    const Element* pr = box.Child("borderBoxPr");
    std::uint16_t sides = 0; // left, right, top, bottom
    if (!omml::OnOff(pr, "hideLeft"))
        sides |= 1;
    if (!omml::OnOff(pr, "hideRight"))
        sides |= 2;
    if (!omml::OnOff(pr, "hideTop"))
        sides |= 4;
    if (!omml::OnOff(pr, "hideBot"))
        sides |= 8;
    std::uint16_t strikes = 0; // horizontal, up, down
    if (omml::OnOff(pr, "strikeH"))
        strikes |= 1;
    if (omml::OnOff(pr, "strikeBLTR") || omml::OnOff(pr, "strikeV"))
        strikes |= 2;
    if (omml::OnOff(pr, "strikeTLBR"))
        strikes |= 4;
    Node main = SlotOf(box.Child("e"));
    if (strikes != 0)
        main = Slot({Tmpl(tmSTRIKE, strikes, {std::move(main)})});
    if (sides == 0) {
        AppendGroup(std::move(std::get<Line>(main.value).items), out);
    } else {
        out.push_back(Tmpl(tmBOX, static_cast<std::uint16_t>(sides << 1), {std::move(main)}));
    }
}

void Reader::Phantom(const Element& phant, std::vector<Node>& out, bool /*function_name*/)
{
    const Element* pr = phant.Child("phantPr");
    const bool shown = omml::OnOff(pr, "show", true);
    const bool no_width = omml::OnOff(pr, "zeroWid");
    const bool no_height = omml::OnOff(pr, "zeroAsc") && omml::OnOff(pr, "zeroDesc");
    Node main = SlotOf(phant.Child("e"));
    if (shown) {
        if (no_height) {
            out.push_back(Tmpl(mtef::tmxPHANTOM, 3, {std::move(main)}));
        } else {
            AppendGroup(std::move(std::get<Line>(main.value).items), out);
        }
        return;
    }
    const std::uint16_t kind = no_width ? 2 : no_height ? 1 : 0;
    out.push_back(Tmpl(mtef::tmxPHANTOM, kind, {std::move(main)}));
}

void Reader::Function(const Element& func, std::vector<Node>& out, bool /*function_name*/)
{
    Items(func.Child("fName"), out, true);
    std::vector<Node> argument = ItemsOf(func.Child("e"));
    for (Node& node : argument)
        out.push_back(std::move(node));
}

void Reader::MatrixOf(const Element& m, std::vector<Node>& out, bool /*function_name*/)
{
    mtef::Matrix matrix;
    std::vector<std::vector<Line>> rows;
    std::size_t cols = 1;
    for (const Element& row : m.children) {
        if (!omml::IsMath(row, "mr"))
            continue;
        rows.emplace_back();
        for (const Element& cell : row.children) {
            if (omml::IsMath(cell, "e"))
                rows.back().push_back(Line{ItemsOf(&cell)});
        }
        cols = std::max(cols, rows.back().size());
    }
    // The tree counts columns in a byte: what lies beyond is left out.
    cols = std::min<std::size_t>(cols, 255);
    const std::string justification = [&] {
        const Element* pr = m.Child("mPr");
        const Element* mcs = pr != nullptr ? pr->Child("mcs") : nullptr;
        const Element* mc = mcs != nullptr ? mcs->Child("mc") : nullptr;
        return mc != nullptr ? omml::Value(*mc, "mcPr", "mcJc") : std::string();
    }();
    matrix.h_just = justification == "left" ? 1 : justification == "right" ? 3 : 0;
    matrix.cols = static_cast<std::uint8_t>(cols);
    matrix.rows = static_cast<std::uint8_t>(std::min<std::size_t>(rows.size(), 255));
    for (std::vector<Line>& row : rows) {
        row.resize(cols);
        for (Line& cell : row)
            matrix.cells.push_back(std::move(cell));
    }
    out.push_back(Node{std::move(matrix)});
}

void Reader::EquationArray(const Element& eq_arr, std::vector<Node>& out, bool /*function_name*/)
{
    mtef::Pile pile;
    bool aligned = false;
    for (const Element& row : eq_arr.children) {
        if (!omml::IsMath(row, "e"))
            continue;
        Line line{ItemsOf(&row)};
        aligned = omml::DropAlignmentMarks(line.items) || aligned;
        omml::EquationNumber(line.items);
        pile.lines.push_back(std::move(line));
    }
    // One numbered equation is Word's usual array: no array needed.
    if (pile.lines.size() == 1) {
        for (Node& node : pile.lines.front().items)
            out.push_back(std::move(node));
        return;
    }
    // Word aligns at its "&" marks, mostly put before the relation: the
    // pile's relational alignment; centred without them.
    pile.halign = aligned ? 4 : 2;
    out.push_back(Node{std::move(pile)});
}

} // namespace

namespace {

// The element read into the equation tree; false with error set when it
// cannot be.
bool ReadOfficeMath(std::string_view omml, mtef::Equation& equation, std::string& error)
{
    Element root;
    if (!omml::Parse(omml, root, error))
        return false;
    if (!omml::IsMath(root, "oMath") && !omml::IsMath(root, "oMathPara")) {
        error = "no Office Math: the XML's root is <" + root.local.substr(0, 100) + ">";
        return false;
    }
    Reader reader;
    return reader.Read(root, equation, error);
}

} // namespace

OfficeMathTranslation OfficeMathToLatex(std::string_view omml)
{
    OfficeMathTranslation result;
    mtef::Equation equation;
    if (ReadOfficeMath(omml, equation, result.error))
        result.latex = mtef::WriteLatex(equation);
    return result;
}

OfficeMathTranslation OfficeMathToMathml(std::string_view omml, bool display)
{
    OfficeMathTranslation result;
    mtef::Equation equation;
    if (ReadOfficeMath(omml, equation, result.error))
        result.mathml = mtef::WriteMathml(equation, display);
    return result;
}

} // namespace tamblix::documents
