// The filter on documents and on several inputs: formulas in document order,
// a blank line between pieces, the jsonl lines, and the exit statuses.
#include "document_formulas.h"
#include "documents.h"
#include "docx_writer.h"
#include "json_string.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The whole object file as raw bytes. Tests that call this start with NEED_FIXTURES, so that a
// checkout without the fixtures skips and does not fail.
std::string EquationObject(std::string_view name)
{
    return ReadBytes(kFixtures / "jure+mathtype_to_mathml/spec/fixtures/input" / name);
}

// The text as a JSON string with its quotes, made by the encoder in json_string.h. A path can hold
// characters that need escaping, such as the backslashes of Windows, so the expected lines cannot
// just paste it in.
std::string Json(std::string_view text)
{
    std::string json;
    cli::AppendJsonString(json, text);
    return json;
}

// The library's formulas of bytes, each as the filter prints it alone.
std::vector<std::string> LibraryFormulas(std::string_view bytes, WrapMode mode)
{
    // One entry for each formula, failed ones included, so entry 0 is the formula the tool numbers
    // 1. A failure is marked with "error: ", which tests cut off again to get the bare reason.
    std::vector<std::string> latex;
    for (const documents::Formula& formula : documents::ConvertDocument(bytes, mode).formulas)
        latex.push_back(formula.error.empty() ? formula.latex : "error: " + formula.error);
    return latex;
}

// Adds nothing to ConvertTool; it gives these tests a suite name of their own.
class DocumentTool : public ConvertTool {};

TEST_F(DocumentTool, SeveralTextInputsInTheirOrderWithBlankLinesBetween)
{
    const fs::path a = File("a.tex", "\\[a\\]");
    const fs::path b = File("b.tex", "\\[b\\]\n");
    // Standard input stands second among the files, and its result must come out second. a.tex is
    // named twice and converted twice. b.tex ends in a line break that the wrapper drops, so the
    // one blank line between pieces is the separator alone, and none follows the last piece.
    const Outcome outcome = Run({"--wrap=dollar", Utf8(a), "-", Utf8(b), Utf8(a)}, "\\[c\\]");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "$a$\n\n$c$\n\n$b$\n\n$a$");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(DocumentTool, AMissingFileIsNamedTheOthersConvertedAndTheStatusIsOne)
{
    const fs::path a = File("a.tex", "\\[a\\]");
    const fs::path missing = dir_ / "missing.docx";
    // The bad file comes first, so its status has to survive the success after it. The output is
    // exactly "a": a file that gave nothing must not leave a separator behind.
    const Outcome text = Run({"--wrap=none", Utf8(missing), Utf8(a)});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.out, "a");
    EXPECT_EQ(text.err,
              "tamblix-convert: cannot read '" + Utf8(missing) + "': " + std::strerror(ENOENT)
                  + "\n");

    const Outcome jsonl = Run({"--wrap=none", "--format=jsonl", Utf8(missing), Utf8(a)});
    EXPECT_EQ(jsonl.exitCode, 1);
    // In jsonl the failure also takes a line on standard output, in the file's place. For text
    // input "class" and "mtef" are null, and the bare formula still counts as a display one.
    EXPECT_EQ(jsonl.out,
              "{\"file\":" + Json(Utf8(missing)) + ",\"error\":" + Json(std::strerror(ENOENT))
                  + "}\n{\"file\":" + Json(Utf8(a))
                  + ",\"n\":1,\"display\":true,\"class\":null,\"mtef\":null,"
                    "\"latex\":\"a\"}\n");
}

