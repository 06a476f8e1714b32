// The filter on documents and on several inputs: formulas in document order,
// a blank line between pieces, the jsonl lines, and the exit statuses.
#include "document_formulas.h"
#include "documents.h"
#include "docx_writer.h"
#include "json_string.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix {
namespace {

using namespace tool_test;
using namespace std::string_literals;
using testing_docx::DocxWriter;

const fs::path kFixtures = TAMBLIX_MTEF_FIXTURES;

// Real MathType 6 equation objects (MTEF v5), or a skip saying why not.
#define NEED_FIXTURES()                                                                            \
    if (!fs::is_directory(kFixtures))                                                              \
    GTEST_SKIP() << "no equation objects at " << kFixtures

std::string EquationObject(std::string_view name)
{
    return ReadBytes(kFixtures / "jure+mathtype_to_mathml/spec/fixtures/input" / name);
}

std::string Json(std::string_view text)
{
    std::string json;
    cli::AppendJsonString(json, text);
    return json;
}

// The library's formulas of bytes, each as the filter prints it alone.
std::vector<std::string> LibraryFormulas(std::string_view bytes, WrapMode mode)
{
    std::vector<std::string> latex;
    for (const documents::Formula& formula : documents::ConvertDocument(bytes, mode).formulas)
        latex.push_back(formula.error.empty() ? formula.latex : "error: " + formula.error);
    return latex;
}

class DocumentTool : public ConvertTool {};

TEST_F(DocumentTool, SeveralTextInputsInTheirOrderWithBlankLinesBetween)
{
    const fs::path a = File("a.tex", "\\[a\\]");
    const fs::path b = File("b.tex", "\\[b\\]\n");
    const Outcome outcome = Run({"--wrap=dollar", Utf8(a), "-", Utf8(b), Utf8(a)}, "\\[c\\]");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "$a$\n\n$c$\n\n$b$\n\n$a$");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(DocumentTool, AMissingFileIsNamedTheOthersConvertedAndTheStatusIsOne)
{
    const fs::path a = File("a.tex", "\\[a\\]");
    const fs::path missing = dir_ / "missing.docx";
    const Outcome text = Run({"--wrap=none", Utf8(missing), Utf8(a)});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.out, "a");
    EXPECT_EQ(text.err,
              "tamblix-convert: cannot read '" + Utf8(missing) + "': " + std::strerror(ENOENT)
                  + "\n");

    const Outcome jsonl = Run({"--wrap=none", "--format=jsonl", Utf8(missing), Utf8(a)});
    EXPECT_EQ(jsonl.exitCode, 1);
    EXPECT_EQ(jsonl.out,
              "{\"file\":" + Json(Utf8(missing)) + ",\"error\":" + Json(std::strerror(ENOENT))
                  + "}\n{\"file\":" + Json(Utf8(a))
                  + ",\"n\":1,\"display\":true,\"class\":null,\"mtef\":null,"
                    "\"latex\":\"a\"}\n");
}

TEST_F(DocumentTool, AnEquationObjectGivesItsFormulaAsTheLibraryDoes)
{
    NEED_FIXTURES();
    const std::string object = EquationObject("equation1.bin");
    const fs::path file = File("equation1.bin", object);
    for (const auto& [option, mode] : {std::pair{"--wrap=equation", WrapMode::wmEquation},
                                       std::pair{"--wrap=dollar", WrapMode::wmDollar},
                                       std::pair{"--wrap=none", WrapMode::wmNone}}) {
        SCOPED_TRACE(option);
        const std::vector<std::string> expected = LibraryFormulas(object, mode);
        ASSERT_EQ(expected.size(), 1U);
        const Outcome piped = Run({option}, object);
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.out, expected[0]);
        EXPECT_EQ(Run({option, Utf8(file)}).out, expected[0]);
    }
    const Outcome jsonl = Run({"--wrap=none", "--format=jsonl", Utf8(file)});
    EXPECT_EQ(jsonl.out,
              "{\"file\":" + Json(Utf8(file))
                  + ",\"n\":1,\"display\":true,\"class\":\"Equation.DSMT4\",\"mtef\":5,"
                    "\"latex\":"
                  + Json(LibraryFormulas(object, WrapMode::wmNone)[0]) + "}\n");
}

