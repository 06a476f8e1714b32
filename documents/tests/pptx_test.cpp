/*
 * Tests how equations are found in PowerPoint packages: in which order, with what error when one
 * cannot be read, and how data shared by several objects is held. The tests assemble a
 * presentation's parts with the builders and hand them to FindEquations as a zip, or to
 * ReadOfficePackage through a function that answers for part names. Results are compared by index,
 * so order is part of what is checked: slides as the presentation lists them, then top to bottom
 * and left to right. The test on real objects needs a folder of fixtures and is skipped without
 * it.
 */
#include "counting_package.h"
#include "document_builder.h"
#include "documents.h"
#include "office_math.h"
#include "word_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tamblix::documents {
namespace {

namespace fs = std::filesystem;
using testing::BuildEquationObject;
using testing::BuildZip;
using testing::Mtef;
using testing::Presentation;
using testing::PresentationRelationships;
using testing::Relationships;
using testing::Slide;
using testing::SlideGroup;
using testing::SlideObject;
using testing::ZipEntrySpec;

// Two slides, listed in the other order than their part names; on each,
// objects written out of reading order, one in a scaled group, one an Excel
// sheet, one without a ProgID.
std::vector<ZipEntrySpec> SamplePresentation()
{
    const std::string first = Slide(
        // Lower down: read last, although written first.
        SlideObject("rId2", 100, 3000000)
        // Same height: left before right.
        + SlideObject("rId3", 5000000, 1000000) + SlideObject("rId4", 200, 1000000)
        + SlideObject("rId5", 100, 2000000, "Excel.Sheet.12")
        // The group maps its (0..1000) onto (0..2000000): child at (500, 200)
        // sits at (1000000, 400000), above everything else on the slide.
        + SlideGroup(0, 0, 2000000, 1000, SlideObject("rId6", 500, 200)));
    // With an empty ProgID on the slide, the class has to come from the object itself, which is
    // built below as Equation.3.
    const std::string second = Slide(SlideObject("rId2", 0, 0, ""));
    // The presentation lists rId8 before rId7, so slide2.xml is the first slide. Relationship ids
    // belong to their own part: rId2 is one object on slide1.xml and another on slide2.xml, where
    // the target also starts at the package root instead of going up a folder.
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", PresentationRelationships()},
        {"ppt/presentation.xml", Presentation({"rId8", "rId7"}), true},
        {"ppt/_rels/presentation.xml.rels",
         Relationships({{"rId1", "slideMaster slideMasters/slideMaster1.xml"},
                        {"rId7", "slide slides/slide1.xml"},
                        {"rId8", "slide slides/slide2.xml"}})},
        {"ppt/slides/slide1.xml", first, true},
        {"ppt/slides/_rels/slide1.xml.rels",
         Relationships({{"rId2", "oleObject ../embeddings/oleObject1.bin"},
                        {"rId3", "oleObject ../embeddings/oleObject2.bin"},
                        {"rId4", "oleObject ../embeddings/oleObject3.bin"},
                        {"rId5", "oleObject ../embeddings/sheet.bin"},
                        {"rId6", "oleObject ../embeddings/oleObject4.bin"}})},
        {"ppt/slides/slide2.xml", second},
        {"ppt/slides/_rels/slide2.xml.rels",
         Relationships({{"rId2", "oleObject /ppt/embeddings/oleObject5.bin"}})},
        {"ppt/embeddings/oleObject1.bin", BuildEquationObject(Mtef("bottom"))},
        {"ppt/embeddings/oleObject2.bin", BuildEquationObject(Mtef("right"))},
        {"ppt/embeddings/oleObject3.bin", BuildEquationObject(Mtef("left"), "Equation.3")},
        {"ppt/embeddings/oleObject4.bin", BuildEquationObject(Mtef("grouped"))},
        {"ppt/embeddings/oleObject5.bin", BuildEquationObject(Mtef("unnamed"), "Equation.3")},
        {"ppt/embeddings/sheet.bin", "not an equation"},
    };
}

