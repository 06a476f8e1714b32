/*
 * Exercises the finding of equations in .docx packages, the rule for what may stand beside a
 * displayed equation, and the XML scanner. The packages are put together in memory, the fuller
 * ones by SampleDocument and LargeDocument, and a test that needs damage changes one entry before
 * zipping. They reach the reader as a zip or through a callback that hands over parts by name,
 * where CountingPackage tells how often each was asked for. Describe and Trace turn results and
 * tokens into text, so that reading whole and reading in pieces can be compared.
 */
#include "counting_package.h"
#include "document_builder.h"
#include "documents.h"
#include "equation_paragraph.h"
#include "readers.h"
#include "word_package.h"
#include "xml_scan.h"
#include "zip_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace tamblix::documents {
namespace {

using testing::BuildEquationObject;
using testing::BuildZip;
using testing::Mtef;
using testing::ObjectRun;
using testing::Paragraph;
using testing::Relationships;
using testing::Run;
using testing::WordPart;
using testing::ZipEntrySpec;

// A text box held twice over, as Word writes it: DrawingML in the Choice,
// VML in the Fallback, the same object in each.
std::string TextBox(std::string_view object_id)
{
    // Both branches hold this same markup, so a reader that walked both would list the object
    // twice. The tests expect it once.
    const std::string inner =
        "<w:txbxContent>" + Paragraph(ObjectRun(object_id, "Equation.DSMT4")) + "</w:txbxContent>";
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:wsp><wps:txbx>"
        + inner
        + "</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape>"
          "<v:textbox>"
        + inner + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

// Holds one case of each way an object can appear, eleven equations in all. Several tests count on
// that number and on the labels, so a change here must be carried into them.
std::vector<ZipEntrySpec> SampleDocument()
{
    // The paragraphs in turn: an equation amid text, one with tabs and a number, one in a table
    // cell, one in a text box, one with no ProgID, an Excel object, two equations side by side,
    // and one named by w:objectEmbed. The Excel object must give neither an entry nor an error.
    const std::string body =
        Paragraph(Run("Energy ") + ObjectRun("rId10", "Equation.DSMT4") + Run(" is conserved."))
        + Paragraph("<w:r><w:tab/></w:r>" + ObjectRun("rId11", "Equation.DSMT4")
                    + "<w:r><w:tab/></w:r>" + Run("(") + Run("1") + Run(")"))
        + "<w:tbl><w:tr><w:tc>" + Paragraph(ObjectRun("rId12", "Equation.3"))
        + "</w:tc></w:tr></w:tbl>" + Paragraph(Run("A box: ") + TextBox("rId13"))
        + Paragraph(ObjectRun("rId14", "")) + Paragraph(ObjectRun("rId15", "Excel.Sheet.12"))
        + Paragraph(ObjectRun("rId10", "Equation.DSMT4") + ObjectRun("rId11", "Equation.DSMT4"))
        + Paragraph(R"(<w:r><w:object><w:objectEmbed w:progId="Equation.DSMT4" r:id="rId16"/>)"
                    "</w:object></w:r>")
        + R"(<w:sectPr><w:headerReference w:type="default" r:id="rId20"/>)"
          R"(<w:footerReference w:type="default" r:id="rId21"/></w:sectPr>)";
    const std::string document = WordPart("document", "<w:body>" + body + "</w:body>");
    // The footnotes, endnotes and header each use rId1 for a different embedding, so an id must be
    // looked up in the relationships of the part that uses it.
    const std::string footnotes = WordPart(
        "footnotes",
        R"(<w:footnote w:id="1">)" + Paragraph(Run("See ") + ObjectRun("rId1", "Equation.DSMT4"))
            + "</w:footnote>");
    const std::string header = WordPart("hdr", Paragraph(ObjectRun("rId1", "Equation.DSMT4")));
    // The footer has no relationships part of its own, and that must not count as an error.
    const std::string footer = WordPart("ftr", Paragraph(Run("page")));
    // Targets come in three forms: relative to the part's folder, from the package's root with a
    // leading slash, and with "..". The endnotes' relationship stands before the footnotes', yet
    // footnotes are expected first, so the order of the stories cannot come from this list.
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", testing::PackageRelationships()},
        {"word/document.xml", document, true},
        {"word/_rels/document.xml.rels",
         Relationships({{"rId10", "oleObject embeddings/oleObject1.bin"},
                        {"rId11", "oleObject embeddings/oleObject2.bin"},
                        {"rId12", "oleObject embeddings/oleObject3.bin"},
                        {"rId13", "oleObject embeddings/oleObject4.bin"},
                        {"rId14", "oleObject /word/embeddings/oleObject5.bin"},
                        {"rId15", "oleObject embeddings/sheet.bin"},
                        {"rId16", "oleObject embeddings/oleObject8.bin"},
                        {"rId31", "endnotes endnotes.xml"},
                        {"rId20", "header header1.xml"},
                        {"rId21", "footer footer1.xml"},
                        {"rId30", "footnotes footnotes.xml"}})},
        {"word/footnotes.xml", footnotes},
        {"word/_rels/footnotes.xml.rels",
         Relationships({{"rId1", "oleObject embeddings/oleObject6.bin"}})},
        {"word/endnotes.xml",
         WordPart("endnotes",
                  R"(<w:endnote w:id="1">)" + Paragraph(ObjectRun("rId1", "Equation.DSMT4"))
                      + "</w:endnote>")},
        {"word/_rels/endnotes.xml.rels",
         Relationships({{"rId1", "oleObject embeddings/oleObject9.bin"}})},
        {"word/header1.xml", header},
        {"word/_rels/header1.xml.rels",
         Relationships({{"rId1", "oleObject ../word/embeddings/oleObject7.bin"}})},
        {"word/footer1.xml", footer},
        {"word/embeddings/oleObject1.bin", BuildEquationObject(Mtef("inline"))},
        {"word/embeddings/oleObject2.bin", BuildEquationObject(Mtef("numbered"))},
        {"word/embeddings/oleObject3.bin", BuildEquationObject(Mtef("table"), "Equation.3")},
        {"word/embeddings/oleObject4.bin", BuildEquationObject(Mtef("text box"))},
        {"word/embeddings/oleObject5.bin", BuildEquationObject(Mtef("unnamed"), "Equation.3")},
        {"word/embeddings/sheet.bin", "not an equation"},
        {"word/embeddings/oleObject6.bin", BuildEquationObject(Mtef("footnote"))},
        {"word/embeddings/oleObject7.bin", BuildEquationObject(Mtef("header"))},
        {"word/embeddings/oleObject8.bin", BuildEquationObject(Mtef("embed"))},
        {"word/embeddings/oleObject9.bin", BuildEquationObject(Mtef("endnote"))},
    };
}

// Checks the order, class, display flag and data of each equation in the sample. The main text
// comes first, then footnotes, endnotes and the header.
TEST(Docx, FindsEveryEquationInDocumentOrderAndTellsDisplayFromInline)
{
    const Found found = FindEquations(BuildZip(SampleDocument()));
    EXPECT_EQ(found.kind, ContainerKind::Docx);
    EXPECT_EQ(found.error, "");
    struct Expected {
        std::string label;
        std::string ole_class;
        bool display;
    };
    // The labels "inline" and "numbered" come twice because one paragraph shows both objects
    // again. There "numbered" is inline, since another equation shares its paragraph; the first
    // time it had just tabs and "(1)" beside it. The object labelled "unnamed" gets Equation.3
    // from its compound file, as its run names no class.
    const std::vector<Expected> expected = {
        {"inline", "Equation.DSMT4", false},   {"numbered", "Equation.DSMT4", true},
        {"table", "Equation.3", true},         {"text box", "Equation.DSMT4", true},
        {"unnamed", "Equation.3", true},       {"inline", "Equation.DSMT4", false},
        {"numbered", "Equation.DSMT4", false}, {"embed", "Equation.DSMT4", true},
        {"footnote", "Equation.DSMT4", false}, {"endnote", "Equation.DSMT4", true},
        {"header", "Equation.DSMT4", true},
    };
    ASSERT_EQ(found.equations.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].label);
        // DataOf is needed because a repeated equation holds no MTEF itself; it refers to the
        // first showing through same_as.
        EXPECT_EQ(DataOf(found, k).error, "");
        EXPECT_EQ(DataOf(found, k).mtef, Mtef(expected[k].label));
        EXPECT_EQ(found.equations[k].ole_class, expected[k].ole_class);
        EXPECT_EQ(found.equations[k].display, expected[k].display);
    }
}

