// Characters to LaTeX: the commands of LaTeX, amsmath and amssymb for what
// MathType's fonts and MTCode hold.
#include "latex_parts.h"

#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace tamblix::mtef::latex {
namespace {

// Turns single characters into LaTeX and helps put finished pieces of LaTeX together. Two tables
// of Entry rows, one for operators and relations and one for the other symbols, are sorted at
// compile time and searched by code. MathCharacter tries the operators, then the symbols, then the
// alphabets and accented letters, and at last writes the character itself as UTF-8, inside \text
// where it is a symbol. FitsText, NeedsText and TextCharacter deal with characters set as text,
// while KnownFunction, IsSingleToken, Argument and Arg work on strings. The tables are constant
// and nothing else is shared, so the functions can be called in any order.
struct Entry {
    // The search key. Rows may stand in any order in the source tables, because Sorted orders them
    // by this field before anything is looked up.
    char32_t code;
    // Points at a string literal, written without an ending space; for symbols Terminated adds one
    // where the command needs it. An empty string is a real entry: the character is known and
    // writes nothing, as for 0x200B.
    const char* latex;
    bool spaced; // a binary operator or relation
};

// Relations and binary operators.
constexpr Entry kOperators[] = {
    {U'+', "+", true},
    {U'-', "-", true},
    {U'=', "=", true},
    {U'<', "<", true},
    {U'>', ">", true},
    {U'*', "*", true},
    {0x00B1, "\\pm", true},
    {0x00B7, "\\cdot", true},
    {0x00D7, "\\times", true},
    {0x00F7, "\\div", true},
    {0x2022, "\\bullet", true},
    {0x2190, "\\leftarrow", true},
    {0x2191, "\\uparrow", true},
    {0x2192, "\\to", true},
    {0x2193, "\\downarrow", true},
    {0x2194, "\\leftrightarrow", true},
    {0x2195, "\\updownarrow", true},
    {0x2196, "\\nwarrow", true},
    {0x2197, "\\nearrow", true},
    {0x2198, "\\searrow", true},
    {0x2199, "\\swarrow", true},
    {0x219A, "\\nleftarrow", true},
    {0x219B, "\\nrightarrow", true},
    {0x219D, "\\rightsquigarrow", true},
    {0x219E, "\\twoheadleftarrow", true},
    {0x21A0, "\\twoheadrightarrow", true},
    {0x21A2, "\\leftarrowtail", true},
    {0x21A3, "\\rightarrowtail", true},
    {0x21A6, "\\mapsto", true},
    {0x21A9, "\\hookleftarrow", true},
    {0x21AA, "\\hookrightarrow", true},
    {0x21AB, "\\looparrowleft", true},
    {0x21AC, "\\looparrowright", true},
    {0x21AD, "\\leftrightsquigarrow", true},
    {0x21AE, "\\nleftrightarrow", true},
    {0x21B0, "\\Lsh", true},
    {0x21B1, "\\Rsh", true},
    {0x21B6, "\\curvearrowleft", true},
    {0x21B7, "\\curvearrowright", true},
    {0x21BA, "\\circlearrowleft", true},
    {0x21BB, "\\circlearrowright", true},
    {0x21BC, "\\leftharpoonup", true},
    {0x21BD, "\\leftharpoondown", true},
    {0x21BE, "\\upharpoonright", true},
    {0x21BF, "\\upharpoonleft", true},
    {0x21C0, "\\rightharpoonup", true},
    {0x21C1, "\\rightharpoondown", true},
    {0x21C2, "\\downharpoonright", true},
    {0x21C3, "\\downharpoonleft", true},
    {0x21C4, "\\rightleftarrows", true},
    {0x21C6, "\\leftrightarrows", true},
    {0x21C7, "\\leftleftarrows", true},
    {0x21C8, "\\upuparrows", true},
    {0x21C9, "\\rightrightarrows", true},
    {0x21CA, "\\downdownarrows", true},
    {0x21CB, "\\leftrightharpoons", true},
    {0x21CC, "\\rightleftharpoons", true},
    {0x21CD, "\\nLeftarrow", true},
    {0x21CE, "\\nLeftrightarrow", true},
    {0x21CF, "\\nRightarrow", true},
    {0x21D0, "\\Leftarrow", true},
    {0x21D1, "\\Uparrow", true},
    {0x21D2, "\\Rightarrow", true},
    {0x21D3, "\\Downarrow", true},
    {0x21D4, "\\Leftrightarrow", true},
    {0x21D5, "\\Updownarrow", true},
    {0x21DA, "\\Lleftarrow", true},
    {0x21DB, "\\Rrightarrow", true},
    {0x2208, "\\in", true},
    {0x2209, "\\notin", true},
    {0x220B, "\\ni", true},
    {0x220C, "\\not\\ni", true},
    {0x2212, "-", true},
    {0x2213, "\\mp", true},
    {0x2214, "\\dotplus", true},
    {0x2216, "\\setminus", true},
    {0x2217, "*", true},
    {0x2218, "\\circ", true},
    {0x2219, "\\bullet", true},
    {0x221D, "\\propto", true},
    {0x2223, "\\mid", true},
    {0x2224, "\\nmid", true},
    {0x2225, "\\parallel", true},
    {0x2226, "\\nparallel", true},
    {0x2227, "\\wedge", true},
    {0x2228, "\\vee", true},
    {0x2229, "\\cap", true},
    {0x222A, "\\cup", true},
    {0x2234, "\\therefore", true},
    {0x2235, "\\because", true},
    {0x2236, ":", true},
    {0x223C, "\\sim", true},
    {0x223D, "\\backsim", true},
    {0x2240, "\\wr", true},
    {0x2241, "\\nsim", true},
    {0x2243, "\\simeq", true},
    {0x2245, "\\cong", true},
    {0x2247, "\\ncong", true},
    {0x2248, "\\approx", true},
    {0x224A, "\\approxeq", true},
    {0x224D, "\\asymp", true},
    {0x224E, "\\Bumpeq", true},
    {0x224F, "\\bumpeq", true},
    {0x2250, "\\doteq", true},
    {0x2251, "\\doteqdot", true},
    {0x2252, "\\fallingdotseq", true},
    {0x2253, "\\risingdotseq", true},
    {0x2257, "\\circeq", true},
    {0x225C, "\\triangleq", true},
    {0x2260, "\\ne", true},
    {0x2261, "\\equiv", true},
    {0x2264, "\\le", true},
    {0x2265, "\\ge", true},
    {0x2266, "\\leqq", true},
    {0x2267, "\\geqq", true},
    {0x2268, "\\lneqq", true},
    {0x2269, "\\gneqq", true},
    {0x226A, "\\ll", true},
    {0x226B, "\\gg", true},
    {0x226C, "\\between", true},
    {0x226E, "\\nless", true},
    {0x226F, "\\ngtr", true},
    {0x2270, "\\nleq", true},
    {0x2271, "\\ngeq", true},
    {0x2272, "\\lesssim", true},
    {0x2273, "\\gtrsim", true},
    {0x2276, "\\lessgtr", true},
    {0x2277, "\\gtrless", true},
    {0x227A, "\\prec", true},
    {0x227B, "\\succ", true},
    {0x227C, "\\preccurlyeq", true},
    {0x227D, "\\succcurlyeq", true},
    {0x2282, "\\subset", true},
    {0x2283, "\\supset", true},
    {0x2284, "\\not\\subset", true},
    {0x2285, "\\not\\supset", true},
    {0x2286, "\\subseteq", true},
    {0x2287, "\\supseteq", true},
    {0x2288, "\\nsubseteq", true},
    {0x2289, "\\nsupseteq", true},
    {0x228A, "\\subsetneq", true},
    {0x228B, "\\supsetneq", true},
    {0x228E, "\\uplus", true},
    {0x228F, "\\sqsubset", true},
    {0x2290, "\\sqsupset", true},
    {0x2291, "\\sqsubseteq", true},
    {0x2292, "\\sqsupseteq", true},
    {0x2293, "\\sqcap", true},
    {0x2294, "\\sqcup", true},
    {0x2295, "\\oplus", true},
    {0x2296, "\\ominus", true},
    {0x2297, "\\otimes", true},
    {0x2298, "\\oslash", true},
    {0x2299, "\\odot", true},
    {0x229A, "\\circledcirc", true},
    {0x229B, "\\circledast", true},
    {0x229D, "\\circleddash", true},
    {0x229E, "\\boxplus", true},
    {0x229F, "\\boxminus", true},
    {0x22A0, "\\boxtimes", true},
    {0x22A1, "\\boxdot", true},
    {0x22A2, "\\vdash", true},
    {0x22A3, "\\dashv", true},
    {0x22A8, "\\models", true},
    {0x22A9, "\\Vdash", true},
    {0x22AA, "\\Vvdash", true},
    {0x22B2, "\\vartriangleleft", true},
    {0x22B3, "\\vartriangleright", true},
    {0x22B4, "\\trianglelefteq", true},
    {0x22B5, "\\trianglerighteq", true},
    {0x22B8, "\\multimap", true},
    {0x22BA, "\\intercal", true},
    {0x22BB, "\\veebar", true},
    {0x22BC, "\\barwedge", true},
    {0x22C4, "\\diamond", true},
    {0x22C5, "\\cdot", true},
    {0x22C6, "\\star", true},
    {0x22C7, "\\divideontimes", true},
    {0x22C8, "\\bowtie", true},
    {0x22C9, "\\ltimes", true},
    {0x22CA, "\\rtimes", true},
    {0xE98F, "\\cdot", true}, // MT Extra's dot between vectors
    {0x22CB, "\\leftthreetimes", true},
    {0x22CC, "\\rightthreetimes", true},
    {0x22CE, "\\curlyvee", true},
    {0x22CF, "\\curlywedge", true},
    {0x22D0, "\\Subset", true},
    {0x22D1, "\\Supset", true},
    {0x22D2, "\\Cap", true},
    {0x22D3, "\\Cup", true},
    {0x22D4, "\\pitchfork", true},
    {0x22D6, "\\lessdot", true},
    {0x22D7, "\\gtrdot", true},
    {0x22D8, "\\lll", true},
    {0x22D9, "\\ggg", true},
    {0x22DA, "\\lesseqgtr", true},
    {0x22DB, "\\gtreqless", true},
    {0x2322, "\\frown", true},
    {0x2323, "\\smile", true},
    {0x25B3, "\\bigtriangleup", true},
    {0x25B7, "\\triangleright", true},
    {0x25BD, "\\bigtriangledown", true},
    {0x25C1, "\\triangleleft", true},
    {0x27C2, "\\perp", true},
    {0x27F5, "\\longleftarrow", true},
    {0x27F6, "\\longrightarrow", true},
    {0x27F7, "\\longleftrightarrow", true},
    {0x27F8, "\\Longleftarrow", true},
    {0x27F9, "\\Longrightarrow", true},
    {0x27FA, "\\Longleftrightarrow", true},
    {0x27FC, "\\longmapsto", true},
    {0x2A2F, "\\times", true},
    {0x2A3F, "\\amalg", true},
    {0x2A7D, "\\leqslant", true},
    {0x2256, "\\eqcirc", true},
    {0x227E, "\\precsim", true},
    {0x227F, "\\succsim", true},
    {0x2280, "\\nprec", true},
    {0x2281, "\\nsucc", true},
    {0x22AC, "\\nvdash", true},
    {0x22AD, "\\nvDash", true},
    {0x22AE, "\\nVdash", true},
    {0x22AF, "\\nVDash", true},
    {0x22CD, "\\backsimeq", true},
    {0x22DE, "\\curlyeqprec", true},
    {0x22DF, "\\curlyeqsucc", true},
    {0x22E0, "\\npreceq", true},
    {0x22E1, "\\nsucceq", true},
    {0x22E6, "\\lnsim", true},
    {0x22E7, "\\gnsim", true},
    {0x22E8, "\\precnsim", true},
    {0x22E9, "\\succnsim", true},
    {0x22EA, "\\ntriangleleft", true},
    {0x22EB, "\\ntriangleright", true},
    {0x22EC, "\\ntrianglelefteq", true},
    {0x22ED, "\\ntrianglerighteq", true},
    {0x2A85, "\\lessapprox", true},
    {0x2A86, "\\gtrapprox", true},
    {0x2A87, "\\lneq", true},
    {0x2A88, "\\gneq", true},
    {0x2A89, "\\lnapprox", true},
    {0x2A8A, "\\gnapprox", true},
    {0x2A8B, "\\lesseqqgtr", true},
    {0x2A8C, "\\gtreqqless", true},
    {0x2A95, "\\eqslantless", true},
    {0x2A96, "\\eqslantgtr", true},
    {0x2AB5, "\\precneqq", true},
    {0x2AB6, "\\succneqq", true},
    {0x2AB7, "\\precapprox", true},
    {0x2AB8, "\\succapprox", true},
    {0x2AB9, "\\precnapprox", true},
    {0x2ABA, "\\succnapprox", true},
    {0x2AC5, "\\subseteqq", true},
    {0x2AC6, "\\supseteqq", true},
    {0x2ACB, "\\subsetneqq", true},
    {0x2ACC, "\\supsetneqq", true},
    {0x2A7E, "\\geqslant", true},
    {0x2AAF, "\\preceq", true},
    {0x2AB0, "\\succeq", true},
    // Word's equation editor's relations and operators MathType has no code
    // for; the closest amssymb form where it has no command.
    {0x2238, "\\mathbin{\\dot{-}}", true},
    {0x22BD, "\\mathbin{\\overline{\\vee}}", true},
    {0x228D, "\\mathbin{\\dot{\\cup}}", true},
    {0x225D, "\\overset{\\mathrm{def}}{=}", true},
    {0x225E, "\\overset{\\mathrm{m}}{=}", true},
    {0x2254, ":=", true},
    {0x2255, "=:", true},
    {0x2256, "\\eqcirc", true},
    {0x2258, "\\overset{\\frown}{=}", true},
    {0x2259, "\\overset{\\wedge}{=}", true},
    {0x225A, "\\overset{\\vee}{=}", true},
    {0x225F, "\\overset{?}{=}", true},
    {0x2263, "\\equiv", true},
    {0x22AB, "\\Vdash", true},
    {0x22A6, "\\vdash", true},
    {0x22A7, "\\models", true},
    {0x22AF, "\\nVDash", true},
    {0x22AC, "\\nvdash", true},
    {0x22AD, "\\nvDash", true},
    {0x22AE, "\\nVdash", true},
    {0x2242, "\\mathrel{\\overset{-}{\\sim}}", true},
    {0x2246, "\\mathrel{\\overset{\\sim}{\\neq}}", true},
    {0x2249, "\\not\\approx", true},
    {0x224B, "\\mathrel{\\overset{\\sim}{\\approx}}", true},
    {0x224C, "\\cong", true},
    {0x22E4, "\\mathrel{\\underset{\\neq}{\\sqsubset}}", true},
    {0x22E5, "\\mathrel{\\underset{\\neq}{\\sqsupset}}", true},
    {0x22EA, "\\ntriangleleft", true},
    {0x22EB, "\\ntriangleright", true},
    {0x22EC, "\\ntrianglelefteq", true},
    {0x22ED, "\\ntrianglerighteq", true},
    {0x2280, "\\nprec", true},
    {0x2281, "\\nsucc", true},
    {0x22E0, "\\npreceq", true},
    {0x22E1, "\\nsucceq", true},
    {0x227E, "\\precsim", true},
    {0x227F, "\\succsim", true},
    {0x22DE, "\\curlyeqprec", true},
    {0x22DF, "\\curlyeqsucc", true},
    {0x22E8, "\\precnsim", true},
    {0x22E9, "\\succnsim", true},
    {0x22E6, "\\lnsim", true},
    {0x22E7, "\\gnsim", true},
    {0x22DC, "\\eqslantless", true},
    {0x22DD, "\\eqslantgtr", true},
    {0x2244, "\\not\\simeq", true},
    {0x2262, "\\not\\equiv", true},
    {0x21E0, "\\dashleftarrow", true},
    {0x21E2, "\\dashrightarrow", true},
    {0x21A4, "\\leftarrow", true},
    {0x27FB, "\\longleftarrow", true},
    {0x21B2, "\\hookleftarrow", true},
    {0x21B3, "\\hookrightarrow", true},
    {0x219C, "\\leftarrow", true},
    {0x21DC, "\\leftarrow", true},
    {0x21DD, "\\rightsquigarrow", true},
    {0x226D, "\\not\\asymp", true},
    {0x22E2, "\\not\\sqsubseteq", true},
    {0x22E3, "\\not\\sqsupseteq", true},
    {0x2237, "::", true},
};

// Everything else with a command: letters, symbols, delimiters, dots.
constexpr Entry kSymbols[] = {
    {U'#', "\\#", false},
    {U'$', "\\$", false},
    {U'%', "\\%", false},
    {U'&', "\\&", false},
    {U'\\', "\\backslash", false},
    {U'^', "\\text{\\textasciicircum}", false},
    {U'_', "\\_", false},
    {U'{', "\\lbrace", false},
    {U'}', "\\rbrace", false},
    {U'~', "\\sim", false},
    {0x00A0, "~", false},
    {0x00AC, "\\neg", false},
    {0x00B0, "{^\\circ}", false},
    {0x019B, "{\\mathchar'26\\mkern-9mu\\lambda}", false},
    {0x00F0, "\\eth", false},
    {0x0131, "\\imath", false},
    {0x0237, "\\jmath", false},
    // Greek
    {0x0391, "A", false},
    {0x0392, "B", false},
    {0x0393, "\\Gamma", false},
    {0x0394, "\\Delta", false},
    {0x0395, "E", false},
    {0x0396, "Z", false},
    {0x0397, "H", false},
    {0x0398, "\\Theta", false},
    {0x0399, "I", false},
    {0x039A, "K", false},
    {0x039B, "\\Lambda", false},
    {0x039C, "M", false},
    {0x039D, "N", false},
    {0x039E, "\\Xi", false},
    {0x039F, "O", false},
    {0x03A0, "\\Pi", false},
    {0x03A1, "P", false},
    {0x03A3, "\\Sigma", false},
    {0x03A4, "T", false},
    {0x03A5, "\\Upsilon", false},
    {0x03A6, "\\Phi", false},
    {0x03A7, "X", false},
    {0x03A8, "\\Psi", false},
    {0x03A9, "\\Omega", false},
    {0x03B1, "\\alpha", false},
    {0x03B2, "\\beta", false},
    {0x03B3, "\\gamma", false},
    {0x03B4, "\\delta", false},
    {0x03B5, "\\varepsilon", false},
    {0x03B6, "\\zeta", false},
    {0x03B7, "\\eta", false},
    {0x03B8, "\\theta", false},
    {0x03B9, "\\iota", false},
    {0x03BA, "\\kappa", false},
    {0x03BB, "\\lambda", false},
    {0x03BC, "\\mu", false},
    {0x03BD, "\\nu", false},
    {0x03BE, "\\xi", false},
    {0x03BF, "o", false},
    {0x03C0, "\\pi", false},
    {0x03C1, "\\rho", false},
    {0x03C2, "\\varsigma", false},
    {0x03C3, "\\sigma", false},
    {0x03C4, "\\tau", false},
    {0x03C5, "\\upsilon", false},
    {0x03C6, "\\varphi", false},
    {0x03C7, "\\chi", false},
    {0x03C8, "\\psi", false},
    {0x03C9, "\\omega", false},
    {0x03D1, "\\vartheta", false},
    {0x03D2, "\\Upsilon", false},
    {0x03D5, "\\phi", false},
    {0x03D6, "\\varpi", false},
    {0x03DD, "\\digamma", false},
    {0x03F0, "\\varkappa", false},
    {0x03F1, "\\varrho", false},
    {0x03F5, "\\epsilon", false},
    // Punctuation, primes, dots
    {0x2016, "\\|", false},
    {0x2020, "\\dagger", false},
    {0x2021, "\\ddagger", false},
    {0x2026, "\\ldots", false},
    {0x2032, "'", false},
    {0x2033, "''", false},
    {0x2034, "'''", false},
    {0x2035, "\\backprime", false},
    // Letter-like symbols
    {0x2102, "\\mathbb{C}", false},
    {0x210B, "\\mathcal{H}", false},
    {0x210C, "\\mathfrak{H}", false},
    {0x210D, "\\mathbb{H}", false},
    {0x210F, "\\hbar", false},
    {0x2110, "\\mathcal{I}", false},
    {0x2111, "\\Im", false},
    {0x2112, "\\mathcal{L}", false},
    {0x2113, "\\ell", false},
    {0x2115, "\\mathbb{N}", false},
    {0x2118, "\\wp", false},
    {0x2119, "\\mathbb{P}", false},
    {0x211A, "\\mathbb{Q}", false},
    {0x211B, "\\mathcal{R}", false},
    {0x211C, "\\Re", false},
    {0x211D, "\\mathbb{R}", false},
    {0x2124, "\\mathbb{Z}", false},
    {0x2127, "\\mho", false},
    {0x2128, "\\mathfrak{Z}", false},
    {0x212B, "\\mathring{A}", false},
    {0x212C, "\\mathcal{B}", false},
    {0x212D, "\\mathfrak{C}", false},
    {0x2130, "\\mathcal{E}", false},
    {0x2131, "\\mathcal{F}", false},
    {0x2132, "\\Finv", false},
    {0x2133, "\\mathcal{M}", false},
    {0x2135, "\\aleph", false},
    {0x2136, "\\beth", false},
    {0x2137, "\\gimel", false},
    {0x2141, "\\Game", false},
    // Mathematical operators that are not binary or relations
    {0x2200, "\\forall", false},
    {0x2201, "\\complement", false},
    {0x2202, "\\partial", false},
    {0x2203, "\\exists", false},
    {0x2204, "\\nexists", false},
    {0x2205, "\\emptyset", false},
    {0x2206, "\\Delta", false},
    {0x2207, "\\nabla", false},
    {0x220F, "\\prod", false},
    {0x2210, "\\coprod", false},
    {0x2211, "\\sum", false},
    {0x221A, "\\surd", false},
    {0x221E, "\\infty", false},
    {0x2220, "\\angle", false},
    {0x2221, "\\measuredangle", false},
    {0x2222, "\\sphericalangle", false},
    {0x222B, "\\int", false},
    {0x222C, "\\iint", false},
    {0x222D, "\\iiint", false},
    {0x222E, "\\oint", false},
    {0x22A4, "\\top", false},
    {0x22A5, "\\bot", false},
    {0x22C0, "\\bigwedge", false},
    {0x22C1, "\\bigvee", false},
    {0x22C2, "\\bigcap", false},
    {0x22C3, "\\bigcup", false},
    {0x22EE, "\\vdots", false},
    {0x22EF, "\\cdots", false},
    {0x22F0,
     "\\mathinner{\\mkern1mu\\raise1pt\\hbox{.}\\mkern2mu\\raise4pt\\hbox{.}\\mkern2mu"
     "\\raise7pt\\hbox{.}\\mkern1mu}",
     false},
    {0x22F1, "\\ddots", false},
    // Delimiters
    {0x2308, "\\lceil", false},
    {0x2309, "\\rceil", false},
    {0x230A, "\\lfloor", false},
    {0x230B, "\\rfloor", false},
    {0x2329, "\\langle", false},
    {0x232A, "\\rangle", false},
    {0x00A5, "\\yen", false},
    {0x00AE, "\\circledR", false},
    {0x2138, "\\daleth", false},
    {0x24C8, "\\circledS", false},
    {0x2571, "\\diagup", false},
    {0x2572, "\\diagdown", false},
    {0x25B2, "\\blacktriangle", false},
    {0x25B4, "\\blacktriangle", false},
    {0x25B5, "\\vartriangle", false},
    {0x25B6, "\\blacktriangleright", false},
    {0x25B8, "\\blacktriangleright", false},
    {0x25BC, "\\blacktriangledown", false},
    {0x25BE, "\\blacktriangledown", false},
    {0x25BF, "\\triangledown", false},
    {0x25C0, "\\blacktriangleleft", false},
    {0x25C2, "\\blacktriangleleft", false},
    {0x2713, "\\checkmark", false},
    {0x2720, "\\maltese", false},
    {0x29EB, "\\blacklozenge", false},
    {0x25A0, "\\blacksquare", false},
    {0x25A1, "\\square", false},
    {0x25CA, "\\lozenge", false},
    {0x2605, "\\bigstar", false},
    {0x2660, "\\spadesuit", false},
    {0x2661, "\\heartsuit", false},
    {0x2662, "\\diamondsuit", false},
    {0x2663, "\\clubsuit", false},
    {0x266D, "\\flat", false},
    {0x266E, "\\natural", false},
    {0x266F, "\\sharp", false},
    {0x27E6, "[\\kern-0.15em[", false},
    {0x27E7, "]\\kern-0.15em]", false},
    {0x27E8, "\\langle", false},
    {0x27E9, "\\rangle", false},
    {0x2A00, "\\bigodot", false},
    {0x2A01, "\\bigoplus", false},
    {0x2A02, "\\bigotimes", false},
    {0x2A04, "\\biguplus", false},
    {0x2A06, "\\bigsqcup", false},
    {0x301A, "[\\kern-0.15em[", false},
    {0x301B, "]\\kern-0.15em]", false},
    // MTCode: expanding fences and MathType's own spaces
    {0xEB00, "", false},
    {0xEB01, "\\,", false},
    {0xEB02, "\\,", false},
    {0xEB03, "\\:", false},
    {0xEB04, "\\;", false},
    {0xEB05, "\\quad", false},
    {0xEB06, "\\qquad", false},
    {0xEB07, "\\!", false},
    {0xEB08, "\\;", false},
    {0xEC07, "|", false},
    {0xEC08, "|", false},
    {0xEC09, "\\|", false},
    {0xEC0A, "\\|", false},
    {0xEF00, "", false},
    {0xEF01, "{\\kern 1pt}", false},
    {0xEF02, "\\,", false},
    {0xEF03, "\\:", false},
    {0xEF04, "\\;", false},
    {0xEF05, "\\quad", false},
    {0xEF06, "\\qquad", false},
    {0xEF07, "\\!", false},
    {0xEF08, "\\;", false}, // the non-breaking space of old versions
    {0xF8EE, "\\lceil", false},
    {0xF8F0, "\\lfloor", false},
    {0xF8F9, "\\rceil", false},
    {0xF8FB, "\\rfloor", false},
    // Unicode spaces
    {0x2002, "\\enspace", false},
    {0x2003, "\\quad", false},
    {0x2004, "\\;", false},
    {0x2005, "\\:", false},
    {0x2006, "\\,", false},
    {0x2009, "\\,", false},
    {0x200A, "\\,", false},
    {0x200B, "", false},
    // Word's equation editor's symbols MathType has no code for.
    {0x221B, "\\sqrt[3]{\\,}", false},
    {0x221C, "\\sqrt[4]{\\,}", false},
    {0x2109, "{}^\\circ\\mathrm{F}", false},
    {0x2103, "{}^\\circ\\mathrm{C}", false},
    {0x2138, "\\daleth", false},
    {0x220E, "\\blacksquare", false},
    {0x2107, "\\mathcal{E}", false},
    {0x210A, "\\mathit{g}", false},
    {0x210E, "h", false},
    {0x212F, "e", false},
    {0x2134, "o", false},
    {0x221F, "\\llcorner", false},
    {0x22BE, "\\measuredangle", false},
    {0x22BF, "\\triangle", false},
    {0x22D5, "\\#", false},
    {0x25CB, "\\bigcirc", false},
    {0x25C7, "\\Diamond", false},
    {0x222F, "{\\int\\!\\!\\!\\!\\!\\int}\\mkern-21mu \\bigcirc", false},
    {0x2230, "{\\int\\!\\!\\!\\!\\!\\int\\!\\!\\!\\!\\!\\int}\\mkern-31.2mu \\bigodot", false},
    {0x2231, "\\int", false},
    {0x2232, "\\oint", false},
    {0x2233, "\\oint", false},
    {0x2A0C, "\\iiiint", false},
    {0x2140, "\\sum", false},
};

// Taking the array by reference lets the compiler deduce N, so a row can be added to a table
// without keeping a count anywhere.
template <std::size_t N>
constexpr std::array<Entry, N> Sorted(const Entry (&entries)[N])
{
    // The copy is what gets sorted, as the source table is constexpr and cannot be reordered in
    // place.
    std::array<Entry, N> sorted{};
    std::copy(std::begin(entries), std::end(entries), sorted.begin());
    // std::sort does not keep equal keys in their written order, and some codes are listed twice,
    // such as 0x2256. Rows that share a code must therefore carry the same LaTeX, or the one that
    // Find returns would be arbitrary.
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry& a, const Entry& b) { return a.code < b.code; });
    return sorted;
}