TEST_F(DocumentTool, ADocxGivesItsFormulasInOrderDisplayAndInline)
{
    NEED_FIXTURES();
    DocxWriter docx;
    docx.AddText("The roots are");
    docx.AddDisplay(EquationObject("equation1.bin"));
    docx.AddInline("where ", EquationObject("equation2.bin"), " is given, and");
    docx.AddDisplay(EquationObject("sums.bin"));
    const std::string bytes = docx.Build();
    const fs::path file = File(fs::path(u8"二次 formulas.docx"), bytes);

    const std::vector<std::string> formulas = LibraryFormulas(bytes, WrapMode::wmEquation);
    ASSERT_EQ(formulas.size(), 3U);
    EXPECT_TRUE(formulas[0].starts_with("\\begin{equation}")) << formulas[0];
    EXPECT_TRUE(formulas[1].starts_with("$") && !formulas[1].starts_with("$$")) << formulas[1];
    const Outcome text = Run({Utf8(file)});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, formulas[0] + "\n\n" + formulas[1] + "\n\n" + formulas[2]);
    EXPECT_EQ(text.err, "");

    // Bare, each formula is what its object gives alone.
    const Outcome jsonl = Run({"--format=jsonl", "--wrap=none", Utf8(file)});
    EXPECT_EQ(jsonl.exitCode, 0) << jsonl.err;
    std::string expected;
    const char* objects[] = {"equation1.bin", "equation2.bin", "sums.bin"};
    for (int n = 1; n <= 3; ++n) {
        const documents::Formula alone =
            documents::ConvertDocument(EquationObject(objects[n - 1]), WrapMode::wmNone)
                .formulas.at(0);
        expected += "{\"file\":" + Json(Utf8(file)) + ",\"n\":" + std::to_string(n)
            + ",\"display\":" + (n == 2 ? "false" : "true") + ",\"class\":" + Json(alone.ole_class)
            + ",\"mtef\":5,\"latex\":" + Json(alone.latex) + "}\n";
    }
    EXPECT_EQ(jsonl.out, expected);
}

TEST_F(DocumentTool, AFormulaThatCannotBeReadIsNamedTheRestWrittenAndTheStatusIsThree)
{
    NEED_FIXTURES();
    DocxWriter docx;
    docx.AddDisplay(EquationObject("equation1.bin"));
    docx.AddDisplay("not an equation object");
    docx.AddInline("and ", EquationObject("equation2.bin"), ".");
    const std::string bytes = docx.Build();
    const fs::path file = File("damaged.docx", bytes);
    const std::vector<std::string> formulas = LibraryFormulas(bytes, WrapMode::wmNone);
    ASSERT_EQ(formulas.size(), 3U);
    ASSERT_TRUE(formulas[1].starts_with("error: ")) << formulas[1];

    const Outcome text = Run({"--wrap=none", Utf8(file)});
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_EQ(text.out, formulas[0] + "\n\n" + formulas[2]);
    EXPECT_EQ(text.err,
              "tamblix-convert: '" + Utf8(file)
                  + "': formula 2: " + formulas[1].substr(std::strlen("error: ")) + "\n");

    const Outcome jsonl = Run({"--format=jsonl", "--wrap=none", Utf8(file)});
    EXPECT_EQ(jsonl.exitCode, 3);
    EXPECT_NE(jsonl.out.find(",\"n\":2,\"display\":true,\"class\":\"Equation.DSMT4\",\"mtef\":null,"
                             "\"error\":"
                             + Json(formulas[1].substr(std::strlen("error: "))) + "}\n"),
              std::string::npos)
        << jsonl.out;

    // A file that cannot be read at all outweighs it.
    EXPECT_EQ(Run({Utf8(file), Utf8(dir_ / "missing.rtf")}).exitCode, 1);
}