TEST_F(DocumentTool, AnEquationObjectGivesItsFormulaAsTheLibraryDoes)
{
    // Has to stand in the test body itself: GTEST_SKIP returns from the function it is in, so
    // inside a helper it would not stop the test.
    NEED_FIXTURES();
    const std::string object = EquationObject("equation1.bin");
    const fs::path file = File("equation1.bin", object);
    for (const auto& [option, mode] : {std::pair{"--wrap=equation", WrapMode::wmEquation},
                                       std::pair{"--wrap=dollar", WrapMode::wmDollar},
                                       std::pair{"--wrap=none", WrapMode::wmNone}}) {
        SCOPED_TRACE(option);
        const std::vector<std::string> expected = LibraryFormulas(object, mode);
        // ASSERT and not EXPECT, because expected[0] is read right after and would be out of range
        // for an empty list.
        ASSERT_EQ(expected.size(), 1U);
        const Outcome piped = Run({option}, object);
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        // The tool gets the same bytes once by standard input, where there is no name to go by,
        // and once as a file; both must print what the library gives.
        EXPECT_EQ(piped.out, expected[0]);
        EXPECT_EQ(Run({option, Utf8(file)}).out, expected[0]);
    }
    const Outcome jsonl = Run({"--wrap=none", "--format=jsonl", Utf8(file)});
    // An equation object on its own has no document around it to say how it is set, and it is
    // reported as a display formula.
    EXPECT_EQ(jsonl.out,
              "{\"file\":" + Json(Utf8(file))
                  + ",\"n\":1,\"display\":true,\"class\":\"Equation.DSMT4\",\"mtef\":5,"
                    "\"latex\":"
                  + Json(LibraryFormulas(object, WrapMode::wmNone)[0]) + "}\n");
}

// --to=mathml: each formula as the library writes its MathML, display ones as
// blocks; jsonl names the field "mathml"; text, which has none, is refused.
TEST_F(DocumentTool, ToMathmlGivesEachFormulaAsMathml)
{
    NEED_FIXTURES();
    DocxWriter docx;
    docx.AddDisplay(EquationObject("equation1.bin"));
    docx.AddInline("where ", EquationObject("equation2.bin"), " is given");
    const std::string bytes = docx.Build();
    const fs::path file = File("two.docx", bytes);
    // The library is asked with wmEquation while the tool below runs with --wrap=dollar. Equal
    // results show that the wrap mode has no effect on MathML.
    const std::vector<documents::Formula> formulas =
        documents::ConvertDocument(bytes, WrapMode::wmEquation, {}, documents::Notation::Mathml)
            .formulas;
    ASSERT_EQ(formulas.size(), 2U);
    EXPECT_TRUE(formulas[0].mathml.starts_with(
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\">"))
        << formulas[0].mathml;
    // The tag closes right after the namespace, so an inline formula carries no display attribute.
    EXPECT_TRUE(
        formulas[1].mathml.starts_with("<math xmlns=\"http://www.w3.org/1998/Math/MathML\">"))
        << formulas[1].mathml;
    // The two notations exclude each other: with Mathml asked for, the latex field stays empty.
    EXPECT_EQ(formulas[0].latex, "");

    const Outcome text = Run({"--to=mathml", "--wrap=dollar", Utf8(file)});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, formulas[0].mathml + "\n\n" + formulas[1].mathml);

    const Outcome jsonl = Run({"--format=jsonl", "--to", "mathml", Utf8(file)});
    EXPECT_EQ(jsonl.exitCode, 0) << jsonl.err;
    std::string expected;
    // n is the number printed, counted from 1, so the formula is at n - 1. The first was added as
    // a display formula, the second inside a line of text.
    for (std::size_t n = 1; n <= 2; ++n) {
        expected += "{\"file\":" + Json(Utf8(file)) + ",\"n\":" + std::to_string(n)
            + ",\"display\":" + (n == 1 ? "true" : "false")
            + ",\"class\":" + Json(formulas[n - 1].ole_class)
            + ",\"mtef\":5,\"mathml\":" + Json(formulas[n - 1].mathml) + "}\n";
    }
    EXPECT_EQ(jsonl.out, expected);

    // Without the option the same text would convert. Here the refusal counts as a file that
    // cannot be read: status 1 and nothing on standard output.
    const Outcome refused = Run({"--to=mathml"}, "\\[x^{2}\\]");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "tamblix-convert: cannot read standard input: text has no MathML "
              "(only MathType's equations have)\n");
}

