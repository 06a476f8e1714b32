// A .docx written back with Office Math in place of its equation objects:
// documents built here (every place an object can stand, one unreadable) and
// the real ones of ../shared/mtef-fixtures/documents, checked part by part,
// and read by pandoc where it is installed.
#include "document_builder.h"
#include "document_formulas.h"
#include "documents.h"
#include "mtef.h"
#include "mtef_builder.h"
#include "office_math.h"
#include "office_math_docx.h"
#include "xml_scan.h"
#include "zip_archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace tamblix::documents {
namespace {

namespace fs = std::filesystem;
using testing::BuildEquationObject;
using testing::BuildZip;
using testing::Paragraph;
using testing::Relationships;
using testing::Run;
using testing::WordPart;
using testing::ZipEntrySpec;

// Builds the bytes of one embedded equation part: the letters become a single line of an MTEF
// formula, which is then wrapped as an equation object. Sample() gives each readable object
// different letters, so a formula put in the wrong place shows up when letters are compared.
std::string Equation(std::u16string_view letters)
{
    return BuildEquationObject(mtef::testing::MtefBuilder().LineOf(letters).End().Bytes());
}

// An object as Word writes it, its preview picture named by image_id.
std::string Object(std::string_view id, std::string_view image_id,
                   std::string_view prog_id = "Equation.DSMT4")
{
    // Two relationships are named here, the preview on v:imagedata and the equation's own bytes on
    // o:OLEObject, and both ids are looked up in the relationships of the part that holds this
    // markup. The first test searches the output for the o:OLEObject attributes in exactly this
    // order and spacing, so a change here must be made there too, or that search passes without
    // testing anything.
    return R"(<w:object w:dxaOrig="300" w:dyaOrig="200"><v:shape id="_x0000_i1025" )"
           R"(style="width:15pt;height:10pt"><v:imagedata r:id=")"
        + std::string(image_id) + R"(" o:title=""/></v:shape><o:OLEObject Type="Embed" ProgID=")"
        + std::string(prog_id) + R"(" ShapeID="_x0000_i1025" DrawAspect="Content" r:id=")"
        + std::string(id) + R"("/></w:object>)";
}

// The object in a run of its own, lowered by w:position (half-points, so -6 is 3 points down). The
// first test expects the whole run to give way to the math element, not just the w:object inside
// it.
std::string ObjectRun(std::string_view id, std::string_view image_id,
                      std::string_view prog_id = "Equation.DSMT4")
{
    return "<w:r><w:rPr><w:position w:val=\"-6\"/></w:rPr>" + Object(id, image_id, prog_id)
        + "</w:r>";
}

// Declares the math namespace on itself, so it is valid wherever it is placed. The first test
// looks for this exact text in the result, which holds only if the write-back copies existing
// equations byte for byte.
constexpr std::string_view kWordMath =
    R"(<m:oMath xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"><m:r>)"
    R"(<m:t>w</m:t></m:r></m:oMath>)";