// Sorted during compilation, so there is no start-up cost and no initialisation order to mind.
// Find needs this order: given kOperators itself, its binary search would miss entries.
constexpr auto kSortedOperators = Sorted(kOperators);
constexpr auto kSortedSymbols = Sorted(kSymbols);

// The ASCII codes a table holds, a bit each: an ordinary letter or digit is
// in neither table, and needs no search to tell.
template <std::size_t N>
constexpr std::array<std::uint64_t, 2> AsciiCodes(const std::array<Entry, N>& table)
{
    // Two 64-bit words cover the codes 0 to 127, and both start at zero, so a code without an
    // entry leaves its bit clear.
    std::array<std::uint64_t, 2> codes{};
    for (const Entry& entry : table) {
        // Codes from 128 up have no bit here, and without this test they would index past the two
        // words. For example '+' is 43, so it sets bit 43 of word 0, and the backslash is 92, so
        // it sets bit 92 - 64 = 28 of word 1.
        if (entry.code < 128)
            codes[entry.code / 64] |= std::uint64_t{1} << (entry.code % 64);
    }
    return codes;
}

// Built from the same sorted arrays that Find searches, so the bits follow the tables by
// themselves when a row is added or removed.
constexpr auto kAsciiOperators = AsciiCodes(kSortedOperators);
constexpr auto kAsciiSymbols = AsciiCodes(kSortedSymbols);

