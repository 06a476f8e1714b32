// Word's own equations: the OMML reader's table of constructs, the copy out
// of a part, its bounds, and the .docx reader finding them among MathType's
// objects in document order.
#include "conversion.h"
#include "document_builder.h"
#include "document_formulas.h"
#include "documents.h"
#include "office_math.h"
#include "office_math_cases.h"
#include "xml_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tamblix::documents {
namespace {

using testing::E;
using testing::OMath;
using testing::R;
using testing::Val;

// A refusal comes back as a string starting with "error: ", so one EXPECT_EQ can check either the
// LaTeX or the reason. WrapMode::wmNone leaves out the delimiters, as the expected strings do.
std::string Latex(std::string_view omml)
{
    const OfficeMathTranslation translation = OfficeMathToLatex(omml);
    if (!translation.ok())
        return "error: " + translation.error;
    return ConvertFormula(translation.latex, WrapMode::wmNone);
}

TEST(OfficeMath, EveryConstructInMathTypesStyleInEitherNamespace)
{
    for (const testing::OfficeMathCase& c : testing::OfficeMathCases()) {
        SCOPED_TRACE(c.family + ": " + c.name);
        EXPECT_EQ(Latex(OMath(c.content)), c.latex);
        EXPECT_EQ(Latex(OMath(c.content, testing::kMathStrictNs)), c.latex);
    }
}

TEST(OfficeMath, EverySymbolOfWordsGalleriesHasACommand)
{
    std::size_t at = 0;
    while (at < testing::kWordSymbols.size()) {
        // One UTF-8 character, or an entity.
        const auto lead = static_cast<unsigned char>(testing::kWordSymbols[at]);
        // The lead byte gives the length: 0xCE is below 0xE0 and means two bytes, 0xE2 is below
        // 0xF0 and means three.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // An entity runs to its semicolon, that one included: with the ampersand at offset 10 and
        // the semicolon at 13, the length is 13 + 1 - 10 = 4. The table has to close its entities
        // for the walk to go on.
        if (lead == '&')
            length = testing::kWordSymbols.find(';', at) + 1 - at;
        const std::string_view symbol = testing::kWordSymbols.substr(at, length);
        at += length;
        const std::string latex = Latex(OMath(R(symbol)));
        SCOPED_TRACE(std::string(symbol) + " gives " + latex);
        EXPECT_FALSE(latex.empty());
        // A symbol handed through unchanged would leave bytes of 0x80 and above. The cast matters
        // where char is signed: such bytes would be negative there and pass the comparison.
        EXPECT_TRUE(std::all_of(latex.begin(), latex.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    }
}

// The element copied out of a part that declares its namespaces elsewhere and
// under other prefixes reads as the element itself.
TEST(OfficeMath, ACopyReadsOnItsOwn)
{
    // The prefixes mm and ww are bound on the root, outside the equations, so the bare text of one
    // would have undeclared prefixes. The x element is in the default namespace, and nothing of it
    // may show in the LaTeX.
    const std::string part =
        R"(<doc xmlns="urn:other" xmlns:mm="http://schemas.openxmlformats.org/officeDocument/2006/math")"
        R"( xmlns:ww="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><p>)"
        R"(<mm:oMath><mm:f><mm:num><mm:r><ww:rPr><ww:b/></ww:rPr><mm:t>a&lt;b &amp; "c"</mm:t></mm:r>)"
        R"(</mm:num><mm:den><mm:r><mm:t>2</mm:t></mm:r></mm:den></mm:f><x a="1"/></mm:oMath>)"
        R"(<mm:oMath/></p></doc>)";
    XmlScanner xml(part);
    OfficeMathCopier copier;
    std::vector<FoundEquation> found;
    for (;;) {
        const XmlToken& token = xml.Next();
        ASSERT_NE(token.kind, XmlToken::Failed) << xml.error();
        if (token.kind == XmlToken::Finished)
            break;
        // While a copy is open, the tokens go to it whatever their name. Add returns true once the
        // element is complete, and Take then hands the equation over.
        if (copier.active()) {
            if (copier.Add(token))
                found.push_back(copier.Take());
        } else if (IsOfficeMath(token.name)) {
            copier.Begin(token);
            // A self-closing oMath has no content to wait for, so the next token is fed in at once
            // to complete the copy. empty_element is tested first because Next moves the scanner
            // on.
            if (token.empty_element && copier.Add(xml.Next()))
                found.push_back(copier.Take());
        }
    }
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].ole_class, "OfficeMath");
    EXPECT_EQ(found[0].mtef, "");
    // The less-than sign and the ampersand must not stand bare in the copy, or it would not be
    // well-formed XML. The run's bold mark leaves no trace here, and each straight quote becomes
    // two apostrophes.
    EXPECT_EQ(Latex(found[0].omml), "\\frac{a < b\\ \\&\\ ''c''}{2}");
    EXPECT_EQ(Latex(found[1].omml), "");
}