// The built package: eight readable objects in the body, a text box, a group, a footnote and a
// header, one unreadable object, and one equation that is Office Math already. The tests rely on
// its counts, its ids and the order of its entries.
std::vector<ZipEntrySpec> Sample()
{
    // The same object stands in both the mc:Choice and the mc:Fallback, each time through rId13.
    // Both copies have to be replaced, yet they count as one equation: the markup holds nine
    // readable objects, and the test expects 8 replaced.
    const std::string text_box =
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:wsp><wps:txbx>"
        "<w:txbxContent>"
        + Paragraph(ObjectRun("rId13", "rId53"))
        + "</w:txbxContent></wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict>"
          "<v:shape><v:textbox><w:txbxContent>"
        + Paragraph(ObjectRun("rId13", "rId53"))
        + "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent>"
          "</w:r>";
    // Two floating objects in one group, as Word keeps them side by side.
    const std::string group = R"(<w:r><w:pict><v:group style="width:60pt;height:20pt">)"
        + Object("rId14", "rId54") + Object("rId15", "rId55") + "</v:group></w:pict></w:r>";
    // Each paragraph is a different setting. An object between words must stay inline, while one
    // between two tabs with a number after it must become a display equation. The broken object
    // borrows rId50, the picture of the first equation, so that picture has to outlive the
    // equation it was made for.
    const std::string body =
        Paragraph(Run("Energy ") + ObjectRun("rId10", "rId50") + Run(" is conserved.")
                  + R"(<w:r><w:footnoteReference w:id="1"/></w:r>)")
        + Paragraph("<w:r><w:tab/></w:r>" + ObjectRun("rId11", "rId51") + "<w:r><w:tab/></w:r>"
                    + Run("(1)"))
        + "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc>"
        + Paragraph(ObjectRun("rId12", "rId52", "Equation.3")) + "</w:tc></w:tr></w:tbl>"
        + Paragraph(Run("A box: ") + text_box) + Paragraph(group)
        + Paragraph(Run("Broken: ") + ObjectRun("rId16", "rId50"))
        + Paragraph(Run("Word's own: ") + std::string(kWordMath))
        + R"(<w:sectPr><w:headerReference w:type="default" r:id="rId20"/></w:sectPr>)";
    // Relationship ids are local to a part: rId1 means oleObject7.bin in the footnotes and
    // oleObject8.bin in the header. A lookup in the document's relationships would find neither.
    const std::string footnotes =
        WordPart("footnotes",
                 R"(<w:footnote w:id="1">)"
                     + Paragraph(Run("See ") + ObjectRun("rId1", "rId2", "Equation.KSEE3"))
                     + "</w:footnote>");
    // The order matters: the refusal test overwrites entry 2, word/document.xml. The content types
    // are laid out to be partly removed: emf serves only the two grouped objects' pictures and the
    // Override only oleObject1.bin, so both must go, while wmf is still needed by image0.wmf.
    return {
        {"[Content_Types].xml",
         R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="bin" ContentType="application/vnd.openxmlformats-officedocument.oleObject"/>)"
         R"(<Default Extension="wmf" ContentType="image/x-wmf"/>)"
         R"(<Default Extension="emf" ContentType="image/x-emf"/>)"
         R"(<Override PartName="/word/document.xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/word/embeddings/oleObject1.bin" ContentType="application/vnd.openxmlformats-officedocument.oleObject"/>)"
         R"(</Types>)"},
        {"_rels/.rels", testing::PackageRelationships()},
        {"word/document.xml", WordPart("document", "<w:body>" + body + "</w:body>"), true},
        {"word/_rels/document.xml.rels",
         Relationships({{"rId10", "oleObject embeddings/oleObject1.bin"},
                        {"rId11", "oleObject embeddings/oleObject2.bin"},
                        {"rId12", "oleObject embeddings/oleObject3.bin"},
                        {"rId13", "oleObject embeddings/oleObject4.bin"},
                        {"rId14", "oleObject embeddings/oleObject5.bin"},
                        {"rId15", "oleObject embeddings/oleObject6.bin"},
                        {"rId16", "oleObject embeddings/broken.bin"},
                        {"rId50", "image media/image0.wmf"},
                        {"rId51", "image media/image1.wmf"},
                        {"rId52", "image media/image2.wmf"},
                        {"rId53", "image media/image3.wmf"},
                        {"rId54", "image media/image4.emf"},
                        {"rId55", "image media/image5.emf"},
                        {"rId20", "header header1.xml"},
                        {"rId30", "footnotes footnotes.xml"}})},
        {"word/footnotes.xml", footnotes, true},
        {"word/_rels/footnotes.xml.rels",
         Relationships({{"rId1", "oleObject embeddings/oleObject7.bin"},
                        {"rId2", "image media/image7.wmf"}})},
        {"word/header1.xml", WordPart("hdr", Paragraph(ObjectRun("rId1", "rId2"))), true},
        {"word/_rels/header1.xml.rels",
         Relationships({{"rId1", "oleObject embeddings/oleObject8.bin"},
                        {"rId2", "image media/image0.wmf"}})},
        {"word/settings.xml", WordPart("settings", "<w:zoom w:percent=\"100\"/>"), true},
        {"word/embeddings/oleObject1.bin", Equation(u"E=mc")},
        {"word/embeddings/oleObject2.bin", Equation(u"a+b")},
        {"word/embeddings/oleObject3.bin", Equation(u"x")},
        {"word/embeddings/oleObject4.bin", Equation(u"y")},
        {"word/embeddings/oleObject5.bin", Equation(u"p")},
        {"word/embeddings/oleObject6.bin", Equation(u"q")},
        {"word/embeddings/oleObject7.bin", Equation(u"f")},
        {"word/embeddings/oleObject8.bin", Equation(u"h")},
        {"word/embeddings/broken.bin", "not a compound file"},
        {"word/media/image0.wmf", "wmf 0"},
        {"word/media/image1.wmf", "wmf 1"},
        {"word/media/image2.wmf", "wmf 2"},
        {"word/media/image3.wmf", "wmf 3"},
        {"word/media/image4.emf", "emf 4"},
        {"word/media/image5.emf", "emf 5"},
        {"word/media/image7.wmf", "wmf 7"},
    };
}