// Tells whether a search of the table can succeed. False is certain, as the code is ASCII and has
// no entry; true for a code of 128 or more just means that the table has to be searched.
bool MayHold(const std::array<std::uint64_t, 2>& ascii, char32_t code)
{
    // The comparison with 128 has to come first, since it keeps the index within the two words.
    // The letter 'x' is 120, so it looks at bit 56 of word 1, which is clear in both tables, and
    // no search follows.
    return code >= 128 || ((ascii[code / 64] >> (code % 64)) & 1) != 0;
}

// Binary search by code. The table must be sorted by code, and the result points into that table,
// or is null when the code has no entry. Callers here pass the constexpr tables, so the pointer
// stays valid for the whole run.
const Entry* Find(std::span<const Entry> table, char32_t code)
{
    // lower_bound gives the first entry whose code is not below the one asked for, which may be
    // the end of the table or an entry for a higher code.
    const auto found = std::lower_bound(table.begin(), table.end(), code,
                                        [](const Entry& e, char32_t c) { return e.code < c; });
    // Both cases are ruled out here, the end first because it must not be dereferenced. &*found
    // turns the iterator into a plain pointer.
    return found != table.end() && found->code == code ? &*found : nullptr;
}

// Tests for ASCII letters by range, so the locale has no say and bytes of a UTF-8 sequence do not
// count. TeX command names are made of these letters, which is what Terminated needs to know.
// Empty text gives false.
bool EndsWithLetter(std::string_view text)
{
    return !text.empty()
        && ((text.back() >= 'a' && text.back() <= 'z')
            || (text.back() >= 'A' && text.back() <= 'Z'));
}