TEST_F(DocumentTool, ADocxGivesItsFormulasInOrderDisplayAndInline)
{
    NEED_FIXTURES();
    DocxWriter docx;
    docx.AddText("The roots are");
    docx.AddDisplay(EquationObject("equation1.bin"));
    // The text before and after the object is what makes it an inline formula. Neither this nor
    // the paragraph above may show up in the output.
    docx.AddInline("where ", EquationObject("equation2.bin"), " is given, and");
    docx.AddDisplay(EquationObject("sums.bin"));
    const std::string bytes = docx.Build();
    const fs::path file = File(fs::path(u8"二次 formulas.docx"), bytes);

    const std::vector<std::string> formulas = LibraryFormulas(bytes, WrapMode::wmEquation);
    ASSERT_EQ(formulas.size(), 3U);
    EXPECT_TRUE(formulas[0].starts_with("\\begin{equation}")) << formulas[0];
    // "$$" also begins with "$", so the second test is needed to tell an inline wrapper from a
    // double-dollar one.
    EXPECT_TRUE(formulas[1].starts_with("$") && !formulas[1].starts_with("$$")) << formulas[1];
    const Outcome text = Run({Utf8(file)});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, formulas[0] + "\n\n" + formulas[1] + "\n\n" + formulas[2]);
    EXPECT_EQ(text.err, "");

    // Bare, each formula is what its object gives alone.
    const Outcome jsonl = Run({"--format=jsonl", "--wrap=none", Utf8(file)});
    EXPECT_EQ(jsonl.exitCode, 0) << jsonl.err;
    std::string expected;
    // The order must match the order in which the objects were added to the document, since n
    // picks both the object and the expected line.
    const char* objects[] = {"equation1.bin", "equation2.bin", "sums.bin"};
    for (int n = 1; n <= 3; ++n) {
        const documents::Formula alone =
            documents::ConvertDocument(EquationObject(objects[n - 1]), WrapMode::wmNone)
                .formulas.at(0);
        // The display flag is worked out from n and not taken from alone: it depends on where the
        // object stands in the document, and converted alone every object counts as a display one.
        // Class and MTEF version come from the object itself.
        expected += "{\"file\":" + Json(Utf8(file)) + ",\"n\":" + std::to_string(n)
            + ",\"display\":" + (n == 2 ? "false" : "true") + ",\"class\":" + Json(alone.ole_class)
            + ",\"mtef\":5,\"latex\":" + Json(alone.latex) + "}\n";
    }
    EXPECT_EQ(jsonl.out, expected);
}

TEST_F(DocumentTool, WordsOwnEquationsAreFormulasOfTheirOwnClass)
{
    // Built from markup written here, so this test needs no fixtures and runs everywhere. The flag
    // passed to AddOfficeMath chooses between display and inline.
    DocxWriter docx;
    docx.AddOfficeMath("<m:r><m:t>x=1</m:t></m:r>", true);
    docx.AddOfficeMath("<m:sSup><m:e><m:r><m:t>y</m:t></m:r></m:e>"
                       "<m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup>",
                       false);
    const fs::path file = File("word.docx", docx.Build());
    const Outcome jsonl = Run({"--format=jsonl", "--wrap=none", Utf8(file)});
    EXPECT_EQ(jsonl.exitCode, 0) << jsonl.err;
    const std::string head = "{\"file\":" + Json(Utf8(file)) + ",\"n\":";
    // These equations hold no MathType data, so "mtef" is null, but their class is known and
    // named. They are numbered in one row like the others.
    EXPECT_EQ(jsonl.out,
              head
                  + "1,\"display\":true,\"class\":\"OfficeMath\",\"mtef\":null,"
                    "\"latex\":\"x = 1\"}\n"
                  + head
                  + "2,\"display\":false,\"class\":\"OfficeMath\",\"mtef\":null,"
                    "\"latex\":\"{y^2}\"}\n");
}

