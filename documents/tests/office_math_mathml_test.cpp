// Word's own equations as MathML: every construct of the Office Math reader's
// table well-formed, with the letters and digits its LaTeX shows.
#include "mathml_check.h"
#include "office_math.h"
#include "office_math_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tamblix::documents {
namespace {

TEST(OfficeMathMathml, EveryConstructShowsWhatItsLatexShows)
{
    for (const testing::OfficeMathCase& c : testing::OfficeMathCases()) {
        const std::string omml = testing::OMath(c.content);
        const OfficeMathTranslation latex = OfficeMathToLatex(omml);
        const OfficeMathTranslation mathml = OfficeMathToMathml(omml, false);
        ASSERT_EQ(mathml.error, latex.error) << c.name;
        if (!latex.ok())
            continue;
        // LaTeX's \vphantom in the letters' check stands for a copy, not a phantom.
        const bool vphantom = latex.latex.find("\\vphantom") != std::string::npos;
        EXPECT_EQ(mtef::test::XmlProblem(mathml.mathml), "") << c.name << ": " << mathml.mathml;
        // Sorted: MathML puts a base before its index, pre-scripts and labels.
        std::string shown = mtef::test::MathmlLetters(mathml.mathml);
        std::string expected = mtef::test::LatexLetters(latex.latex);
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        if (!vphantom) {
            EXPECT_EQ(shown, expected) << c.name << ": " << latex.latex << "\n" << mathml.mathml;
        }
    }
}

TEST(OfficeMathMathml, WhatCannotBeReadIsSaid)
{
    EXPECT_NE(OfficeMathToMathml("<m:oMath", true).error, "");
    EXPECT_EQ(
        OfficeMathToMathml(testing::OMath(testing::R("x")), true).mathml,
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mi>x</mi></math>");
}

} // namespace
} // namespace tamblix::documents