// Breaks two embeddings in different ways, one by its bytes and one by its relationship, and
// checks that each keeps its place in the list without spoiling its neighbours.
TEST(Docx, ACorruptObjectGivesAnErrorEntryAmongTheGoodOnes)
{
    std::vector<ZipEntrySpec> entries = SampleDocument();
    for (ZipEntrySpec& entry : entries) {
        if (entry.name == "word/embeddings/oleObject2.bin")
            entry.data = "garbage, not a compound file";
        // The 25 is the length of "embeddings/oleObject3.bin". The new target names a part the
        // package does not have; the old embedding stays in the zip, unused.
        if (entry.name == "word/_rels/document.xml.rels")
            entry.data.replace(entry.data.find("embeddings/oleObject3.bin"), 25,
                               "embeddings/gone.bin");
    }
    const Found found = ReadDocx(BuildZip(entries));
    EXPECT_EQ(found.error, "");
    // Still eleven: a failed object takes up an entry, so the later ones keep their positions.
    ASSERT_EQ(found.equations.size(), 11U);
    EXPECT_EQ(found.equations[0].mtef, Mtef("inline"));
    // The message must name the part, which is how a user can find the bad object among many.
    EXPECT_NE(found.equations[1].error.find("oleObject2.bin"), std::string::npos)
        << found.equations[1].error;
    EXPECT_EQ(found.equations[1].mtef, "");
    EXPECT_NE(found.equations[2].error.find("gone.bin"), std::string::npos)
        << found.equations[2].error;
    // The class is known although the embedding could not be read, because the document's ProgID
    // gives it.
    EXPECT_EQ(found.equations[2].ole_class, "Equation.3");
    EXPECT_EQ(found.equations[3].mtef, Mtef("text box"));
}