// A control word takes a space after it; "\," or "x" do not.
std::string Terminated(std::string_view latex)
{
    std::string text(latex);
    // The last backslash starts the last command, and that is the one that could run into whatever
    // is appended next.
    const std::size_t last = text.rfind('\\');
    // A space is added when the text ends inside a command name. "\alpha" becomes "\alpha ", since
    // a following x would otherwise make it "\alphax". "\mathbb{C}" ends in a brace, "\|" in a
    // sign and "A" has no backslash, so these stay as they are. A closing brace after the last
    // backslash means that a final letter is not part of the command's name.
    if (last != std::string::npos && EndsWithLetter(text)
        && text.find('}', last) == std::string::npos)
        text += ' ';
    // Empty text, as some table entries have, comes through unchanged, because it holds no
    // backslash.
    return text;
}

// Mathematical alphanumerics (U+1D400 ...): the alphabet's command and the
// plain letter or digit.
struct Alphabet {
    // The code of the alphabet's 'A', or of its '0' when digits is set. The other characters must
    // follow without a gap: A to Z and then a to z, or 0 to 9.
    char32_t first;
    const char* command; // nullptr: plain italic
    // Sets both the length of the range, 10 codes instead of 52, and the character that counting
    // starts from.
    bool digits;
};

// The ranges do not overlap, so the order of the rows does not matter. The first, for example,
// runs from 0x1D400 to 0x1D433, just before the next begins. Several alphabets share a command:
// the four sans-serif letter blocks go to \mathsf, which drops their bold and italic. Letters that
// Unicode keeps outside these blocks, such as the script B at 0x212C, come from kSymbols instead.
constexpr Alphabet kAlphabets[] = {
    {0x1D400, "\\mathbf", false},
    {0x1D434, nullptr, false},
    {0x1D468, "\\boldsymbol", false},
    {0x1D49C, "\\mathcal", false},
    {0x1D4D0, "\\mathcal", false},
    {0x1D504, "\\mathfrak", false},
    {0x1D538, "\\mathbb", false},
    {0x1D56C, "\\mathfrak", false},
    {0x1D5A0, "\\mathsf", false},
    {0x1D5D4, "\\mathsf", false},
    {0x1D608, "\\mathsf", false},
    {0x1D63C, "\\mathsf", false},
    {0x1D670, "\\mathtt", false},
    {0x1D7CE, "\\mathbf", true},
    {0x1D7D8, "\\mathbb", true},
    {0x1D7E2, "\\mathsf", true},
    {0x1D7EC, "\\mathsf", true},
    {0x1D7F6, "\\mathtt", true},
    // MTCode's own alphabets, from before Unicode had them
    {0xF000, "\\mathfrak", false},
    {0xF080, "\\mathbb", false},
    {0xF100, "\\mathcal", false},
};