TEST(OfficeMath, MalformedOrTooDeepIsRefusedWithAReason)
{
    // The start tag is 21 bytes long, so the position named is the end of the text.
    EXPECT_EQ(Latex("<m:oMath xmlns:m=\"x\">"),
              "error: Office Math: the XML ends inside <m:oMath> (at byte 21)");
    EXPECT_EQ(
        Latex(R"(<m:f xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"/>)"),
        "error: no Office Math: the XML's root is <f>");
    // Within the XML's own depth limit, but deeper than an equation may be.
    std::string nested = R("x");
    // Each round adds two elements, so 240 rounds nest 480 around the run.
    for (int level = 0; level < 240; ++level)
        nested = E("d", E("e", nested));
    EXPECT_EQ(Latex(OMath(nested)), "error: Office Math nested deeper than 200 levels");
    // The loop goes on from the string above: 540 rounds in all nest 1080 elements, and now the
    // XML's own depth limit answers first, with a different message.
    for (int level = 0; level < 300; ++level)
        nested = E("d", E("e", nested));
    EXPECT_TRUE(Latex(OMath(nested)).starts_with("error: Office Math: elements nested deeper"));
}

// Work and output grow with the input alone: a long equation of many runs and
// templates gives LaTeX of a size in proportion.
TEST(OfficeMath, OutputGrowsInProportionToTheInput)
{
    std::string content;
    for (int k = 0; k < 2000; ++k)
        content += R("x") + E("sSup", E("e", R("〖a")) + E("sup", R("2^3〗")));
    const std::string omml = OMath(content);
    const OfficeMathTranslation translation = OfficeMathToLatex(omml);
    ASSERT_TRUE(translation.ok()) << translation.error;
    // The lower bound, 10000 characters for 2000 rounds, rules out an answer cut short. The upper
    // one is the input's own length, which repeated copying of the arguments would soon pass.
    EXPECT_GT(translation.latex.size(), 2000U * 5);
    EXPECT_LT(translation.latex.size(), omml.size());
}

// ---- Office Math in .docx

constexpr std::string_view kM =
    R"( xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")";

// Declares no namespace itself: the m prefix is bound by the paragraph that P writes, so the
// result has to be placed inside one.
std::string Math(std::string_view text)
{
    return "<m:oMath>" + R(text) + "</m:oMath>";
}

std::string MathParagraph(std::string_view content)
{
    return "<m:oMathPara>" + std::string(content) + "</m:oMathPara>";
}

std::string P(std::string_view content)
{
    return "<w:p" + std::string(kM) + ">" + std::string(content) + "</w:p>";
}

