// A .docx that another program wrote: pandoc turns LaTeX into Word's own
// equations, and reading them back gives the same mathematics, each formula
// at its place, inline or displayed as the LaTeX had it. Skipped where pandoc
// (Debian's package, a test-only dependency) is not installed.
#include "document_formulas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tamblix::documents {
namespace {

namespace fs = std::filesystem;

struct Case {
    std::string latex_in; // "$...$" inline, "$$...$$" displayed
    std::string latex_out;
};

// The expected LaTeX is what the reader makes of Word's constructs, down to spaces and newlines,
// not the input again: cases comes back as an array between \left\lbrace and \right., binom as a
// bracketed array of one column, and \mathbf as \bf. The order counts, since the results are
// compared by index.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"$x^2 + y_i$", "{x^2} + {y_i}"},
        {"$\\alpha \\le \\beta$", "\\alpha  \\le \\beta "},
        {"$$\\frac{a+b}{c} = \\sqrt[3]{x} + \\sqrt{y}$$",
         "\\frac{a + b}{c} = \\sqrt[3]{x}  + \\sqrt y "},
        {"$$\\sum_{i=1}^{n} a_i = \\int_0^1 f(x)\\,dx$$",
         "\\sum\\limits_{i = 1}^n {a_i}  = \\int_0^1 {f} \\left( x \\right)\\,dx"},
        {"$$\\prod_{k} b_k \\cup \\bigcup_{i} A_i$$",
         "\\prod\\limits_k {b_k}  \\cup \\mathop {\\bigcup }\\limits_i {A_i}"},
        {"$$\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix} \\binom{n}{k}$$",
         "\\left( {\\begin{array}{*{20}{c}}\na&b\\\\\nc&d\n\\end{array}} \\right)\\left( "
         "{\\begin{array}{c}\nn\\\\\nk\n\\end{array}} \\right)"},
        {"$$\\lim_{n\\to\\infty} \\sin\\theta + \\log x + \\hat{x} + \\bar{y} + \\overline{AB} + "
         "\\dot{z}$$",
         "\\mathop {\\lim }\\limits_{n \\to \\infty } \\sin \\theta  + \\log x + \\hat x + \\bar y "
         "+ \\overline {AB}  + \\dot z"},
        {"$$\\mathbb{R} + \\mathbf{v} + \\mathcal{L} + \\mathfrak{g} + \\mathsf{A} + \\text{if } "
         "x$$",
         "\\mathbb{R} + {\\bf{v}} + \\mathcal{L} + \\mathfrak{g} + \\mathsf{A} + \\text{if }x"},
        {"$$\\left[ a, b \\right) \\cup \\left| x \\right| \\cup \\left\\{ y \\right\\} \\cup "
         "\\left\\langle z \\right\\rangle$$",
         "\\left[ {a,b} \\right) \\cup \\left| x \\right| \\cup \\left\\{ y \\right\\} \\cup "
         "\\left\\langle z \\right\\rangle "},
        {"$$\\underbrace{a+b}_{n} + \\overbrace{c+d}^{m} + \\vec{v} \\cdot \\nabla$$",
         "\\underbrace {a + b}_n  + \\overbrace {c + d}^m  + \\vec v \\cdot \\nabla "},
        {"$$x = \\begin{cases} 1 & x > 0 \\\\ 0 & \\text{otherwise} \\end{cases}$$",
         "x = \\left\\lbrace {\\begin{array}{*{20}{c}}\n1&{x > "
         "0}\\\\\n0&{\\text{otherwise}}\n\\end{array}} \\right."},
        {"$$e^{i\\pi} + 1 = 0, \\quad {}_{1}^{2}X, \\quad x_{i}^{2}$$",
         "{e^{i\\pi }} + 1 = 0,\\quad {_1^2}X,\\quad {x_i^2}"},
    };
    return cases;
}

TEST(PandocDocx, WordsOwnEquationsReadBackAsTheSameMathematics)
{
    // The shell looks the command up; a status other than 0 means that it found no pandoc to run.
    if (std::system("command -v pandoc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pandoc not found (Debian package pandoc): .docx from LaTeX not checked";
    const fs::path directory = fs::temp_directory_path()
        / ("tamblix-pandoc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
           + "-" + std::to_string(std::rand()));
    fs::create_directories(directory);
    std::string tex;
    // Words around an inline formula keep its paragraph from holding an equation and nothing else,
    // while a displayed one gets a paragraph to itself. The blank line ends the paragraph.
    for (const Case& c : Cases())
        tex += (c.latex_in.starts_with("$$") ? c.latex_in : "Inline " + c.latex_in + " text.")
            + "\n\n";
    // The stream is a temporary, closed at the end of the statement, so the text is written out
    // before pandoc opens the file.
    std::ofstream(directory / "in.tex", std::ios::binary) << tex;
    // Single quotes keep spaces in the temporary path from splitting it into several arguments.
    const std::string command = "pandoc -f latex -t docx -o '" + (directory / "out.docx").string()
        + "' '" + (directory / "in.tex").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::stringstream docx;
    docx << std::ifstream(directory / "out.docx", std::ios::binary).rdbuf();
    // The document is in memory by now, so the files can go before the checks below, whatever
    // those find.
    fs::remove_all(directory);

    const DocumentFormulas formulas = ConvertDocument(docx.str(), WrapMode::wmNone);
    EXPECT_EQ(formulas.kind, ContainerKind::Docx);
    EXPECT_EQ(formulas.error, "");
    // The loop reads both lists by the same index, so a different count has to end the test here.
    ASSERT_EQ(formulas.formulas.size(), Cases().size());
    for (std::size_t k = 0; k < Cases().size(); ++k) {
        SCOPED_TRACE(Cases()[k].latex_in);
        EXPECT_EQ(formulas.formulas[k].ole_class, "OfficeMath");
        // The two dollars that decided how the formula was set in the text also decide the flag
        // expected: the first case is inline, the third displayed.
        EXPECT_EQ(formulas.formulas[k].display, Cases()[k].latex_in.starts_with("$$"));
        EXPECT_EQ(formulas.formulas[k].latex, Cases()[k].latex_out);
    }
}

} // namespace
} // namespace tamblix::documents
