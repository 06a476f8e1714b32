// The real equation objects of ../shared/mtef-fixtures, every version, each
// written as MathML: well-formed, and the same letters and digits in the same
// order as its LaTeX.
#include "documents.h"
#include "mathml_check.h"
#include "mtef.h"
#include "readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tamblix::mtef {
namespace {

namespace fs = std::filesystem;

struct Object {
    std::string name;
    std::string mtef;
};

// Every equation object alone, and every one the documents hold.
std::vector<Object> Objects()
{
    std::vector<Object> objects;
    const fs::path root(TAMBLIX_MTEF_FIXTURES);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || extension == ".xml" || extension == ".md")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string name = fs::relative(entry.path(), root).generic_string();
        const documents::Found found = documents::FindEquations(bytes.str());
        for (std::size_t k = 0; k < found.equations.size(); ++k) {
            if (!found.equations[k].mtef.empty())
                objects.push_back({name + " #" + std::to_string(k + 1), found.equations[k].mtef});
        }
    }
    return objects;
}

// LaTeX that puts what MathML writes after its base before it: a root's
// index, pre-scripts, a label over or under a symbol.
bool Reorders(std::string_view latex)
{
    static constexpr std::string_view kCommands[] = {
        "\\sqrt[", "{}_", "{}^", "\\overset", "\\underset", "\\xrightarrow[", "\\xleftarrow[",
    };
    return std::any_of(std::begin(kCommands), std::end(kCommands), [&](std::string_view command) {
        return latex.find(command) != std::string_view::npos;
    });
}

std::string Sorted(std::string text)
{
    std::sort(text.begin(), text.end());
    return text;
}

TEST(MathmlFixtures, ShowTheLettersAndDigitsTheirLatexShows)
{
    if (!fs::is_directory(TAMBLIX_MTEF_FIXTURES))
        GTEST_SKIP() << "no fixtures at " << TAMBLIX_MTEF_FIXTURES;
    int compared = 0;
    int reordered = 0;
    for (const Object& object : Objects()) {
        const Translation latex = MtefToLatex(object.mtef);
        const Translation mathml = MtefToMathml(object.mtef, true);
        EXPECT_EQ(latex.error, mathml.error) << object.name;
        if (!latex.ok())
            continue;
        EXPECT_EQ(test::XmlProblem(mathml.mathml), "") << object.name;
        const std::string shown = test::MathmlLetters(mathml.mathml);
        const std::string expected = test::LatexLetters(latex.latex);
        if (shown != expected && Reorders(latex.latex)) {
            EXPECT_EQ(Sorted(shown), Sorted(expected)) << object.name;
            ++reordered;
        } else {
            EXPECT_EQ(shown, expected) << object.name << "\n"
                                       << latex.latex << "\n"
                                       << mathml.mathml;
        }
        ++compared;
    }
    // 74 version 5 objects and 60 older ones, in files and documents.
    EXPECT_GE(compared, 130);
    std::printf("%d objects compared, %d of them in another order\n", compared, reordered);
}

} // namespace
} // namespace tamblix::mtef