// Writes the content twice, as the choice and as its fallback. The reader has to take one of the
// two, or an equation in the box would be found double.
std::string TextBox(std::string_view content)
{
    const std::string inner = "<w:txbxContent>" + std::string(content) + "</w:txbxContent>";
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:wsp><wps:txbx>"
        + inner
        + "</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>"
        + inner + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

// Each equation is a single letter, so a misplaced one can be told at once. The object rId10 is
// shown twice from one embedding. The link's rId40 has no relationship, which must not keep the h
// inside it from being read.
std::string MixedDocument()
{
    using testing::ObjectRun;
    using testing::Run;
    const std::string body = P(Run("Let ") + Math("x") + Run(" be given."))
        + P(ObjectRun("rId10", "Equation.DSMT4")) + P(MathParagraph(Math("a") + Math("b")))
        + "<w:tbl><w:tr><w:tc>" + P(MathParagraph(Math("c"))) + "</w:tc></w:tr></w:tbl>"
        + P(Run("A box: ") + TextBox(P(MathParagraph(Math("d")))))
        + P(MathParagraph(Math("e")) + Run("\t(1)"))
        + P(Run("so ") + MathParagraph(Math("g")) + ObjectRun("rId10", "Equation.DSMT4"))
        + P(R"(<w:hyperlink r:id="rId40">)" + Math("h") + "</w:hyperlink>"
            + R"(<w:fldSimple w:instr="SEQ Eq">)" + Math("i") + "</w:fldSimple>")
        + P(MathParagraph(Math("j")) + MathParagraph(Math("k")))
        + R"(<w:sectPr><w:headerReference w:type="default" r:id="rId20"/></w:sectPr>)";
    return testing::BuildZip({
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", testing::PackageRelationships()},
        {"word/document.xml", testing::WordPart("document", "<w:body>" + body + "</w:body>"), true},
        {"word/_rels/document.xml.rels",
         testing::Relationships({{"rId10", "oleObject embeddings/oleObject1.bin"},
                                 {"rId20", "header header1.xml"},
                                 {"rId30", "footnotes footnotes.xml"}})},
        {"word/footnotes.xml",
         testing::WordPart("footnotes",
                           R"(<w:footnote w:id="1">)" + P(Run("See ") + Math("f"))
                               + "</w:footnote>")},
        {"word/header1.xml", testing::WordPart("hdr", P(MathParagraph(Math("y"))))},
        {"word/embeddings/oleObject1.bin", testing::BuildEquationObject(testing::Mtef("MT"))},
    });
}

TEST(OfficeMathInDocx, EachEquationAtItsPlaceDisplayWhenItsParagraphHoldsNothingElse)
{
    const Found found = FindEquations(MixedDocument());
    ASSERT_EQ(found.error, "");
    struct Expected {
        std::string text; // the Office Math's one run, or "MT" for the object
        bool display;
    };
    // Display depends on what shares the paragraph: x stands among words and is inline, e stays
    // displayed although a tab and a number follow, and g loses its display to the word and the
    // object beside it. The footnote's f and the header's y come after the whole body.
    const std::vector<Expected> expected = {
        {"x", false}, {"MT", true}, {"a", true},  {"b", true},   {"c", true},
        {"d", true},  {"e", true},  {"g", false}, {"MT", false}, {"h", false},
        {"i", false}, {"j", true},  {"k", true},  {"f", false},  {"y", true},
    };
    ASSERT_EQ(found.equations.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        const FoundEquation& equation = found.equations[k];
        EXPECT_EQ(equation.display, expected[k].display);
        if (expected[k].text == "MT") {
            // The object shown a second time names its first showing.
            if (equation.same_as)
                EXPECT_EQ(found.equations[*equation.same_as].mtef, testing::Mtef("MT"));
            else
                EXPECT_EQ(equation.mtef, testing::Mtef("MT"));
            continue;
        }
        EXPECT_EQ(equation.ole_class, "OfficeMath");
        EXPECT_EQ(Latex(equation.omml), expected[k].text);
    }
}

TEST(OfficeMathInDocx, ConvertedLikeEveryFormulaWithoutAVersion)
{
    const DocumentFormulas formulas = ConvertDocument(MixedDocument(), WrapMode::wmEquation);
    ASSERT_EQ(formulas.formulas.size(), 15U);
    // The wrap mode asked for applies to display formulas; an inline one such as x is put between
    // single dollars instead.
    EXPECT_EQ(formulas.formulas[0].latex, "$x$");
    EXPECT_EQ(formulas.formulas[0].ole_class, "OfficeMath");
    EXPECT_EQ(formulas.formulas[0].mtef_version, 0);
    EXPECT_EQ(formulas.formulas[2].latex, "\\begin{equation}\r\na\r\n\\end{equation}");
}

TEST(OfficeMathInDocx, StrictDocumentsToo)
{
    const std::string body =
        R"(<w:body><w:p><m:oMathPara><m:oMath><m:sSup><m:e><m:r><m:t>e</m:t></m:r></m:e>)"
        R"(<m:sup><m:r><m:t>x</m:t></m:r></m:sup></m:sSup></m:oMath></m:oMathPara></w:p></w:body>)";
    // Both namespaces are the Strict ones. The package has no relationship parts either, so the
    // document must be found without them.
    const std::string document =
        R"(<w:document xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main")"
        R"( xmlns:m="http://purl.oclc.org/ooxml/officeDocument/math">)"
        + body + "</w:document>";
    const DocumentFormulas formulas = ConvertDocument(
        testing::BuildZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", document}}),
        WrapMode::wmNone);
    ASSERT_EQ(formulas.formulas.size(), 1U);
    EXPECT_TRUE(formulas.formulas[0].display);
    EXPECT_EQ(formulas.formulas[0].latex, "{e^x}");
}

} // namespace
} // namespace tamblix::documents