// Finds the alphabet whose range holds the code and writes the plain letter or digit inside its
// command. On false it leaves out untouched, which MathCharacter relies on when it goes on to
// append to the same string.
bool MathAlphanumeric(char32_t code, std::string& out)
{
    for (const Alphabet& alphabet : kAlphabets) {
        // 52 is 26 capitals followed by 26 small letters.
        const char32_t span = alphabet.digits ? 10 : 52;
        // The end of the range is exclusive. Past this test the code is at least alphabet.first,
        // so the unsigned subtraction below cannot wrap round.
        if (code < alphabet.first || code >= alphabet.first + span)
            continue;
        // For 0x1D41A the index is 0x1A, or 26, the first small letter, so the result is
        // \mathbf{a}. For 0x1D7CF it is 1 in a row of digits, which gives \mathbf{1}.
        const char32_t index = code - alphabet.first;
        char plain = 0;
        if (alphabet.digits)
            plain = static_cast<char>('0' + index);
        else
            plain = static_cast<char>(index < 26 ? 'A' + index : 'a' + (index - 26));
        // Math mode sets a bare letter in italics already, so 0x1D434 comes out as a plain A with
        // no command.
        if (alphabet.command == nullptr)
            out = std::string(1, plain);
        else
            out = std::string(alphabet.command) + "{" + plain + "}";
        return true;
    }
    return false;
}

