// What the MathML tests check of any output: that it is well-formed XML, and
// the letters and digits it shows, for comparison with the LaTeX path.
#pragma once

#include <string>
#include <string_view>

namespace tamblix::mtef::test {

// Empty when xml is one well-formed element (tags nested and closed,
// attributes quoted, only XML's own entities and character references);
// else what is wrong and where.
std::string XmlProblem(std::string_view xml);

// The ASCII letters and digits of the leaves' text, in order; mathematical
// alphanumerics and Greek capitals that look Latin count as their letter.
std::string MathmlLetters(std::string_view mathml);

// The ASCII letters and digits LaTeX shows, in order: control words, the
// names of environments, an array's column letters, dimensions and
// \vphantom's copies left out.
std::string LatexLetters(std::string_view latex);

} // namespace tamblix::mtef::test
