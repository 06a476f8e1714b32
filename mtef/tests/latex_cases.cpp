/*
 * Builds a list of small equation trees, each paired with the exact LaTeX text it should translate
 * to, down to the spaces. Short builder functions turn literals into characters, lines, templates
 * and whole equations, so a case reads close to what it shows. Functions in the unnamed namespace
 * each append one topic's cases to a vector passed by reference, and the last function runs them
 * in a fixed order and returns that vector. No translation or comparison happens here; the
 * expected strings are plain data beside the trees. The builders hold no state, so cases don't
 * depend on each other.
 */
#include "latex_cases.h"

#include <map>
#include <utility>

namespace tamblix::mtef::test {

// Embellishments are stored in the order given, and the order matters: {17, 5} on x expects "\bar
// x'", a prime after the barred letter, while {5, 17} expects "\bar {x'}", a bar over the primed
// one.
Node Ch(char32_t code, std::uint16_t typeface, std::vector<std::uint8_t> embellishments)
{
    return Node{Char{typeface, code, std::move(embellishments)}};
}

// Gives each character the style it would have in typed math: ASCII letters get the default
// typeface of Ch, ASCII digits fnNumber, and the rest fnSymbol. That last group includes spaces,
// brackets and non-ASCII letters, so U"α" becomes a symbol character, not an fnLcGreek one; build
// the node by hand where the Greek style matters. Empty text gives a line with no items.
Line Math(std::u32string_view text)
{
    Line line;
    for (const char32_t c : text) {
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))
            line.items.push_back(Ch(c));
        else if (c >= U'0' && c <= U'9')
            line.items.push_back(Ch(c, fnNumber));
        else
            line.items.push_back(Ch(c == U'-' ? 0x2212 : c, fnSymbol));
    }
    return line;
}

// Puts the text into one typeface with no mapping: spaces, hyphens and digits keep their codes,
// unlike in Math. The text cases rely on this, since U"if " must keep its last space.
Line Styled(std::u32string_view text, std::uint16_t typeface)
{
    Line line;
    for (const char32_t c : text)
        line.items.push_back(Ch(c, typeface));
    return line;
}

// A slot is a whole line wrapped as one node, so a template sees one entry per slot however many
// characters the slot holds.
Node Slot(Line line)
{
    return Node{std::move(line)};
}

// Goes through Math, so its style rules hold inside slots too. Slot(U"") builds the same node as
// Slot(Line{}), which lets Operator take an empty string for a missing limit.
Node Slot(std::u32string_view math)
{
    return Slot(Math(math));
}

// Slots are told apart by position, so an unused one before a used one has to be filled with an
// empty line. Sign characters, where a case supplies them, follow the slots as bare Ch nodes. The
// field after the variation is 0 in each template built here.
Node Tmpl(std::uint8_t selector, std::uint16_t variation, std::vector<Node> slots)
{
    return Node{Template{selector, variation, 0, std::move(slots)}};
}

// Puts the nodes side by side in one line. Use it when a line mixes characters with templates,
// which Math can't express.
Line Row(std::vector<Node> items)
{
    return Line{std::move(items)};
}

// The whole line becomes the equation's single top-level object. Cases that need a different
// top-level object, as the piles do, build their Equation by hand.
Equation Eq(Line line)
{
    Equation equation;
    equation.version = 5;
    equation.objects.push_back(Node{std::move(line)});
    return equation;
}

// Wraps the node in a line of one item first, so a lone template still sits inside a line, as it
// would among other characters.
Equation Eq(Node node)
{
    return Eq(Row({std::move(node)}));
}