// Latin-1 letters with an accent, in math mode, as the accent on the letter.
bool AccentedLatin(char32_t code, std::string& out)
{
    // Which accent each Latin-1 position carries.
    static constexpr struct {
        // The Latin-1 code, which is also the Unicode one. The table is scanned from the start, so
        // its order is for the reader's sake.
        char32_t code;
        // The letter that goes under the accent, plain ASCII.
        char letter;
        // The accent's command with its backslash but without a space or braces; those are added
        // when the result is put together.
        const char* accent;
    } kLetters[] = {
        {0xC0, 'A', "\\grave"}, {0xC1, 'A', "\\acute"},    {0xC2, 'A', "\\hat"},
        {0xC3, 'A', "\\tilde"}, {0xC4, 'A', "\\ddot"},     {0xC5, 'A', "\\mathring"},
        {0xC7, 'C', "\\c"},     {0xC8, 'E', "\\grave"},    {0xC9, 'E', "\\acute"},
        {0xCA, 'E', "\\hat"},   {0xCB, 'E', "\\ddot"},     {0xCC, 'I', "\\grave"},
        {0xCD, 'I', "\\acute"}, {0xCE, 'I', "\\hat"},      {0xCF, 'I', "\\ddot"},
        {0xD1, 'N', "\\tilde"}, {0xD2, 'O', "\\grave"},    {0xD3, 'O', "\\acute"},
        {0xD4, 'O', "\\hat"},   {0xD5, 'O', "\\tilde"},    {0xD6, 'O', "\\ddot"},
        {0xD9, 'U', "\\grave"}, {0xDA, 'U', "\\acute"},    {0xDB, 'U', "\\hat"},
        {0xDC, 'U', "\\ddot"},  {0xDD, 'Y', "\\acute"},    {0xE0, 'a', "\\grave"},
        {0xE1, 'a', "\\acute"}, {0xE2, 'a', "\\hat"},      {0xE3, 'a', "\\tilde"},
        {0xE4, 'a', "\\ddot"},  {0xE5, 'a', "\\mathring"}, {0xE8, 'e', "\\grave"},
        {0xE9, 'e', "\\acute"}, {0xEA, 'e', "\\hat"},      {0xEB, 'e', "\\ddot"},
        {0xEC, 'i', "\\grave"}, {0xED, 'i', "\\acute"},    {0xEE, 'i', "\\hat"},
        {0xEF, 'i', "\\ddot"},  {0xF1, 'n', "\\tilde"},    {0xF2, 'o', "\\grave"},
        {0xF3, 'o', "\\acute"}, {0xF4, 'o', "\\hat"},      {0xF5, 'o', "\\tilde"},
        {0xF6, 'o', "\\ddot"},  {0xF9, 'u', "\\grave"},    {0xFA, 'u', "\\acute"},
        {0xFB, 'u', "\\hat"},   {0xFC, 'u', "\\ddot"},     {0xFD, 'y', "\\acute"},
        {0xFF, 'y', "\\ddot"},
    };
    // The scan is short, and MathCharacter comes here just for codes from 0xC0 to 0xFF that
    // neither of the two large tables holds.
    for (const auto& letter : kLetters) {
        if (letter.code != code)
            continue;
        // Compared as a string_view because == on two char pointers would compare addresses. \c is
        // a text-mode accent, so the result is wrapped in \text: 0xC7 becomes \text{\c{C}}.
        if (std::string_view(letter.accent) == "\\c") // no cedilla in math
            out = std::string("\\text{") + (letter.letter == 'C' ? "\\c{C}" : "\\c{c}") + "}";
        else
            out = std::string(letter.accent) + " " + letter.letter;
        return true;
    }
    // Reached for Latin-1 letters that have no row, such as 0xC6 or 0xDF. MathCharacter then
    // writes them as plain UTF-8.
    return false;
}

} // namespace

