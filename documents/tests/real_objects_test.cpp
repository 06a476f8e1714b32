// The real equation objects that MathType and Equation Editor made, all the
// way through: found in their files, read, translated, converted. Every
// version 3 and 5 formula must come out, keep its characters and compile.
#include "document_formulas.h"
#include "documents.h"
#include "latex_writer.h"
#include "mtef_builder.h"
#include "reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tamblix::WrapMode;
using namespace tamblix::documents;

const fs::path kFixtures = TAMBLIX_MTEF_FIXTURES;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes; // not istreambuf_iterator, which GCC warns about at -O3
    bytes << in.rdbuf();
    return bytes.str();
}

// Every input file of the fixtures, not their expected outputs.
std::vector<fs::path> FixtureFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kFixtures)) {
        const fs::path& path = entry.path();
        const std::string ext = path.extension().string();
        if (entry.is_regular_file() && path.string().find("/expected/") == std::string::npos
            && (ext == ".bin" || ext == ".eqn" || ext == ".eps" || ext == ".rtf"))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

#define SKIP_WITHOUT_FIXTURES()                                                                    \
    if (!fs::is_directory(kFixtures))                                                              \
    GTEST_SKIP() << "no real equation objects at " << kFixtures.string()

struct Translated {
    std::string name; // file, and the formula's number in it
    int version = 0;
    std::string latex; // wrapped in an equation environment
};

std::vector<Translated> TranslateAll(std::vector<std::string>& failures)
{
    std::vector<Translated> all;
    for (const fs::path& file : FixtureFiles()) {
        const DocumentFormulas found = ConvertDocument(ReadAll(file), WrapMode::wmEquation);
        const std::string name = fs::relative(file, kFixtures).string();
        if (!found.error.empty())
            failures.push_back(name + ": " + found.error);
        int n = 0;
        for (const Formula& formula : found.formulas) {
            ++n;
            const std::string where = name + " #" + std::to_string(n);
            // One object of science.rtf really is blank.
            if (formula.empty)
                continue;
            if (!formula.error.empty()) {
                // Versions 2 and 4 may be refused, but only by naming the version.
                const bool old_refused = formula.error.find("version 2") != std::string::npos
                    || formula.error.find("version 4") != std::string::npos;
                if (!old_refused)
                    failures.push_back(where + ": " + formula.error);
                continue;
            }
            all.push_back({where, formula.mtef_version, formula.latex});
        }
    }
    return all;
}

TEST(RealObjects, EveryVersion3And5FormulaIsReadAndTranslated)
{
    SKIP_WITHOUT_FIXTURES();
    std::vector<std::string> failures;
    const std::vector<Translated> all = TranslateAll(failures);
    std::map<int, int> per_version;
    for (const Translated& t : all) {
        ++per_version[t.version];
        EXPECT_NE(t.latex.find_first_not_of(" \r\n"), std::string::npos) << t.name;
    }
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    // SOURCES.md: 74 version 5 objects and 3 + 11 of version 3 among the
    // files, one of those empty.
    EXPECT_GE(per_version[5], 74);
    EXPECT_GE(per_version[3], 13);
}

// The real documents (SOURCES.md): every place that shows an equation is a
// formula, in the order of the text, none unread; a blank object is listed
// empty.
TEST(RealDocuments, EveryPlaceIsFoundAndRead)
{
    const fs::path folder = kFixtures / "documents";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no real documents at " << folder.string();
    struct Case {
        const char* file;
        std::size_t places;
        std::size_t objects;            // distinct formulas at most
        std::vector<std::size_t> blank; // numbers of the blank objects
    };
    const std::vector<Case> cases{
        {"poi-bug50936-1.doc", 27, 25, {}},
        {"tika-govdocs-863534.doc", 1, 1, {}},
        {"sysu-calculus2-2009A.doc", 27, 26, {}},
        {"sysu-calculus-formulas.docx", 63, 63, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = folder / c.file;
        if (!fs::exists(path)) {
            ADD_FAILURE() << path.string() << " is missing";
            continue;
        }
        const DocumentFormulas document = ConvertDocument(ReadAll(path), WrapMode::wmNone);
        EXPECT_EQ(document.error, "");
        ASSERT_EQ(document.formulas.size(), c.places);
        std::vector<std::size_t> blank;
        std::set<std::string> distinct;
        for (std::size_t k = 0; k < document.formulas.size(); ++k) {
            const Formula& formula = document.formulas[k];
            EXPECT_EQ(formula.error, "") << "formula " << k + 1;
            if (formula.empty)
                blank.push_back(k + 1);
            distinct.insert(formula.latex);
        }
        EXPECT_EQ(blank, c.blank);
        // An object shown at two places gives the same formula at both.
        EXPECT_LE(distinct.size(), c.objects);
    }
}

bool Compiles(const fs::path& dir, const std::string& stem, const std::string& body)
{
    std::ofstream(dir / (stem + ".tex"))
        << "\\documentclass{article}\n\\usepackage{amsmath}\n\\usepackage{amssymb}\n"
           "\\begin{document}\n"
        << body << "\n\\end{document}\n";
    const std::string command = "cd '" + dir.string()
        + "' && pdflatex -interaction=nonstopmode -halt-on-error " + stem + ".tex >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(RealObjects, EveryTranslatedFormulaCompiles)
{
    SKIP_WITHOUT_FIXTURES();
#ifdef _WIN32
    GTEST_SKIP()
        << "pdflatex judges on the build machine; the Windows build reads the same objects";
#endif
    ASSERT_EQ(std::system("command -v pdflatex >/dev/null"), 0)
        << "pdflatex not found (Debian package texlive-latex-base)";
    std::vector<std::string> failures;
    const std::vector<Translated> all = TranslateAll(failures);
    const fs::path dir = fs::path(testing::TempDir()) / "tamblix-real-objects";
    fs::create_directories(dir);
    std::string body;
    for (const Translated& t : all)
        body += "Formula " + std::to_string(&t - all.data()) + ":\n" + t.latex + "\n\n";
    if (Compiles(dir, "all", body))
        return;
    // Name the culprits one by one.
    for (const Translated& t : all)
        EXPECT_TRUE(Compiles(dir, "one", t.latex)) << t.name << " does not compile:\n" << t.latex;
}

// The LaTeX forms a character may take alone, in any of the typefaces that
// write it differently.
std::vector<std::string> CharacterForms(char32_t code)
{
    using namespace tamblix::mtef;
    std::vector<std::string> forms;
    for (std::uint16_t face : {fnVariable, fnText, fnFunction, fnSymbol, fnLcGreek, fnUcGreek,
                               fnNumber, fnVector, fnMtExtra}) {
        Equation equation;
        Char c;
        c.typeface = face;
        c.code = code;
        Line line;
        line.items.push_back(Node{c});
        equation.objects.push_back(Node{line});
        std::string form = WriteLatex(equation);
        const auto first = form.find_first_not_of(" {}");
        const auto last = form.find_last_not_of(" {}");
        if (first == std::string::npos)
            continue;
        form = form.substr(first, last - first + 1);
        // A command inside a typeface wrapper: its core is what must appear.
        for (const char* wrapper : {"\\text{", "\\mathrm{", "\\mathbf{", "\\bf{", "\\rm{"})
            if (form.rfind(wrapper, 0) == 0)
                form = form.substr(std::char_traits<char>::length(wrapper));
        forms.push_back(form);
        // As a big operator: \cup is \bigcup.
        if (form.size() > 1 && form[0] == '\\')
            forms.push_back("\\big" + form.substr(1));
    }
    return forms;
}

void CollectChars(const tamblix::mtef::Node& node, std::vector<char32_t>& chars)
{
    using namespace tamblix::mtef;
    if (const auto* c = std::get_if<Char>(&node.value)) {
        chars.push_back(c->code);
    } else if (const auto* line = std::get_if<Line>(&node.value)) {
        for (const Node& item : line->items)
            CollectChars(item, chars);
    } else if (const auto* tmpl = std::get_if<Template>(&node.value)) {
        // A character standing as a slot of its own (a fence, an operator, an
        // arrow) is the template's sign, spelled by the template's command.
        for (const Node& slot : tmpl->slots)
            if (!std::holds_alternative<Char>(slot.value))
                CollectChars(slot, chars);
    } else if (const auto* pile = std::get_if<Pile>(&node.value)) {
        for (const Line& row : pile->lines)
            CollectChars(Node{row}, chars);
    } else if (const auto* matrix = std::get_if<Matrix>(&node.value)) {
        for (const Line& row : matrix->cells)
            CollectChars(Node{row}, chars);
    }
}

bool IsSpaceLike(char32_t code)
{
    // MathType's spacing characters become spacing commands, not characters.
    return code == U' ' || code == U'\t' || code == U'\n' || code == U'\r' || code == 0xA0
        || (code >= 0x2000 && code <= 0x200B) || (code >= 0xEF00 && code <= 0xEF0F)
        || (code >= 0x2061 && code <= 0x2064);
}

TEST(RealObjects, EveryCharacterOfEveryObjectAppearsInItsLatex)
{
    SKIP_WITHOUT_FIXTURES();
    for (const fs::path& file : FixtureFiles()) {
        const Found found = FindEquations(ReadAll(file));
        int n = 0;
        for (const FoundEquation& equation : found.equations) {
            ++n;
            const tamblix::mtef::Parsed parsed = tamblix::mtef::ReadMtef(equation.mtef);
            if (!parsed.error.empty())
                continue; // the test above judges read errors
            const std::string latex = tamblix::mtef::WriteLatex(parsed.equation);
            std::vector<char32_t> chars;
            for (const auto& object : parsed.equation.objects)
                CollectChars(object, chars);
            for (char32_t code : chars) {
                if (IsSpaceLike(code))
                    continue;
                bool present = false;
                for (const std::string& form : CharacterForms(code))
                    present = present || latex.find(form) != std::string::npos;
                EXPECT_TRUE(present)
                    << fs::relative(file, kFixtures).string() << " #" << n << ": U+" << std::hex
                    << static_cast<unsigned>(code) << " is missing from\n"
                    << latex;
            }
        }
    }
}

// The characters of a MathML rendering in the order it shows them.
std::vector<char32_t> MathMlCharacters(const std::string& xml)
{
    std::vector<char32_t> chars;
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string::npos) {
        const bool token = xml.compare(at, 3, "<mi") == 0 || xml.compare(at, 3, "<mn") == 0
            || xml.compare(at, 3, "<mo") == 0 || xml.compare(at, 6, "<mtext") == 0;
        const std::size_t open_end = xml.find('>', at);
        if (!token || open_end == std::string::npos) {
            ++at;
            continue;
        }
        const std::size_t close = xml.find('<', open_end);
        const std::string text = xml.substr(open_end + 1, close - open_end - 1);
        for (std::size_t i = 0; i < text.size();) {
            if (text.compare(i, 3, "&#x") == 0) {
                const std::size_t semi = text.find(';', i);
                chars.push_back(static_cast<char32_t>(
                    std::stoul(text.substr(i + 3, semi - i - 3), nullptr, 16)));
                i = semi + 1;
            } else if (text[i] == '&') {
                const std::size_t semi = text.find(';', i);
                const std::string entity = text.substr(i, semi - i + 1);
                chars.push_back(entity == "&lt;" ? U'<' : entity == "&gt;" ? U'>' : U'&');
                i = semi + 1;
            } else {
                // The renderings hold ASCII outside their character references.
                chars.push_back(static_cast<unsigned char>(text[i]));
                ++i;
            }
        }
        at = close;
    }
    return chars;
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity)
TEST(RealObjects, CharactersComeOutInTheOrderAnotherRenderingShows)
{
    SKIP_WITHOUT_FIXTURES();
    const fs::path base = kFixtures / "jure+mathtype_to_mathml/spec/fixtures";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(base / "input")) {
        const fs::path expected = base / "expected" / (entry.path().stem().string() + ".xml");
        if (!fs::exists(expected))
            continue;
        const Found found = FindEquations(ReadAll(entry.path()));
        ASSERT_EQ(found.equations.size(), 1U) << entry.path();
        const tamblix::mtef::Parsed parsed = tamblix::mtef::ReadMtef(found.equations[0].mtef);
        ASSERT_EQ(parsed.error, "") << entry.path();
        const std::string latex = tamblix::mtef::WriteLatex(parsed.equation);
        std::string xml = ReadAll(expected);
        xml = xml.substr(0, xml.find("<annotation"));
        // Pre-scripts and root indices come before their base in LaTeX and
        // after it in MathML: those parts are not compared.
        for (const std::string element : {"mmultiscripts", "mroot"}) {
            std::size_t open;
            while ((open = xml.find("<" + element)) != std::string::npos) {
                const std::size_t close = xml.find("</" + element + ">", open);
                xml.erase(open,
                          close == std::string::npos ? std::string::npos
                                                     : close + element.size() + 3 - open);
            }
        }
        // Over and under parts of one construct may be spelled in either
        // order: a character may stand a little before the last one found.
        constexpr std::size_t kSwapWindow = 48;
        std::size_t from = 0;
        for (char32_t code : MathMlCharacters(xml)) {
            // Operators, fences and arrows may be a template's sign, drawn by
            // a command of its own and in its own place: the order is judged
            // on letters and digits, the operands' characters.
            const bool alphanumeric = (code >= U'0' && code <= U'9')
                || (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z')
                || (code >= 0x391 && code <= 0x3C9) || (code >= 0x4E00 && code <= 0x9FFF);
            if (!alphanumeric || code == 0xFFFD) // the other rendering's unknown character
                continue;
            std::size_t best = std::string::npos;
            for (const std::string& form : CharacterForms(code)) {
                const std::size_t found_at =
                    latex.find(form, from > kSwapWindow ? from - kSwapWindow : 0);
                if (found_at < best)
                    best = found_at;
            }
            ASSERT_NE(best, std::string::npos)
                << entry.path().filename().string() << ": U+" << std::hex
                << static_cast<unsigned>(code) << " not found after byte " << std::dec << from
                << " of\n"
                << latex;
            from = std::max(from, best + 1);
        }
        ++compared;
    }
    EXPECT_EQ(compared, 32);
}

} // namespace

// An object a .docx shows again comes out at each showing, wrapped as that
// showing stands, from the one translation of its first.
TEST(ConvertFound, AnObjectShownAgainComesOutAtEachShowing)
{
    tamblix::mtef::testing::MtefBuilder b;
    const std::string x = b.WindowsFonts().Full().Line().Chars(u"x").End().End().Bytes();
    Found found;
    found.kind = ContainerKind::Docx;
    found.equations.resize(6);
    found.equations[0].mtef = x;
    found.equations[0].display = true;
    found.equations[1].same_as = 0;
    found.equations[2].same_as = 0;
    found.equations[2].display = true;
    found.equations[3].error = "damaged";
    found.equations[4].same_as = 3;
    found.equations[5].same_as = 5; // names no earlier showing: no data of its own
    const DocumentFormulas result = ConvertFound(found, WrapMode::wmEquation);
    ASSERT_EQ(result.formulas.size(), 6U);
    EXPECT_NE(result.formulas[0].latex.find("\\begin{equation}"), std::string::npos);
    EXPECT_EQ(result.formulas[2].latex, result.formulas[0].latex);
    EXPECT_EQ(result.formulas[1].latex, "$x$");
    EXPECT_EQ(result.formulas[1].mtef_version, 5);
    EXPECT_EQ(result.formulas[4].error, "damaged");
    EXPECT_NE(result.formulas[5].error, "");
}

// A small file may show one large object many thousands of times: its LaTeX
// is written for each showing only up to a bound, then the rest are left out.
TEST(ConvertFound, ShowingsPastTheOutputBoundAreLeftOutWithAReason)
{
    tamblix::mtef::testing::MtefBuilder b;
    const std::string long_line =
        b.WindowsFonts().Full().Line().Chars(std::u16string(20000, u'x')).End().End().Bytes();
    constexpr std::size_t kShowings = 20000;
    Found found;
    found.kind = ContainerKind::Docx;
    found.equations.resize(kShowings);
    found.equations[0].mtef = long_line;
    for (std::size_t k = 1; k < kShowings; ++k)
        found.equations[k].same_as = 0;
    const DocumentFormulas result = ConvertFound(found, WrapMode::wmNone);
    EXPECT_NE(result.error.find("the rest are left out"), std::string::npos) << result.error;
    std::size_t written = 0;
    for (const Formula& formula : result.formulas)
        written += formula.latex.size();
    EXPECT_GT(result.formulas.size(), 1000U);
    EXPECT_LT(result.formulas.size(), kShowings);
    EXPECT_LE(written, std::size_t{64} << 20);
}