TEST(Pptx, FindsEveryEquationInSlideOrderThenReadingOrder)
{
    const Found found = FindEquations(BuildZip(SamplePresentation()));
    EXPECT_EQ(found.kind, ContainerKind::Pptx);
    EXPECT_EQ(found.error, "");
    // After the first slide's one object come those of slide1.xml by height: grouped at 400000,
    // then left and right at 1000000, then bottom at 3000000. The Excel sheet at 2000000 would
    // stand before bottom, but it is no equation and gets no entry, not even an error.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"unnamed", "Equation.3"},   {"grouped", "Equation.DSMT4"}, {"left", "Equation.3"},
        {"right", "Equation.DSMT4"}, {"bottom", "Equation.DSMT4"},
    };
    ASSERT_EQ(found.equations.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].first);
        EXPECT_EQ(found.equations[k].error, "");
        EXPECT_EQ(found.equations[k].mtef, Mtef(expected[k].first));
        EXPECT_EQ(found.equations[k].ole_class, expected[k].second);
        // Each alone in its frame.
        EXPECT_TRUE(found.equations[k].display);
    }
}

TEST(Pptx, PartsCanBeHandedOverByName)
{
    const std::vector<ZipEntrySpec> parts = SamplePresentation();
    // The reader asks for a part by name and this function answers from the list, without any zip.
    // For a name not in the list the part goes back as it was made, with present left at its
    // default.
    const Found found = ReadOfficePackage([&parts](std::string_view name) {
        PackagePart part;
        for (const ZipEntrySpec& spec : parts) {
            if (spec.name == name) {
                part.present = true;
                part.bytes = spec.data;
            }
        }
        return part;
    });
    EXPECT_EQ(found.kind, ContainerKind::Pptx);
    EXPECT_EQ(found.equations.size(), 5U);
}

TEST(Pptx, FaultsNameTheSlide)
{
    std::vector<ZipEntrySpec> parts = SamplePresentation();
    for (ZipEntrySpec& spec : parts) {
        if (spec.name == "ppt/embeddings/oleObject2.bin")
            spec.data = "broken";
        if (spec.name == "ppt/slides/slide2.xml")
            spec.data = Slide(SlideObject("rId9", 0, 0));
    }
    const Found found = FindEquations(BuildZip(parts));
    EXPECT_EQ(found.kind, ContainerKind::Pptx);
    // A faulty object keeps its place in the order and carries its own error, so the count stays
    // at five.
    ASSERT_EQ(found.equations.size(), 5U);
    // Slides are numbered as shown, not by part name: slide2.xml is slide 1. Its relationships
    // know rId2 but not rId9.
    EXPECT_EQ(found.equations[0].error, "slide 1: the object's relationship \"rId9\" is missing");
    // Index 3 is the object "right", after unnamed, grouped and left. Finding the prefix at
    // position 0 pins the slide and the part, while the wording of the reason after it is left
    // open.
    EXPECT_EQ(found.equations[3].error.rfind("slide 2: ppt/embeddings/oleObject2.bin: ", 0), 0U)
        << found.equations[3].error;
    EXPECT_EQ(found.equations[3].mtef, "");

    // A slide that is no XML: the slides after it are still read.
    for (ZipEntrySpec& spec : parts) {
        if (spec.name == "ppt/slides/slide2.xml")
            spec.data = "<p:sld";
    }
    const Found damaged = FindEquations(BuildZip(parts));
    EXPECT_EQ(damaged.error.rfind("slide 1: ppt/slides/slide2.xml: ", 0), 0U) << damaged.error;
    // With its slide unreadable, the one object of slide2.xml has no entry at all, and the fault
    // is told on the whole result instead. The four of slide1.xml remain.
    EXPECT_EQ(damaged.equations.size(), 4U);

    // A presentation part that is no XML: a damaged presentation, not a Word
    // document.
    for (ZipEntrySpec& spec : parts) {
        if (spec.name == "ppt/presentation.xml")
            spec.data = "<p:presentation";
    }
    // The damage adds up, as parts still holds the broken slide, but the error now names the
    // presentation part and no slide.
    const Found broken = FindEquations(BuildZip(parts));
    EXPECT_EQ(broken.kind, ContainerKind::Pptx);
    EXPECT_EQ(broken.error.rfind("ppt/presentation.xml: ", 0), 0U) << broken.error;
}

