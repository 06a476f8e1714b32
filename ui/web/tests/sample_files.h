// Small files of each kind the page reads, with real equation data, built by
// the documents' test builders: for the entry's tests and, through
// web_native_files, for the page's.
#pragma once

#include "document_builder.h"
#include "mtef_builder.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamblix::web::testing {

using documents::testing::ZipEntrySpec;

// An equation of one line of characters.
inline std::string Formula(std::u16string_view text)
{
    return mtef::testing::MtefBuilder().Line().Chars(text).End().End().Bytes();
}

inline std::string EquationObject(std::u16string_view text)
{
    return documents::testing::BuildEquationObject(Formula(text));
}

// A Word document: an inline formula, a display one, an object that is no
// equation's, one whose data is damaged, one in a footnote, and a picture
// that nothing asks for. Parts stored and deflated both.
inline std::vector<ZipEntrySpec> DocxEntries()
{
    using namespace documents::testing;
    const std::string body =
        Paragraph(Run("Energy ") + ObjectRun("rId10", "Equation.DSMT4") + Run(" holds."))
        + Paragraph(ObjectRun("rId11", "Equation.DSMT4"))
        + Paragraph(ObjectRun("rId12", "Equation.DSMT4"))
        + Paragraph(Run("See ") + ObjectRun("rId13", "Equation.3") + Run("."));
    const std::string footnotes = WordPart(
        "footnotes",
        R"(<w:footnote w:id="1">)" + Paragraph(Run("Note ") + ObjectRun("rId1", "Equation.DSMT4"))
            + "</w:footnote>");
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", PackageRelationships()},
        {"word/document.xml", WordPart("document", "<w:body>" + body + "</w:body>"), true},
        {"word/_rels/document.xml.rels",
         Relationships({{"rId10", "oleObject embeddings/oleObject1.bin"},
                        {"rId11", "oleObject embeddings/oleObject2.bin"},
                        {"rId12", "oleObject embeddings/oleObject3.bin"},
                        {"rId13", "oleObject embeddings/oleObject4.bin"},
                        {"rId20", "image media/image1.png"},
                        {"rId30", "footnotes footnotes.xml"}}),
         true},
        {"word/footnotes.xml", footnotes, true},
        {"word/_rels/footnotes.xml.rels",
         Relationships({{"rId1", "oleObject embeddings/oleObject5.bin"}})},
        {"word/embeddings/oleObject1.bin", EquationObject(u"E=mc"), true},
        {"word/embeddings/oleObject2.bin", EquationObject(u"a+b=c")},
        {"word/embeddings/oleObject3.bin", "damaged, not a compound file"},
        {"word/embeddings/oleObject4.bin", EquationObject(u"x<y"), true},
        {"word/embeddings/oleObject5.bin", EquationObject(u"n!"), true},
        {"word/media/image1.png", std::string(4096, '\x89'), true},
    };
}

// A presentation of two slides, the second's objects written out of reading
// order.
inline std::vector<ZipEntrySpec> PptxEntries()
{
    using namespace documents::testing;
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", PresentationRelationships()},
        {"ppt/presentation.xml", Presentation({"rId2", "rId3"}), true},
        {"ppt/_rels/presentation.xml.rels",
         Relationships({{"rId2", "slide slides/slide1.xml"}, {"rId3", "slide slides/slide2.xml"}})},
        {"ppt/slides/slide1.xml", Slide(SlideObject("rId1", 0, 0)), true},
        {"ppt/slides/_rels/slide1.xml.rels",
         Relationships({{"rId1", "oleObject ../embeddings/oleObject1.bin"}})},
        {"ppt/slides/slide2.xml",
         Slide(SlideObject("rId1", 0, 2000000) + SlideObject("rId2", 0, 1000000)), true},
        {"ppt/slides/_rels/slide2.xml.rels",
         Relationships({{"rId1", "oleObject ../embeddings/oleObject2.bin"},
                        {"rId2", "oleObject ../embeddings/oleObject3.bin"}})},
        {"ppt/embeddings/oleObject1.bin", EquationObject(u"F=ma"), true},
        {"ppt/embeddings/oleObject2.bin", EquationObject(u"p=mv")},
        {"ppt/embeddings/oleObject3.bin", EquationObject(u"W=Fs"), true},
        {"ppt/media/image1.png", std::string(4096, '\x89'), true},
    };
}

inline std::string Rtf()
{
    using namespace documents::testing;
    const auto object = [](std::u16string_view text) {
        return RtfObject("Equation.DSMT4", Ole1("Equation.DSMT4", EquationObject(text)));
    };
    return "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Times;}}\\pard Area " + object(u"S=ab")
        + " of a field.\\par\\pard " + object(u"V=abc") + "\\par}";
}

// The Word document with one object's CRC-32 wrong in the zip.
inline std::string DocxWithBadCrc()
{
    std::vector<ZipEntrySpec> entries = DocxEntries();
    for (ZipEntrySpec& entry : entries) {
        if (entry.name == "word/embeddings/oleObject2.bin")
            entry.crc = 0x12345678;
    }
    return documents::testing::BuildZip(entries);
}

// Every sample file, by the name the page is given it under.
inline std::vector<std::pair<std::string, std::string>> SampleFiles()
{
    return {
        {"formula.bin", EquationObject(u"x+1")},
        {"formula.eps", documents::testing::Eps(Formula(u"y=2"))},
        {"paper.docx", documents::testing::BuildZip(DocxEntries())},
        {"crc.docx", DocxWithBadCrc()},
        {"paper.rtf", Rtf()},
        {"broken.docx", "PK\x03\x04 cut short"},
        {"broken.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 cut short")},
        {"notes.txt", "Just some notes, no formulas."},
        {"slides.pptx", documents::testing::BuildZip(PptxEntries())},
        {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
}

} // namespace tamblix::web::testing
