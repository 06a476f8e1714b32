#include "latex_cases.h"
#include "latex_writer.h"
#include "mathml_check.h"
#include "mathml_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tamblix::mtef {
namespace {

using test::Ch;
using test::Eq;
using test::Math;
using test::Row;
using test::Slot;
using test::Styled;
using test::Tmpl;

constexpr std::string_view kOpen = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">";

// The inline formula's content, between <math ...> and </math>.
std::string Inner(const Equation& equation)
{
    const std::string mathml = WriteMathml(equation, false);
    if (!mathml.starts_with(kOpen) || !mathml.ends_with("</math>"))
        return "not one math element: " + mathml;
    return mathml.substr(kOpen.size(), mathml.size() - kOpen.size() - 7);
}

Node Sub(std::u32string_view sub)
{
    return Tmpl(27, 0, {Slot(sub), Slot(Line{})});
}

Node Sup(std::u32string_view sup)
{
    return Tmpl(28, 0, {Slot(Line{}), Slot(sup)});
}

Node Operator(std::uint8_t selector, std::uint16_t variation, std::u32string_view main,
              std::u32string_view lower, std::u32string_view upper, char32_t sign)
{
    return Tmpl(selector, variation, {Slot(main), Slot(lower), Slot(upper), Ch(sign, fnSymbol)});
}

Node PileOf(std::uint8_t halign, std::vector<Line> lines)
{
    return Node{Pile{halign, 0, std::move(lines)}};
}

Node MatrixOf(std::uint8_t rows, std::uint8_t cols, std::vector<std::uint8_t> row_parts,
              std::vector<std::uint8_t> col_parts, std::vector<Line> cells)
{
    Matrix matrix;
    matrix.rows = rows;
    matrix.cols = cols;
    matrix.row_parts = std::move(row_parts);
    matrix.col_parts = std::move(col_parts);
    matrix.cells = std::move(cells);
    return Node{std::move(matrix)};
}

struct Case {
    const char* name;
    Equation equation;
    std::string mathml; // between <math> and </math>
};

std::vector<Case> Cases()
{
    const Line discriminant =
        Row({Ch('b'), Sup(U"2"), Ch(0x2212, fnSymbol), Ch('4', fnNumber), Ch('a'), Ch('c')});
    const Line numerator = Row({Ch(0x2212, fnSymbol), Ch('b'), Ch(0xB1, fnSymbol),
                                Tmpl(10, 0, {Slot(discriminant), Slot(Line{})})});
    return {
        // Leaves
        {"letters, numbers, operators", Eq(Math(U"2x+10.5=y")),
         "<mn>2</mn><mi>x</mi><mo>+</mo><mn>10.5</mn><mo>=</mo><mi>y</mi>"},
        {"function and upright letter",
         Eq(Row({Ch('s', fnFunction), Ch('i', fnFunction), Ch('n', fnFunction), Ch('x'),
                 Ch('d', fnFunction), Ch('x')})),
         "<mi>sin</mi><mi>x</mi><mi mathvariant=\"normal\">d</mi><mi>x</mi>"},
        {"text keeps its spaces, escaped", Eq(Styled(U" a<b & c ", fnText)),
         "<mtext>\xC2\xA0"
         "a&lt;b\xC2\xA0&amp;\xC2\xA0"
         "c\xC2\xA0</mtext>"},
        {"CJK in a math style", Eq(Row({Ch(0x4E2D), Ch(0x6587)})), "<mtext>中文</mtext>"},
        {"Greek, capitals upright, by Symbol position",
         Eq(Row({Ch(0x3B1, fnLcGreek), Ch(0x393, fnUcGreek), Ch('p', fnLcGreek)})),
         "<mi>α</mi><mi mathvariant=\"normal\">Γ</mi><mi>π</mi>"},
        {"vector style bold", Eq(Styled(U"v1", fnVector)), "<mi>𝐯</mi><mn>𝟏</mn>"},
        {"MathType's alphabets",
         Eq(Row({Ch(0xF080 + 'R' - 'A'), Ch(0xF080 + 'x' - 'a' + 26), Ch(0xF100 + 'L' - 'A')})),
         "<mi>ℝ</mi><mi>𝕩</mi><mi>ℒ</mi>"},
        {"spaces, markers, control codes",
         Eq(Row({Ch('a'), Ch(0xEF01, fnSpace), Ch(0xEF05, fnSpace), Ch(0xEF01, fnMarker), Ch(0x07),
                 Ch('b')})),
         "<mi>a</mi><mspace width=\"0.167em\"/><mspace width=\"1em\"/><mi>b</mi>"},
        {"embellishments",
         Eq(Row({Ch('x', fnVariable, {2}), Ch('f', fnVariable, {5}), Ch('=', fnSymbol, {10}),
                 Ch('v', fnVariable, {11, 6})})),
         "<mover "
         "accent=\"true\"><mi>x</mi><mo>˙</mo></mover><msup><mi>f</mi><mo>′</mo></msup><mo>≠</"
         "mo><msup><mover accent=\"true\"><mi>v</mi><mo>→</mo></mover><mo>″</mo></msup>"},
        // Fences
        {"parentheses", Eq(Tmpl(1, 3, {Slot(U"a+b"), Ch('(', fnExpand), Ch(')', fnExpand)})),
         "<mrow><mo stretchy=\"true\">(</mo><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><mo "
         "stretchy=\"true\">)</mo></mrow>"},
        {"left brace only", Eq(Tmpl(2, 1, {Slot(U"a")})),
         "<mrow><mo stretchy=\"true\">{</mo><mi>a</mi></mrow>"},
        {"interval [a,b)", Eq(Tmpl(9, 0x12, {Slot(U"a,b")})),
         "<mrow><mo stretchy=\"true\">[</mo><mrow><mi>a</mi><mo>,</mo><mi>b</mi></mrow><mo "
         "stretchy=\"true\">)</mo></mrow>"},
        {"bra-ket", Eq(Tmpl(30, 3, {Slot(U"a"), Slot(U"b")})),
         "<mrow><mo stretchy=\"true\">⟨</mo><mi>a</mi><mo stretchy=\"true\">|</mo><mi>b</mi><mo "
         "stretchy=\"true\">⟩</mo></mrow>"},
        // Roots and fractions
        {"quadratic formula",
         Eq(Row({Ch('x'), Sub(U"1,2"), Ch('=', fnSymbol),
                 Tmpl(11, 0, {Slot(numerator), Slot(U"2a")})})),
         "<msub><mi>x</mi><mrow><mn>1</mn><mo>,</mo><mn>2</mn></mrow></msub><mo>=</"
         "mo><mfrac><mrow><mo>−</mo><mi>b</mi><mo>±</mo><msqrt><mrow><msup><mi>b</mi><mn>2</mn></"
         "msup><mo>−</mo><mn>4</mn><mi>a</mi><mi>c</mi></mrow></msqrt></mrow><mrow><mn>2</"
         "mn><mi>a</mi></mrow></mfrac>"},
        {"nth root", Eq(Tmpl(10, 1, {Slot(U"x"), Slot(U"3")})),
         "<mroot><mi>x</mi><mn>3</mn></mroot>"},
        {"small fraction, slash",
         Eq(Row({Tmpl(11, 1, {Slot(U"1"), Slot(U"2")}), Tmpl(11, 6, {Slot(U"a"), Slot(U"b")})})),
         "<mfrac "
         "displaystyle=\"false\"><mn>1</mn><mn>2</mn></mfrac><mrow><mi>a</mi><mo>/</mo><mi>b</mi></"
         "mrow>"},
        // Scripts
        {"scripts", Eq(Row({Ch('x'), Tmpl(29, 0, {Slot(U"i"), Slot(U"2")}), Ch('y'), Sub(U"1")})),
         "<msubsup><mi>x</mi><mi>i</mi><mn>2</mn></msubsup><msub><mi>y</mi><mn>1</mn></msub>"},
        {"pre-scripts",
         Eq(Row({Tmpl(29, 1, {Slot(U"92"), Slot(U"238")}), Ch('U', fnText), Sup(U"+")})),
         "<mmultiscripts><mtext>U</mtext><mrow/><mo>+</mo><mprescripts/><mn>92</mn><mn>238</mn></"
         "mmultiscripts>"},
        {"script on a script, script alone", Eq(Row({Ch('x'), Sup(U"2"), Sup(U"3")})),
         "<msup><mi>x</mi><mn>2</mn></msup><msup><mrow/><mn>3</mn></msup>"},
        {"script on a decimal number",
         Eq(Row({Ch('1', fnNumber), Ch('.', fnNumber), Ch('5', fnNumber), Sup(U"2")})),
         "<msup><mn>1.5</mn><mn>2</mn></msup>"},
        // Big operators and limits
        {"sum with limits", Eq(Operator(16, 0x70, U"a", U"i=1", U"n", 0x2211)),
         "<mrow><munderover><mo largeop=\"true\" "
         "movablelimits=\"false\">∑</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi></"
         "munderover><mi>a</mi></mrow>"},
        {"integral, limits beside", Eq(Operator(15, 0x31, U"f(x)dx", U"a", U"b", 0x222B)),
         "<mrow><msubsup><mo "
         "largeop=\"true\">∫</mo><mi>a</mi><mi>b</mi></msubsup><mrow><mi>f</mi><mo "
         "stretchy=\"false\">(</mo><mi>x</mi><mo "
         "stretchy=\"false\">)</mo><mi>d</mi><mi>x</mi></mrow></mrow>"},
        {"double contour integral", Eq(Operator(15, 0x56, U"f", U"S", U"", 0x222E)),
         "<mrow><munder><mo largeop=\"true\" "
         "movablelimits=\"false\">∯</mo><mi>S</mi></munder><mi>f</mi></mrow>"},
        {"limit",
         Eq(Tmpl(23, 0x10, {Slot(Styled(U"lim", fnFunction)), Slot(U"x→0"), Slot(Line{})})),
         "<munder><mi>lim</mi><mrow><mi>x</mi><mo>→</mo><mn>0</mn></mrow></munder>"},
        // Bars, arrows, accents over a slot, braces
        {"arrow with text over and under",
         Eq(Tmpl(14, 0x2C, {Slot(U"b"), Slot(U"c"), Ch(0x2192, fnExpand)})),
         "<munderover><mo stretchy=\"true\">→</mo><mi>c</mi><mi>b</mi></munderover>"},
        {"overbar, double underbar",
         Eq(Row({Tmpl(13, 0, {Slot(U"ab")}), Tmpl(12, 1, {Slot(U"c")})})),
         "<mover accent=\"true\"><mrow><mi>a</mi><mi>b</mi></mrow><mo "
         "stretchy=\"true\">‾</mo></mover><munder accentunder=\"true\"><munder "
         "accentunder=\"true\"><mi>c</mi><mo stretchy=\"true\">_</mo></munder><mo "
         "stretchy=\"true\">_</mo></munder>"},
        {"vector, hat", Eq(Row({Tmpl(31, 2, {Slot(U"AB")}), Tmpl(33, 0, {Slot(U"ab")})})),
         "<mover accent=\"true\"><mrow><mi>A</mi><mi>B</mi></mrow><mo "
         "stretchy=\"true\">→</mo></mover><mover "
         "accent=\"true\"><mrow><mi>a</mi><mi>b</mi></mrow><mo stretchy=\"true\">ˆ</mo></mover>"},
        {"underbrace with label", Eq(Tmpl(24, 0, {Slot(U"a+b"), Slot(U"n"), Ch(0xFE38, fnExpand)})),
         "<munder><munder><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><mo "
         "stretchy=\"true\">⏟</mo></munder><mi>n</mi></munder>"},
        {"box, strike", Eq(Row({Tmpl(37, 0x1E, {Slot(U"x")}), Tmpl(36, 1, {Slot(U"y")})})),
         "<menclose notation=\"box\"><mi>x</mi></menclose><menclose "
         "notation=\"horizontalstrike\"><mi>y</mi></menclose>"},
        // Piles and matrices
        {"relational pile", Eq(PileOf(4, {Math(U"a=b+c"), Math(U"=d")})),
         "<mtable columnalign=\"right left\" "
         "columnspacing=\"0\"><mtr><mtd><mi>a</mi></mtd><mtd><mrow><mo>=</mo><mi>b</mi><mo>+</"
         "mo><mi>c</mi></mrow></mtd></mtr><mtr><mtd><mrow/></mtd><mtd><mrow><mo>=</mo><mi>d</mi></"
         "mrow></mtd></mtr></mtable>"},
        {"cases", Eq(Tmpl(2, 1, {Slot(Row({PileOf(1, {Math(U"x,x>0"), Math(U"0,x≤0")})}))})),
         "<mrow><mo stretchy=\"true\">{</mo><mtable "
         "columnalign=\"left\"><mtr><mtd><mrow><mi>x</mi><mo>,</mo><mi>x</mi><mo>&gt;</mo><mn>0</"
         "mn></mrow></mtd></mtr><mtr><mtd><mrow><mn>0</mn><mo>,</mo><mi>x</mi><mo>≤</mo><mn>0</"
         "mn></mrow></mtd></mtr></mtable></mrow>"},
        {"matrix with partitions",
         Eq(MatrixOf(2, 2, {0, 1, 0}, {1, 0, 1}, {Math(U"1"), Math(U"-7"), Line{}, Math(U"5")})),
         "<mtable rowlines=\"solid\" "
         "frame=\"solid\"><mtr><mtd><mn>1</mn></mtd><mtd><mrow><mo>−</mo><mn>7</mn></mrow></mtd></"
         "mtr><mtr><mtd><mrow/></mtd><mtd><mn>5</mn></mtd></mtr></mtable>"},
    };
}

TEST(MathmlWriter, WritesEachConstruct)
{
    for (const Case& c : Cases()) {
        EXPECT_EQ(Inner(c.equation), c.mathml) << c.name;
        EXPECT_EQ(test::XmlProblem(WriteMathml(c.equation, true)), "") << c.name;
    }
}

// The checker the other tests lean on finds what it is there to find.
TEST(MathmlCheck, FindsWhatIsNotWellFormed)
{
    EXPECT_EQ(test::XmlProblem("<math a=\"1\"><mi>x</mi><mrow/></math>"), "");
    for (const char* bad : {"<math><mi>x</math>", "<math>a & b</math>", "<math a=1></math>",
                            "<math></math><math></math>", "<math><mi>x</mi>", "x<math/>",
                            "<math a=\"<\"/>", "<math>&bogus;</math>", ""})
        EXPECT_NE(test::XmlProblem(bad), "") << bad;
    EXPECT_EQ(test::LatexLetters("\\begin{array}{*{20}{c}}\\sin x\\kern-0.15em 2\\end{array}"),
              "sinx2");
    EXPECT_EQ(test::MathmlLetters("<math><mi>\u211D</mi><mi>\U0001D41A</mi></math>"), "Ra");
}

TEST(MathmlWriter, DisplayFormulasAreBlocks)
{
    const Equation x = Eq(Math(U"x"));
    EXPECT_EQ(
        WriteMathml(x, true),
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mi>x</mi></math>");
    EXPECT_EQ(WriteMathml(x, false), std::string(kOpen) + "<mi>x</mi></math>");
}

// Every tree of the LaTeX writer's table: well-formed, and the same letters
// and digits as its LaTeX. Roots, arrows and brackets put them in another
// order (MathML's base comes first), so they are compared sorted.
TEST(MathmlWriter, ShowsWhatTheLatexShows)
{
    for (const test::LatexCase& c : test::LatexCases()) {
        const std::string mathml = WriteMathml(c.equation, false);
        EXPECT_EQ(test::XmlProblem(mathml), "") << c.name << ": " << mathml;
        std::string shown = test::MathmlLetters(mathml);
        std::string expected = test::LatexLetters(c.latex);
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << c.name << ": " << mathml;
    }
}

// Whatever a template's variation says, the result is well-formed and every
// slot that holds something is shown.
TEST(MathmlWriter, EveryVariationOfEveryTemplateKeepsItsSlots)
{
    for (std::uint8_t selector = 0; selector <= 70; ++selector) {
        for (std::uint16_t variation = 0; variation <= 0x7F; ++variation) {
            const Equation equation = Eq(Row(
                {Ch('z'),
                 Tmpl(selector, variation,
                      {Slot(U"p"), Slot(U"q"), Slot(U"r"), Slot(U"s"), Ch(0x2211, fnSymbol)})}));
            const std::string mathml = WriteMathml(equation, true);
            ASSERT_EQ(test::XmlProblem(mathml), "") << int(selector) << " " << variation;
            std::string shown = test::MathmlLetters(mathml);
            std::sort(shown.begin(), shown.end());
            // The fourth slot is the operator of a big operator with its sign.
            EXPECT_TRUE(shown == "pqrsz" || shown == "pqrz" || shown == "pqz" || shown == "pz")
                << int(selector) << " " << variation << ": " << mathml;
        }
    }
}

TEST(MathmlWriter, WhatXmlCannotHoldIsLeftOut)
{
    const Equation equation = Eq(
        Row({Ch(0x01), Ch(0xFFFE), Ch(U'&', fnText), Ch(U'"'), Ch(U'<', fnSymbol), Ch(0x1F600)}));
    const std::string mathml = WriteMathml(equation, false);
    EXPECT_EQ(test::XmlProblem(mathml), "") << mathml;
    EXPECT_EQ(Inner(equation),
              "<mtext>&amp;</mtext><mi>&quot;</mi><mo>&lt;</mo><mi>\U0001F600</mi>");
}

// A tree deeper than any reader builds is cut, still well-formed, and every
// node is written once: the output grows with the tree, not faster.
TEST(MathmlWriter, DeepAndLongTreesStayBounded)
{
    // Past the writer's cut, within what the tree's own destructor can take.
    const int kDepth = 2000;
    // Built in place: a Node moved may be copied whole.
    Equation deep_equation = Eq(Line{});
    Node* at = deep_equation.objects.data();
    for (int k = 0; k < kDepth; ++k) {
        at->value = Template{11, 0, 0, {}};
        std::vector<Node>& slots = std::get<Template>(at->value).slots;
        slots.resize(2);
        slots[1].value = Math(U"2");
        std::vector<Node>& numerator = std::get<Line>(slots[0].value).items;
        numerator.resize(1);
        at = numerator.data();
    }
    at->value = Math(U"x");
    const std::string deep = WriteMathml(deep_equation, true);
    EXPECT_EQ(test::XmlProblem(deep), "");
    EXPECT_LT(deep.size(), kDepth * 40U);

    Line line;
    for (int k = 0; k < 20000; ++k) {
        line.items.push_back(Ch('x'));
        line.items.push_back(Tmpl(27, 0, {Slot(U"1"), Slot(Line{})}));
        line.items.push_back(Tmpl(28, 0, {Slot(Line{}), Slot(U"2")}));
    }
    const std::string shown = test::MathmlLetters(WriteMathml(Eq(std::move(line)), false));
    EXPECT_EQ(shown.size(), 60000U);
}

} // namespace
} // namespace tamblix::mtef