// Two slides of thousands of objects, written bottom first, all showing one
// embedding under two names: it is read once and its data held once, by the
// showing that comes first in reading order.
TEST(Pptx, OneEmbeddingNamedByManyObjectsIsReadAndHeldOnce)
{
    constexpr std::size_t kPerSlide = 5000;
    const std::string mtef = Mtef(std::string(4096, 'x'));
    std::string shapes;
    // The height falls from 5000 to 1, so reading order is the reverse of the written one, and
    // neighbours alternate between the two relationship ids.
    for (std::size_t k = 0; k < kPerSlide; ++k)
        shapes += SlideObject(k % 2 == 0 ? "rIdA" : "rIdB", 0, static_cast<long>(kPerSlide - k));
    // Counts how often a part is read. The relationships below spell the embedding's path in three
    // ways: from the root, up one folder, and with a detour. Seen from ppt/slides, they all come
    // to ppt/embeddings/one.bin.
    testing::CountingPackage package;
    package.parts = {
        {"_rels/.rels", PresentationRelationships()},
        {"ppt/presentation.xml", Presentation({"rId1", "rId2"})},
        {"ppt/_rels/presentation.xml.rels",
         Relationships({{"rId1", "slide slides/slide1.xml"}, {"rId2", "slide slides/slide2.xml"}})},
        {"ppt/slides/slide1.xml", Slide(shapes)},
        {"ppt/slides/slide2.xml", Slide(shapes)},
        {"ppt/slides/_rels/slide1.xml.rels",
         Relationships({{"rIdA", "oleObject ../embeddings/one.bin"},
                        {"rIdB", "oleObject /ppt/embeddings/one.bin"}})},
        {"ppt/slides/_rels/slide2.xml.rels",
         Relationships({{"rIdA", "oleObject ../embeddings/../embeddings/one.bin"},
                        {"rIdB", "oleObject ../embeddings/one.bin"}})},
        {"ppt/embeddings/one.bin", BuildEquationObject(mtef)},
    };
    const Found found = ReadOfficePackage(package.Reader());
    EXPECT_EQ(found.kind, ContainerKind::Pptx);
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), 2 * kPerSlide);
    EXPECT_EQ(package.reads["ppt/embeddings/one.bin"], 1);
    std::size_t held = 0;
    for (std::size_t k = 0; k < found.equations.size(); ++k) {
        // Adding up the sizes brings extra copies to light: with one for each showing, the sum
        // would be 10000 times mtef.size().
        held += found.equations[k].mtef.size();
        // The first showing holds the data and refers to no other; the remaining 9999, those on
        // the second slide too, name index 0.
        EXPECT_EQ(found.equations[k].same_as,
                  k == 0 ? std::nullopt : std::optional<std::size_t>(0));
    }
    EXPECT_EQ(held, mtef.size());
    EXPECT_EQ(DataOf(found, 2 * kPerSlide - 1).mtef, mtef);
    EXPECT_EQ(DataOf(found, 2 * kPerSlide - 1).ole_class, "Equation.DSMT4");
}

// The package names its main part as it should, but that part is a workbook, neither a
// presentation nor a Word document, and the kind has to say so.
TEST(Pptx, OtherPackagesAreNotRecognised)
{
    const Found workbook = FindEquations(
        BuildZip({{"_rels/.rels", Relationships({{"rId1", "officeDocument xl/workbook.xml"}})},
                  {"xl/workbook.xml", R"(<workbook xmlns="urn:x"/>)"}}));
    EXPECT_EQ(workbook.kind, ContainerKind::NotRecognised);
}