namespace {

// Line items joined: a variable, then more.
Line Then(Line line, const Node& node)
{
    // The line arrives by value, so the caller's own line keeps its items. Calls can be nested to
    // stack scripts: Then(Then(Math(U"(a)"), Sup(U"2")), Sup(U"3")) ends with two script nodes in
    // a row.
    line.items.push_back(node);
    return line;
}

// Supplies the contents but no bracket characters, so the brackets in the expected text must
// follow from selector and variation alone. For selectors 0 to 8, variation 1 asks for the left
// sign, 2 for the right and 3 for both.
Node Fence(std::uint8_t selector, std::uint16_t variation, std::u32string_view main = U"a")
{
    return Tmpl(selector, variation, {Slot(main)});
}

// A script node doesn't hold its base: the base is whatever stands before it in the line. The
// lower script is slot 0, and slot 1 stays as an empty placeholder.
Node Sub(std::u32string_view sub)
{
    return Tmpl(27, 0, {Slot(sub), Slot(Line{})});
}

// Mirrors Sub with the text in slot 1. The empty slot 0 must stay in front, or the script would be
// in the lower position.
Node Sup(std::u32string_view sup)
{
    return Tmpl(28, 0, {Slot(Line{}), Slot(sup)});
}

// The slot order is main, lower, upper, then the sign, although the LaTeX text puts the sign first
// and the main part last. The lower limit comes before the upper one in both.
Node Operator(std::uint8_t selector, std::uint16_t variation, std::u32string_view main,
              std::u32string_view lower, std::u32string_view upper, char32_t sign)
{
    return Tmpl(selector, variation, {Slot(main), Slot(lower), Slot(upper), Ch(sign, fnSymbol)});
}

void Fences(std::vector<LatexCase>& cases)
{
    // Takes a bare node and wraps it through Eq, so each case in this group is a line holding one
    // template. The other groups' helpers differ in whether they take a node, a line or a finished
    // equation.
    auto add = [&](std::string name, Node node, std::string latex) {
        cases.push_back({"fences", std::move(name), Eq(std::move(node)), std::move(latex)});
    };
    // This one carries its bracket characters as nodes too. A body of several items is braced, "{a
    // + b}", while the single letter in the next cases stands bare.
    add("parentheses", Tmpl(1, 3, {Slot(U"a+b"), Ch('(', fnExpand), Ch(')', fnExpand)}),
        "\\left( {a + b} \\right)");
    // A command name ends with a space, as in "\rangle ", so that a letter following it can't be
    // read as part of the name. Signs such as "\}" or ")" need none.
    add("angle brackets", Fence(0, 3), "\\left\\langle a \\right\\rangle ");
    add("braces", Fence(2, 3), "\\left\\{ a \\right\\}");
    add("square brackets", Fence(3, 3), "\\left[ a \\right]");
    add("bars", Fence(4, 3), "\\left| a \\right|");
    add("double bars", Fence(5, 3), "\\left\\| a \\right\\|");
    add("floor", Fence(6, 3), "\\left\\lfloor a \\right\\rfloor ");
    add("ceiling", Fence(7, 3), "\\left\\lceil a \\right\\rceil ");
    add("white brackets", Fence(8, 3),
        "\\left[\\kern-0.15em\\left[ a \\right]\\kern-0.15em\\right]");
    add("left parenthesis only", Fence(1, 1), "\\left( a \\right.");
    add("right parenthesis only", Fence(1, 2), "\\left. a \\right)");
    // With one brace the expected name is "\lbrace", with both it is "\{". They print the same
    // sign, but the text has to match exactly. The missing side is "\right." because TeX requires
    // each \left to have its \right.
    add("left brace only", Fence(2, 1), "\\left\\lbrace a \\right.");
    add("right brace only", Fence(2, 2), "\\left. a \\right\\rbrace ");
    add("left angle only", Fence(0, 1), "\\left\\langle a \\right.");
    add("right bar only", Fence(4, 2), "\\left. a \\right|");
    // A white bracket is two overlapped \left brackets, so the open side needs two "\right." to
    // keep the pairs balanced.
    add("left white bracket only", Fence(8, 1), "\\left[\\kern-0.15em\\left[ a \\right.\\right.");
    add("right white bracket only", Fence(8, 2), "\\left.\\left. a \\right]\\kern-0.15em\\right]");
    // For selector 9 the low hex digit picks the left sign and the high digit the right one: 0 is
    // "(", 1 is ")", 2 is "[" and 3 is "]". Here 0x12 has 2 on the left and 1 on the right, giving
    // "[a,b)"; 0x23 below gives "]a,b[".
    add("interval [a,b)", Fence(9, 0x12, U"a,b"), "\\left[ {a,b} \\right)");
    add("interval (a,b]", Fence(9, 0x30, U"a,b"), "\\left( {a,b} \\right]");
    add("interval ]a,b[", Fence(9, 0x23, U"a,b"), "\\left] {a,b} \\right[");
    add("interval )a,b(", Fence(9, 0x01, U"a,b"), "\\left) {a,b} \\right(");
    // Both slots are present even when one half is shown: variation 1 uses slot 0, variation 2
    // uses slot 1, and 3 uses both.
    add("bra", Tmpl(30, 1, {Slot(U"a"), Slot(Line{}), Ch(0x2329, fnExpand), Ch(0xEC07, fnExpand)}),
        "\\left\\langle a \\right|");
    add("ket", Tmpl(30, 2, {Slot(Line{}), Slot(U"b"), Ch(0xEC07, fnExpand), Ch(0x232A, fnExpand)}),
        "\\left| b \\right\\rangle ");
    // The middle bar is a \left and \right pair around a \vphantom of both halves: an invisible
    // box as tall as "a b", so the bar grows with the contents.
    add("bra-ket", Tmpl(30, 3, {Slot(U"a"), Slot(U"b")}),
        "\\left\\langle {a} \\mathrel{\\left | {\\vphantom {a b}} \\right. "
        "\\kern-\\nulldelimiterspace} {b} \\right\\rangle ");
    add("one Greek letter", Fence(1, 3, U"α"), "\\left( \\alpha \\right)");
    // An empty slot is written as "{ }", not dropped.
    add("empty parentheses", Tmpl(1, 3, {Slot(Line{})}), "\\left( { } \\right)");
    // A nested fence is one item but is braced all the same, unlike a single letter.
    add("nested", Tmpl(3, 3, {Slot(Row({Fence(1, 3, U"x")}))}),
        "\\left[ {\\left( x \\right)} \\right]");
}

void Roots(std::vector<LatexCase>& cases)
{
    auto add = [&](std::string name, Equation eq, std::string latex) {
        cases.push_back({"roots", std::move(name), std::move(eq), std::move(latex)});
    };
    // b^2 - 4ac
    Line discriminant =
        Row({Ch('b'), Sup(U"2"), Ch(0x2212, fnSymbol), Ch('4', fnNumber), Ch('a'), Ch('c')});
    // Slot 0 is the part under the root and slot 1 the index, the reverse of the order in
    // "\sqrt[3]{x}". With variation 0 the index slot is present but empty. The inner "{b^2}" is
    // the script's own group, inside the braces of the whole body.
    add("square root", Eq(Tmpl(10, 0, {Slot(discriminant), Slot(Line{})})),
        "\\sqrt {{b^2} - 4ac} ");
    // A single letter or single command needs no braces after \sqrt, but with an index, as in
    // "\sqrt[3]{x}", the braces are there even for one letter.
    add("square root of one letter", Eq(Tmpl(10, 0, {Slot(U"x"), Slot(Line{})})), "\\sqrt x ");
    add("square root of a Greek letter",
        Eq(Tmpl(10, 0, {Slot(Row({Ch(0x3C0, fnLcGreek)})), Slot(Line{})})), "\\sqrt \\pi ");
    add("nth root", Eq(Tmpl(10, 1, {Slot(U"x"), Slot(U"3")})), "\\sqrt[3]{x} ");
    add("nth root, long index", Eq(Tmpl(10, 1, {Slot(U"x+1"), Slot(U"n+1")})),
        "\\sqrt[n + 1]{x + 1} ");
    // LaTeX ends an optional argument at the first "]" outside braces, so the index gets its own
    // group. Without it the fence's "\right]" would close the index early.
    add("index with a bracket", Eq(Tmpl(10, 1, {Slot(U"x"), Slot(Row({Fence(3, 3, U"n")}))})),
        "\\sqrt[{\\left[ n \\right]}]{x} ");
    // The empty group gives \sqrt something to take; with nothing there it would take whatever
    // came next.
    add("empty square root", Eq(Tmpl(10, 0, {Slot(Line{}), Slot(Line{})})), "\\sqrt { } ");
}

void Fractions(std::vector<LatexCase>& cases)
{
    auto add = [&](std::string name, Equation eq, std::string latex) {
        cases.push_back({"fractions", std::move(name), std::move(eq), std::move(latex)});
    };
    add("fraction", Eq(Tmpl(11, 0, {Slot(U"a"), Slot(U"b")})), "\\frac{a}{b}");
    // Each argument of \frac has its own braces, and contents of several items get a second pair,
    // so "dy" becomes "{{dy}}". One letter, digit or Greek command, as in "\frac{\pi }{2}", gets
    // the single pair.
    add("fraction of longer parts", Eq(Tmpl(11, 0, {Slot(U"dy"), Slot(U"dx")})),
        "\\frac{{dy}}{{dx}}");
    add("fraction of a Greek letter",
        Eq(Tmpl(11, 0, {Slot(Row({Ch(0x3C0, fnLcGreek)})), Slot(U"2")})), "\\frac{\\pi }{2}");
    // x_{1,2} = (-b ± sqrt(b^2 - 4ac)) / 2a
    Line discriminant =
        Row({Ch('b'), Sup(U"2"), Ch(0x2212, fnSymbol), Ch('4', fnNumber), Ch('a'), Ch('c')});
    // The leading minus keeps the spaces of an operator, so the numerator begins "{ - b". The root
    // inside it nests a script in a root in a fraction, which checks that braces add up through
    // three levels.
    Line numerator = Row({Ch(0x2212, fnSymbol), Ch('b'), Ch(0xB1, fnSymbol),
                          Tmpl(10, 0, {Slot(discriminant), Slot(Line{})})});
    Line quadratic =
        Row({Ch('x'), Sub(U"1,2"), Ch('=', fnSymbol), Tmpl(11, 0, {Slot(numerator), Slot(U"2a")})});
    add("quadratic formula", Eq(quadratic),
        "{x_{1,2}} = \\frac{{ - b \\pm \\sqrt {{b^2} - 4ac} }}{{2a}}");
    // The variation picks the form of the fraction for the same two slots: 1 is the small one, 2 a
    // slash, 3 a small slash and 6 a slash on the baseline.
    add("small", Eq(Tmpl(11, 1, {Slot(U"1"), Slot(U"2")})), "\\tfrac{1}{2}");
    // The slash is a \left delimiter closed by an invisible \right, and \vphantom gives it the
    // height of both parts. The negative kern takes back the space TeX puts at the empty
    // delimiter.
    add("slash", Eq(Tmpl(11, 2, {Slot(U"a"), Slot(U"b")})),
        "{{a} \\mathord{\\left/ {\\vphantom {a b}} \\right. \\kern-\\nulldelimiterspace} {b}}");
    add("small slash", Eq(Tmpl(11, 3, {Slot(U"a"), Slot(U"b")})),
        "{\\raise0.7ex\\hbox{$a$} \\!\\mathord{\\left/ {\\vphantom {a b}} \\right. "
        "\\kern-\\nulldelimiterspace}\\!\\lower0.7ex\\hbox{$b$}}");
    add("baseline slash", Eq(Tmpl(11, 6, {Slot(U"a"), Slot(U"b")})), "{{a}/{b}}");
    add("empty fraction", Eq(Tmpl(11, 0, {Slot(Line{}), Slot(Line{})})), "\\frac{{ }}{{ }}");
}

void Bars(std::vector<LatexCase>& cases)
{
    auto add = [&](std::string name, Node node, std::string latex) {
        cases.push_back(
            {"bars and arrows", std::move(name), Eq(std::move(node)), std::move(latex)});
    };
    // For selectors 12 and 13 variation 1 doubles the line by nesting the command. Contents are
    // grouped once, inside the inner command, so one letter gives "\overline{\overline x}".
    add("underbar", Tmpl(12, 0, {Slot(U"ab")}), "\\underline {ab} ");
    add("double underbar", Tmpl(12, 1, {Slot(U"ab")}), "\\underline{\\underline {ab}} ");
    add("overbar", Tmpl(13, 0, {Slot(U"ab")}), "\\overline {ab} ");
    add("double overbar", Tmpl(13, 1, {Slot(U"ab")}), "\\overline{\\overline {ab}} ");
    // For selector 14 slot 0 is the text over the arrow and slot 1 the text under it, and bits
    // 0x04 and 0x08 say which are in use. The low two bits choose the kind: 0 a single arrow, 1 a
    // double arrow, 2 harpoons. For single arrows 0x10 is left and 0x20 right, so 0x34 is both
    // directions with text over.
    add("right arrow, text over", Tmpl(14, 0x24, {Slot(U"b"), Slot(Line{}), Ch(0x2192, fnExpand)}),
        " \\xrightarrow{{b}} ");
    add("right arrow, over and under",
        Tmpl(14, 0x2C, {Slot(U"b"), Slot(U"c"), Ch(0x2192, fnExpand)}),
        " \\xrightarrow[{c}]{{b}} ");
    // The text over the arrow is the required argument of \xleftarrow and the text under it the
    // optional one, so "{{ }}" has to stand there even with nothing over the arrow.
    add("left arrow, text under", Tmpl(14, 0x18, {Slot(Line{}), Slot(U"b"), Ch(0x2190, fnExpand)}),
        " \\xleftarrow[{b}]{{ }} ");
    add("left and right arrow", Tmpl(14, 0x34, {Slot(U"b"), Slot(Line{}), Ch(0x2194, fnExpand)}),
        " \\overset{b}{\\longleftrightarrow} ");
    add("double arrow",
        Tmpl(14, 0x0D, {Slot(U"b"), Slot(U"c"), Ch(0x2192, fnExpand), Ch(0x2190, fnExpand)}),
        " \\overset{b}{\\underset{c}{\\rightleftarrows}} ");
    // The expected text has no trace of the size difference: it uses the same \rightleftarrows as
    // the equal pair.
    add("double arrow, large over small",
        Tmpl(14, 0x15, {Slot(U"b"), Slot(Line{}), Ch(0x2192, fnExpand), Ch(0x2190, fnExpand)}),
        " \\overset{b}{\\rightleftarrows} ");
    add("harpoons",
        Tmpl(14, 0x06, {Slot(U"b"), Slot(Line{}), Ch(0x21C0, fnExpand), Ch(0x21BD, fnExpand)}),
        " \\overset{b}{\\rightleftharpoons} ");
    // Selector 31 reads its variation as bits: 0x01 left, 0x02 right, 0x04 under instead of over,
    // 0x08 harpoon instead of arrow. So 7 is both directions under, and 0x0E is a right harpoon
    // under.
    add("vector right", Tmpl(31, 2, {Slot(U"AB")}), "\\overrightarrow {AB} ");
    add("vector left", Tmpl(31, 1, {Slot(U"AB")}), "\\overleftarrow {AB} ");
    add("vector both", Tmpl(31, 3, {Slot(U"AB")}), "\\overleftrightarrow {AB} ");
    add("vector under right", Tmpl(31, 6, {Slot(U"AB")}), "\\underrightarrow {AB} ");
    add("vector under left", Tmpl(31, 5, {Slot(U"AB")}), "\\underleftarrow {AB} ");
    add("vector under both", Tmpl(31, 7, {Slot(U"AB")}), "\\underleftrightarrow {AB} ");
    add("harpoon right", Tmpl(31, 0x0A, {Slot(U"AB")}), "\\overset{\\rightharpoonup}{AB} ");
    add("harpoon left", Tmpl(31, 0x09, {Slot(U"AB")}), "\\overset{\\leftharpoonup}{AB} ");
    add("harpoon under", Tmpl(31, 0x0E, {Slot(U"AB")}), "\\underset{\\rightharpoondown}{AB} ");
    add("tilde", Tmpl(32, 0, {Slot(U"ab")}), "\\widetilde {ab} ");
    // One letter follows the command without braces. The cases after this one check the same for
    // bars and vectors.
    add("tilde over one letter", Tmpl(32, 0, {Slot(U"x")}), "\\widetilde x ");
    add("overbar on one letter", Tmpl(13, 0, {Slot(U"x")}), "\\overline x ");
    add("double overbar on one letter", Tmpl(13, 1, {Slot(U"x")}), "\\overline{\\overline x} ");
    add("vector over one letter", Tmpl(31, 2, {Slot(U"a")}), "\\overrightarrow a ");
    add("hat", Tmpl(33, 0, {Slot(U"ab")}), "\\widehat {ab} ");
    add("arc", Tmpl(34, 0, {Slot(U"AB")}), "\\overset{\\frown}{AB} ");
    add("joint status", Tmpl(35, 0, {Slot(U"xy")}), "\\left. {\\overline {xy}} \\right| ");
    // For selectors 24 and 25 variation 1 puts the sign and its label above and 0 puts them below.
    // The label of a brace is an ordinary script on it, so "n" stands bare and "n+1" is braced.
    add("overbrace", Tmpl(24, 1, {Slot(U"a+b"), Slot(U"n"), Ch(0xFE37, fnExpand)}),
        "\\overbrace {a + b}^n ");
    add("underbrace", Tmpl(24, 0, {Slot(U"a+b"), Slot(U"n+1"), Ch(0xFE38, fnExpand)}),
        "\\underbrace {a + b}_{n + 1} ");
    add("bracket over", Tmpl(25, 1, {Slot(U"a+b"), Slot(U"n"), Ch(0xEC0D, fnExpand)}),
        "\\overset{n}{\\overline {a + b}} ");
    add("bracket under", Tmpl(25, 0, {Slot(U"a+b"), Slot(U"n"), Ch(0xEC0C, fnExpand)}),
        "\\underset{n}{\\underline {a + b}} ");
    // The opening sign is a ")" used as a left delimiter with an empty right side. With variation
    // 1 the quotient in slot 1 goes above as a limit, which needs the \mathop wrapper because TeX
    // accepts \limits only after an operator.
    add("long division", Tmpl(26, 0, {Slot(U"144"), Slot(Line{})}),
        "\\left){\\overline {144}}\\right. ");
    add("long division with quotient", Tmpl(26, 1, {Slot(U"144"), Slot(U"12")}),
        "\\mathop{\\left){\\overline {144}}\\right.}\\limits^{12} ");
    // The bits are 1 horizontal, 2 up and 4 down, so 6 draws both diagonals. \rlap takes no width,
    // so each stroke overprints what follows it and the letter comes last.
    add("strike horizontal", Tmpl(36, 1, {Slot(U"x")}), "{\\rlap{$-$}{x}} ");
    add("strike up", Tmpl(36, 2, {Slot(U"x")}), "{\\rlap{$/$}{x}} ");
    add("strike down", Tmpl(36, 4, {Slot(U"x")}), "{\\rlap{$\\backslash$}{x}} ");
    add("strike both", Tmpl(36, 6, {Slot(U"x")}), "{\\rlap{$/$}\\rlap{$\\backslash$}{x}} ");
    // Bit 0x08 alone gives a line above and 0x10 alone a line below; 0x1E sets both along with
    // 0x02 and 0x04 and gives a full box. Bit 0x01, the rounding, leaves the text unchanged.
    add("box", Tmpl(37, 0x1E, {Slot(U"x")}), "\\boxed{x} ");
    add("round box", Tmpl(37, 0x1F, {Slot(U"x")}), "\\boxed{x} ");
    add("box top only", Tmpl(37, 0x08, {Slot(U"x")}), "\\overline {x} ");
    add("box bottom only", Tmpl(37, 0x10, {Slot(U"x")}), "\\underline {x} ");
}

void Integrals(std::vector<LatexCase>& cases)
{
    auto add = [&](std::string name, Node node, std::string latex) {
        cases.push_back({"integrals", std::move(name), Eq(std::move(node)), std::move(latex)});
    };
    // The variation is a set of fields: the low two bits count the integral signs, 0x04 makes a
    // contour, 0x10 and 0x20 announce the lower and upper limit, and 0x40 sets them above and
    // below. So 0x31 is one sign with both limits as scripts, and 0x71 the same with \limits.
    add("limits as scripts", Operator(15, 0x31, U"f(x)dx", U"a", U"b", 0x222B),
        "\\int_a^b {f(x)dx} ");
    add("no limits", Operator(15, 0x01, U"x", U"", U"", 0x222B), "\\int {x} ");
    add("limits above and below", Operator(15, 0x71, U"x", U"0", U"1", 0x222B),
        "\\int\\limits_0^1 {x} ");
    add("lower limit only", Operator(15, 0x11, U"x", U"D", U"", 0x222B), "\\int_D {x} ");
    // The sign character is still the single integral 0x222B; the count comes from the variation,
    // 0x52 being 2 signs, a lower limit and 0x40.
    add("double", Operator(15, 0x52, U"f", U"D", U"", 0x222B), "\\iint\\limits_D {f} ");
    add("triple", Operator(15, 0x13, U"f", U"V", U"", 0x222B), "\\iiint_V {f} ");
    add("contour", Operator(15, 0x15, U"f", U"C", U"", 0x222E), "\\oint_C {f} ");
    // The clockwise bit 0x08 is lost in the text: the result is the same \oint as for the plain
    // contour.
    add("clockwise contour", Operator(15, 0x09, U"f", U"", U"", 0x222E), "\\oint {f} ");
    // The sign is drawn from overlapped integrals and a circle, and \mathop makes that drawing an
    // operator so that a limit can be attached. The volume case does the same with three
    // integrals.
    add("surface", Operator(15, 0x56, U"f", U"S", U"", 0x222E),
        "\\mathop{{\\int\\!\\!\\!\\!\\!\\int}\\mkern-21mu \\bigcirc}\\limits_S {f} ");
    add("volume", Operator(15, 0x17, U"f", U"V", U"", 0x222E),
        "\\mathop{{\\int\\!\\!\\!\\!\\!\\int\\!\\!\\!\\!\\!\\int}\\mkern-31.2mu \\bigodot}_V {f} ");
    add("long limits", Operator(15, 0x31, U"x", U"-a", U"a+1", 0x222B),
        "\\int_{ - a}^{a + 1} {x} ");
    // The variation has no contour bit here, so the sign 0x222E is what tells \oint from \int.
    add("integral-style operator", Operator(21, 0x31, U"x", U"a", U"b", 0x222E), "\\oint_a^b {x} ");
}

void BigOperators(std::vector<LatexCase>& cases)
{
    auto add = [&](std::string name, Node node, std::string latex) {
        cases.push_back({"big operators", std::move(name), Eq(std::move(node)), std::move(latex)});
    };
    // Built by hand because the main slot holds a subscripted letter, while Operator takes plain
    // text for each slot.
    Node sum =
        Tmpl(16, 0x70,
             {Slot(Row({Ch('a'), Sub(U"i")})), Slot(U"i=1"), Slot(U"n"), Ch(0x2211, fnSymbol)});
    add("sum", std::move(sum), "\\sum\\limits_{i = 1}^n {{a_i}} ");
    // Without 0x40 the limits are scripts, and \nolimits has to say so because a display sum would
    // otherwise put them above and below. With 0x40 but no limit, as in the next case, neither
    // word appears.
    add("sum, limits as scripts", Operator(16, 0x30, U"a", U"i", U"n", 0x2211),
        "\\sum\\nolimits_i^n {a} ");
    add("sum without limits", Operator(16, 0x40, U"a", U"", U"", 0x2211), "\\sum {a} ");
    add("product", Operator(17, 0x50, U"a", U"i", U"", 0x220F), "\\prod\\limits_i {a} ");
    add("coproduct", Operator(18, 0x70, U"a", U"i", U"n", 0x2210), "\\coprod\\limits_i^n {a} ");
    add("union", Operator(19, 0x70, U"A", U"i", U"n", 0x22C3), "\\bigcup\\limits_i^n {A} ");
    add("intersection", Operator(20, 0x70, U"A", U"i", U"n", 0x22C2), "\\bigcap\\limits_i^n {A} ");
    // Selector 22 doesn't name an operator, so it has to be found from the sign: 0x2A01 gives
    // \bigoplus. The cases below use other signs with the same selector.
    add("sum-style operator", Operator(22, 0x70, U"A", U"i", U"n", 0x2A01),
        "\\bigoplus\\limits_i^n {A} ");
    // Equation Editor 3.0 draws its big operators as the Greek capitals in
    // the operator's size.
    add("Greek Sigma as the operator",
        Tmpl(22, 0x70, {Slot(U"a"), Slot(U"i"), Slot(U"n"), Slot(Row({Ch(0x3A3, fnUcGreek)}))}),
        "\\sum\\limits_i^n {a} ");
    add("Greek Pi as the operator", Operator(22, 0x50, U"a", U"i", U"", 0x3A0),
        "\\prod\\limits_i {a} ");
    // The Sigma counts as a sum when it is alone. With a "k" beside it the whole line is the
    // operator, so it stays a letter and \mathop wraps both.
    add("Greek Sigma with more in its line",
        Tmpl(22, 0x40,
             {Slot(U"a"), Slot(Line{}), Slot(Line{}), Slot(Row({Ch(0x3A3, fnUcGreek), Ch('k')}))}),
        "\\mathop{\\Sigma k} {a} ");
    // A sign with no operator command of its own is wrapped in \mathop, without which \limits
    // would be an error in TeX.
    add("sum-style operator, other sign", Operator(22, 0x50, U"A", U"i", U"", 0x2605),
        "\\mathop{\\bigstar }\\limits_i {A} ");
    // For selector 23 slot 0 is the operator's name, slot 1 the lower limit and slot 2 the upper,
    // with 0x10 and 0x20 saying which are set. The arrow in U"x→0" becomes an fnSymbol character
    // through Math and comes out as "\to".
    add("limit", Tmpl(23, 0x10, {Slot(Styled(U"lim", fnFunction)), Slot(U"x→0"), Slot(Line{})}),
        "\\mathop {\\lim }\\limits_{x \\to 0} ");
    add("limit, both", Tmpl(23, 0x30, {Slot(Styled(U"lim", fnFunction)), Slot(U"n"), Slot(U"m")}),
        "\\mathop {\\lim }\\limits_n^m ");
    add("limit, upper",
        Tmpl(23, 0x20, {Slot(Styled(U"max", fnFunction)), Slot(Line{}), Slot(U"n")}),
        "\\mathop {\\max }\\limits^n ");
}

void Scripts(std::vector<LatexCase>& cases)
{
    // Takes a line, since a script needs its base beside it in the same line.
    auto add = [&](std::string name, Line line, std::string latex) {
        cases.push_back({"scripts", std::move(name), Eq(std::move(line)), std::move(latex)});
    };
    add("superscript", Row({Ch('x'), Sup(U"2")}), "{x^2}");
    add("subscript", Row({Ch('x'), Sub(U"1,2")}), "{x_{1,2}}");
    // Selector 29 carries both scripts in one node, giving "{x_i^2}"; two separate script nodes
    // would nest instead, as in "script on a script" below.
    add("both", Row({Ch('x'), Tmpl(29, 0, {Slot(U"i"), Slot(U"2")})}), "{x_i^2}");
    add("Greek script",
        Row({Ch('x'), Tmpl(27, 0, {Slot(Row({Ch(0x3B1, fnLcGreek)})), Slot(Line{})})}),
        "{x_\\alpha }");
    add("script on a fence", Row({Fence(1, 3, U"a+b"), Sup(U"2")}), "{\\left( {a + b} \\right)^2}");
    add("script on a Greek letter",
        Row({Ch(0x3B1, fnLcGreek), Tmpl(27, 0, {Slot(U"1"), Slot(Line{})})}), "{\\alpha _1}");
    // The base is the whole function name, gathered from three characters, and not just the "n".
    // The x after the script stays outside the group.
    add("script on a function",
        Row({Ch('s', fnFunction), Ch('i', fnFunction), Ch('n', fnFunction),
             Tmpl(28, 0, {Slot(Line{}), Slot(U"-1")}), Ch('x')}),
        "{\\sin ^{ - 1}}x");
    // Variation 1 puts the scripts before the letter. They hang on an empty group "{}", so they
    // can't attach to whatever came before.
    add("pre-scripts", Row({Tmpl(29, 1, {Slot(U"92"), Slot(U"238")}), Ch('U', fnText)}),
        "{}_{92}^{238}\\text{U}");
    add("script alone", Row({Sup(U"2")}), "{^2}");
    add("script after a prime", Row({Ch('f', fnVariable, {5}), Sup(U"2")}), "{f'^2}");
    // Adjacent digits and the point form one base, so 1.5 is squared as a number. The 4 after the
    // script starts afresh.
    add("script on a decimal number",
        Row({Ch('1', fnNumber), Ch('.', fnNumber), Ch('5', fnNumber), Sup(U"2"),
             Ch('4', fnNumber)}),
        "{1.5^2}4");
    // A bare "'" is itself a superscript in TeX and would join the pre-script's empty base, so it
    // gets its own group.
    add("prime after a pre-script",
        Row({Tmpl(27, 1, {Slot(U"a"), Slot(Line{})}), Ch(0x2032, fnSymbol)}), "{}_a{'}");
    add("macro as a script",
        Row({Ch('x'), Tmpl(28, 0, {Slot(Line{}), Slot(Row({Ch(0x2211, fnSymbol)}))})}),
        "{x^{\\sum }}");
    // The group around "f'" is needed here: in "f'_1^2" the prime and the 2 would be two
    // superscripts on one base, which TeX rejects. With a superscript directly after the prime, as
    // in "{f'^2}", TeX merges the two.
    add("both scripts after a prime",
        Row({Ch('f', fnVariable, {5}), Tmpl(29, 0, {Slot(U"1"), Slot(U"2")})}), "{{f'}_1^2}");
    add("primes after primes", Row({Ch('f', fnVariable, {5}), Ch(0x2032, fnSymbol)}), "f''");
    add("prime after a primed relation", Row({Ch(0x2264, fnSymbol, {5}), Ch(0x2032, fnSymbol)}),
        " \\le' {'}");
    add("degrees", Row({Ch('9', fnNumber), Ch('0', fnNumber), Sup(U"∘")}), "{90^ \\circ }");
    // The limit is grouped before the 2 is attached; otherwise "^2" would be read as its upper
    // limit.
    add("script on a limit",
        Row({Tmpl(23, 0x10, {Slot(Styled(U"lim", fnFunction)), Slot(U"n"), Slot(Line{})}),
             Sup(U"2")}),
        "{{\\mathop {\\lim }\\limits_n}^2}");
    // Each further script wraps the earlier result in a group, because "x^2^3" is a double
    // superscript error in TeX.
    add("script on a script", Row({Ch('x'), Sup(U"2"), Sup(U"3")}), "{{x^2}^3}");
    add("nested", Row({Ch('e'), Tmpl(28, 0, {Slot(Line{}), Slot(Row({Ch('x'), Sup(U"2")}))})}),
        "{e^{{x^2}}}");
    // A script after a typed closing bracket takes the group back to the
    // bracket it closes.
    add("script on brackets", Then(Math(U"(x-x0)"), Sup(U"2")), "{{(x - x0)}^2}");
    add("subscript on brackets after a letter", Then(Math(U"p(I)"), Sub(U"I")), "p{{(I)}_I}");
    add("script on square brackets", Then(Math(U"[a+b]"), Sup(U"n")), "{{[a + b]}^n}");
    add("script on nested brackets", Then(Math(U"((a+b)c)"), Sup(U"2")), "{{((a + b)c)}^2}");
    // Built in steps to get a script in the middle of the brackets: four items of "((a)", a
    // script, three items of "+b)", then the outer script. The last ")" must be matched with the
    // first "(", passing over the inner pair.
    Line inner_and_outer = Then(Math(U"((a)"), Sup(U"2"));
    // The loop runs over a member of the temporary line, and the language keeps that whole line
    // alive until the loop ends because the range is the member itself.
    for (const Node& item : Math(U"+b)").items)
        inner_and_outer.items.push_back(item);
    add("scripts on inner and outer brackets", Then(inner_and_outer, Sup(U"3")),
        "{{({{(a)}^2} + b)}^3}");
    add("script on text-style brackets",
        Row({Ch('x'), Ch('(', fnText), Ch('y'), Ch(')', fnText), Sub(U"i")}),
        "x{{\\text{(}y\\text{)}}_i}");
    // The closing bracket shares a text run with "a", so the base is that run, "\text{a)}", and
    // the group doesn't reach back to "(". In the case before, the bracket is a run of its own and
    // the group does.
    add("script on a bracket ending a text run",
        Row({Ch('(', fnText), Ch('y'), Ch('a', fnText), Ch(')', fnText), Sub(U"i")}),
        "\\text{(}y{\\text{a)}_i}");
    // With nothing to close, the script sits on the bracket alone. The next case shows that "["
    // doesn't count as a partner for ")".
    add("script on a bracket with no match", Then(Math(U"x)"), Sup(U"2")), "x{)^2}");
    add("script on brackets of two kinds", Then(Math(U"[a)"), Sup(U"2")), "[a{)^2}");
    add("script on a script on brackets", Then(Then(Math(U"(a)"), Sup(U"2")), Sup(U"3")),
        "{{{(a)}^2}^3}");
    add("script on an accented letter", Row({Ch('x', fnVariable, {8}), Sub(U"k")}),
        "{{\\tilde x}_k}");
    // "\sqrt x" is grouped before the script is added, but "\sqrt {x + 1}" in the next case is
    // not, since its braces already end the root.
    add("script on a root of one letter", Row({Tmpl(10, 0, {Slot(U"x"), Slot(Line{})}), Sup(U"2")}),
        "{{\\sqrt x}^2}");
    add("script on a root of more", Row({Tmpl(10, 0, {Slot(U"x+1"), Slot(Line{})}), Sup(U"2")}),
        "{\\sqrt {x + 1}^2}");
    add("script on an accented Greek letter", Row({Ch(0x3B2, fnLcGreek, {9}), Sub(U"k")}),
        "{{\\hat \\beta }_k}");
    add("script on a bold run", Then(Styled(U"Ax", fnVector), Sub(U"k")), "{{\\bf{Ax}}_k}");
    // A prime in a superscript is \prime: "'" there would be raised twice.
    add("prime as a superscript",
        Row({Ch('f'), Tmpl(28, 0, {Slot(Line{}), Slot(Row({Ch(0x2032, fnSymbol)}))})}),
        "{f^\\prime }");
    add("triple prime as a superscript",
        Row({Ch('f'), Tmpl(28, 0, {Slot(Line{}), Slot(Row({Ch(0x2034, fnSymbol)}))})}),
        "{f^{\\prime \\prime \\prime }}");
    add("prime with another superscript",
        Row({Ch('x'), Tmpl(28, 0, {Slot(Line{}), Slot(Row({Ch('n'), Ch(0x2032, fnSymbol)}))})}),
        "{x^{n\\prime }}");
    // The same rule reaches a prime attached to the letter as an embellishment, not just one typed
    // as a character. In a subscript, shown next, the plain "'" is kept.
    add("primed letter in a superscript",
        Row({Ch('e'), Tmpl(28, 0, {Slot(Line{}), Slot(Row({Ch('t', fnVariable, {5})}))})}),
        "{e^{t\\prime }}");
    add("prime in a subscript stays",
        Row({Ch('x'), Tmpl(27, 0, {Slot(Row({Ch('i', fnVariable, {5})})), Slot(Line{})})}),
        "{x_{i'}}");
    add("typed double quote as a double prime", Math(U"f\"(0)"), "f''(0)");
    // In the two-script template an empty lower slot is still written, as "_{}". The superscript
    // template also has an empty lower slot, but there it leaves no trace.
    add("empty subscript kept", Row({Ch('x'), Tmpl(29, 0, {Slot(Line{}), Slot(U"2")})}),
        "{x_{}^2}");
}

void Embellishments(std::vector<LatexCase>& cases)
{
    struct Mark {
        std::uint8_t embellishment;
        const char* latex;
    };
    static constexpr Mark kMarks[] = {
        {2, "\\dot x"},
        {3, "\\ddot x"},
        {4, "\\dddot x"},
        {5, "x'"},
        {6, "x''"},
        {7, "{}^\\backprime x"},
        {8, "\\tilde x"},
        {9, "\\hat x"},
        {10, "\\not x"},
        {11, "\\vec x"},
        {12, "\\overleftarrow {x}"},
        {13, "\\overleftrightarrow {x}"},
        {14, "\\overset{\\rightharpoonup}{x}"},
        {15, "\\overset{\\leftharpoonup}{x}"},
        {16, "{\\rlap{$-$}x}"},
        {17, "\\bar x"},
        {18, "x'''"},
        {19, "\\overset{\\frown}{x}"},
        {20, "\\overset{\\smile}{x}"},
        {21, "{\\rlap{$/\\!\\!/$}x}"},
        {22, "{\\rlap{$/$}x}"},
        {23, "{\\rlap{$\\backslash$}x}"},
        {24, "\\ddddot x"},
        {25, "\\underset{.}{x}"},
        {26, "\\underset{..}{x}"},
        {27, "\\underset{...}{x}"},
        {28, "\\underset{....}{x}"},
        {29, "\\underline {x}"},
        {30, "\\underset{\\sim}{x}"},
        {31, "\\underset{\\frown}{x}"},
        {32, "\\underset{\\smile}{x}"},
        {33, "\\underrightarrow {x}"},
        {34, "\\underleftarrow {x}"},
        {35, "\\underleftrightarrow {x}"},
        {36, "\\underset{\\rightharpoonup}{x}"},
        {37, "\\underset{\\leftharpoonup}{x}"},
    };
    for (const Mark& mark : kMarks) {
        // The number goes into the name so that a failing row can be found. The 8-bit value is
        // promoted to int for std::to_string, so it prints as digits and not as a character.
        cases.push_back({"embellishments", "embellishment " + std::to_string(mark.embellishment),
                         Eq(Row({Ch('x', fnVariable, {mark.embellishment})})), mark.latex});
    }
    cases.push_back({"embellishments", "on a Greek letter", Eq(Row({Ch(0x3B8, fnLcGreek, {2})})),
                     "\\dot \\theta "});
    cases.push_back({"embellishments", "accent on a Greek letter",
                     Eq(Row({Ch(0x3B2, fnLcGreek, {9})})), "\\hat \\beta "});
    // The list runs from the innermost mark outwards: 5 puts the prime on x, then 17 draws the bar
    // over the result, which therefore needs braces.
    cases.push_back({"embellishments", "accent over a prime",
                     Eq(Row({Ch('x', fnVariable, {5, 17})})), "\\bar {x'}"});
    cases.push_back({"embellishments", "arrow over a Greek letter",
                     Eq(Row({Ch(0x3B1, fnLcGreek, {12})})), "\\overleftarrow {\\alpha }"});
    cases.push_back({"embellishments", "two marks, innermost first",
                     Eq(Row({Ch('x', fnVariable, {17, 5})})), "\\bar x'"});
    // The mark must not cost the "=" its role as a relation: the spaces around it are still
    // expected, with \not placed before the sign.
    cases.push_back({"embellishments", "slash through a relation",
                     Eq(Row({Ch('a'), Ch('=', fnSymbol, {10}), Ch('b')})), "a \\not = b"});
    // Value 99 is outside the table above; the mark is dropped and the letter survives.
    cases.push_back({"embellishments", "unknown mark keeps the character",
                     Eq(Row({Ch('x', fnVariable, {99})})), "x"});
}

void Typefaces(std::vector<LatexCase>& cases)
{
    // The last argument goes into the case's typesets field. It is true unless a case says
    // otherwise, and here the two cases with Chinese characters pass false.
    auto add = [&](std::string name, Line line, std::string latex, bool typesets = true) {
        cases.push_back(
            {"typefaces", std::move(name), Eq(std::move(line)), std::move(latex), typesets});
    };
    add("text keeps its spaces", Then(Styled(U"if ", fnText), Ch('x')), "\\text{if }x");
    add("text escapes", Styled(U"5% & #1 $ a_b", fnText), "\\text{5\\% \\& \\#1 \\$ a\\_b}");
    // These signs have text commands of their own, and each gets a separate \text, which splits
    // the run. The signs in the case above need just a backslash and stay within one run.
    add("text braces and backslash", Styled(U"{a}\\~^", fnText),
        "\\text{\\textbraceleft}\\text{a}\\text{\\textbraceright}\\text{\\textbackslash}"
        "\\text{\\textasciitilde}\\text{\\textasciicircum}");
    add("text with accents", Styled(U"café", fnText), "\\text{café}");
    add("Greek in the text style leaves the text", Styled(U"aβ", fnText), "\\text{a}\\beta ");
    add("CJK text", Styled(U"中文", fnText), "\\text{中文}", false);
    add("CJK in a math style", Row({Ch(0x4E2D), Ch(0x6587)}), "\\text{中文}", false);
    add("function", Then(Styled(U"sin", fnFunction), Ch('x')), "\\sin x");
    add("function before Greek", Then(Styled(U"cos", fnFunction), Ch(0x3B8, fnLcGreek)),
        "\\cos \\theta ");
    // "mod" in the function style is not treated as a named function like \sin but as the binary
    // operator \bmod.
    add("mod",
        Row({Ch('a'), Ch('m', fnFunction), Ch('o', fnFunction), Ch('d', fnFunction), Ch('b')}),
        "a\\bmod b");
    // A name LaTeX has no command for still has to be set upright as one word, hence
    // \operatorname. A single letter, as in the next case, gets {\rm{}} instead.
    add("unknown function", Then(Styled(U"sgn", fnFunction), Ch('x')), "\\operatorname{sgn}x");
    add("one upright letter", Row({Ch('d', fnFunction), Ch('x')}), "{\\rm{d}}x");
    add("function style punctuation",
        Row({Ch('0', fnNumber), Ch(',', fnFunction), Ch('8', fnNumber)}), "0,8");
    add("vector", Styled(U"v1", fnVector), "{\\bf{v1}}");
    // \bf has no effect on lowercase Greek in math, so \boldsymbol is expected here. In a mixed
    // run, two cases below, this splits the bold text into three pieces.
    add("vector Greek", Row({Ch(0x3C9, fnVector)}), "{\\boldsymbol{\\omega }}");
    // The prime moves behind the closing brace so that A and x remain one bold run. An accent
    // can't be moved like that, so it breaks the run.
    add("vector run with a prime", Row({Ch('A', fnVector), Ch('x', fnVector, {5})}), "{\\bf{Ax}}'");
    add("vector run with a command inside",
        Row({Ch('A', fnVector), Ch(0x3C9, fnVector), Ch('x', fnVector), Ch('y', fnVector)}),
        "{\\bf{A}}{\\boldsymbol{\\omega }}{\\bf{xy}}");
    add("vector run broken by an accent",
        Row({Ch('A', fnVector), Ch('x', fnVector, {11}), Ch('y', fnVector)}),
        "{\\bf{A}}\\vec {{\\bf{x}}}{\\bf{y}}");
    // Capital Alpha looks like a Latin A and has no command in standard LaTeX, so "A" is expected.
    add("Greek",
        Row({Ch(0x3B1, fnLcGreek), Ch(0x3B2, fnLcGreek), Ch(0x393, fnUcGreek),
             Ch(0x391, fnUcGreek)}),
        "\\alpha \\beta \\Gamma A");
    // The codes are Latin letters, read by where the Symbol font puts Greek ones: a is alpha, q is
    // theta and W is Omega. The typeface decides this; the same codes elsewhere are plain letters.
    add("Greek by Symbol font position",
        Row({Ch('a', fnLcGreek), Ch('q', fnLcGreek), Ch('W', fnUcGreek)}),
        "\\alpha \\theta \\Omega ");
    add("Greek before an operator",
        Row({Ch(0x3C0, fnLcGreek), Ch('+', fnSymbol), Ch('1', fnNumber)}), "\\pi  + 1");
    add("numbers", Styled(U"3.14", fnNumber), "3.14");
    add("user styles", Row({Ch('u', fnUser1), Ch('v', fnUser2)}), "uv");
    // User styles as the equation defines them: MathType's own defaults are
    // upright, where units go.
    auto styled = [&](std::string name, Line line, std::map<std::uint16_t, std::uint8_t> styles,
                      std::string latex) {
        // The styles are set on a finished equation because they belong to it as a whole, keyed by
        // typeface number. A value of 0 means upright, and csItalic and csBold are bits that may
        // be combined.
        Equation eq = Eq(std::move(line));
        eq.char_styles = std::move(styles);
        cases.push_back({"typefaces", std::move(name), std::move(eq), std::move(latex)});
    };
    // k and g share a style and merge into one upright run. The m has a script, so it becomes a
    // group of its own and is not joined to anything else.
    styled("user style defined upright",
           Row({Ch('5', fnNumber), Ch('k', fnUser1), Ch('g', fnUser1), Ch('/', fnSymbol),
                Ch('m', fnUser1), Tmpl(28, 0, {Slot(Line{}), Slot(U"3")})}),
           {{fnUser1, 0}}, "5{\\rm{kg}}/{{\\rm{m}}^3}");
    styled("user style defined italic",
           Row({Ch('u', fnUser2), Ch('v', fnUser2), Tmpl(28, 0, {Slot(Line{}), Slot(U"2")})}),
           {{fnUser2, csItalic}}, "u{v^2}");
    styled("user style defined bold", Row({Ch('u', fnUser2), Ch('v', fnUser1)}),
           {{fnUser1, 0}, {fnUser2, csBold}}, "{\\bf{u}}{\\rm{v}}");
    styled("explicit style defined bold italic", Row({Ch('x', 0xFFFF), Ch('y', 0xFFFF)}),
           {{0xFFFF, csBold | csItalic}}, "{\\boldsymbol{xy}}");
    // Definitions for the variable and function styles are ignored: x stays italic though defined
    // upright, and f stays upright though defined italic.
    styled("standard styles keep the translator's rules", Row({Ch('x'), Ch('f', fnFunction)}),
           {{fnVariable, 0}, {fnFunction, csItalic}}, "x{\\rm{f}}");
    add("markers show nothing", Row({Ch('a'), Ch(0xEF01, fnMarker), Ch('b')}), "ab");
}

void Characters(std::vector<LatexCase>& cases)
{
    struct Sample {
        char32_t code;
        std::uint16_t typeface;
        const char* latex;
        bool typesets;
    };
    // Spaces are part of what is checked. Relations and binary operators such as " \le " have one
    // on both sides, ordinary symbols such as "\infty " just the one that ends the command, and
    // escapes such as "\#" none. The typeface counts too: é as a variable expects "\acute e",
    // while in the text style above it stays as it is.
    static constexpr Sample kSamples[] = {
        {0x2264, fnSymbol, " \\le ", true},
        {0x2260, fnSymbol, " \\ne ", true},
        {0x2192, fnSymbol, " \\to ", true},
        {0x21D4, fnSymbol, " \\Leftrightarrow ", true},
        {0x2208, fnSymbol, " \\in ", true},
        {0x2286, fnSymbol, " \\subseteq ", true},
        {0x00D7, fnSymbol, " \\times ", true},
        {0x22C5, fnSymbol, " \\cdot ", true},
        {0x2213, fnSymbol, " \\mp ", true},
        {0x2248, fnSymbol, " \\approx ", true},
        {0x2A7D, fnSymbol, " \\leqslant ", true},
        {0x221E, fnSymbol, "\\infty ", true},
        {0x2202, fnSymbol, "\\partial ", true},
        {0x2207, fnSymbol, "\\nabla ", true},
        {0x2200, fnSymbol, "\\forall ", true},
        {0x2205, fnSymbol, "\\emptyset ", true},
        {0x2026, fnMtExtra, "\\ldots ", true},
        {0x22EF, fnMtExtra, "\\cdots ", true},
        {0x22EE, fnMtExtra, "\\vdots ", true},
        {0x22F1, fnMtExtra, "\\ddots ", true},
        {0x22F0, fnMtExtra,
         "\\mathinner{\\mkern1mu\\raise1pt\\hbox{.}\\mkern2mu\\raise4pt\\hbox{.}\\mkern2mu"
         "\\raise7pt\\hbox{.}\\mkern1mu}",
         true},
        {0x2032, fnSymbol, "'", true},
        {0x00B0, fnSymbol, "{^\\circ}", true},
        {0x210F, fnMtExtra, "\\hbar ", true},
        {0x2113, fnMtExtra, "\\ell ", true},
        {0x2135, fnSymbol, "\\aleph ", true},
        {0x211D, fnSymbol, "\\mathbb{R}", true},
        {0x2115, fnSymbol, "\\mathbb{N}", true},
        {0x1D53B, fnSymbol, "\\mathbb{D}", true},
        {0x1D49C, fnSymbol, "\\mathcal{A}", true},
        {0x2112, fnSymbol, "\\mathcal{L}", true},
        {0x1D504, fnSymbol, "\\mathfrak{A}", true},
        {0x1D51E, fnSymbol, "\\mathfrak{a}", true},
        {0x1D400, fnSymbol, "\\mathbf{A}", true},
        {0xF00C, 0xFFFF, "\\mathfrak{M}", true},
        {0xF081, fnSymbol, "\\mathbb{B}", true},
        {0xF102, fnSymbol, "\\mathcal{C}", true},
        {0xE98F, fnMtExtra, " \\cdot ", true},
        {0x019B, fnVariable, "{\\mathchar'26\\mkern-9mu\\lambda}", true},
        {0x03F5, fnLcGreek, "\\epsilon ", true},
        {0x03B5, fnLcGreek, "\\varepsilon ", true},
        {0x03D5, fnLcGreek, "\\phi ", true},
        {0x03C6, fnLcGreek, "\\varphi ", true},
        {0x00E9, fnVariable, "\\acute e", true},
        {0xEF01, fnSpace, "{\\kern 1pt}", true},
        {0xEF02, fnSpace, "\\,", true},
        {0xEB04, fnSpace, "\\;", true},
        {0xEF05, fnSpace, "\\quad ", true},
        {0xEF06, fnSpace, "\\qquad ", true},
        {0xEF07, fnSpace, "\\!", true},
        {0x2009, fnSpace, "\\,", true},
        {U'#', fnSymbol, "\\#", true},
        {U'$', fnSymbol, "\\$", true},
        {U'%', fnSymbol, "\\%", true},
        {U'&', fnSymbol, "\\&", true},
        {U'_', fnSymbol, "\\_", true},
        {U'{', fnSymbol, "\\lbrace ", true},
        {U'}', fnSymbol, "\\rbrace ", true},
        {U'~', fnSymbol, "\\sim ", true},
        {U'^', fnSymbol, "\\text{\\textasciicircum}", true},
        {U'\\', fnSymbol, "\\backslash ", true},
        {0x2329, fnSymbol, "\\langle ", true},
        {0x27E6, fnSymbol, "[\\kern-0.15em[", true},
        {0x2016, fnSymbol, "\\|", true},
        {0x2A01, fnSymbol, "\\bigoplus ", true},
        {0x2211, fnSymbol, "\\sum ", true},
        {U'"', fnSymbol, "''", true},
        {0x25B4, fnSymbol, "\\blacktriangle ", true},
        {0x2713, fnSymbol, "\\checkmark ", true},
        {0x2AC5, fnSymbol, " \\subseteqq ", true},
        {0x00A5, fnSymbol, "\\yen ", true},
        {0x25E2, fnSymbol, "\\text{◢}", false},
        {0x263A, fnSymbol, "\\text{☺}", false}, // no command: the character in text
    };
    for (const Sample& sample : kSamples) {
        std::string name = "U+";
        static constexpr char kHex[] = "0123456789ABCDEF";
        // Writes the code as hex from the highest digit down, skipping the fifth digit when it
        // would be a leading zero: 0x23 gives "U+0023" and 0x1D53B gives "U+1D53B". Five digits
        // cover the table. The typeface is not in the name, so listing one code twice would give
        // two cases the same name.
        for (int shift = 16; shift >= 0; shift -= 4) {
            if (shift == 16 && sample.code < 0x10000)
                continue;
            name += kHex[(sample.code >> shift) & 0xF];
        }
        cases.push_back({"characters", name, Eq(Row({Ch(sample.code, sample.typeface)})),
                         sample.latex, sample.typesets});
    }
    cases.push_back(
        {"characters", "letters between operators", Eq(Math(U"a+b=c-d")), "a + b = c - d"});
    // A minus with nothing before it keeps the spaces of a binary operator.
    cases.push_back({"characters", "leading minus", Eq(Math(U"-1")), " - 1"});
    cases.push_back(
        {"characters", "zero space", Eq(Row({Ch('a'), Ch(0xEF00, fnSpace), Ch('b')})), "ab"});
}

void Piles(std::vector<LatexCase>& cases)
{
    auto pile = [](std::uint8_t halign, std::vector<Line> lines) {
        return Node{Pile{halign, 0, std::move(lines)}};
    };
    auto add = [&](std::string name, Node node, std::string latex) {
        // Built without Eq, which would put the pile inside a line. Here the pile itself is the
        // top-level object, so its array comes out without surrounding braces.
        Equation eq;
        eq.version = 5;
        eq.objects.push_back(std::move(node));
        cases.push_back({"piles", std::move(name), std::move(eq), std::move(latex)});
    };
    // The alignment value picks the column letters: 1 is l, 2 is c, 3 is r, 4 is rl and 5,
    // decimal, is r as well. Lines are separated by "\\" and a newline, with no separator after
    // the last.
    add("left", pile(1, {Math(U"a=b"), Math(U"c=d+1")}),
        "\\begin{array}{l}\na = b\\\\\nc = d + 1\n\\end{array}");
    add("center", pile(2, {Math(U"a"), Math(U"bc")}), "\\begin{array}{c}\na\\\\\nbc\n\\end{array}");
    add("right", pile(3, {Math(U"a"), Math(U"bc")}), "\\begin{array}{r}\na\\\\\nbc\n\\end{array}");
    // The "&" goes before the first relation in each line. The line "=d" has nothing on its left,
    // so it starts with the mark, and "e" has no relation and goes to the right column.
    add("relational", pile(4, {Math(U"a=b+c"), Math(U"=d"), Math(U"e")}),
        "\\begin{array}{rl}\na& = b + c\\\\\n& = d\\\\\n&e\n\\end{array}");
    // A group may not span the column mark.
    add("brackets across the alignment", pile(4, {Then(Math(U"(a=b)"), Sup(U"2"))}),
        "\\begin{array}{rl}\n(a& = b{)^2}\n\\end{array}");
    add("decimal", pile(5, {Math(U"1.5"), Math(U"10.25")}),
        "\\begin{array}{r}\n1.5\\\\\n10.25\n\\end{array}");
    add("one line", pile(1, {Math(U"x")}), "\\begin{array}{l}\nx\n\\end{array}");
    // An empty line is written as "{}" to keep its row visible in the text; an empty matrix cell,
    // by contrast, is left blank.
    add("empty line", pile(1, {Math(U"x"), Line{}, Math(U"y")}),
        "\\begin{array}{l}\nx\\\\\n{}\\\\\ny\n\\end{array}");
    // Here the pile is inside a template slot, so it needs a Row around it, and the fence braces
    // it as its body.
    add("cases", Tmpl(2, 1, {Slot(Row({pile(1, {Math(U"x,x>0"), Math(U"0,x≤0")})}))}),
        "\\left\\lbrace {\\begin{array}{l}\nx,x > 0\\\\\n0,x \\le 0\n\\end{array}} \\right.");
}

void Matrices(std::vector<LatexCase>& cases)
{
    auto matrix = [](std::uint8_t rows, std::uint8_t cols, std::uint8_t h_just,
                     std::vector<std::uint8_t> row_parts, std::vector<std::uint8_t> col_parts,
                     std::vector<Line> cells) {
        // Cells are given row by row in one flat list. The zeros fill the fields no case here
        // varies.
        return Node{Matrix{0, h_just, 0, rows, cols, std::move(row_parts), std::move(col_parts),
                           std::move(cells)}};
    };
    auto add = [&](std::string name, Node node, std::string latex) {
        cases.push_back({"matrices", std::move(name), Eq(std::move(node)), std::move(latex)});
    };
    // With no column lines the header is the general "*{20}{c}", whatever the real number of
    // columns. A cell of several items gets braces, as "{ - 7}" does.
    add("2x2", matrix(2, 2, 2, {}, {}, {Math(U"1"), Math(U"-7"), Math(U"2"), Math(U"5")}),
        "\\begin{array}{*{20}{c}}\n1&{ - 7}\\\\\n2&5\n\\end{array}");
    // Justification 1 expects the same centred columns as 2, although 1 means left for a pile.
    add("MathType's default columns are centred", matrix(1, 2, 1, {}, {}, {Math(U"a"), Math(U"b")}),
        "\\begin{array}{*{20}{c}}\na&b\n\\end{array}");
    add("right columns", matrix(1, 2, 3, {}, {}, {Math(U"a"), Math(U"b")}),
        "\\begin{array}{*{20}{r}}\na&b\n\\end{array}");
    add("in parentheses",
        Tmpl(1, 3,
             {Slot(Row({matrix(2, 2, 2, {}, {},
                               {Row({Ch('a'), Sub(U"11")}), Math(U"0"), Math(U"0"),
                                Row({Ch('a'), Sub(U"22")})})}))}),
        "\\left( {\\begin{array}{*{20}{c}}\n{{a_{11}}}&0\\\\\n0&{{a_{22}}}\n\\end{array}} "
        "\\right)");
    // The line lists have one entry more than there are rows or columns, since they include both
    // outer edges: {1, 0, 2} is a line above, none between and one below. The final \hline needs a
    // "\\" before it because LaTeX allows it only at the start of a row.
    add("partition lines",
        matrix(2, 2, 2, {1, 0, 2}, {0, 1, 0}, {Math(U"a"), Math(U"b"), Math(U"c"), Math(U"d")}),
        "\\begin{array}{c|c}\n\\hline\na&b\\\\\nc&d\\\\ \\hline\n\\end{array}");
    // The value 3 gives the same plain lines as 1 and 2. Once any column line is present the
    // columns are spelled out, here "|cc|".
    add("dotted border", matrix(1, 2, 2, {3, 3}, {3, 0, 3}, {Math(U"a"), Math(U"b")}),
        "\\begin{array}{|cc|}\n\\hline\na&b\\\\ \\hline\n\\end{array}");
    add("empty cells", matrix(2, 2, 2, {}, {}, {Line{}, Math(U"b"), Math(U"c"), Line{}}),
        "\\begin{array}{*{20}{c}}\n&b\\\\\nc&\n\\end{array}");
    // Three cells for a 2x2 size: the missing fourth is treated as empty, and its "&" is still
    // written so that the rows stay the same width.
    add("fewer cells than the size says",
        matrix(2, 2, 2, {}, {}, {Math(U"a"), Math(U"b"), Math(U"c")}),
        "\\begin{array}{*{20}{c}}\na&b\\\\\nc&\n\\end{array}");
}

} // namespace

// The call order below sets the order of the cases in the result. Each call builds the list anew,
// so a caller may change its copy freely. A new topic needs its own function and a line here, or
// its cases won't be included.
std::vector<LatexCase> LatexCases()
{
    std::vector<LatexCase> cases;
    Fences(cases);
    Roots(cases);
    Fractions(cases);
    Bars(cases);
    Integrals(cases);
    BigOperators(cases);
    Scripts(cases);
    Embellishments(cases);
    Typefaces(cases);
    Characters(cases);
    Piles(cases);
    Matrices(cases);
    return cases;
}

} // namespace tamblix::mtef::test
