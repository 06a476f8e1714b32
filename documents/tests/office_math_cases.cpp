#include "office_math_cases.h"

namespace tamblix::documents::testing {
namespace {

std::string Sub(std::string_view base, std::string_view sub)
{
    return E("sSub", E("e", base) + E("sub", sub));
}

std::string Sup(std::string_view base, std::string_view sup)
{
    return E("sSup", E("e", base) + E("sup", sup));
}

std::string Frac(std::string_view type, std::string_view num, std::string_view den)
{
    const std::string pr = type.empty() ? "" : E("fPr", Val("type", type));
    return E("f", pr + E("num", num) + E("den", den));
}

std::string Nary(std::string_view properties, std::string_view sub, std::string_view sup,
                 std::string_view body)
{
    return E("nary", E("naryPr", properties) + E("sub", sub) + E("sup", sup) + E("e", body));
}

std::string Delim(std::string_view properties, const std::vector<std::string>& parts)
{
    std::string out = properties.empty() ? "" : E("dPr", properties);
    for (const std::string& part : parts)
        out += E("e", part);
    return E("d", out);
}

std::string Acc(std::string_view chr, std::string_view base)
{
    return E("acc", E("accPr", Val("chr", chr)) + E("e", base));
}

std::string Func(std::string_view name, std::string_view argument)
{
    return E("func", E("fName", R(name, Val("sty", "p"))) + E("e", argument));
}

std::string Row(const std::vector<std::string>& cells)
{
    std::string out;
    for (const std::string& cell : cells)
        out += E("e", cell);
    return E("mr", out);
}

} // namespace

std::vector<OfficeMathCase> OfficeMathCases()
{
    const std::string x = R("x");
    const std::string ab = R("a+b");
    return {
        // fractions
        {"fractions", "bar", Frac("", R("1"), R("2")), "\\frac{1}{2}"},
        {"fractions", "bar of sums", Frac("bar", ab, R("2c")), "\\frac{a + b}{2c}"},
        {"fractions", "skewed", Frac("skw", R("a"), R("b")),
         "{\\raise0.7ex\\hbox{$a$} \\!\\mathord{\\left/ {\\vphantom {a b}} \\right. "
         "\\kern-\\nulldelimiterspace}\\!\\lower0.7ex\\hbox{$b$}}"},
        {"fractions", "linear", Frac("lin", R("a"), R("b")), "{{a}/{b}}"},
        {"fractions", "no bar", Frac("noBar", R("n"), R("k")),
         "\\begin{array}{c}\nn\\\\\nk\n\\end{array}"},
        {"fractions", "binomial", Delim("", {Frac("noBar", R("n"), R("k"))}),
         "\\left( {\\begin{array}{c}\nn\\\\\nk\n\\end{array}} \\right)"},
        // scripts
        {"scripts", "subscript", Sub(x, R("i")), "{x_i}"},
        {"scripts", "superscript of a group", Sup(ab, R("2")), "{{a + b}^2}"},
        {"scripts", "both", E("sSubSup", E("e", x) + E("sub", R("i")) + E("sup", R("2"))),
         "{x_i^2}"},
        {"scripts", "pre-scripts", E("sPre", E("sub", R("1")) + E("sup", R("2")) + E("e", x)),
         "{}_1^2x"},
        {"scripts", "number base", Sup(R("10"), R("3")), "{10^3}"},
        {"scripts", "digit after a number", R("12") + Sup(R("3"), R("2")), "12{3^2}"},
        {"scripts", "empty base", R("a") + Sup("", R("2")), "a{^2}"},
        {"scripts", "fence squared", Sup(Delim("", {ab}), R("2")), "{\\left( {a + b} \\right)^2}"},
        // radicals
        {"radicals", "square root",
         E("rad", E("radPr", Val("degHide", "1")) + E("deg", "") + E("e", x)), "\\sqrt x "},
        {"radicals", "cube root", E("rad", E("deg", R("3")) + E("e", ab)), "\\sqrt[3]{a + b} "},
        {"radicals", "empty degree shown", E("rad", E("deg", "") + E("e", x)), "\\sqrt x "},
        // n-ary
        {"n-ary", "sum", Nary(Val("chr", "∑"), R("i=1"), R("n"), Sub(R("a"), R("i"))),
         "\\sum\\limits_{i = 1}^n {a_i} "},
        {"n-ary", "sum beside",
         Nary(Val("chr", "∑") + Val("limLoc", "subSup"), R("i"), R("n"), R("a")),
         "\\sum\\nolimits_i^n {a} "},
        {"n-ary", "integral", Nary(Val("limLoc", "subSup"), R("0"), R("1"), R("f(x)ⅆx")),
         "\\int_0^1 {f(x){\\rm{d}}x} "},
        {"n-ary", "integral default", Nary("", R("a"), R("b"), x), "\\int_a^b {x} "},
        {"n-ary", "integral under and over",
         Nary(Val("chr", "∫") + Val("limLoc", "undOvr"), R("a"), R("b"), x),
         "\\int\\limits_a^b {x} "},
        {"n-ary", "hidden limits",
         Nary(Val("chr", "∮") + Val("subHide", "1") + Val("supHide", "on"), "", "", x),
         "\\oint {x} "},
        {"n-ary", "product", Nary(Val("chr", "∏"), R("k"), "", x), "\\prod\\limits_k {x} "},
        {"n-ary", "union", Nary(Val("chr", "⋃"), R("i"), "", R("A")), "\\bigcup\\limits_i {A} "},
        {"n-ary", "double integral",
         Nary(Val("chr", "∬") + Val("subHide", "1") + Val("supHide", "1"), "", "", R("f")),
         "\\iint {f} "},
        // delimiters
        {"delimiters", "parentheses", Delim("", {x}), "\\left( x \\right)"},
        {"delimiters", "brackets", Delim(Val("begChr", "[") + Val("endChr", "]"), {x}),
         "\\left[ x \\right]"},
        {"delimiters", "braces", Delim(Val("begChr", "{") + Val("endChr", "}"), {x}),
         "\\left\\{ x \\right\\}"},
        {"delimiters", "separators", Delim(Val("sepChr", ","), {R("a"), R("b"), R("c")}),
         "\\left( {a,b,c} \\right)"},
        {"delimiters", "default separator",
         Delim(Val("begChr", "{") + Val("endChr", "}"), {x, R("x>0")}),
         "\\left\\{ {x|x > 0} \\right\\}"},
        {"delimiters", "absolute value", Delim(Val("begChr", "|") + Val("endChr", "|"), {x}),
         "\\left| x \\right|"},
        {"delimiters", "norm", Delim(Val("begChr", "‖") + Val("endChr", "‖"), {x}),
         "\\left\\| x \\right\\|"},
        {"delimiters", "floor", Delim(Val("begChr", "⌊") + Val("endChr", "⌋"), {x}),
         "\\left\\lfloor x \\right\\rfloor "},
        {"delimiters", "ceiling", Delim(Val("begChr", "⌈") + Val("endChr", "⌉"), {x}),
         "\\left\\lceil x \\right\\rceil "},
        {"delimiters", "angle", Delim(Val("begChr", "⟨") + Val("endChr", "⟩"), {x}),
         "\\left\\langle x \\right\\rangle "},
        {"delimiters", "white brackets", Delim(Val("begChr", "⟦") + Val("endChr", "⟧"), {x}),
         "\\left[\\kern-0.15em\\left[ x \\right]\\kern-0.15em\\right]"},
        {"delimiters", "half-open interval",
         Delim(Val("begChr", "[") + Val("endChr", ")") + Val("sepChr", ","), {R("0"), R("1")}),
         "\\left[ {0,1} \\right)"},
        {"delimiters", "reversed interval",
         Delim(Val("begChr", "]") + Val("endChr", "["), {R("0,1")}), "\\left] {0,1} \\right["},
        {"delimiters", "left brace only",
         Delim(Val("begChr", "{") + Val("endChr", ""),
               {E("eqArr", E("e", R("1,x>0")) + E("e", R("0,x≤0")))}),
         "\\left\\lbrace {\\begin{array}{c}\n1,x > 0\\\\\n0,x \\le 0\n\\end{array}} \\right."},
        {"delimiters", "right bar only", Delim(Val("begChr", "") + Val("endChr", "|"), {x}),
         "\\left. x \\right|"},
        {"delimiters", "invisible", Delim(Val("begChr", "") + Val("endChr", ""), {ab}), "{a + b}"},
        {"delimiters", "bra-ket", Delim(Val("begChr", "⟨") + Val("endChr", "⟩"), {R("ψ"), R("φ")}),
         "\\left\\langle {\\psi } \\mathrel{\\left | {\\vphantom {\\psi  \\varphi }} \\right. "
         "\\kern-\\nulldelimiterspace} {\\varphi } \\right\\rangle "},
        {"delimiters", "bra", Delim(Val("begChr", "⟨") + Val("endChr", "|"), {R("ψ")}),
         "\\left\\langle \\psi \\right|"},
        {"delimiters", "unmatched pair", Delim(Val("begChr", "|") + Val("endChr", "⌋"), {R("ψ")}),
         "|\\psi \\rfloor "},
        // accents, bars, group characters
        {"accents", "hat", Acc("̂", x), "\\hat x"},
        {"accents", "default hat", E("acc", E("e", x)), "\\hat x"},
        {"accents", "wide hat", Acc("̂", R("xy")), "\\widehat {xy} "},
        {"accents", "tilde", Acc("̃", R("xy")), "\\widetilde {xy} "},
        {"accents", "dot", Acc("̇", x), "\\dot x"},
        {"accents", "double dot over two", Acc("̈", R("xy")), "\\ddot {xy} "},
        {"accents", "vector", Acc("⃗", R("v")), "\\vec v"},
        {"accents", "vector over two", Acc("⃗", R("AB")), "\\overrightarrow {AB} "},
        {"accents", "bar accent", Acc("̅", x), "\\bar x"},
        {"accents", "acute", Acc("́", x), "\\acute x"},
        {"accents", "breve over two", Acc("̆", R("ab")), "\\breve {ab} "},
        {"accents", "check", Acc("̌", x), "\\check x"},
        {"accents", "unknown mark", Acc("*", x), "\\mathop {x}\\limits^{ * } "},
        {"bars", "overbar", E("bar", E("barPr", Val("pos", "top")) + E("e", ab)),
         "\\overline {a + b} "},
        {"bars", "underbar", E("bar", E("e", x)), "\\underline x "},
        {"group characters", "underbrace", E("groupChr", E("e", ab)), "\\underbrace {a + b} "},
        {"group characters", "overbrace",
         E("groupChr",
           E("groupChrPr", Val("chr", "⏞") + Val("pos", "top") + Val("vertJc", "bot"))
               + E("e", ab)),
         "\\overbrace {a + b} "},
        {"group characters", "underbrace labelled",
         E("limLow", E("e", E("groupChr", E("e", ab))) + E("lim", R("n"))),
         "\\underbrace {a + b}_n "},
        {"group characters", "overbrace labelled",
         E("limUpp",
           E("e", E("groupChr", E("groupChrPr", Val("chr", "⏞") + Val("pos", "top")) + E("e", ab)))
               + E("lim", R("n"))),
         "\\overbrace {a + b}^n "},
        {"group characters", "arrow under",
         E("groupChr", E("groupChrPr", Val("chr", "→")) + E("e", R("AB"))),
         "\\underrightarrow {AB} "},
        {"group characters", "arrow labelled",
         E("limUpp",
           E("e",
             E("groupChr",
               E("groupChrPr", Val("chr", "→") + Val("pos", "top") + Val("vertJc", "bot"))
                   + E("e", R("  "))))
               + E("lim", R("Δ"))),
         " \\xrightarrow{\\Delta } "},
        {"group characters", "other character",
         E("groupChr", E("groupChrPr", Val("chr", "⇒") + Val("pos", "top")) + E("e", x)),
         "\\mathop {x}\\limits^{ \\Rightarrow } "},
        // boxes, phantoms
        {"boxes", "box",
         R("a") + E("box", E("boxPr", Val("opEmu", "1")) + E("e", R("=="))) + R("b"), "a =  = b"},
        {"boxes", "border box", E("borderBox", E("e", R("E=m") + Sup(R("c"), R("2")))),
         "\\boxed{E = m{c^2}} "},
        {"boxes", "top border only",
         E("borderBox",
           E("borderBoxPr", Val("hideBot", "1") + Val("hideLeft", "1") + Val("hideRight", "1"))
               + E("e", x)),
         "\\overline {x} "},
        {"boxes", "struck out",
         E("borderBox",
           E("borderBoxPr",
             Val("hideTop", "1") + Val("hideBot", "1") + Val("hideLeft", "1")
                 + Val("hideRight", "1") + Val("strikeBLTR", "1"))
               + E("e", x)),
         "{\\rlap{$/$}{x}} "},
        {"phantoms", "hidden",
         R("a") + E("phant", E("phantPr", Val("show", "0")) + E("e", R("bb"))) + R("c"),
         "a\\phantom{bb} c"},
        {"phantoms", "hidden without width",
         E("phant",
           E("phantPr", Val("show", "off") + Val("zeroWid", "on"))
               + E("e", Frac("", R("1"), R("2")))),
         "\\vphantom{\\frac{1}{2}} "},
        {"phantoms", "hidden without height",
         E("phant",
           E("phantPr", Val("show", "0") + Val("zeroAsc", "1") + Val("zeroDesc", "1")) + E("e", x)),
         "\\hphantom{x} "},
        {"phantoms", "shown", E("phant", E("e", x)), "x"},
        {"phantoms", "shown without height",
         E("phant",
           E("phantPr", Val("zeroAsc", "1") + Val("zeroDesc", "1"))
               + E("e", Frac("", R("1"), R("2")))),
         "\\smash{\\frac{1}{2}} "},
        // functions, limits
        {"functions", "sine", Func("sin", R("x")), "\\sin x"},
        {"functions", "sine with the mark", Func("sin", R("\u2061") + R("θ")), "\\sin \\theta "},
        {"functions", "unknown name", Func("sgn", x), "\\operatorname{sgn}x"},
        {"functions", "one-letter name", Func("f", Delim("", {x})), "{\\rm{f}}\\left( x \\right)"},
        {"functions", "sine squared",
         E("func", E("fName", Sup(R("sin", Val("sty", "p")), R("2"))) + E("e", x)), "{\\sin ^2}x"},
        {"functions", "unstyled name", E("func", E("fName", R("cos")) + E("e", x)), "\\cos x"},
        {"functions", "limit",
         E("func",
           E("fName", E("limLow", E("e", R("lim", Val("sty", "p"))) + E("lim", R("n→∞"))))
               + E("e", Sub(R("a"), R("n")))),
         "\\mathop {\\lim }\\limits_{n \\to \\infty } {a_n}"},
        {"functions", "limit above", E("limUpp", E("e", R("X")) + E("lim", R("def"))),
         "\\mathop {X}\\limits^{def} "},
        {"functions", "max under",
         E("func",
           E("fName", E("limLow", E("e", R("max", Val("sty", "p"))) + E("lim", R("x∈A"))))
               + E("e", R("f"))),
         "\\mathop {\\max }\\limits_{x \\in A} f"},
        // matrices, equation arrays
        {"matrices", "two by two",
         Delim(Val("begChr", "[") + Val("endChr", "]"),
               {E("m", Row({R("a"), R("b")}) + Row({R("c"), R("d")}))}),
         "\\left[ {\\begin{array}{*{20}{c}}\na&b\\\\\nc&d\n\\end{array}} \\right]"},
        {"matrices", "ragged", E("m", Row({R("1"), R("2"), R("3")}) + Row({R("4")})),
         "\\begin{array}{*{20}{c}}\n1&2&3\\\\\n4&&\n\\end{array}"},
        {"matrices", "left columns",
         E("m",
           E("mPr", E("mcs", E("mc", E("mcPr", Val("count", "2") + Val("mcJc", "left")))))
               + Row({R("a"), R("bb")})),
         "\\begin{array}{*{20}{c}}\na&{bb}\n\\end{array}"},
        {"equation arrays", "aligned", E("eqArr", E("e", R("x&amp;=1")) + E("e", R("y&amp;=2"))),
         "\\begin{array}{rl}\nx& = 1\\\\\ny& = 2\n\\end{array}"},
        {"equation arrays", "centred", E("eqArr", E("e", R("a+b")) + E("e", R("c"))),
         "\\begin{array}{c}\na + b\\\\\nc\n\\end{array}"},
        {"equation arrays", "numbered",
         E("eqArr", E("e", R("E=m") + Sup(R("c"), R("2")) + R("#(3-6)"))),
         "E = m{c^2}\\qquad \\text{(3-6)}"},
        {"equation arrays", "numbered rows",
         E("eqArr", E("e", R("x&amp;=1#(1)")) + E("e", R("y&amp;=2#(2)"))),
         "\\begin{array}{rl}\nx& = 1\\qquad \\text{(1)}\\\\\ny& = 2\\qquad "
         "\\text{(2)}\n\\end{array}"},
        {"equation arrays", "number built up",
         E("eqArr", E("e", R("x=1#") + Delim("", {R("2.1")}))), "x = 1\\qquad \\text{(2.1)}"},
        {"equation arrays", "number without text", E("eqArr", E("e", R("x=1#"))), "x = 1"},
        // plain text and styles
        {"text", "normal text", R("if ", Val("nor", "1")) + x + R(" and ", "<m:nor/>") + R("y"),
         "\\text{if }x\\text{ and }y"},
        {"text", "plain letters", R("d", Val("sty", "p")) + x, "{\\rm{d}}x"},
        {"text", "units", R("5") + R("cm", Val("sty", "p")), "5\\operatorname{cm}"},
        {"text", "bold", R("v", Val("sty", "b")), "{\\bf{v}}"},
        {"text", "bold italic", R("v", Val("sty", "bi")), "\\boldsymbol{v}"},
        {"text", "bold Greek", R("α", Val("sty", "b")), "{\\boldsymbol{\\alpha }}"},
        {"text", "script", R("L", Val("scr", "script")), "\\mathcal{L}"},
        {"text", "bold script", R("L", Val("scr", "script") + Val("sty", "b")), "\\mathcal{L}"},
        {"text", "double-struck",
         R("R", Val("scr", "double-struck") + Val("sty", "p"))
             + R("N", Val("scr", "double-struck")),
         "\\mathbb{R}\\mathbb{N}"},
        {"text", "fraktur", R("g", Val("scr", "fraktur")), "\\mathfrak{g}"},
        {"text", "sans-serif", R("A", Val("scr", "sans-serif")), "\\mathsf{A}"},
        {"text", "monospace", R("x", Val("scr", "monospace")), "\\mathtt{x}"},
        {"text", "CJK", R("速度", Val("nor", "1")) + R("=v"), "\\text{速度} = v", false},
        {"text", "CJK in math run", R("速度=v"), "\\text{速度} = v", false},
        {"text", "Word's run in math", R("x") + R"(<w:r><w:t>where</w:t></w:r>)", "x\\text{where}"},
        {"text", "tracked deletion",
         R("x") + R"(<w:del w:id="1"><m:r><m:t>y</m:t></m:r></w:del>)" + R"(<w:ins w:id="2">)"
             + R("z") + "</w:ins>",
         "xz"},
        // spaces and characters
        {"spaces", "spaces in text", R("a + b = c"), "a + b = c"},
        {"spaces", "space between letters", R("x y"), "x\\ y"},
        {"spaces", "wide spaces", R("a\u2003b\u2009c"), "a\\quad b\\,c"},
        {"characters", "function application and invisible times", R("f\u2061(x)\u2062y"), "f(x)y"},
        {"characters", "increment", R("∆x"), "\\Delta x"},
        {"characters", "Greek", R("αβγΓΔΩϕε"),
         "\\alpha \\beta \\gamma \\Gamma \\Delta \\Omega \\phi \\varepsilon "},
        {"characters", "relations", R("a≤b≥c≠d≈e≡f∼g∝h"),
         "a \\le b \\ge c \\ne d \\approx e \\equiv f \\sim g \\propto h"},
        {"characters", "arrows", R("a→b⇒c⟺d↦e"),
         "a \\to b \\Rightarrow c \\Longleftrightarrow d \\mapsto e"},
        {"characters", "sets", R("x∈A∉B⊂C⊆D∪E∩F∅∀∃¬"),
         "x \\in A \\notin B \\subset C \\subseteq D \\cup E \\cap F\\emptyset \\forall \\exists "
         "\\neg "},
        {"characters", "operators", R("a±b∓c×d÷e⋅f∘g−h"),
         "a \\pm b \\mp c \\times d \\div e \\cdot f \\circ g - h"},
        {"characters", "misc", R("∞∂∇ℏℓ℘ℜℑ…⋯⋮⋱′″"),
         "\\infty \\partial \\nabla \\hbar \\ell \\wp \\Re \\Im \\ldots \\cdots \\vdots \\ddots "
         "'''"},
        {"characters", "differentials", R("ⅆxⅇⅈ"), "{\\rm{d}}xei"},
        {"characters", "double-struck letters", R("ℝℕℤℚℂ"),
         "\\mathbb{R}\\mathbb{N}\\mathbb{Z}\\mathbb{Q}\\mathbb{C}"},
        {"characters", "math italic letters", R("\U0001D465\U0001D466"), "xy"},
        // linear format Word left unbuilt
        {"linear", "caret", R("x^2+y^10"), "{x^2} + {y^{10}}"},
        {"linear", "grouping brackets", R("e^〖ax+b〗"), "{e^{ax + b}}"},
        {"linear", "underscore", R("a_i"), "{a_i}"},
        {"linear", "lone caret", R("a^"), "a\\text{\\textasciicircum}"},
        {"linear", "stray bracket", R("〗x〖"), "x"},
    };
}

} // namespace tamblix::documents::testing
