// The Office Math writer: every tree of the LaTeX writer's table and every
// real object of ../shared/mtef-fixtures written as OMML, checked against
// ECMA-376's schema (by xmllint) and read back by the project's own Office
// Math reader.
#include "conversion.h"
#include "latex_cases.h"
#include "latex_writer.h"
#include "office_math.h"
#include "omml_writer.h"
#include "reader.h"
#include "readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tamblix::mtef {
namespace {

namespace fs = std::filesystem;

const fs::path kSchemas = fs::path(TAMBLIX_OOXML_SCHEMAS) / "shared-math.xsd";

std::string Omml(const Equation& equation, bool display)
{
    return WriteOfficeMath(equation, {display, true});
}

// The clean LaTeX a user gets: the translator's surplus braces and spaces
// go, which the two paths write differently where Office Math has fewer
// constructs than MathType (a pile's alignment, a slash fraction's size).
std::string Clean(const std::string& latex)
{
    return ConvertFormula(latex, WrapMode::wmNone);
}

// Just past the group that opens at start, or the end of text.
std::size_t GroupEnd(const std::string& text, std::size_t start)
{
    int depth = 0;
    for (std::size_t at = start; at < text.size(); ++at) {
        depth += text[at] == '{' ? 1 : text[at] == '}' ? -1 : 0;
        if (depth == 0)
            return at + 1;
    }
    return text.size();
}

// The LaTeX without what says how rather than what: an array's columns, a
// phantom's repeated letters, a kern's dimensions.
std::string WithoutLayout(std::string latex)
{
    // An array's columns ("{l}", "{*{20}{c}}") say how, not what.
    for (std::size_t at = latex.find("\\begin{array}"); at != std::string::npos;
         at = latex.find("\\begin{array}", at + 1)) {
        const std::size_t end = latex.find('\n', at);
        latex.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    for (std::size_t at = latex.find("\\end{array}"); at != std::string::npos;
         at = latex.find("\\end{array}", at))
        latex.erase(at, 11);
    // A phantom repeats letters that show elsewhere.
    for (std::size_t at = latex.find("\\vphantom"); at != std::string::npos;
         at = latex.find("\\vphantom", at))
        latex.erase(at, GroupEnd(latex, latex.find('{', at)) - at);
    // Nor do the dimensions of kerns and raised boxes ("\\mkern-21mu").
    for (const char* word : {"kern", "raise", "lower"}) {
        for (std::size_t at = latex.find(word); at != std::string::npos;
             at = latex.find(word, at)) {
            std::size_t end = at + std::string_view(word).size();
            while (end < latex.size()
                   && (latex[end] == '-' || latex[end] == '.'
                       || (latex[end] >= '0' && latex[end] <= '9')))
                ++end;
            latex.erase(at, std::min(end + 2, latex.size()) - at);
        }
    }
    return latex;
}

// Letters and digits, sorted: what must survive whatever the construct
// (Office Math puts an arrow's labels the other way round).
std::string Letters(std::string latex)
{
    latex = WithoutLayout(std::move(latex));
    std::string out;
    bool command = false;
    for (const char c : latex) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == '\\')
            command = true;
        else if (!letter)
            command = false;
        if (!command && (letter || (c >= '0' && c <= '9')))
            out += c;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Validates every document with one xmllint run; the names that fail, with
// xmllint's words.
std::string Invalid(const std::map<std::string, std::string>& documents)
{
    const fs::path dir =
        fs::temp_directory_path() / ("omml_writer_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string files;
    std::map<std::string, std::string> names;
    int n = 0;
    for (const auto& [name, xml] : documents) {
        const fs::path file = dir / (std::to_string(n++) + ".xml");
        std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              << xml;
        names[file.string()] = name;
        files += " '" + file.string() + "'";
    }
    const fs::path log = dir / "log.txt";
    const std::string command = "xmllint --noout --schema '" + kSchemas.string() + "'" + files
        + " > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::string failures;
    for (std::string line; std::getline(in, line);) {
        // xmllint also warns of the imports it skips while compiling the schema.
        if (line.find("validates") != std::string::npos
            || line.find("warning") != std::string::npos)
            continue;
        for (const auto& [file, name] : names) {
            if (line.rfind(file, 0) == 0)
                line.replace(0, file.size(), name);
        }
        failures += line;
        failures += '\n';
    }
    fs::remove_all(dir);
    if (status != 0 && failures.empty())
        failures = "xmllint failed with status " + std::to_string(status);
    return failures;
}

class OmmlWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::is_regular_file(kSchemas))
            GTEST_SKIP() << "no schemas at " << kSchemas;
        if (std::system("xmllint --version > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "no xmllint (Debian's libxml2-utils)";
    }
};

TEST_F(OmmlWriter, EveryTableCaseIsValidOfficeMath)
{
    std::map<std::string, std::string> documents;
    for (const test::LatexCase& c : test::LatexCases()) {
        documents[c.family + "/" + c.name] = Omml(c.equation, false);
        documents[c.family + "/" + c.name + " (display)"] = Omml(c.equation, true);
    }
    EXPECT_EQ(Invalid(documents), "");
}

// The same LaTeX through Office Math as straight from the tree: exactly where
// Office Math has the construct MathType has, once cleaned where it has a
// near one only.
TEST(OmmlWriterRoundTrip, TableCasesReadBackAsTheSameLatex)
{
    int exact = 0;
    int total = 0;
    for (const test::LatexCase& c : test::LatexCases()) {
        const std::string direct = WriteLatex(c.equation);
        const documents::OfficeMathTranslation back =
            documents::OfficeMathToLatex(Omml(c.equation, false));
        ASSERT_TRUE(back.ok()) << c.name << ": " << back.error;
        ++total;
        if (back.latex == direct) {
            ++exact;
            continue;
        }
        EXPECT_EQ(Letters(back.latex), Letters(direct))
            << c.family << "/" << c.name << "\n  direct: " << Clean(direct)
            << "\n  back:   " << Clean(back.latex);
    }
    std::printf("%d of %d read back as the same LaTeX\n", exact, total);
}

// Every object of the fixtures, version 2 to 5.
std::map<std::string, std::string> FixtureObjects()
{
    std::map<std::string, std::string> objects;
    const fs::path root(TAMBLIX_MTEF_FIXTURES);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".bin" && extension != ".eqn"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const documents::FoundEquation found = documents::ReadEquationObject(bytes.str());
        if (!found.mtef.empty())
            objects[fs::relative(entry.path(), root).generic_string()] = found.mtef;
    }
    return objects;
}

TEST_F(OmmlWriter, RealObjectsAreValidAndReadBack)
{
    if (!fs::is_directory(TAMBLIX_MTEF_FIXTURES))
        GTEST_SKIP() << "no fixtures at " << TAMBLIX_MTEF_FIXTURES;
    const std::map<std::string, std::string> objects = FixtureObjects();
    ASSERT_FALSE(objects.empty());
    std::map<std::string, std::string> documents;
    int exact = 0;
    for (const auto& [name, mtef] : objects) {
        const Parsed parsed = ReadMtef(mtef);
        if (!parsed.error.empty())
            continue;
        documents[name] = Omml(parsed.equation, true);
        // A document's reader hands each m:oMath over alone, display or not.
        const documents::OfficeMathTranslation back =
            documents::OfficeMathToLatex(Omml(parsed.equation, false));
        ASSERT_TRUE(back.ok()) << name << ": " << back.error;
        const std::string direct = WriteLatex(parsed.equation);
        if (back.latex == direct)
            ++exact;
        else if (Letters(back.latex) != Letters(direct))
            ADD_FAILURE() << name << "\n  direct: " << Clean(direct)
                          << "\n  back:   " << Clean(back.latex);
    }
    std::printf("%d of %zu real objects read back as the same LaTeX\n", exact, documents.size());
    EXPECT_EQ(Invalid(documents), "");
}

} // namespace
} // namespace tamblix::mtef