// Unpacks an archive into a map from part name to bytes, so that two packages can be compared part
// by part whatever the order of their entries.
std::map<std::string, std::string> Entries(std::string_view zip)
{
    std::map<std::string, std::string> entries;
    ZipArchive archive(zip);
    EXPECT_EQ(archive.error(), "");
    // The expectations here are not fatal: an entry that fails to extract is reported by name and
    // the others are still read.
    for (const ZipArchive::Entry& entry : archive.entries()) {
        std::string bytes;
        std::string error;
        EXPECT_TRUE(archive.Extract(entry, bytes, error)) << entry.name << ": " << error;
        entries[std::string(entry.name)] = std::move(bytes);
    }
    return entries;
}

// +1 at the start of a w: element so named, -1 at its end, 0 otherwise.
int Nesting(const XmlToken& token, std::string_view local)
{
    constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    // Compares the namespace as well as the local name, so m:t and m:r are not taken for w:t and
    // w:r.
    if (!token.name.Is(kW, local))
        return 0;
    return token.kind == XmlToken::Start ? 1 : token.kind == XmlToken::End ? -1 : 0;
}

// The text of every paragraph of a part, and the paragraph properties, in order.
std::vector<std::string> Paragraphs(std::string_view xml)
{
    // A part with n paragraphs therefore gives n + 1 strings, and back() is valid from the first
    // token on.
    std::vector<std::string> paragraphs(1); // what comes before the first
    XmlScanner scanner(xml);
    int in_text = 0;
    int in_properties = 0;
    for (const XmlToken* token = &scanner.Next();
         token->kind != XmlToken::Finished && token->kind != XmlToken::Failed;
         token = &scanner.Next()) {
        // Only a start opens a new string; an end does not return to the outer paragraph. Text
        // that follows a text box inside a paragraph thus lands in the string of the box's last
        // paragraph. Both versions of a part are read in this way, so they still compare equal.
        if (Nesting(*token, "p") > 0)
            paragraphs.emplace_back();
        // Counts w:t alone. The letters of a new equation are in m:t and add nothing here, which
        // is why a part has the same strings before and after its objects are replaced.
        in_text += Nesting(*token, "t");
        in_properties += Nesting(*token, "pPr");
        if (token->kind == XmlToken::Text && in_text > 0)
            paragraphs.back() += token->text;
        // The depth was raised just above, so w:pPr itself is recorded too, followed by the names
        // of the elements in it. A paragraph with a style begins "<pPr><pStyle>"; attribute values
        // are not kept.
        if (token->kind == XmlToken::Start && in_properties > 0)
            paragraphs.back() += "<" + std::string(token->name.local) + ">";
    }
    return paragraphs;
}