// Hands over the sample's parts from a map, with no zip involved, and expects the same eleven
// equations.
TEST(Docx, PartsCanBeHandedOverByName)
{
    // The transparent comparator lets find take the string_view it is given without building a
    // string.
    std::map<std::string, std::string, std::less<>> parts;
    for (const ZipEntrySpec& entry : SampleDocument())
        parts[entry.name] = entry.data;
    // An absent part is reported through present alone, with no error text, so the reader can tell
    // a part that does not exist from one that cannot be read.
    const Found found = ReadWordPackage([&](std::string_view name) {
        PackagePart part;
        const auto it = parts.find(name);
        part.present = it != parts.end();
        if (part.present)
            part.bytes = it->second;
        return part;
    });
    EXPECT_EQ(found.error, "");
    EXPECT_EQ(found.equations.size(), 11U);
}

// Each case does one kind of damage to the zip or to its main document and expects the reason to
// name that damage, not merely some failure.
TEST(Docx, DamagedPackagesAreRefusedWithAReason)
{
    const std::string good = BuildZip(SampleDocument());
    // Applies a change to the main document's entry alone and builds the zip afresh each time, so
    // the cases do not affect one another.
    const auto with = [](auto change) {
        std::vector<ZipEntrySpec> entries = SampleDocument();
        for (ZipEntrySpec& entry : entries) {
            if (entry.name == "word/document.xml")
                change(entry);
        }
        return BuildZip(entries);
    };
    struct Case {
        std::string name;
        std::string zip;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2), "end of central directory"},
        {"truncated inside the directory", good.substr(0, good.size() - 30), "central directory"},
        {"bad CRC", with([](ZipEntrySpec& e) { e.crc = 1234; }), "CRC-32"},
        {"inflates past its size", with([](ZipEntrySpec& e) { e.size = 100; }),
         "more than its declared size"},
        {"inflates short of its size",
         with([](ZipEntrySpec& e) { e.size = static_cast<std::uint32_t>(e.data.size() + 7); }),
         "fewer bytes"},
        {"stored sizes disagree", with([](ZipEntrySpec& e) {
             // The entry must be stored for this case: without compression the stored and the
             // declared size have to be equal, and a declared 5 contradicts the real length.
             e.deflate = false;
             e.size = 5;
         }),
         "sizes disagree"},
        {"encrypted", with([](ZipEntrySpec& e) { e.flags = 1; }), "encrypted"},
        {"bomb", with([](ZipEntrySpec& e) {
             e.data.assign(8 << 20, ' '); // 8 MiB that deflate to a few KiB
             e.deflate = true;
         }),
         "far more than"},
        {"broken XML", with([](ZipEntrySpec& e) { e.data.resize(e.data.size() - 20); }),
         "word/document.xml: the XML ends"},
        {"mismatched tags",
         with([](ZipEntrySpec& e) { e.data.replace(e.data.find("</w:p>"), 6, "</w:r>"); }),
         "does not match"},
        {"no main document", with([](ZipEntrySpec& e) { e.name = "word/other.xml"; }),
         "missing from the package"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found found = FindEquations(c.zip);
        // The kind stays Docx even where the zip's directory cannot be read or the main document
        // is gone. A damaged document is thus told apart from a file of another sort, which the
        // next test covers.
        EXPECT_EQ(found.kind, ContainerKind::Docx);
        EXPECT_NE(found.error.find(c.reason), std::string::npos) << found.error;
    }
}

TEST(Docx, OtherZipPackagesAreNotRecognised)
{
    // The first zip has no relationships at all; the second is sound and names a main part, but a
    // workbook's.
    const std::vector<std::string> others = {
        BuildZip({{"readme.txt", "hello"}}),
        BuildZip({{"_rels/.rels", Relationships({{"rId1", "officeDocument xl/workbook.xml"}})},
                  {"xl/workbook.xml", R"(<workbook xmlns="urn:sheet"><sheets/></workbook>)"}}),
    };
    for (const std::string& zip : others) {
        const Found found = FindEquations(zip);
        EXPECT_EQ(found.kind, ContainerKind::NotRecognised);
        // Not being a known package is no fault, so the error stays empty.
        EXPECT_EQ(found.error, "");
        EXPECT_TRUE(found.equations.empty());
    }
}