TEST_F(DocumentTool, ADocumentThatCannotBeReadAtAllIsStatusOne)
{
    NEED_FIXTURES();
    DocxWriter docx;
    docx.AddDisplay(EquationObject("equation1.bin"));
    const std::string bytes = docx.Build();
    const fs::path cut = File("cut.docx", bytes.substr(0, bytes.size() / 2));
    const fs::path good = File("good.tex", "\\[x\\]");

    const Outcome outcome = Run({"--wrap=none", Utf8(cut), Utf8(good)});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "x");
    EXPECT_TRUE(outcome.err.starts_with("tamblix-convert: cannot read '" + Utf8(cut)
                                        + "': Word document (.docx): "))
        << outcome.err;

    const Outcome jsonl = Run({"--format=jsonl", Utf8(cut)});
    EXPECT_EQ(jsonl.exitCode, 1);
    EXPECT_TRUE(jsonl.out.starts_with("{\"file\":" + Json(Utf8(cut)) + ",\"error\":")) << jsonl.out;
}

// --office-math: the document written back, every readable object as Word's
// own equation; the others named, OUT written whole, IN never touched.
TEST_F(DocumentTool, OfficeMathWritesTheDocumentBackBesideIt)
{
    NEED_FIXTURES();
    DocxWriter docx;
    docx.AddDisplay(EquationObject("equation1.bin"));
    docx.AddDisplay("not an equation object");
    docx.AddInline("and ", EquationObject("equation2.bin"), ".");
    const std::string bytes = docx.Build();
    const fs::path in = File(fs::path(u8"二次.docx"), bytes);
    const fs::path out = dir_ / fs::path(u8"二次 (Office Math).docx");

    const Outcome outcome = Run({"--office-math=" + Utf8(out), Utf8(in)});
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("not replaced: word/document.xml, equation object 2"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(ReadBytes(in), bytes);
    const documents::Found found = documents::FindEquations(ReadBytes(out));
    ASSERT_EQ(found.equations.size(), 3U);
    EXPECT_EQ(found.equations[0].ole_class, "OfficeMath");
    EXPECT_TRUE(found.equations[0].display);
    EXPECT_NE(found.equations[1].ole_class, "OfficeMath");
    EXPECT_EQ(found.equations[2].ole_class, "OfficeMath");
    EXPECT_FALSE(found.equations[2].display);
    EXPECT_FALSE(fs::exists(dir_ / fs::path(u8"二次 (Office Math).docx.tamblix-partial")));

    // Never over the input; not from a .doc or .rtf; nothing half written.
    EXPECT_EQ(Run({"--office-math=" + Utf8(in), Utf8(in)}).exitCode, 1);
    EXPECT_EQ(ReadBytes(in), bytes);
    const fs::path rtf = File("old.rtf", "{\\rtf1 hello}");
    const Outcome old = Run({"--office-math=" + Utf8(dir_ / "old.docx"), Utf8(rtf)});
    EXPECT_EQ(old.exitCode, 1);
    EXPECT_NE(old.err.find("save it as .docx"), std::string::npos) << old.err;
    EXPECT_FALSE(fs::exists(dir_ / "old.docx"));
    const Outcome missing_folder =
        Run({"--office-math=" + Utf8(dir_ / "no such folder" / "x.docx"), Utf8(in)});
    EXPECT_EQ(missing_folder.exitCode, 1);
    EXPECT_EQ(Run({"--office-math=x.docx"}).exitCode, 2);
}

TEST_F(DocumentTool, ADocumentWithoutFormulasGivesNothing)
{
    DocxWriter docx;
    docx.AddText("No mathematics here.");
    const fs::path file = File("plain.docx", docx.Build());
    const Outcome outcome = Run({Utf8(file)});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

} // namespace
} // namespace tamblix
