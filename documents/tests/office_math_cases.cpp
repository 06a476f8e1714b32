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

std::string Delim(std::string_view properties, std::vector<std::string> parts)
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

std::string Row(std::vector<std::string> cells)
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
        {"fractions", "bar", Frac("", R("1"), R("2")), ""},
        {"fractions", "bar of sums", Frac("bar", ab, R("2c")), ""},
        {"fractions", "skewed", Frac("skw", R("a"), R("b")), ""},
        {"fractions", "linear", Frac("lin", R("a"), R("b")), ""},
        {"fractions", "no bar", Frac("noBar", R("n"), R("k")), ""},
        {"fractions", "binomial", Delim("", {Frac("noBar", R("n"), R("k"))}), ""},
        // scripts
        {"scripts", "subscript", Sub(x, R("i")), ""},
        {"scripts", "superscript of a group", Sup(ab, R("2")), ""},
        {"scripts", "both", E("sSubSup", E("e", x) + E("sub", R("i")) + E("sup", R("2"))), ""},
        {"scripts", "pre-scripts", E("sPre", E("sub", R("1")) + E("sup", R("2")) + E("e", x)), ""},
        {"scripts", "empty base", R("a") + Sup("", R("2")), ""},
        {"scripts", "fence squared", Sup(Delim("", {ab}), R("2")), ""},
        // radicals
        {"radicals", "square root",
         E("rad", E("radPr", Val("degHide", "1")) + E("deg", "") + E("e", x)), ""},
        {"radicals", "cube root", E("rad", E("deg", R("3")) + E("e", ab)), ""},
        {"radicals", "empty degree shown", E("rad", E("deg", "") + E("e", x)), ""},
        // n-ary
        {"n-ary", "sum", Nary(Val("chr", "∑"), R("i=1"), R("n"), Sub(R("a"), R("i"))), ""},
        {"n-ary", "sum beside",
         Nary(Val("chr", "∑") + Val("limLoc", "subSup"), R("i"), R("n"), R("a")), ""},
        {"n-ary", "integral", Nary(Val("limLoc", "subSup"), R("0"), R("1"), R("f(x)ⅆx")), ""},
        {"n-ary", "integral default", Nary("", R("a"), R("b"), x), ""},
        {"n-ary", "integral under and over",
         Nary(Val("chr", "∫") + Val("limLoc", "undOvr"), R("a"), R("b"), x), ""},
        {"n-ary", "hidden limits",
         Nary(Val("chr", "∮") + Val("subHide", "1") + Val("supHide", "on"), "", "", x), ""},
        {"n-ary", "product", Nary(Val("chr", "∏"), R("k"), "", x), ""},
        {"n-ary", "union", Nary(Val("chr", "⋃"), R("i"), "", R("A")), ""},
        {"n-ary", "double integral",
         Nary(Val("chr", "∬") + Val("subHide", "1") + Val("supHide", "1"), "", "", R("f")), ""},
        // delimiters
        {"delimiters", "parentheses", Delim("", {x}), ""},
        {"delimiters", "brackets", Delim(Val("begChr", "[") + Val("endChr", "]"), {x}), ""},
        {"delimiters", "braces", Delim(Val("begChr", "{") + Val("endChr", "}"), {x}), ""},
        {"delimiters", "separators", Delim(Val("sepChr", ","), {R("a"), R("b"), R("c")}), ""},
        {"delimiters", "default separator",
         Delim(Val("begChr", "{") + Val("endChr", "}"), {x, R("x>0")}), ""},
        {"delimiters", "absolute value", Delim(Val("begChr", "|") + Val("endChr", "|"), {x}), ""},
        {"delimiters", "norm", Delim(Val("begChr", "‖") + Val("endChr", "‖"), {x}), ""},
        {"delimiters", "floor", Delim(Val("begChr", "⌊") + Val("endChr", "⌋"), {x}), ""},
        {"delimiters", "ceiling", Delim(Val("begChr", "⌈") + Val("endChr", "⌉"), {x}), ""},
        {"delimiters", "angle", Delim(Val("begChr", "⟨") + Val("endChr", "⟩"), {x}), ""},
        {"delimiters", "white brackets", Delim(Val("begChr", "⟦") + Val("endChr", "⟧"), {x}), ""},
        {"delimiters", "half-open interval",
         Delim(Val("begChr", "[") + Val("endChr", ")") + Val("sepChr", ","), {R("0"), R("1")}), ""},
        {"delimiters", "reversed interval",
         Delim(Val("begChr", "]") + Val("endChr", "["), {R("0,1")}), ""},
        {"delimiters", "left brace only",
         Delim(Val("begChr", "{") + Val("endChr", ""),
               {E("eqArr", E("e", R("1,x>0")) + E("e", R("0,x≤0")))}),
         ""},
        {"delimiters", "right bar only", Delim(Val("begChr", "") + Val("endChr", "|"), {x}), ""},
        {"delimiters", "invisible", Delim(Val("begChr", "") + Val("endChr", ""), {ab}), ""},
        {"delimiters", "bra-ket", Delim(Val("begChr", "⟨") + Val("endChr", "⟩"), {R("ψ"), R("φ")}),
         ""},
        {"delimiters", "bra", Delim(Val("begChr", "⟨") + Val("endChr", "|"), {R("ψ")}), ""},
        {"delimiters", "unmatched pair", Delim(Val("begChr", "|") + Val("endChr", "⌋"), {R("ψ")}),
         ""},
        // accents, bars, group characters
        {"accents", "hat", Acc("̂", x), ""},
        {"accents", "default hat", E("acc", E("e", x)), ""},
        {"accents", "wide hat", Acc("̂", R("xy")), ""},
        {"accents", "tilde", Acc("̃", R("xy")), ""},
        {"accents", "dot", Acc("̇", x), ""},
        {"accents", "double dot over two", Acc("̈", R("xy")), ""},
        {"accents", "vector", Acc("⃗", R("v")), ""},
        {"accents", "vector over two", Acc("⃗", R("AB")), ""},
        {"accents", "bar accent", Acc("̅", x), ""},
        {"accents", "acute", Acc("́", x), ""},
        {"accents", "breve over two", Acc("̆", R("ab")), ""},
        {"accents", "check", Acc("̌", x), ""},
        {"accents", "unknown mark", Acc("☆", x), ""},
        {"bars", "overbar", E("bar", E("barPr", Val("pos", "top")) + E("e", ab)), ""},
        {"bars", "underbar", E("bar", E("e", x)), ""},
        {"group characters", "underbrace", E("groupChr", E("e", ab)), ""},
        {"group characters", "overbrace",
         E("groupChr",
           E("groupChrPr", Val("chr", "⏞") + Val("pos", "top") + Val("vertJc", "bot"))
               + E("e", ab)),
         ""},
        {"group characters", "underbrace labelled",
         E("limLow", E("e", E("groupChr", E("e", ab))) + E("lim", R("n"))), ""},
        {"group characters", "overbrace labelled",
         E("limUpp",
           E("e", E("groupChr", E("groupChrPr", Val("chr", "⏞") + Val("pos", "top")) + E("e", ab)))
               + E("lim", R("n"))),
         ""},
        {"group characters", "arrow under",
         E("groupChr", E("groupChrPr", Val("chr", "→")) + E("e", R("AB"))), ""},
        {"group characters", "arrow labelled",
         E("limUpp",
           E("e",
             E("groupChr",
               E("groupChrPr", Val("chr", "→") + Val("pos", "top") + Val("vertJc", "bot"))
                   + E("e", R("  "))))
               + E("lim", R("Δ"))),
         ""},
        {"group characters", "other character",
         E("groupChr", E("groupChrPr", Val("chr", "⇒") + Val("pos", "top")) + E("e", x)), ""},
        // boxes, phantoms
        {"boxes", "box",
         R("a") + E("box", E("boxPr", Val("opEmu", "1")) + E("e", R("=="))) + R("b"), ""},
        {"boxes", "border box", E("borderBox", E("e", R("E=m") + Sup(R("c"), R("2")))), ""},
        {"boxes", "top border only",
         E("borderBox",
           E("borderBoxPr", Val("hideBot", "1") + Val("hideLeft", "1") + Val("hideRight", "1"))
               + E("e", x)),
         ""},
        {"boxes", "struck out",
         E("borderBox",
           E("borderBoxPr",
             Val("hideTop", "1") + Val("hideBot", "1") + Val("hideLeft", "1")
                 + Val("hideRight", "1") + Val("strikeBLTR", "1"))
               + E("e", x)),
         ""},
        {"phantoms", "hidden",
         R("a") + E("phant", E("phantPr", Val("show", "0")) + E("e", R("bb"))) + R("c"), ""},
        {"phantoms", "hidden without width",
         E("phant",
           E("phantPr", Val("show", "off") + Val("zeroWid", "on"))
               + E("e", Frac("", R("1"), R("2")))),
         ""},
        {"phantoms", "hidden without height",
         E("phant",
           E("phantPr", Val("show", "0") + Val("zeroAsc", "1") + Val("zeroDesc", "1")) + E("e", x)),
         ""},
        {"phantoms", "shown", E("phant", E("e", x)), ""},
        {"phantoms", "shown without height",
         E("phant",
           E("phantPr", Val("zeroAsc", "1") + Val("zeroDesc", "1"))
               + E("e", Frac("", R("1"), R("2")))),
         ""},
        // functions, limits
        {"functions", "sine", Func("sin", R("x")), ""},
        {"functions", "sine with the mark", Func("sin", R("\u2061") + R("θ")), ""},
        {"functions", "unknown name", Func("sgn", x), ""},
        {"functions", "one-letter name", Func("f", Delim("", {x})), ""},
        {"functions", "sine squared",
         E("func", E("fName", Sup(R("sin", Val("sty", "p")), R("2"))) + E("e", x)), ""},
        {"functions", "unstyled name", E("func", E("fName", R("cos")) + E("e", x)), ""},
        {"functions", "limit",
         E("func",
           E("fName", E("limLow", E("e", R("lim", Val("sty", "p"))) + E("lim", R("n→∞"))))
               + E("e", Sub(R("a"), R("n")))),
         ""},
        {"functions", "limit above", E("limUpp", E("e", R("X")) + E("lim", R("def"))), ""},
        {"functions", "max under",
         E("func",
           E("fName", E("limLow", E("e", R("max", Val("sty", "p"))) + E("lim", R("x∈A"))))
               + E("e", R("f"))),
         ""},
        // matrices, equation arrays
        {"matrices", "two by two",
         Delim(Val("begChr", "[") + Val("endChr", "]"),
               {E("m", Row({R("a"), R("b")}) + Row({R("c"), R("d")}))}),
         ""},
        {"matrices", "ragged", E("m", Row({R("1"), R("2"), R("3")}) + Row({R("4")})), ""},
        {"matrices", "left columns",
         E("m",
           E("mPr", E("mcs", E("mc", E("mcPr", Val("count", "2") + Val("mcJc", "left")))))
               + Row({R("a"), R("bb")})),
         ""},
        {"equation arrays", "aligned", E("eqArr", E("e", R("x&amp;=1")) + E("e", R("y&amp;=2"))),
         ""},
        {"equation arrays", "centred", E("eqArr", E("e", R("a+b")) + E("e", R("c"))), ""},
        {"equation arrays", "numbered",
         E("eqArr", E("e", R("E=m") + Sup(R("c"), R("2")) + R("#(3-6)"))), ""},
        {"equation arrays", "numbered rows",
         E("eqArr", E("e", R("x&amp;=1#(1)")) + E("e", R("y&amp;=2#(2)"))), ""},
        {"equation arrays", "number without text", E("eqArr", E("e", R("x=1#"))), ""},
        // plain text and styles
        {"text", "normal text", R("if ", Val("nor", "1")) + x + R(" and ", "<m:nor/>") + R("y"),
         ""},
        {"text", "plain letters", R("d", Val("sty", "p")) + x, ""},
        {"text", "units", R("5") + R("cm", Val("sty", "p")), ""},
        {"text", "bold", R("v", Val("sty", "b")), ""},
        {"text", "bold italic", R("v", Val("sty", "bi")), ""},
        {"text", "bold Greek", R("α", Val("sty", "b")), ""},
        {"text", "script", R("L", Val("scr", "script")), ""},
        {"text", "bold script", R("L", Val("scr", "script") + Val("sty", "b")), ""},
        {"text", "double-struck",
         R("R", Val("scr", "double-struck") + Val("sty", "p"))
             + R("N", Val("scr", "double-struck")),
         ""},
        {"text", "fraktur", R("g", Val("scr", "fraktur")), ""},
        {"text", "sans-serif", R("A", Val("scr", "sans-serif")), ""},
        {"text", "monospace", R("x", Val("scr", "monospace")), ""},
        {"text", "CJK", R("速度", Val("nor", "1")) + R("=v"), "", false},
        {"text", "CJK in math run", R("速度=v"), "", false},
        {"text", "Word's run in math", R("x") + R"(<w:r><w:t>where</w:t></w:r>)", ""},
        {"text", "tracked deletion",
         R("x") + R"(<w:del w:id="1"><m:r><m:t>y</m:t></m:r></w:del>)" + R"(<w:ins w:id="2">)"
             + R("z") + "</w:ins>",
         ""},
        // spaces and characters
        {"spaces", "spaces in text", R("a + b = c"), ""},
        {"spaces", "space between letters", R("x y"), ""},
        {"spaces", "wide spaces", R("a\u2003b\u2009c"), ""},
        {"characters", "function application and invisible times", R("f\u2061(x)\u2062y"), ""},
        {"characters", "increment", R("∆x"), ""},
        {"characters", "Greek", R("αβγΓΔΩϕε"), ""},
        {"characters", "relations", R("a≤b≥c≠d≈e≡f∼g∝h"), ""},
        {"characters", "arrows", R("a→b⇒c⟺d↦e"), ""},
        {"characters", "sets", R("x∈A∉B⊂C⊆D∪E∩F∅∀∃¬"), ""},
        {"characters", "operators", R("a±b∓c×d÷e⋅f∘g−h"), ""},
        {"characters", "misc", R("∞∂∇ℏℓ℘ℜℑ…⋯⋮⋱′″"), ""},
        {"characters", "differentials", R("ⅆxⅇⅈ"), ""},
        {"characters", "double-struck letters", R("ℝℕℤℚℂ"), ""},
        {"characters", "math italic letters", R("\U0001D465\U0001D466"), ""},
        // linear format Word left unbuilt
        {"linear", "caret", R("x^2+y^10"), ""},
        {"linear", "grouping brackets", R("e^〖ax+b〗"), ""},
        {"linear", "underscore", R("a_i"), ""},
        {"linear", "lone caret", R("a^"), ""},
        {"linear", "stray bracket", R("〗x〖"), ""},
    };
}

} // namespace tamblix::documents::testing
