// Writes the LaTeX of every Office Math case, converted and wrapped as a
// display formula, into one document per family for
// mtef/tests/typeset/latex_typeset_test.sh to compile.
//   office_math_typeset_cases DIRECTORY
#include "conversion.h"
#include "office_math.h"
#include "office_math_cases.h"

#include <fstream>
#include <iostream>
#include <map>

int main(int argc, char** argv)
{
    using namespace tamblix;
    if (argc != 2) {
        std::cerr << "usage: office_math_typeset_cases DIRECTORY\n";
        return 2;
    }
    std::map<std::string, std::string> bodies;
    for (const documents::testing::OfficeMathCase& c : documents::testing::OfficeMathCases()) {
        if (!c.typesets)
            continue;
        const documents::OfficeMathTranslation translation =
            documents::OfficeMathToLatex(documents::testing::OMath(c.content));
        // The TeX comment with the case's name marks its place in the document. It ends at the
        // newline, without which it would swallow the start of the formula.
        bodies["office math " + c.family] += "% " + c.name + "\n"
            + ConvertFormula(translation.latex, WrapMode::wmEquation) + "\n"
            + ConvertFormula(translation.latex, WrapMode::wmDollar) + "\n";
    }
    // All the symbols go into one run, so a single formula asks TeX for each of their commands.
    const documents::OfficeMathTranslation symbols = documents::OfficeMathToLatex(
        documents::testing::OMath(documents::testing::R(documents::testing::kWordSymbols)));
    bodies["office math symbols"] = ConvertFormula(symbols.latex, WrapMode::wmEquation) + "\n";
    for (const auto& [family, body] : bodies) {
        // Spaces in the key become hyphens: "office math symbols" is written to
        // office-math-symbols.tex.
        std::string name;
        for (const char c : family)
            name += c == ' ' ? '-' : c;
        std::ofstream out(std::string(argv[1]) + "/" + name + ".tex", std::ios::binary);
        out << "\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n"
            << "\\begin{document}\n"
            << body << "\\end{document}\n";
        // A file that could not be opened, as when DIRECTORY does not exist, leaves the stream
        // failed through the writes, so it is noticed here. Nothing above creates the directory.
        if (!out) {
            std::cerr << "cannot write " << name << ".tex\n";
            return 1;
        }
    }
    return 0;
}