// Word's own equations in a slide's text: in reading order among the objects,
// display when alone in their shape, read once from the alternatives.
TEST(Pptx, WordsOwnEquationsInTextAmongTheObjects)
{
    using testing::SlideMath;
    using testing::SlideRun;
    using testing::SlideTextShape;
    // The heights are 3000000, 0 and 1000000 in the order written, so the equation with words
    // around it is read first, the object second and E=mc last.
    const std::string slide = Slide(
        SlideTextShape(0, 3000000, SlideMath("E=mc", true), "E=mc")
        + SlideTextShape(0, 0, SlideRun("Force ") + SlideMath("F=ma", false) + SlideRun(" holds"),
                         "Force F=ma holds")
        + SlideObject("rId2", 0, 1000000));
    const Found found = FindEquations(BuildZip({
        {"_rels/.rels", PresentationRelationships()},
        {"ppt/presentation.xml", Presentation({"rId1"})},
        {"ppt/_rels/presentation.xml.rels", Relationships({{"rId1", "slide slides/slide1.xml"}})},
        {"ppt/slides/slide1.xml", slide, true},
        {"ppt/slides/_rels/slide1.xml.rels",
         Relationships({{"rId2", "oleObject ../embeddings/oleObject1.bin"}})},
        {"ppt/embeddings/oleObject1.bin", BuildEquationObject(Mtef("object"))},
    }));
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), 3U);
    EXPECT_NE(found.equations[0].omml.find("F=ma"), std::string::npos) << found.equations[0].omml;
    EXPECT_FALSE(found.equations[0].display);
    EXPECT_EQ(found.equations[0].ole_class, "OfficeMath");
    EXPECT_EQ(found.equations[1].mtef, Mtef("object"));
    EXPECT_NE(found.equations[2].omml.find("E=mc"), std::string::npos) << found.equations[2].omml;
    EXPECT_TRUE(found.equations[2].display);
    // The copies read on their own.
    EXPECT_EQ(OfficeMathToLatex(found.equations[0].omml).latex, "F = ma");
    EXPECT_EQ(OfficeMathToLatex(found.equations[2].omml).latex, "E = mc");
}

// Real objects of MathType and Equation Editor placed on slides come out as
// they do alone.
TEST(Pptx, RealObjectsOnSlides)
{
    const fs::path folder =
        fs::path(TAMBLIX_MTEF_FIXTURES) / "jure+mathtype/spec/fixtures/input/mathtype5";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no real equation objects at " << folder.string();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".bin")
            files.push_back(entry.path());
    // A directory is listed in no set order; sorting ties a file to the same id and height
    // whenever the folder's content is the same.
    std::sort(files.begin(), files.end());
    // A folder without .bin files fails here, since the loops below would have nothing to check
    // and would pass.
    ASSERT_FALSE(files.empty());
    std::vector<ZipEntrySpec> parts = {
        {"_rels/.rels", PresentationRelationships()},
        {"ppt/presentation.xml", Presentation({"rId1"})},
        {"ppt/_rels/presentation.xml.rels", Relationships({{"rId1", "slide slides/slide1.xml"}})},
    };
    std::string shapes;
    std::vector<std::pair<std::string, std::string>> links;
    std::vector<std::string> alone;
    // File k gets the id k + 1 and the height k * 100000, so its place in reading order is k
    // again, although inserting at the front leaves the last file first in the XML. For three
    // files the heights are written as 200000, 100000, 0.
    for (std::size_t k = 0; k < files.size(); ++k) {
        std::ifstream in(files[k], std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string id = "rId" + std::to_string(k + 1);
        const std::string name = "ppt/embeddings/oleObject" + std::to_string(k + 1) + ".bin";
        // One under the other, written bottom first.
        shapes.insert(0, SlideObject(id, 0, static_cast<long>(k) * 100000));
        links.emplace_back(id, "oleObject /" + name);
        parts.emplace_back(name, bytes.str(), true);
        // The same bytes read as a bare object, outside any package, give the data that the
        // showing on the slide is compared with below.
        const Found one = FindEquations(bytes.str());
        ASSERT_EQ(one.equations.size(), 1U) << files[k];
        alone.push_back(one.equations[0].mtef);
    }
    parts.emplace_back("ppt/slides/slide1.xml", Slide(shapes), true);
    parts.emplace_back("ppt/slides/_rels/slide1.xml.rels", Relationships(links));
    const Found found = FindEquations(BuildZip(parts));
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), files.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k].filename().string());
        EXPECT_EQ(found.equations[k].error, "");
        EXPECT_EQ(found.equations[k].mtef, alone[k]);
    }
}

} // namespace
} // namespace tamblix::documents