// Guards against reading or keeping an embedding once per showing, which would make a small file
// cost a great deal of time and memory.
TEST(Docx, OneEmbeddingNamedByManyObjectsIsReadAndHeldOnce)
{
    constexpr std::size_t kShowings = 20000;
    const std::string mtef = Mtef(std::string(4096, 'x'));
    std::string body;
    // Even and odd paragraphs use different relationship ids that lead to the same part.
    for (std::size_t k = 0; k < kShowings; ++k)
        body += Paragraph(ObjectRun(k % 2 == 0 ? "rIdA" : "rIdB", "Equation.DSMT4"));
    // The second target, embeddings/../embeddings/one.bin, comes to the same part as the first.
    // Reading it once therefore takes comparing the resolved part names, as neither the ids nor
    // the targets match as written.
    testing::CountingPackage package;
    package.parts = {
        {"_rels/.rels", testing::PackageRelationships()},
        {"word/document.xml", WordPart("document", "<w:body>" + body + "</w:body>")},
        {"word/_rels/document.xml.rels",
         Relationships({{"rIdA", "oleObject embeddings/one.bin"},
                        {"rIdB", "oleObject embeddings/../embeddings/one.bin"}})},
        {"word/embeddings/one.bin", BuildEquationObject(mtef)},
    };
    const Found found = ReadWordPackage(package.Reader());
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), kShowings);
    // A part that was never asked for would count 0 here, so this also shows that it was read at
    // all.
    EXPECT_EQ(package.reads["word/embeddings/one.bin"], 1);
    std::size_t held = 0;
    for (std::size_t k = 0; k < kShowings; ++k) {
        // Adds up what the entries hold themselves, without following same_as. The sum must be one
        // copy, 11 + 4096 = 4107 bytes, and not 20000 times that.
        held += found.equations[k].mtef.size();
        EXPECT_EQ(found.equations[k].same_as,
                  k == 0 ? std::nullopt : std::optional<std::size_t>(0));
    }
    EXPECT_EQ(held, mtef.size());
    // The last entry holds nothing itself but still leads to the full data through DataOf.
    EXPECT_EQ(DataOf(found, kShowings - 1).mtef, mtef);
}

// The verdict on an unreadable embedding depends on how it is shown, so the failure must be
// remembered without settling at the first showing whether it is an equation.
TEST(Docx, ABadEmbeddingShownFirstWithoutAClassIsReportedWhereNamedAnEquation)
{
    // Three showings of one bad part: the first names no class, so nothing says it is an equation
    // and it is passed over; the second gets the error entry; the third refers back to the second.
    const std::string body = Paragraph(ObjectRun("rId1", ""))
        + Paragraph(ObjectRun("rId1", "Equation.3"))
        + Paragraph(ObjectRun("rId1", "Equation.DSMT4"));
    // There is no _rels/.rels here, so the main part is found under its usual name.
    testing::CountingPackage package;
    package.parts = {
        {"word/document.xml", WordPart("document", "<w:body>" + body + "</w:body>")},
        {"word/_rels/document.xml.rels", Relationships({{"rId1", "oleObject bad.bin"}})},
        {"word/bad.bin", "not a compound file"},
    };
    const Found found = ReadWordPackage(package.Reader());
    ASSERT_EQ(found.equations.size(), 2U);
    EXPECT_NE(found.equations[0].error.find("word/bad.bin: "), std::string::npos)
        << found.equations[0].error;
    EXPECT_EQ(found.equations[0].ole_class, "Equation.3");
    // The index counts entries in the result, not showings in the document: 0 is the second
    // showing.
    EXPECT_EQ(found.equations[1].same_as, std::optional<std::size_t>(0));
    // A failed read is remembered as a good one is; the part is not asked for again.
    EXPECT_EQ(package.reads["word/bad.bin"], 1);
}

// Many sections may name the same header, and a header that is not there must not be looked for
// again at each mention.
TEST(Docx, EveryHeaderNamedByManySectionsIsReadOnce)
{
    // 40000 references over 5000 headers name each one 8 times.
    constexpr std::size_t kHeaders = 5000;
    constexpr std::size_t kSections = 40000;
    std::string body = Paragraph(testing::Run("text"));
    std::vector<std::pair<std::string, std::string>> relationships;
    for (std::size_t k = 0; k < kHeaders; ++k)
        relationships.emplace_back("rIdH" + std::to_string(k),
                                   "header header" + std::to_string(k) + ".xml");
    for (std::size_t k = 0; k < kSections; ++k)
        body += R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdH)"
            + std::to_string(k % kHeaders) + R"("/></w:sectPr>)";
    // Of the 5000 headers only header1.xml exists. It is named after header0.xml, so finding its
    // equation shows that an absent header does not end the search.
    testing::CountingPackage package;
    package.parts = {
        {"_rels/.rels", testing::PackageRelationships()},
        {"word/document.xml", WordPart("document", "<w:body>" + body + "</w:body>")},
        {"word/_rels/document.xml.rels", Relationships(relationships)},
        {"word/header1.xml", WordPart("hdr", Paragraph(ObjectRun("rId1", "Equation.DSMT4")))},
        {"word/_rels/header1.xml.rels", Relationships({{"rId1", "oleObject e.bin"}})},
        {"word/e.bin", BuildEquationObject(Mtef("header"))},
    };
    const Found found = ReadWordPackage(package.Reader());
    ASSERT_EQ(found.equations.size(), 1U);
    EXPECT_EQ(found.equations[0].mtef, Mtef("header"));
    // The absent header that the document names first is the one looked for in the error.
    EXPECT_NE(found.error.find("header0.xml: missing"), std::string::npos) << found.error;
    // Covers the absent headers as well: each is asked for exactly once.
    for (std::size_t k = 0; k < kHeaders; ++k)
        EXPECT_EQ(package.reads["word/header" + std::to_string(k) + ".xml"], 1) << k;
}