TEST_F(DocumentTool, AFormulaThatCannotBeReadIsNamedTheRestWrittenAndTheStatusIsThree)
{
    NEED_FIXTURES();
    DocxWriter docx;
    docx.AddDisplay(EquationObject("equation1.bin"));
    // Plain text in the place of an equation object: the document stays readable and just this one
    // formula fails.
    docx.AddDisplay("not an equation object");
    docx.AddInline("and ", EquationObject("equation2.bin"), ".");
    const std::string bytes = docx.Build();
    const fs::path file = File("damaged.docx", bytes);
    const std::vector<std::string> formulas = LibraryFormulas(bytes, WrapMode::wmNone);
    // The failed formula must keep its entry. If it were dropped, the third would move up, and the
    // numbers in the messages would no longer match the places in the document.
    ASSERT_EQ(formulas.size(), 3U);
    ASSERT_TRUE(formulas[1].starts_with("error: ")) << formulas[1];

    const Outcome text = Run({"--wrap=none", Utf8(file)});
    EXPECT_EQ(text.exitCode, 3);
    // The text output closes up: one blank line between formulas 1 and 3 and no gap for the failed
    // one, whose number appears on standard error alone.
    EXPECT_EQ(text.out, formulas[0] + "\n\n" + formulas[2]);
    EXPECT_EQ(text.err,
              "tamblix-convert: '" + Utf8(file)
                  + "': formula 2: " + formulas[1].substr(std::strlen("error: ")) + "\n");

    const Outcome jsonl = Run({"--format=jsonl", "--wrap=none", Utf8(file)});
    EXPECT_EQ(jsonl.exitCode, 3);
    // The class is known although the content could not be read, so it is given while "mtef" is
    // null. The search covers the second line alone, as the others are checked by the tests above.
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
    // Half of the file: a zip keeps its directory at the end, so that is gone, while the first
    // bytes still mark it as a zip. The formula inside must not come out in part.
    const fs::path cut = File("cut.docx", bytes.substr(0, bytes.size() / 2));
    const fs::path good = File("good.tex", "\\[x\\]");

    const Outcome outcome = Run({"--wrap=none", Utf8(cut), Utf8(good)});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "x");
    // The reason after the colon is left open; what counts is that the file and the kind of
    // document are named.
    EXPECT_TRUE(outcome.err.starts_with("tamblix-convert: cannot read '" + Utf8(cut)
                                        + "': Word document (.docx): "))
        << outcome.err;

    const Outcome jsonl = Run({"--format=jsonl", Utf8(cut)});
    EXPECT_EQ(jsonl.exitCode, 1);
    // In jsonl the failure is a line with "file" and "error" and no formula number, since it
    // concerns the whole file.
    EXPECT_TRUE(jsonl.out.starts_with("{\"file\":" + Json(Utf8(cut)) + ",\"error\":")) << jsonl.out;
}

