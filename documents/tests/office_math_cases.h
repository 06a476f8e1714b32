// Office Math built as text in the tests, with the LaTeX expected of it (as
// converted for a copied formula, unwrapped): the reader's table, typeset by
// pdflatex too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents::testing {

inline constexpr std::string_view kMathNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/math";
inline constexpr std::string_view kMathStrictNs = "http://purl.oclc.org/ooxml/officeDocument/math";

// A math run: text, and its m:rPr's content.
inline std::string R(std::string_view text, std::string_view properties = {})
{
    std::string out = "<m:r>";
    if (!properties.empty())
        out += "<m:rPr>" + std::string(properties) + "</m:rPr>";
    // Word writes run properties of the text font in nearly every run.
    out += R"(<w:rPr><w:rFonts w:ascii="Cambria Math" w:hAnsi="Cambria Math"/></w:rPr>)";
    return out + R"(<m:t xml:space="preserve">)" + std::string(text) + "</m:t></m:r>";
}

// An element with its properties and arguments: E("f", "<m:fPr>..", A("num", ..), ...).
inline std::string E(std::string_view name, std::string_view content)
{
    return "<m:" + std::string(name) + ">" + std::string(content) + "</m:" + std::string(name)
        + ">";
}

inline std::string Val(std::string_view name, std::string_view value)
{
    return "<m:" + std::string(name) + " m:val=\"" + std::string(value) + "\"/>";
}

// <m:oMath> holding content, as standalone XML.
inline std::string OMath(std::string_view content, std::string_view ns = kMathNs)
{
    return "<m:oMath xmlns:m=\"" + std::string(ns)
        + R"(" xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
        + std::string(content) + "</m:oMath>";
}

// The symbols of Word's equation editor's galleries (basic math, Greek,
// letter-like, operators, arrows, negated relations, geometry, integrals):
// each has a LaTeX command or form.
inline constexpr std::string_view kWordSymbols =
    "±∞=≠~×÷!∝&lt;≪>≫≤≥∓≅≈≡∀∁∂√∛∜∪∩∅%°℉℃∆∇∃∄∈∋←↑→↓↔∴∵+"
    "−¬αβγδεϵθϑμπρσςτφϕωϖϱϰ∗∙⋮⋯⋰⋱ℵℶℷℸ∎ΓΔΘΛΞΠΣΥΦΨΩ∁ℂðℇℊℋℌℍℎℏıℐℑℒℓℕ℘ℙℚℛℜℝℤ℧ℨÅℬℭℯℰℱℳℴ∔∸⊕⊖⊗⊘⊙∘⋅⋆∧∨⊻⊼⊽⋎⋏"
    "⊎⊓⊔⊍⊞⊟⊠⊡∖≀⋈⋉⋊⋋⋌⊺⋄⋇⋒⋓≝≞≜≐≑≒≓≔≕≖≗≘≙≚≟≣≍≎≏⊲⊳⊴⊵⊢⊣⊤⊥⊨⊩⊪⊫⊦⊧⊯⊬⊭⊮∼∽≃≂≆≇≉≊≋≌⊂⊃⊆⊇⊈⊉⊊⊋⋐⋑⊏⊐⊑⊒⋤⋥∉∌⋪⋫⋬⋭⊀⊁⋠⋡≺"
    "≻≼≽≾≿⋞⋟⋨⋩⋘⋙≦≧≨≩⋦⋧⋜⋝≶≷⋚⋛≲≳⋖⋗∣∤∥∦≮≯≰≱≁≄≢↕⇐⇒⇑⇓⇔⇕⟵⟶⟷⟸⟹⟺↗↖↘↙↚↛↮⇍⇏⇎⇠⇢↤↦⟻⟼↩↪↼↽⇀⇁↿↾⇃⇂⇋⇌⇇⇉⇈⇊⇆⇄↫↬↢↣↰↱↲↳⇚"
    "⇛↞↠↶↷↺↻⊸↭↜↝⇜⇝≭⊄⊅⋢⋣∟∠∡∢⊾⊿⋕∶∷○◇□△▽⋄†‡…′″‴∬∭∮∯∰∱∲∳⨌⨀⨁⨂⨄⨆⋀⋁⋂⋃∏∐∑∫⊥⊤ℏ⅀";

struct OfficeMathCase {
    std::string family;
    std::string name;
    std::string content; // of the m:oMath
    std::string latex;   // converted, unwrapped
    bool typesets = true;
};

std::vector<OfficeMathCase> OfficeMathCases();

} // namespace tamblix::documents::testing