// Without package relationships the reader falls back on word/document.xml. Looking whether that
// part exists and reading it must be one request, not two.
TEST(Docx, WordsUsualMainPartIsReadOnceWhenThePackageNamesNone)
{
    testing::CountingPackage package;
    package.parts = {
        {"word/document.xml",
         WordPart("document",
                  "<w:body>" + Paragraph(ObjectRun("rId1", "Equation.DSMT4")) + "</w:body>")},
        {"word/_rels/document.xml.rels", Relationships({{"rId1", "oleObject e.bin"}})},
        {"word/e.bin", BuildEquationObject(Mtef("usual"))},
    };
    const Found found = ReadWordPackage(package.Reader());
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), 1U);
    // Checked before the second reading below, which asks for the same part and would raise the
    // count.
    EXPECT_EQ(package.reads["word/document.xml"], 1);

    package.parts.erase("word/document.xml");
    // With neither relationships nor the usual part, nothing marks the package as Word's, so it is
    // not recognised rather than damaged.
    EXPECT_EQ(ReadWordPackage(package.Reader()).kind, ContainerKind::NotRecognised);
}

TEST(EquationParagraph, OnlyANumberMayStandBesideADisplayedEquation)
{
    // Accepted are nothing at all, blanks, and a single short label in round or square brackets,
    // with blanks inside or around it. The last case has a no-break space in UTF-8 before the
    // number.
    for (const char* alone : {"", " \t ", "(1)", "\t(12)", "( 2.3a )", "[4]", "(A)", "\xC2\xA0(1)"})
        EXPECT_TRUE(OnlyEquationNumber(alone)) << alone;
    // Rejected are words, a bracket without its partner, two numbers in a row, and a number with
    // text before it or words inside its brackets.
    for (const char* text :
         {"x", "where", "(x not free in E)", "(1", "1)", "(1)(2)", "Eq. (1)", "(see below)"})
        EXPECT_FALSE(OnlyEquationNumber(text)) << text;
}