// Reads an ASCII letter as a position in the Symbol font and gives the Greek letter that stands
// there, as Unicode. Anything that is not an ASCII letter comes back unchanged, so digits and
// signs pass through.
char32_t SymbolFontGreek(char32_t code)
{
    // a..z in the Symbol font; 0 where the position holds no Greek letter.
    static constexpr char32_t kLower[26] = {
        0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3C6, 0x3B3, 0x3B7, 0x3B9, 0x3D5, 0x3BA, 0x3BB, 0x3BC,
        0x3BD, 0x3BF, 0x3C0, 0x3B8, 0x3C1, 0x3C3, 0x3C4, 0x3C5, 0x3D6, 0x3C9, 0x3BE, 0x3C8, 0x3B6,
    };
    // Two capital positions hold variant small letters: J gives 0x3D1 and V gives 0x3C2. The 26
    // places are all filled, here and in kLower, so a letter always gives a Greek code.
    static constexpr char32_t kUpper[26] = {
        0x391, 0x392, 0x3A7, 0x394, 0x395, 0x3A6, 0x393, 0x397, 0x399, 0x3D1, 0x39A, 0x39B, 0x39C,
        0x39D, 0x39F, 0x3A0, 0x398, 0x3A1, 0x3A3, 0x3A4, 0x3A5, 0x3C2, 0x3A9, 0x39E, 0x3A8, 0x396,
    };
    // The distance from 'a' is the index: 'c' is 2, which gives 0x3C7, a chi. The font's order is
    // not the Greek alphabet's, so the code cannot be computed and needs the table.
    if (code >= U'a' && code <= U'z')
        return kLower[code - U'a'];
    if (code >= U'A' && code <= U'Z')
        return kUpper[code - U'A'];
    return code;
}

// Gives the LaTeX for a character in math mode and says whether it is to be spaced as an operator.
// The first step that knows the character decides, so the order of the steps is the order of
// precedence. Typeface matters just for the two Greek styles; bold, italic and other styles are
// not applied here.
MathChar MathCharacter(char32_t code, std::uint16_t typeface)
{
    // This has to come before the lookups, as the tables hold Greek under its Unicode codes. An
    // 'a' in fnLcGreek becomes 0x3B1 and then "\alpha ", while without this step it would stay a
    // Latin a. Codes from 0x80 up are taken as they are, so Greek that is already Unicode is not
    // changed.
    if ((typeface == fnLcGreek || typeface == fnUcGreek) && code < 0x80)
        code = SymbolFontGreek(code);
    // A code listed in both tables would come out as an operator, because this table is asked
    // first. The command is returned without an ending space, unlike a symbol's, so whoever puts a
    // letter after "\in" has to separate the two.
    if (const Entry* op = MayHold(kAsciiOperators, code) ? Find(kSortedOperators, code) : nullptr)
        return {op->latex, Spacing::Operator};
    // The test is on the pointer, not on the text, so an entry with empty LaTeX such as 0xEB00
    // ends the search here and writes nothing. Otherwise it would fall through and be written as a
    // raw private-use character.
    if (const Entry* symbol = MayHold(kAsciiSymbols, code) ? Find(kSortedSymbols, code) : nullptr)
        return {Terminated(symbol->latex), Spacing::Ordinary};
    // Shared by the two lookups below and the UTF-8 fallback. The lookups fill it just when they
    // succeed, so it is still empty when AppendUtf8 adds to it. The bound 0xF000 is the lowest
    // code in kAlphabets and has to go down if a lower alphabet is added.
    std::string text;
    // Each table covers one range: an ordinary letter is looked up in neither.
    if ((code >= 0xF000 && MathAlphanumeric(code, text))
        || (code >= 0xC0 && code <= 0xFF && AccentedLatin(code, text)))
        return {text, Spacing::Ordinary};
    if (code < 0x20 || code == 0x7F)
        return {"", Spacing::Ordinary}; // control codes show nothing
    // TeX ignores ordinary spaces in math mode, so a space that should show is written as a
    // control space, a backslash followed by a space.
    if (code == U' ')
        return {"\\ ", Spacing::Ordinary};
    AppendUtf8(text, code);
    // A symbol with no command of amssymb's shows only in text; letters of
    // other alphabets and MathType's private codes stay as they are.
    const bool symbol = (code >= 0x80 && code < 0xC0) || (code >= 0x2000 && code < 0xE000)
        || (code >= 0xF900 && code < 0x1D400) || code >= 0x1D800;
    // The euro sign, 0x20AC, is in no table and lies between 0x2000 and 0xE000, so it is wrapped
    // in \text. So is a CJK ideograph such as 0x4E2D, which is in the same range.
    if (symbol)
        return {"\\text{" + text + "}", Spacing::Ordinary};
    // What arrives here is written bare: ASCII letters and digits, accented letters without a row,
    // Cyrillic, and private-use codes from 0xE000 to 0xF8FF that have no entry.
    return {text, Spacing::Ordinary};
}

// A code counts as a relation when it is in the operator table but not in the list of binary
// operators below. '=' gives true, '+' gives false because it is listed, and 'x' gives false
// because it is not in the table. A binary operator added to kOperators must be added to kBinary
// too, or it will be taken for a relation.
bool IsRelation(char32_t code)
{
    static constexpr char32_t kBinary[] = {
        U'+',   U'-',   U'*',   0x00B1, 0x00B7, 0x00D7, 0x00F7, 0x2022, 0x2212, 0x2213,
        0x2214, 0x2216, 0x2217, 0x2218, 0x2219, 0x2227, 0x2228, 0x2229, 0x222A, 0x2240,
        0x228E, 0x2293, 0x2294, 0x2295, 0x2296, 0x2297, 0x2298, 0x2299, 0x229A, 0x229B,
        0x229D, 0x229E, 0x229F, 0x22A0, 0x22A1, 0x22BA, 0x22BB, 0x22BC, 0x22C4, 0x22C5,
        0x22C6, 0x22C7, 0x22C9, 0x22CA, 0x22CB, 0x22CC, 0x22CE, 0x22CF, 0x22D2, 0x22D3,
        0x25B3, 0x25B7, 0x25BD, 0x25C1, 0x2A2F, 0x2A3F,
    };
    // Find is called without asking MayHold first. The answer is the same, since MayHold saves a
    // search and never changes its result.
    return Find(kSortedOperators, code) != nullptr
        && std::find(std::begin(kBinary), std::end(kBinary), code) == std::end(kBinary);
}

// Picks out, by range alone, the scripts to be set as text rather than as math letters. Greek is
// not among them, as it has math commands. The punctuation range stops at 0x3019 because 0x301A
// and 0x301B are double brackets that kSymbols writes in math.
bool NeedsText(char32_t code)
{
    return (code >= 0x0400 && code <= 0x052F)  // Cyrillic
        || (code >= 0x0590 && code <= 0x06FF)  // Hebrew, Arabic
        || (code >= 0x0E00 && code <= 0x0E7F)  // Thai
        || (code >= 0x1100 && code <= 0x11FF)  // Hangul Jamo
        || (code >= 0x3000 && code <= 0x3019)  // CJK punctuation
        || (code >= 0x3040 && code <= 0x9FFF)  // kana, CJK ideographs
        || (code >= 0xAC00 && code <= 0xD7AF)  // Hangul
        || (code >= 0xF900 && code <= 0xFAFF)  // CJK compatibility
        || (code >= 0xFF00 && code <= 0xFFEF); // full-width forms
}