// Letters and digits of a formula's LaTeX, sorted: what both ways keep.
std::string Letters(std::string latex)
{
    // An array's columns say how, not what.
    for (std::size_t at = latex.find("\\begin{array}"); at != std::string::npos;
         at = latex.find("\\begin{array}", at))
        latex.erase(at, latex.find('\n', at) - at);
    // Nor do a kern's dimensions ("\\mkern-21mu").
    for (std::size_t at = latex.find("kern"); at != std::string::npos;
         at = latex.find("kern", at)) {
        // Starts past the four letters of "kern" and runs over sign, digits and point. In
        // "\mkern-21mu" it stops at "mu".
        std::size_t end = at + 4;
        while (
            end < latex.size()
            && (latex[end] == '-' || latex[end] == '.' || (latex[end] >= '0' && latex[end] <= '9')))
            ++end;
        // The 2 takes in the unit, such as "mu", and the min keeps the end inside a string that
        // stops early. What remains of "\mkern-21mu" is "\m", which the loop below drops as a
        // command.
        latex.erase(at, std::min(end + 2, latex.size()) - at);
    }
    std::string out;
    bool command = false;
    for (const char c : latex) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // True from a backslash through the letters after it, and cleared by the first other
        // character. In "\frac{b}{2a}" the word "frac" is skipped and "b", "2" and "a" are kept.
        command = c == '\\' || (command && letter);
        if (!command && (letter || (c >= '0' && c <= '9')))
            out += c;
    }
    // Sorting makes the order of writing irrelevant: the two converters may put a subscript and a
    // superscript in either order. The example above ends as "2ab".
    std::sort(out.begin(), out.end());
    return out;
}

// Brings either form of an equation to LaTeX through its own converter, so an old object and the
// Office Math that replaced it can be compared by Letters().
std::string FormulaLetters(const FoundEquation& equation)
{
    if (!equation.omml.empty())
        return Letters(OfficeMathToLatex(equation.omml).latex);
    return Letters(mtef::MtefToLatex(equation.mtef).latex);
}

bool IsStory(const std::string& name)
{
    // The search from 5 starts just after "word/", so a further slash, as in
    // word/theme/theme1.xml, rules a part out. Settings are left out here so that
    // CheckWrittenBack() compares them byte for byte.
    return name.ends_with(".xml") && name.starts_with("word/")
        && name.find('/', 5) == std::string::npos && name != "word/settings.xml";
}

// The TeX of each math element pandoc finds in the document, in its order;
// nothing without pandoc.
std::optional<std::vector<std::string>> PandocMath(const std::string& docx)
{
    // A status other than 0 means pandoc cannot be run, and the caller then skips its comparison
    // instead of failing.
    if (std::system("pandoc --version > /dev/null 2>&1") != 0)
        return std::nullopt;
    const fs::path file = fs::temp_directory_path() / "office_math_docx_test.docx";
    const fs::path json = fs::temp_directory_path() / "office_math_docx_test.json";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before pandoc opens it.
    std::ofstream(file, std::ios::binary) << docx;
    const std::string command = "pandoc -t json '" + file.string() + "' > '" + json.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(json);
    std::stringstream stream;
    stream << in.rdbuf();
    const std::string text = stream.str();
    // {"t":"Math","c":[{"t":"InlineMath"},"TeX"]}: the JSON string after the kind.
    std::vector<std::string> math;
    // The closing quote is part of the pattern, so the inner "InlineMath" and "DisplayMath" do not
    // match. Text of the document cannot match either, since JSON writes its quotes with a
    // backslash.
    constexpr std::string_view kMath = "\"t\":\"Math\"";
    for (std::size_t at = text.find(kMath); at != std::string::npos;
         at = text.find(kMath, at + 1)) {
        // Finds the end of the inner object that gives the kind; three characters further on is
        // the first one of the TeX.
        std::size_t k = text.find("},\"", at);
        if (k == std::string::npos)
            break;
        std::string tex;
        for (k += 3; k < text.size() && text[k] != '"'; ++k) {
            if (text[k] == '\\' && k + 1 < text.size()) {
                ++k;
                if (text[k] == 'u') // \uXXXX: a character, never a digit of the formula
                    k += 4;
                else
                    tex += text[k] == 'n' ? '\n' : text[k];
                continue;
            }
            tex += text[k];
        }
        math.push_back(tex);
    }
    // With KEEP set in the environment both files stay for a look by hand. Their names are fixed,
    // so they are those of the last call.
    if (std::getenv("KEEP") == nullptr) {
        fs::remove(file);
        fs::remove(json);
    }
    return math;
}