// Takes the scanner through entities and namespaces, a set of malformed inputs, the scope of
// prefixes and the limit on nesting.
TEST(XmlScanner, DecodesEntitiesAndBoundsDepth)
{
    XmlScanner text(R"(<a xmlns="urn:x" b="&lt;&#x41;&#66;&amp;"><![CDATA[<c>]]>&quot;é</a>)");
    const XmlToken& start = text.Next();
    ASSERT_EQ(start.kind, XmlToken::Start);
    // The default namespace applies to the element but not to an attribute without a prefix, so b
    // is looked up under the empty namespace.
    EXPECT_TRUE(start.name.Is("urn:x", "a"));
    ASSERT_NE(start.Find({}, "b"), nullptr);
    EXPECT_EQ(start.Find({}, "b")->value, "<AB&");
    // The CDATA section and the text after it may come as separate tokens, so they are joined
    // before comparing.
    std::string all;
    for (const XmlToken* t = &text.Next(); t->kind == XmlToken::Text; t = &text.Next())
        all += t->text;
    EXPECT_EQ(all, "<c>\"é");

    // In turn: a run of bare "<", an unknown entity, a DOCTYPE, tags closed in the wrong order, an
    // undeclared prefix and a second root element.
    for (const std::string& bad :
         {std::string(2000, '<'), std::string("<a>&bogus;</a>"), std::string("<!DOCTYPE a><a/>"),
          std::string("<a><b></a></b>"), std::string("<p:a/>"), std::string("<a/><b/>")}) {
        XmlScanner xml(bad);
        XmlToken::Kind kind;
        int tokens = 0;
        // The count of 5000 ends the loop if the scanner never does; the kind is then not Failed
        // and the check below reports it.
        do {
            kind = xml.Next().kind;
        } while (kind != XmlToken::Finished && kind != XmlToken::Failed && ++tokens < 5000);
        EXPECT_EQ(kind, XmlToken::Failed) << bad.substr(0, 40);
        EXPECT_NE(xml.error(), "");
    }
    // The innermost declaration is in force, and the outer one again after it.
    std::string shadowed = R"(<p:a xmlns:p="urn:1">)";
    // Each element declares a prefix that ends with the element, so 500 of them show that ended
    // declarations do not disturb the outer one.
    for (int k = 0; k < 500; ++k)
        shadowed += R"(<q:b xmlns:q="urn:q)" + std::to_string(k) + R"("/>)";
    shadowed += R"(<p:c xmlns:p="urn:2"><p:d/></p:c><p:e/></p:a>)";
    XmlScanner scoped(shadowed);
    std::vector<std::string> uris;
    for (const XmlToken* t = &scoped.Next(); t->kind == XmlToken::Start || t->kind == XmlToken::End;
         t = &scoped.Next()) {
        // The b elements are left out because they only serve as ballast for the scopes; a, c, d
        // and e carry the answer.
        if (t->kind == XmlToken::Start && t->name.local != "b")
            uris.push_back(std::string(t->name.ns) + " " + std::string(t->name.local));
    }
    EXPECT_EQ(scoped.error(), "");
    // The d element inherits urn:2 from c, and e, which follows the end of c, is back in urn:1.
    EXPECT_EQ(uris, (std::vector<std::string>{"urn:1 a", "urn:2 c", "urn:2 d", "urn:1 e"}));

    std::string nested;
    // The <= opens one element more than the limit allows, so the last start tag is the one that
    // must fail.
    for (std::size_t k = 0; k <= XmlScanner::kMaxDepth; ++k)
        nested += "<a>";
    XmlScanner xml(nested);
    while (xml.Next().kind == XmlToken::Start) {}
    // The unclosed elements would be an error too, so the text is checked to make sure that the
    // depth was the reason.
    EXPECT_NE(xml.error().find("deeper"), std::string::npos) << xml.error();
}

// A document whose main part and footnotes are far larger than what is read
// of them at a time, the footnotes showing first an embedding the header
// shows again.
std::vector<ZipEntrySpec> LargeDocument()
{
    // The main text grows past 400 KiB and the notes past 200 KiB. Every 50th paragraph shows
    // embedding a, so equations are spread from the start to near the end and some are found well
    // before a fault at the end.
    std::string body;
    for (int k = 0; body.size() < (std::size_t{400} << 10); ++k)
        body += Paragraph(Run("Text " + std::to_string(k) + " &amp; more text around it.")
                          + (k % 50 == 0 ? ObjectRun("rIdA", "Equation.DSMT4") : ""));
    body += R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdH"/></w:sectPr>)";
    std::string notes;
    // Every 40th note has an object: b at 0, 80, 160 and so on, a at 40, 120 and so on. The notes
    // thus mix an embedding already shown in the main text with one that is new.
    for (int k = 0; notes.size() < (std::size_t{200} << 10); ++k)
        notes += R"(<w:footnote w:id=")" + std::to_string(k) + R"(">)"
            + Paragraph(
                     Run("See ")
                     + (k % 40 == 0 ? ObjectRun(k % 80 == 0 ? "rIdB" : "rIdA", "Equation.3") : ""))
            + "</w:footnote>";
    return {
        {"_rels/.rels", testing::PackageRelationships()},
        {"word/document.xml", WordPart("document", "<w:body>" + body + "</w:body>"), true},
        {"word/_rels/document.xml.rels",
         Relationships({{"rIdA", "oleObject embeddings/a.bin"},
                        {"rIdH", "header header1.xml"},
                        {"rIdF", "footnotes footnotes.xml"}})},
        {"word/footnotes.xml", WordPart("footnotes", notes), true},
        {"word/_rels/footnotes.xml.rels",
         Relationships(
             {{"rIdA", "oleObject embeddings/a.bin"}, {"rIdB", "oleObject embeddings/b.bin"}})},
        {"word/header1.xml", WordPart("hdr", Paragraph(ObjectRun("rId1", "Equation.DSMT4")))},
        {"word/_rels/header1.xml.rels", Relationships({{"rId1", "oleObject embeddings/b.bin"}})},
        {"word/embeddings/a.bin", BuildEquationObject(Mtef("a"))},
        {"word/embeddings/b.bin", BuildEquationObject(Mtef("b"))},
    };
}

// Writes everything a result holds as text, so one comparison covers kind, error, order and every
// entry. An entry without same_as gets "-", which cannot be taken for a reference to entry 0.
std::string Describe(const Found& found)
{
    std::string out = std::to_string(static_cast<int>(found.kind)) + " " + found.error + "\n";
    for (const FoundEquation& e : found.equations)
        out += e.mtef + "|" + e.ole_class + "|" + (e.display ? "display" : "inline") + "|" + e.error
            + "|" + (e.same_as ? std::to_string(*e.same_as) : "-") + "\n";
    return out;
}

// The stories read as they are inflated find what they find read whole, and
// a fault of their bytes, which shows only at their end, is told as it is
// when the part is had whole first: alone, nothing of the part kept.
TEST(Docx, StoriesReadAsTheyAreInflatedFindWhatTheyFindReadWhole)
{
    // Rebuilds the whole package with one entry changed; the others keep the bytes they have in
    // the sound one.
    const auto damaged = [](std::string_view part, auto change) {
        std::vector<ZipEntrySpec> entries = LargeDocument();
        for (ZipEntrySpec& entry : entries) {
            if (entry.name == part)
                change(entry);
        }
        return BuildZip(entries);
    };
    // A byte of the part's deflated data changed, halfway through it.
    const auto corrupt = [](std::string zip, std::string_view part) {
        const std::size_t data = zip.find(part) + part.size();
        // Each zip record begins with "PK", so the next one marks about where the part's data
        // ends. The search starts 1000 bytes on to pass over any record header close to the name,
        // which relies on the deflated data being longer than that.
        const std::size_t next = zip.find("PK", data + 1000);
        // The exclusive or with a value other than zero is bound to change the byte, whatever it
        // was.
        zip[(data + next) / 2] = static_cast<char>(zip[(data + next) / 2] ^ 0x55);
        return zip;
    };
    // The sound package must stay first: cases.front() is what the damaged ones are compared with
    // below.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"sound", BuildZip(LargeDocument())},
    };
    cases.emplace_back("an embedding with a bad CRC",
                       damaged("word/embeddings/a.bin", [](ZipEntrySpec& e) {
                           // Embeddings are deflated here so that their faults too come up while
                           // inflating.
                           e.deflate = true;
                           e.crc = 1234;
                       }));
    cases.emplace_back("an embedding past its size",
                       damaged("word/embeddings/b.bin", [](ZipEntrySpec& e) {
                           e.deflate = true;
                           e.size = 100;
                       }));
    // The same faults are put into the main document and into the footnotes, since an error in one
    // story must be told alike whether equations of earlier stories have been found or not.
    for (const std::string part : {"word/document.xml", "word/footnotes.xml"}) {
        cases.emplace_back(part + " bad CRC", damaged(part, [](ZipEntrySpec& e) { e.crc = 1234; }));
        cases.emplace_back(part + " past its size", damaged(part, [](ZipEntrySpec& e) {
                               e.size = static_cast<std::uint32_t>(e.data.size() - 100);
                           }));
        cases.emplace_back(part + " short of its size", damaged(part, [](ZipEntrySpec& e) {
                               e.size = static_cast<std::uint32_t>(e.data.size() + 7);
                           }));
        cases.emplace_back(part + " broken XML", damaged(part, [](ZipEntrySpec& e) {
                               e.data.resize(e.data.size() - 20);
                           }));
        cases.emplace_back(part + " mismatched tags", damaged(part, [](ZipEntrySpec& e) {
                               // The last paragraph is the one broken, so nearly the whole story
                               // has been read when the fault appears.
                               e.data.replace(e.data.rfind("</w:p>"), 6, "</w:r>");
                           }));
        cases.emplace_back(part + " stored, bad CRC", damaged(part, [](ZipEntrySpec& e) {
                               // A stored part is not inflated, so this shows that its CRC is
                               // checked on that path as well.
                               e.deflate = false;
                               e.crc = 1234;
                           }));
        cases.emplace_back(part + " corrupt deflate data",
                           corrupt(BuildZip(LargeDocument()), part));
    }
    // The result for the undamaged package, against which each damaged case must differ.
    const std::string sound = Describe(FindEquations(cases.front().second));
    for (const auto& [name, zip] : cases) {
        SCOPED_TRACE(name);
        ZipArchive archive(zip);
        // The reference way of reading: every part is extracted in full before the reader sees any
        // of it.
        const Found whole = ReadOfficePackage([&archive](std::string_view part_name) {
            PackagePart part;
            const ZipArchive::Entry* entry = archive.Find(part_name);
            part.present = entry != nullptr;
            // When extraction fails, whatever was written to bytes is dropped, so the reader gets
            // the error alone and never half a part.
            if (entry != nullptr && !archive.Extract(*entry, part.bytes, part.error))
                part.bytes.clear();
            return part;
        });
        // Streaming and whole reading must agree on everything, error texts included.
        EXPECT_EQ(Describe(FindEquations(zip)), Describe(whole));
        // Each damage shows.
        if (name == "sound")
            EXPECT_EQ(whole.equations.size(), 100U) << Describe(whole);
        else
            EXPECT_NE(Describe(whole), sound);
    }
}

