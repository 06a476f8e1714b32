/*
 * Checks how equation objects are found in RTF text and how damage is reported. Documents are
 * built as strings from a fixed header, paragraphs and generated objects, then passed to
 * FindEquations, which also names the container kind, or straight to ReadRtf. Each generated
 * equation carries a label in its MTEF bytes, so comparing those bytes proves which object came
 * out and in which order. Errors are expected at two levels: on the single entry for a bad object,
 * and on the whole result for a broken document. The last test runs over real documents and is
 * skipped when their folder is absent.
 */
#include "document_builder.h"
#include "documents.h"
#include "readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tamblix::documents {
namespace {

using testing::BuildEquationObject;
using testing::Mtef;
using testing::Ole1;
using testing::RtfEquation;
using testing::RtfObject;

// The closing brace is added after the body, so a body that leaves groups open has its innermost
// one closed here, not the document.
std::string Rtf(std::string_view body)
{
    return R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}{\colortbl;\red0\green0\blue0;})"
           "\r\n"
           R"({\info{\title Equations (2)}})"
           "\r\n"
        + std::string(body) + "}";
}

TEST(Rtf, FindsEveryEquationInOrderAndTellsDisplayFromInline)
{
    // The cases in turn: text on both sides makes an equation inline; tabs and a number field
    // beside it still leave it displayed; a table cell and a footnote count as paragraphs of their
    // own, so "See" before the footnote does not matter. The object without a class name must
    // still be reported as Equation.DSMT4. The spreadsheet object, the stray objdata group and the
    // picture must add no entry.
    const std::string body = R"(\pard Energy )" + RtfEquation("inline")
        + R"( is conserved.\par)"
          "\r\n"
          R"(\pard\tab )"
        + RtfEquation("numbered")
        + R"(\tab {\field{\*\fldinst SEQ MTEqn \\h}{\fldrslt (1)}}\par)"
          "\r\n"
          R"(\trowd\cellx3000\pard\intbl )"
        + RtfEquation("cell", "Equation.3")
        + R"(\cell\row)"
          "\r\n"
          R"(\pard See{\footnote\pard )"
        + RtfEquation("footnote")
        + R"(\par}.\par)"
          "\r\n"
          R"(\pard )"
        + RtfObject("", Ole1("", BuildEquationObject(Mtef("no class"))))
        + R"(\par)"
          "\r\n"
          R"(\pard )"
        + RtfObject("Excel.Sheet.8", Ole1("Excel.Sheet.8", "xyz"))
        + R"(\par)"
          "\r\n"
          R"(\pard {\*\objdata 0102}{\pict\wmetafile8 0100090000ffff}\par)";
    const Found found = FindEquations(Rtf(body));
    EXPECT_EQ(found.kind, ContainerKind::Rtf);
    EXPECT_EQ(found.error, "");
    struct Expected {
        std::string label;
        std::string ole_class;
        bool display;
    };
    const std::vector<Expected> expected = {
        {"inline", "Equation.DSMT4", false},  {"numbered", "Equation.DSMT4", true},
        {"cell", "Equation.3", true},         {"footnote", "Equation.DSMT4", true},
        {"no class", "Equation.DSMT4", true},
    };
    ASSERT_EQ(found.equations.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].label);
        EXPECT_EQ(found.equations[k].error, "");
        EXPECT_EQ(found.equations[k].mtef, Mtef(expected[k].label));
        EXPECT_EQ(found.equations[k].ole_class, expected[k].ole_class);
        EXPECT_EQ(found.equations[k].display, expected[k].display);
    }
}

TEST(Rtf, ObjectDataMayComeAsBinary)
{
    // After \bin come a decimal byte count, one space and then raw bytes. The reader has to step
    // over exactly that many, since a brace or backslash among them is data and not markup.
    const std::string data = Ole1("Equation.DSMT4", BuildEquationObject(Mtef("binary")));
    const std::string rtf = Rtf(R"(\pard x {\object\objemb{\*\objclass Equation.DSMT4})"
                                R"({\*\objdata \bin)"
                                + std::to_string(data.size()) + " " + data + R"(}} y\par)");
    const Found found = ReadRtf(rtf);
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), 1U);
    EXPECT_EQ(found.equations[0].mtef, Mtef("binary"));
    EXPECT_FALSE(found.equations[0].display);
}