// The text of an equation's m:t runs (its namespace declared on the part's
// root, not here).
std::string MathText(std::string_view omml)
{
    XmlScanner scanner(omml);
    std::string text;
    bool inside = false;
    for (;;) {
        const XmlToken& token = scanner.Next();
        if (token.kind == XmlToken::Finished || token.kind == XmlToken::Failed)
            return text;
        // Any tag changes the state, so text counts only directly after the start of a "t". Only
        // the local name is compared, because the prefix has no declaration in this fragment.
        if (token.kind == XmlToken::Start || token.kind == XmlToken::End)
            inside = token.kind == XmlToken::Start && token.name.local == "t";
        else if (inside)
            text += token.text;
    }
}

// The digits of a formula: what every notation writes as it is, so pandoc's
// TeX and ours can be matched one formula to the other.
std::string Digits(std::string_view latex)
{
    // Unlike Letters(), this keeps the order of writing: "x_{12}+3" gives "123".
    std::string digits;
    for (const char c : latex) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return digits;
}

// The m:oMath elements of a story outside text boxes, which pandoc does not
// read into the text.
std::size_t MathPandocSees(std::string_view xml)
{
    constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    XmlScanner scanner(xml);
    std::size_t count = 0;
    int hidden = 0;
    for (;;) {
        const XmlToken& token = scanner.Next();
        if (token.kind == XmlToken::Finished || token.kind == XmlToken::Failed)
            return count;
        // A depth and not a flag, since a text box may hold another. In Sample() the copies in
        // mc:Choice and mc:Fallback are both inside w:txbxContent, so neither is counted.
        const bool drawing = token.name.Is(kW, "txbxContent");
        if (token.kind == XmlToken::Start && drawing)
            ++hidden;
        else if (token.kind == XmlToken::End && drawing)
            --hidden;
        else if (token.kind == XmlToken::Start && hidden == 0 && IsOfficeMath(token.name))
            ++count;
    }
}

// Everything the write-back promises, checked on one document.
// Every readable object became Office Math, in order, with its letters and
// its display.
void CheckEquations(const std::string& before, const OfficeMathDocument& written)
{
    const Found old_found = FindEquations(before);
    const Found new_found = FindEquations(written.docx);
    ASSERT_EQ(new_found.error, "");
    // Every readable object became Office Math, in order, with its letters.
    std::size_t objects_left = 0;
    // The loop pairs the lists by index, so unequal lengths must stop it. A fatal assertion leaves
    // only this function; CheckWrittenBack() goes on with its other checks.
    ASSERT_EQ(old_found.equations.size(), new_found.equations.size());
    for (std::size_t i = 0; i < old_found.equations.size(); ++i) {
        const FoundEquation& was = old_found.equations[i];
        const FoundEquation& now = new_found.equations[i];
        // No Office Math means the object was left as it was. Such objects are only counted here,
        // and the count must match the ones reported as unreadable, so none is passed over in
        // silence.
        if (now.omml.empty()) {
            ++objects_left;
            continue;
        }
        EXPECT_EQ(FormulaLetters(now), FormulaLetters(was)) << "equation " << i + 1;
        EXPECT_EQ(now.display, was.display) << "equation " << i + 1;
    }
    EXPECT_EQ(objects_left, written.unreadable.size());
}

// The targets a relationships part names, checking each is there.
void CheckTargets(const std::string& name, const std::string& bytes,
                  const std::map<std::string, std::string>& parts, std::set<std::string>& targets)
{
    XmlScanner scanner(bytes);
    // Targets are relative to the folder above _rels: "word/_rels/document.xml.rels" gives
    // "word/", and the package's own "_rels/.rels" gives an empty string.
    const std::string folder = name.substr(0, name.find("_rels/"));
    for (const XmlToken* token = &scanner.Next();
         token->kind != XmlToken::Finished && token->kind != XmlToken::Failed;
         token = &scanner.Next()) {
        const XmlAttribute* target = token->Find({}, "Target");
        // A relationship with a TargetMode is passed over, as its target may lie outside the
        // package.
        if (token->kind != XmlToken::Start || target == nullptr
            || token->Find({}, "TargetMode") != nullptr)
            continue;
        // A target from the package root loses its leading slash, because entry names have none.
        const std::string part =
            target->value.starts_with('/') ? target->value.substr(1) : folder + target->value;
        targets.insert(part);
        EXPECT_TRUE(parts.contains(part) || part.find("..") != std::string::npos)
            << name << " names " << part;
    }
}