// --office-math: the document written back, every readable object as Word's
// own equation; the others named, OUT written whole, IN never touched.
TEST_F(DocumentTool, OfficeMathWritesTheDocumentBackBesideIt)
{
    NEED_FIXTURES();
    DocxWriter docx;
    // Two good objects around one that cannot be read, a display and an inline one, so that a
    // single run covers replacing, leaving alone and keeping the setting.
    docx.AddDisplay(EquationObject("equation1.bin"));
    docx.AddDisplay("not an equation object");
    docx.AddInline("and ", EquationObject("equation2.bin"), ".");
    const std::string bytes = docx.Build();
    const fs::path in = File(fs::path(u8"二次.docx"), bytes);
    const fs::path out = dir_ / fs::path(u8"二次 (Office Math).docx");

    // OUT has blanks, brackets and Chinese letters in its name and goes through as one argument in
    // the "=" form.
    const Outcome outcome = Run({"--office-math=" + Utf8(out), Utf8(in)});
    // The document is written although one object failed, so the status is 3 and not 1. The result
    // goes to OUT, which leaves standard output empty.
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("not replaced: word/document.xml, equation object 2"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(ReadBytes(in), bytes);
    // The written file is read back with the library. Three equations must still be there in the
    // old order: the first and third now Word's own, the second still an object of its former
    // class.
    const documents::Found found = documents::FindEquations(ReadBytes(out));
    ASSERT_EQ(found.equations.size(), 3U);
    EXPECT_EQ(found.equations[0].ole_class, "OfficeMath");
    EXPECT_TRUE(found.equations[0].display);
    EXPECT_NE(found.equations[1].ole_class, "OfficeMath");
    EXPECT_EQ(found.equations[2].ole_class, "OfficeMath");
    EXPECT_FALSE(found.equations[2].display);
    // The name OUT would have with ".tamblix-partial" added. After a finished run no such file may
    // be left beside it.
    EXPECT_FALSE(fs::exists(dir_ / fs::path(u8"二次 (Office Math).docx.tamblix-partial")));

    // Never over the input; not from a .doc or .rtf; nothing half written.
    EXPECT_EQ(Run({"--office-math=" + Utf8(in), Utf8(in)}).exitCode, 1);
    // Naming IN as OUT has to be refused before anything is written, so the input must still match
    // byte for byte.
    EXPECT_EQ(ReadBytes(in), bytes);
    const fs::path rtf = File("old.rtf", "{\\rtf1 hello}");
    const Outcome old = Run({"--office-math=" + Utf8(dir_ / "old.docx"), Utf8(rtf)});
    EXPECT_EQ(old.exitCode, 1);
    EXPECT_NE(old.err.find("save it as .docx"), std::string::npos) << old.err;
    // A refused input leaves no OUT behind, not even an empty one.
    EXPECT_FALSE(fs::exists(dir_ / "old.docx"));
    // OUT's folder does not exist. The tool reports an output it cannot write and gives status 1.
    const Outcome missing_folder =
        Run({"--office-math=" + Utf8(dir_ / "no such folder" / "x.docx"), Utf8(in)});
    EXPECT_EQ(missing_folder.exitCode, 1);
    // Without a FILE this is a mistake in the command line, found by ParseOptions before any file
    // is opened, hence 2 and not 1.
    EXPECT_EQ(Run({"--office-math=x.docx"}).exitCode, 2);
}

TEST_F(DocumentTool, ADocumentWithoutFormulasGivesNothing)
{
    DocxWriter docx;
    docx.AddText("No mathematics here.");
    const fs::path file = File("plain.docx", docx.Build());
    // A readable document with nothing to convert is a success: status 0, no output and no
    // message.
    const Outcome outcome = Run({Utf8(file)});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(DocumentTool, APresentationGivesItsFormulasSlideBySlideTopToBottom)
{
    NEED_FIXTURES();
    namespace t = documents::testing;
    // The presentation lists rId2 before rId1, so slide2.xml is shown first although its name
    // sorts last. On that slide the object at 900 is written before the one at 100, so the order
    // in the markup is wrong on purpose too. The target missing.bin has no entry in the zip.
    const std::string bytes = t::BuildZip({
        {"_rels/.rels", t::PresentationRelationships()},
        {"ppt/presentation.xml", t::Presentation({"rId2", "rId1"})},
        {"ppt/_rels/presentation.xml.rels",
         t::Relationships(
             {{"rId1", "slide slides/slide1.xml"}, {"rId2", "slide slides/slide2.xml"}})},
        {"ppt/slides/slide1.xml", t::Slide(t::SlideObject("rId1", 0, 0)), true},
        {"ppt/slides/_rels/slide1.xml.rels",
         t::Relationships({{"rId1", "oleObject ../embeddings/oleObject1.bin"}})},
        {"ppt/slides/slide2.xml",
         t::Slide(t::SlideObject("rId1", 0, 900) + t::SlideObject("rId2", 0, 100)), true},
        {"ppt/slides/_rels/slide2.xml.rels",
         t::Relationships({{"rId1", "oleObject ../embeddings/oleObject2.bin"},
                           {"rId2", "oleObject ../embeddings/missing.bin"}})},
        {"ppt/embeddings/oleObject1.bin", EquationObject("equation1.bin"), true},
        {"ppt/embeddings/oleObject2.bin", EquationObject("equation2.bin"), true},
    });
    const fs::path file = File("lecture.pptx", bytes);
    // Each object converted alone gives the expected text, since with --wrap=none nothing depends
    // on its place on a slide.
    const std::string first = LibraryFormulas(EquationObject("equation1.bin"), WrapMode::wmNone)[0];
    const std::string second =
        LibraryFormulas(EquationObject("equation2.bin"), WrapMode::wmNone)[0];

    // The listed first slide is slide2.xml: its upper object, which is
    // missing, then the lower one; then slide1.xml.
    const Outcome text = Run({"--wrap=none", Utf8(file)});
    EXPECT_EQ(text.exitCode, 3);
    // The lower object of slide2.xml comes first, then the one of slide1.xml. A tool going by file
    // names or by the order of the markup would not give this.
    EXPECT_EQ(text.out, second + "\n\n" + first);
    // Formula and slide are counted in the order of the show: the lost object is the first
    // formula, on slide 1, although that slide's file is slide2.xml.
    EXPECT_EQ(text.err,
              "tamblix-convert: '" + Utf8(file)
                  + "': formula 1: slide 1: ppt/embeddings/missing.bin: missing from "
                    "the package\n");
}

// MathType's default object with nothing typed in it.
const std::string kBlankMtef = "\x05\x01\x00\x07\x00"
                               "DSMT7\0\x00\x01\x00\x00\x00"s;

TEST_F(DocumentTool, ABlankObjectIsAnEmptyFormulaInItsPlace)
{
    NEED_FIXTURES();
    DocxWriter docx;
    docx.AddDisplay(EquationObject("equation1.bin"));
    // Wraps the bare equation data in an equation object, so that it passes through the document
    // like a real one.
    docx.AddDisplay(documents::testing::BuildEquationObject(kBlankMtef));
    docx.AddInline("and ", EquationObject("equation2.bin"), ".");
    const std::string bytes = docx.Build();
    const fs::path file = File("blank.docx", bytes);
    const std::vector<std::string> formulas = LibraryFormulas(bytes, WrapMode::wmNone);
    ASSERT_EQ(formulas.size(), 3U);
    // An empty string and not one beginning with "error: ": an object with nothing in it has been
    // read correctly.
    EXPECT_EQ(formulas[1], "");

    const Outcome text = Run({"--wrap=none", Utf8(file)});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // A "%" line, a comment in LaTeX, holds the place of the blank formula. The reader sees that
    // nothing was lost, the text still compiles, and the status stays 0.
    EXPECT_EQ(text.out,
              formulas[0] + "\n\n% formula 2: empty (a blank equation object)\n\n" + formulas[2]);
    EXPECT_EQ(text.err, "");

    const Outcome jsonl = Run({"--format=jsonl", "--wrap=none", Utf8(file)});
    EXPECT_EQ(jsonl.exitCode, 0) << jsonl.err;
    // "empty":true tells a blank object from a formula that failed; that one would have "error" in
    // place of "latex".
    EXPECT_NE(jsonl.out.find(",\"n\":2,\"display\":true,\"class\":\"Equation.DSMT4\",\"mtef\":5,"
                             "\"latex\":\"\",\"empty\":true}\n"),
              std::string::npos)
        << jsonl.out;
}

// What is neither text nor a file the filter reads is refused by name, with
// nothing on standard output, whatever the format.
TEST_F(DocumentTool, AnythingElseIsRefusedNamingWhatItSeemsToBe)
{
    DocxWriter docx;
    docx.AddText("No mathematics here.");
    std::string broken_docx = docx.Build();
    // A zip begins with the bytes P, K, 3, 4. Changing the third spoils that mark and leaves the
    // rest as it was, including the directory at the end.
    broken_docx[2] = '\x05';
    std::string random(4096, '\0');
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (char& byte : random) {
        // Unsigned arithmetic wraps at 32 bits, which is defined behaviour and part of the
        // generator. The top byte is taken because the low bits of such a generator repeat after
        // short periods.
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 24);
    }
    random[0] = '\x01';
    // Pairs of content and the name it must be refused under. The s suffix keeps the zero bytes
    // inside the literals. "\[a\]" and "\[b\]" would be text, but the zero byte between them makes
    // the whole input binary data.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "a PNG picture"},
        {"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n", "a PDF file"},
        {documents::testing::BuildZip({{"notes.txt", "hello"}}),
         "a zip that is no Word or PowerPoint file"},
        {random, "binary data"},
        {"\\[a\\]\0\\[b\\]"s, "binary data"},
        {broken_docx, "a damaged zip (its first bytes are not a zip's)"},
    };
    for (const auto& [bytes, seems] : cases) {
        SCOPED_TRACE(seems);
        // The same name without an extension for every case, overwritten each time, so the content
        // alone can tell what the input is.
        const fs::path file = File("input", bytes);
        for (const char* format : {"--format=text", "--format=jsonl"}) {
            const Outcome outcome = Run({format, Utf8(file)});
            EXPECT_EQ(outcome.exitCode, 1);
            // Empty for jsonl as well: input of a foreign kind gets no error object, unlike a file
            // that is not there or a damaged document.
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err,
                      "tamblix-convert: cannot read '" + Utf8(file) + "': it seems to be " + seems
                          + ", neither text nor a document or equation\n");
        }
        // The same refusal by way of standard input, which is named in plain words and without
        // quotes.
        EXPECT_EQ(Run({}, bytes).err,
                  "tamblix-convert: cannot read standard input: it seems to be " + seems
                      + ", neither text nor a document or equation\n");
    }
}

} // namespace
} // namespace tamblix