// Tells whether a character can stand in a run of text. Whatever NeedsText accepts is accepted
// here too, along with characters that could go either way, such as ASCII letters. Greek and math
// symbols give false.
bool FitsText(char32_t code)
{
    // Printable ASCII with the space, but without control codes and 0x7F. Characters special to
    // LaTeX, such as '%', pass as well, because TextCharacter escapes them.
    if (code >= 0x20 && code < 0x7F)
        return true;
    // 0xD7 and 0xF7 are the times and division signs, which sit among the letters of Latin-1 but
    // belong to the math operators.
    if (code >= 0xC0 && code <= 0xFF && code != 0xD7 && code != 0xF7)
        return true; // Latin-1 letters: inputenc composes them
    return NeedsText(code);
}

// The text-mode counterpart of MathCharacter. The ten ASCII characters that LaTeX treats as
// special are replaced by commands, and the rest is written as UTF-8. It does not check that the
// character suits text; FitsText answers that.
std::string TextCharacter(char32_t code)
{
    switch (code) {
    case U'#':
        return "\\#";
    case U'$':
        return "\\$";
    case U'%':
        return "\\%";
    case U'&':
        return "\\&";
    case U'_':
        return "\\_";
    // From here down the results are command words, returned without an ending space. A letter put
    // straight after "\textbraceleft" would become part of its name, whereas "\#" and the others
    // above end by themselves.
    case U'{':
        return "\\textbraceleft";
    case U'}':
        return "\\textbraceright";
    case U'~':
        return "\\textasciitilde";
    case U'^':
        return "\\textasciicircum";
    case U'\\':
        return "\\textbackslash";
    default:
        break;
    }
    std::string text;
    AppendUtf8(text, code);
    return text;
}

// Gives the command for a function name that LaTeX defines, or an empty string for another name,
// so that the caller can write it some other way. The match is exact, capitals included: "Pr" is
// known and "pr" is not.
std::string KnownFunction(std::string_view name)
{
    // LaTeX's own operator names; "mod" is the binary \bmod.
    static constexpr std::string_view kNames[] = {
        "arccos", "arcsin", "arctan", "arg",    "cos",    "cosh", "cot", "coth",
        "csc",    "deg",    "det",    "dim",    "exp",    "gcd",  "hom", "inf",
        "ker",    "lg",     "lim",    "liminf", "limsup", "ln",   "log", "max",
        "min",    "Pr",     "sec",    "sin",    "sinh",   "sup",  "tan", "tanh",
    };
    // Handled apart from the list because the command's name differs from the word; the others
    // just get a backslash in front.
    if (name == "mod")
        return "\\bmod ";
    for (const std::string_view known : kNames) {
        // "sin" becomes "\sin " with the space that keeps a following letter out of the command's
        // name.
        if (known == name)
            return "\\" + std::string(known) + " ";
    }
    return {};
}

// Tells whether LaTeX can be used as an argument or script without braces. A wrong true would
// change the formula, as TeX would take just the first token, while a wrong false merely adds
// braces. So anything not recognised is false, empty text included.
bool IsSingleToken(std::string_view text)
{
    // Spaces at the ends do not count, so "\alpha " with the space from Terminated still matches
    // "\alpha" in the list.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // The size is in bytes, so this branch sees single ASCII characters, and just letters and
    // digits pass: "+" gets braces. A letter of two or more UTF-8 bytes goes on to the list, is
    // not found there, and gets braces as well.
    if (text.size() == 1) {
        const char c = text[0];
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    // Control words that are one character to TeX; a macro such as \sum
    // expands to several tokens, of which a bare script would take the first.
    static constexpr std::string_view kOneCharacter[] = {
        "\\alpha",   "\\beta",   "\\gamma",    "\\delta",    "\\epsilon", "\\varepsilon",
        "\\zeta",    "\\eta",    "\\theta",    "\\vartheta", "\\iota",    "\\kappa",
        "\\lambda",  "\\mu",     "\\nu",       "\\xi",       "\\pi",      "\\varpi",
        "\\rho",     "\\varrho", "\\sigma",    "\\varsigma", "\\tau",     "\\upsilon",
        "\\phi",     "\\varphi", "\\chi",      "\\psi",      "\\omega",   "\\Gamma",
        "\\Delta",   "\\Theta",  "\\Lambda",   "\\Xi",       "\\Pi",      "\\Sigma",
        "\\Upsilon", "\\Phi",    "\\Psi",      "\\Omega",    "\\infty",   "\\partial",
        "\\nabla",   "\\prime",  "\\circ",     "\\ast",      "\\star",    "\\ell",
        "\\wp",      "\\aleph",  "\\pm",       "\\mp",       "\\times",   "\\cdot",
        "\\bullet",  "\\to",     "\\in",       "\\le",       "\\ge",      "\\sim",
        "\\approx",  "\\equiv",  "\\perp",     "\\top",      "\\bot",     "\\forall",
        "\\exists",  "\\neg",    "\\emptyset",
    };
    // The whole text has to match, so "\alpha x" and "\alpha_1" are not single tokens.
    return std::find(std::begin(kOneCharacter), std::end(kOneCharacter), text)
        != std::end(kOneCharacter);
}

// Removes spaces at both ends, but not tabs or line breaks. It would also cut a control space down
// to a bare backslash, so it should not be given LaTeX that may end in one; Argument calls it
// after IsSingleToken has ruled that out.
std::string Trimmed(std::string_view text)
{
    // npos means that the text is empty or all spaces, and it has to be caught before it is used
    // as a position.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    // Both positions are inclusive, hence the + 1. For "  x " first and last are both 2, which
    // gives a length of 1.
    return std::string(text.substr(first, last - first + 1));
}

// Writes text as the argument of a command that stands just before it. The result starts with a
// space, so the command's name ends there even when a bare letter follows. "x" gives " x", "x+1"
// gives " {x+1}" and empty text gives " { }".
std::string Argument(const std::string& text)
{
    // The text goes between the braces untrimmed. If it ends in a control space, trimming would
    // leave a backslash right before the closing brace, and TeX would read the two as an escaped
    // brace.
    if (!IsSingleToken(text))
        return " {" + Arg(text) + "}";
    std::string token = Trimmed(text);
    // Past IsSingleToken, text longer than one byte can be nothing but a command from its list,
    // and "\alpha" needs the space that Trimmed has just removed. A single letter or digit needs
    // none.
    if (token.size() > 1) // a control word, ended so that nothing joins its name
        token += ' ';
    return " " + token;
}

// Makes sure that there is something to put between braces: empty text becomes one space, which
// math mode ignores, and other text is returned unchanged. It adds no braces itself; that is left
// to the caller, as Argument does.
std::string Arg(std::string text)
{
    if (text.empty())
        return " ";
    return text;
}

} // namespace tamblix::mtef::latex