void CheckWrittenBack(const std::string& before, const OfficeMathDocument& written)
{
    ASSERT_TRUE(written.ok()) << written.error;
    CheckEquations(before, written);
    const std::map<std::string, std::string> old_parts = Entries(before);
    const std::map<std::string, std::string> new_parts = Entries(written.docx);
    // Filled from the relationships of the whole new package. The search for leftover embeddings
    // and pictures needs it complete, hence a second loop after this one.
    std::set<std::string> targets;
    for (const auto& [name, bytes] : new_parts) {
        if (!old_parts.contains(name)) {
            ADD_FAILURE() << name << " was added";
            continue;
        }
        // Three rules: a story may change its markup but not its paragraphs, relationships and
        // content types are expected to shrink, and whatever else is in the package must have the
        // same bytes.
        if (IsStory(name)) {
            EXPECT_EQ(Paragraphs(bytes), Paragraphs(old_parts.at(name))) << name;
        } else if (!name.ends_with(".rels") && name != "[Content_Types].xml") {
            EXPECT_EQ(bytes, old_parts.at(name)) << name;
        }
        // No relationship names a part that is gone.
        if (name.ends_with(".rels"))
            CheckTargets(name, bytes, new_parts, targets);
    }
    // No embedding or picture that nothing names any more.
    for (const auto& [name, bytes] : new_parts) {
        if (name.find("/embeddings/") != std::string::npos
            || name.find("/media/") != std::string::npos) {
            EXPECT_TRUE(targets.contains(name)) << name << " is left without a relationship";
        }
    }
    const std::optional<std::vector<std::string>> math = PandocMath(written.docx);
    if (math) {
        // Counts what pandoc should find: equations in the body and the notes, without text boxes.
        // Headers and footers are not in the list.
        std::size_t visible = 0;
        for (const std::string part :
             {"word/document.xml", "word/footnotes.xml", "word/endnotes.xml"})
            visible += new_parts.contains(part) ? MathPandocSees(new_parts.at(part)) : 0;
        ASSERT_EQ(math->size(), visible);
        // With every equation in the body, pandoc's are ours, one for one in
        // the same order.
        const Found found = FindEquations(written.docx);
        // Pairing by index is sound only if every equation is one that pandoc sees in the body.
        // Sample() has one in a footnote, so there only the totals are compared.
        if (found.equations.size() == visible
            && visible == MathPandocSees(new_parts.at("word/document.xml"))) {
            for (std::size_t k = 0; k < visible; ++k) {
                EXPECT_EQ(Digits((*math)[k]), Digits(MathText(DataOf(found, k).omml)))
                    << "formula " << k + 1 << ": pandoc read " << (*math)[k];
            }
        }
    }
}