TEST(Rtf, ABadObjectGivesAnErrorEntryAmongTheGoodOnes)
{
    const std::string good = RtfEquation("good");
    const std::string hex = R"({\object\objemb{\*\objclass Equation.DSMT4}{\*\objdata )";
    struct Case {
        std::string name;
        std::string object;
        std::string reason;
    };
    // The short header stops after 7 bytes, inside its second 4-byte field. For the lying size,
    // the first 35 bytes are two 4-byte fields, a 4-byte length with the 15-byte class name, and
    // two empty names of 4 bytes each; then ffff0000, little-endian, claims 65535 bytes where 2
    // follow. The 600 filler bytes exceed a compound file's 512-byte header, so length alone does
    // not give them away.
    const std::vector<Case> cases = {
        {"not hex", hex + "0105zz00}}", "not hex"},
        {"odd digits", hex + "01050}}", "odd number"},
        {"no data", R"({\object\objemb{\*\objclass Equation.3}})", "no data"},
        {"short OLE header", hex + "01050000020000}}", "truncated"},
        {"native size lies",
         hex + testing::Hex(Ole1("Equation.DSMT4", "").substr(0, 35)) + "ffff0000d0cf}}",
         "shorter than its header"},
        {"not a compound file",
         hex + testing::Hex(Ole1("Equation.DSMT4", std::string(600, 'x'))) + "}}", "compound file"},
    };
    // The bad object stands between two good ones: it must keep its place as entry 1 with a reason
    // and no MTEF, while the document's own error stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = R"(\pard )" + good;
        body += R"(\par\pard )" + c.object;
        body += R"(\par\pard )" + good + R"(\par)";
        const Found found = ReadRtf(Rtf(body));
        EXPECT_EQ(found.error, "");
        ASSERT_EQ(found.equations.size(), 3U);
        EXPECT_EQ(found.equations[0].mtef, Mtef("good"));
        EXPECT_EQ(found.equations[2].mtef, Mtef("good"));
        EXPECT_EQ(found.equations[1].mtef, "");
        EXPECT_NE(found.equations[1].error.find(c.reason), std::string::npos)
            << found.equations[1].error;
    }
}

TEST(Rtf, MalformedDocumentsGiveAReasonAndKeepWhatWasFound)
{
    const std::string one = R"(\pard )" + RtfEquation("kept") + R"(\par)";
    struct Case {
        std::string name;
        std::string rtf;
        std::string reason;
    };
    // In "unclosed" two groups are opened and the brace from Rtf closes one, leaving the other and
    // the document open. The "truncated" cut keeps 101 characters of the second object, because
    // the size of Rtf(one) includes the final brace that no longer follows the first. The \bin
    // count runs far past the end of the text, so the closing braces are never reached.
    const std::vector<Case> cases = {
        {"unclosed", Rtf(one + "{{\\b bold"), "still open"},
        {"truncated", Rtf(one + RtfEquation("lost")).substr(0, Rtf(one).size() + 100),
         "still open"},
        {"extra closers", Rtf(one) + "}}} more text", "unbalanced"},
        {"deep", Rtf(one + std::string(100000, '{')), "nested deeper"},
        {"bin past the end", Rtf(one + R"({\object{\*\objdata \bin999999 )"), "still open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found found = FindEquations(c.rtf);
        EXPECT_EQ(found.kind, ContainerKind::Rtf);
        EXPECT_NE(found.error.find(c.reason), std::string::npos) << found.error;
        // At least one, not exactly one: a case may also list the object it breaks off in.
        ASSERT_GE(found.equations.size(), 1U);
        EXPECT_EQ(found.equations[0].mtef, Mtef("kept"));
    }
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as stored, so byte counts inside the RTF still hold.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The real documents' objects: how many of each MTEF version, all of them
// read. In moreEqns.rtf three stand alone beside their numbers and the last
// is in a sentence.
TEST(Rtf, EquationsPastTheCapAreLeftOutWithAReason)
{
    constexpr std::size_t kCap = 100000;
    // An object with empty data still takes up an entry, which lets the cap be reached with little
    // text.
    const std::string empty_object = R"({\object{\*\objclass Equation.DSMT4}{\*\objdata }})";
    std::string rtf = R"({\rtf1 )";
    rtf.reserve(rtf.size() + (kCap + 5) * empty_object.size());
    for (std::size_t k = 0; k < kCap + 5; ++k)
        rtf += empty_object;
    rtf += "}";
    const Found found = FindEquations(rtf);
    EXPECT_EQ(found.equations.size(), kCap);
    EXPECT_NE(found.error.find("more than 100000 equations"), std::string::npos) << found.error;
}

TEST(Rtf, RealDocuments)
{
    const std::filesystem::path folder =
        std::filesystem::path(TAMBLIX_MTEF_FIXTURES) / "c00kiemon5ter+rtf2latex2e" / "test";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no real RTF documents: " << folder << " is absent";
    const std::map<std::string, std::size_t> counts = {{"moreEqns.rtf", 4},
                                                       {"twoEqn.rtf", 3},
                                                       {"multiline.rtf", 44},
                                                       {"equation.rtf", 8},
                                                       {"science.rtf", 3}};
    std::map<int, int> by_version;
    for (const auto& [name, count] : counts) {
        SCOPED_TRACE(name);
        const Found found = FindEquations(ReadFile(folder / name));
        EXPECT_EQ(found.kind, ContainerKind::Rtf);
        EXPECT_EQ(found.error, "");
        EXPECT_EQ(found.equations.size(), count);
        std::string display;
        for (const FoundEquation& equation : found.equations) {
            EXPECT_EQ(equation.error, "");
            EXPECT_TRUE(equation.ole_class.starts_with("Equation.")) << equation.ole_class;
            // Without this stop, an empty MTEF would be counted below as version 0.
            ASSERT_FALSE(equation.mtef.empty());
            // The first byte of MTEF data is its version.
            ++by_version[equation.mtef[0]];
            display += equation.display ? 'D' : 'i';
        }
        if (name == "moreEqns.rtf") {
            EXPECT_EQ(display, "DDDi");
        }
    }
    // The versions add up to 62 objects, the same as the five file counts: 4 + 3 + 44 + 8 + 3.
    EXPECT_EQ(by_version, (std::map<int, int>{{2, 8}, {3, 3}, {4, 44}, {5, 7}}));
}

} // namespace
} // namespace tamblix::documents