// The bytes of a string handed over at most piece bytes at a time, counting
// how many have been.
class PiecewiseSource final : public PartStream {
public:
    // Keeps a view, not a copy: the string must outlive the source. A piece of 0 would hand over
    // nothing and look like the end.
    PiecewiseSource(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::size_t Read(char* out, std::size_t capacity) override
    {
        // The smallest of the caller's room, the piece and what is left. With 10 bytes, a piece of
        // 4 and ample room, the calls give 4, 4, 2 and then 0, which stands for the end.
        const std::size_t n = std::min({capacity, piece_, bytes_.size() - handed_});
        std::copy_n(bytes_.data() + handed_, n, out);
        handed_ += n;
        return n;
    }
    // The text stays empty, so a return of 0 from Read means the end and not a failure.
    const std::string& error() const override { return error_; }
    std::size_t handed() const { return handed_; }

private:
    std::string_view bytes_;
    std::size_t piece_;
    // Both the count of bytes given out and the position of the next one.
    std::size_t handed_ = 0;
    std::string error_;
};

// Every token with its names, attributes, depth and place, then the fault.
std::string Trace(XmlScanner& xml)
{
    std::string out;
    // The bound ends the trace of a scanner that never finishes or fails, so the test fails by
    // comparison instead of hanging.
    for (int k = 0; k < 100000; ++k) {
        const XmlToken& t = xml.Next();
        out += std::to_string(static_cast<int>(t.kind)) + " " + std::string(t.name.ns) + " "
            + std::string(t.name.local) + (t.empty_element ? "/" : "") + " ["
            + std::to_string(xml.depth()) + "]";
        // Positions are added for start and end tags only. They show whether a scanner that drops
        // bytes it has read still counts from the start of the part.
        if (t.kind == XmlToken::Start || t.kind == XmlToken::End)
            out += " @" + std::to_string(xml.tag_begin()) + "-" + std::to_string(xml.tag_end());
        for (const XmlAttribute& a : t.attributes)
            out += " " + std::string(a.name.ns) + "|" + std::string(a.name.local) + "=" + a.value;
        out += " \"" + t.text + "\"\n";
        // The error closes the trace, so two scanners that stop at the same token with different
        // messages still differ.
        if (t.kind == XmlToken::Finished || t.kind == XmlToken::Failed)
            return out + xml.error();
    }
    return out;
}

// Read from a source a few bytes at a time, the XML gives the same tokens and
// the same faults at the same bytes as read whole, wherever the pieces end.
TEST(XmlScanner, ReadFromASourceAsFromTheWhole)
{
    std::string shadowed = R"(<p:a xmlns:p="urn:1">)";
    // The value grows by one byte with each element, from 0 to 39, so tags, names and entities
    // meet the chunk borders at ever different places.
    for (int k = 0; k < 40; ++k)
        shadowed += R"(<q:b xmlns:q="urn:q)" + std::to_string(k) + R"(" q:v="&amp;)"
            + std::string(static_cast<std::size_t>(k), 'v') + R"("/>)";
    shadowed += R"(<p:c xmlns:p="urn:2"><p:d/>text &#x41;&lt;</p:c><p:e/></p:a>)";
    // Sound inputs come first, among them an attribute and a text of 3000 bytes, longer than all
    // but the largest chunk. The rest mostly break off or go wrong at a point where a scanner fed
    // in pieces must not take the end of a chunk for the end of the input. A byte order mark cut
    // short and an empty input close the list.
    const std::vector<std::string> cases = {
        shadowed,
        std::string("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- note -->")
            + "<a x='1' y = \"2\">t<![CDATA[<c>]]>u</a>\n",
        "<a b=\"" + std::string(3000, 'z') + "\">" + std::string(3000, 'y') + "&amp;</a>",
        "<a><b></a></b>",
        "<a>&bogus;</a>",
        "<!DOCTYPE a><a/>",
        "<a/><b/>",
        "<a/>text",
        "\t\t\t\t\t\t\t\t\t\x01<a/>",
        "<p:a/>",
        "<a><b>",
        "<a b='1'c='2'/>",
        "<a b=1/>",
        "<a b='1",
        "<a><!-- unterminated",
        "<a><![CDATA[ unterminated",
        "<a></a ",
        "<a/",
        "<a b='<'/>",
        "\xEF\xBB",
        "",
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml.substr(0, 60));
        XmlScanner whole(xml);
        // What the scanner gives when it has the whole string is the measure; the test does not
        // say itself which tokens or messages are right.
        const std::string expected = Trace(whole);
        for (const std::size_t chunk : {1, 2, 3, 7, 64, 4096}) {
            // The sizes make a source that gives single bytes, one that gives a few, and one that
            // never holds back. Adding 1 keeps the last above 0 for the empty input.
            for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, xml.size() + 1}) {
                SCOPED_TRACE("chunk " + std::to_string(chunk) + ", piece " + std::to_string(piece));
                // A source is used up by one reading, so each of the 18 combinations needs its
                // own.
                PiecewiseSource source(xml, piece);
                XmlScanner streamed(source, chunk);
                EXPECT_EQ(Trace(streamed), expected);
            }
        }
    }
}

// A large part is never had whole: the first token is read from the first
// chunk or two of it.
TEST(XmlScanner, ReadsFromASourceNoFurtherThanItNeeds)
{
    std::string xml = "<a>";
    while (xml.size() < (std::size_t{1} << 20))
        xml += "<b c='d'>text</b>";
    xml += "</a>";
    // The piece is the whole length, so only the scanner's own requests limit how much is handed
    // over.
    PiecewiseSource source(xml, xml.size());
    XmlScanner streamed(source, 4096);
    EXPECT_EQ(streamed.Next().kind, XmlToken::Start);
    // Two chunks are 8192 bytes, out of more than a million.
    EXPECT_LE(source.handed(), 2 * 4096U);
    while (streamed.Next().kind != XmlToken::Finished) {
        // This also ends the loop on a fault: a failed scanner would never report Finished.
        ASSERT_EQ(streamed.error(), "");
    }
    // By the end every byte must have been taken, for a fault of the part's data may show only
    // there.
    EXPECT_EQ(source.handed(), xml.size());
}

} // namespace
} // namespace tamblix::documents