TEST(OfficeMathDocx, EveryObjectBecomesOfficeMathAndNothingElseChanges)
{
    const std::string before = BuildZip(Sample());
    const OfficeMathDocument written = WriteBackOfficeMath(before);
    CheckWrittenBack(before, written);
    // One for each of oleObject1.bin to oleObject8.bin. Word's own equation is not counted, nor is
    // the broken object.
    EXPECT_EQ(written.replaced, 8U);
    ASSERT_EQ(written.unreadable.size(), 1U);
    EXPECT_NE(written.unreadable[0].find("broken.bin"), std::string::npos) << written.unreadable[0];

    const std::map<std::string, std::string> parts = Entries(written.docx);
    // The pictures only replaced objects showed are gone; the one the broken
    // object still shows stays, with its content type.
    EXPECT_EQ(parts.contains("word/media/image1.wmf"), false);
    EXPECT_EQ(parts.contains("word/media/image4.emf"), false);
    EXPECT_EQ(parts.contains("word/embeddings/oleObject1.bin"), false);
    EXPECT_EQ(parts.contains("word/media/image0.wmf"), true);
    EXPECT_EQ(parts.contains("word/embeddings/broken.bin"), true);
    const std::string& types = parts.at("[Content_Types].xml");
    // No emf part is left, so neither the extension nor its image type may be mentioned any more.
    EXPECT_EQ(types.find("emf"), std::string::npos);
    EXPECT_EQ(types.find("oleObject1.bin"), std::string::npos);
    EXPECT_NE(types.find("Extension=\"wmf\""), std::string::npos);
    // Settings untouched; Word's own equation kept; the math namespace on
    // the root, not on each equation; the numbered one a display equation.
    const std::string& document = parts.at("word/document.xml");
    EXPECT_NE(document.find(kWordMath), std::string::npos);
    // A missing declaration fails as well: find() then gives npos, which is not less than any
    // position.
    EXPECT_LT(document.find("xmlns:m="), document.find("<w:body>"));
    EXPECT_EQ(document.find("<m:oMathPara xmlns"), std::string::npos);
    EXPECT_NE(document.find("<w:tab/></w:r><m:oMathPara>"), std::string::npos);
    // The math element directly follows the closed text run, which shows that the run around the
    // object is gone and that an equation amid words is not made a display one.
    EXPECT_NE(document.find("Energy </w:t></w:r><m:oMath>"), std::string::npos);
    // Searches the whole part, so it covers the copy in mc:Fallback as well as the one in
    // mc:Choice.
    EXPECT_EQ(document.find("o:OLEObject Type=\"Embed\" ProgID=\"Equation.DSMT4\" "
                            "ShapeID=\"_x0000_i1025\" DrawAspect=\"Content\" r:id=\"rId13\""),
              std::string::npos);
}

TEST(OfficeMathDocx, WhatIsNoWordDocumentIsRefused)
{
    EXPECT_FALSE(WriteBackOfficeMath("not a zip").ok());
    EXPECT_FALSE(WriteBackOfficeMath(BuildZip({{"readme.txt", "hello"}})).ok());
    // A presentation names its main part as a Word document does.
    const OfficeMathDocument slides =
        WriteBackOfficeMath(BuildZip({{"_rels/.rels", testing::PresentationRelationships()},
                                      {"ppt/presentation.xml", testing::Presentation({}), true}}));
    EXPECT_FALSE(slides.ok());
    EXPECT_EQ(slides.error, "no Word document in the package");
    std::vector<ZipEntrySpec> broken = Sample();
    // Entry 2 is word/document.xml. Its w:p is not closed, so the package opens but the part
    // cannot be read, and the error has to name that part.
    broken[2].data = WordPart("document", "<w:body><w:p></w:body>");
    const OfficeMathDocument written = WriteBackOfficeMath(BuildZip(broken));
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.error.find("word/document.xml"), std::string::npos) << written.error;
}

TEST(OfficeMathDocx, RealDocuments)
{
    const fs::path folder = fs::path(TAMBLIX_MTEF_FIXTURES) / "documents";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no fixtures at " << folder;
    // Counted so that a folder without any .docx fails at the end, where a loop that did nothing
    // would pass.
    int documents = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".docx")
            continue;
        ++documents;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const OfficeMathDocument written = WriteBackOfficeMath(bytes.str());
        CheckWrittenBack(bytes.str(), written);
        EXPECT_GT(written.replaced, 0U);
        // Every object replaced, a blank one by an empty equation: each
        // formula read back where it was, empty where it was empty.
        EXPECT_TRUE(written.unreadable.empty()) << written.unreadable.front();
        // Both versions go through the same conversion without any wrapping, so a difference in
        // the lists comes from the write-back and not from how the LaTeX is delimited.
        const DocumentFormulas before = ConvertDocument(bytes.str(), WrapMode::wmNone);
        const DocumentFormulas after = ConvertDocument(written.docx, WrapMode::wmNone);
        ASSERT_EQ(after.formulas.size(), before.formulas.size());
        for (std::size_t k = 0; k < before.formulas.size(); ++k) {
            EXPECT_EQ(after.formulas[k].empty, before.formulas[k].empty) << "formula " << k + 1;
            EXPECT_EQ(after.formulas[k].display, before.formulas[k].display) << "formula " << k + 1;
            EXPECT_EQ(after.formulas[k].error, "") << "formula " << k + 1;
        }
    }
    EXPECT_GT(documents, 0);
}

} // namespace
} // namespace tamblix::documents
