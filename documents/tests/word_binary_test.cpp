#include "doc_builder.h"
#include "documents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tamblix::documents {
namespace {

using testing::BuildCompoundFile;
using testing::BuildWordStreams;
using testing::EmbedField;
using testing::EquationObjectStreams;
using testing::SeparatorOf;
using testing::Streams;

const std::string kMtefA("\x05\x01\x00\x06\x09"
                         "A",
                         6);
const std::string kMtefB("\x03\x01\x01\x03\x00"
                         "B",
                         6);

void Add(Streams& streams, const Streams& more)
{
    streams.insert(streams.end(), more.begin(), more.end());
}

// Two equations whose storages sort the other way round from the text: the
// first inline in a sentence, the second displayed with a tab and a number
// made by a field, then an object of another kind.
Streams TwoEquationDocument()
{
    const std::string inline_paragraph = "Inline " + EmbedField("Equation.DSMT4") + " in text.\r";
    const std::string display_paragraph = "\t" + EmbedField("Equation.DSMT4")
        + "\t\x13 MACROBUTTON MTPlaceRef \\* MERGEFORMAT \x14(1)\x15\r";
    const std::string other = EmbedField("Excel.Sheet.8") + "\r";
    const std::string text = inline_paragraph + display_paragraph + other;
    const std::size_t second = inline_paragraph.size();
    Streams streams = BuildWordStreams(text,
                                       {{SeparatorOf(text, 0), 2000},
                                        {SeparatorOf(text, second), 1000},
                                        {SeparatorOf(text, text.size() - other.size()), 3000}});
    Add(streams, EquationObjectStreams(kMtefB, "Equation.3", "ObjectPool/_1000"));
    Add(streams, EquationObjectStreams(kMtefA, "Equation.DSMT4", "ObjectPool/_2000"));
    streams.emplace_back("ObjectPool/_3000/Workbook", "not an equation");
    return streams;
}

TEST(WordBinary, FindsEquationsInTextOrderAndTellsDisplayFromInline)
{
    const Found found = FindEquations(BuildCompoundFile(TwoEquationDocument()));
    EXPECT_EQ(found.kind, ContainerKind::Doc);
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), 2U);
    EXPECT_EQ(found.equations[0].mtef, kMtefA);
    EXPECT_EQ(found.equations[0].ole_class, "Equation.DSMT4");
    EXPECT_FALSE(found.equations[0].display);
    EXPECT_EQ(found.equations[1].mtef, kMtefB);
    EXPECT_EQ(found.equations[1].ole_class, "Equation.3");
    EXPECT_TRUE(found.equations[1].display);
}

TEST(WordBinary, SaysWhyTheTextCannotBeReadAndFallsBackToTheStoragesOrder)
{
    struct Case {
        const char* name;
        std::size_t at; // in the WordDocument stream, or the table stream's when table
        std::string bytes;
        bool table;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"piece table far past the table stream", testing::kFibClxPair + 2, "\x7F", false,
         "past the table stream's end"},
        {"encrypted", 11, "\x03", false, "encrypted"},
        {"Word 6", 2, std::string("\x65\x00", 2), false, "older than Word 97"},
        // 2^28 pieces of 12 bytes each claimed by the piece table's length.
        {"absurd piece table", 1, std::string("\x04\x00\x00\xC0", 4), true, "does not fit"},
        {"no table stream", 11, std::string(1, '\0'), false, "no stream 0Table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Streams streams = TwoEquationDocument();
        for (auto& [name, bytes] : streams) {
            if (name == (c.table ? "1Table" : "WordDocument"))
                bytes.replace(c.at, c.bytes.size(), c.bytes);
        }
        const Found found = FindEquations(BuildCompoundFile(streams));
        EXPECT_EQ(found.kind, ContainerKind::Doc);
        EXPECT_NE(found.error.find(c.reason), std::string::npos) << found.error;
        EXPECT_NE(found.error.find("the order they are stored"), std::string::npos) << found.error;
        ASSERT_EQ(found.equations.size(), 2U);
        EXPECT_EQ(found.equations[0].mtef, kMtefB);
        EXPECT_EQ(found.equations[1].mtef, kMtefA);
    }
    Streams plain = BuildWordStreams("Just text.\r", {});
    plain[0].second[11] = '\x03';
    const Found nothing = FindEquations(BuildCompoundFile(plain));
    EXPECT_TRUE(nothing.equations.empty());
    EXPECT_NE(nothing.error.find("encrypted; its text cannot be read, so no equation was found"),
              std::string::npos)
        << nothing.error;
}

// Field begins that never close nest past any depth Word writes: the fields
// before them are found, and the stack of open fields stays small.
TEST(WordBinary, UnclosedFieldBeginsAreReadInLinearSpace)
{
    std::string text = EmbedField("Equation.DSMT4") + "\r";
    const std::size_t separator = SeparatorOf(text, 0);
    text += std::string(400000, '\x13') + "x\x14y\x15\r";
    Streams streams = BuildWordStreams(text, {{separator, 7}});
    Add(streams, EquationObjectStreams(kMtefA, "Equation.DSMT4", "ObjectPool/_7"));
    const Found found = FindEquations(BuildCompoundFile(streams));
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), 1U);
    EXPECT_EQ(found.equations[0].mtef, kMtefA);
    EXPECT_TRUE(found.equations[0].display);
}

TEST(WordBinary, TellsDisplayFromInlineByTheRestOfTheParagraph)
{
    const std::string field = EmbedField("Equation.DSMT4");
    struct Case {
        std::string text;
        bool display;
    };
    const std::vector<Case> cases = {
        {field + "\r", true},
        {" \t" + field + "\t(2.1a)\r", true},
        {"Next.\r\t" + field + "\t\r", true},
        {"where " + field + "\r", false},
        {field + " (1) and more\r", false},
        {"\x13 SEQ x \x14"
         "9\x15"
             + field + "\r",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t start = c.text.find(field);
        Streams streams = BuildWordStreams(c.text, {{SeparatorOf(c.text, start), 7}});
        Add(streams, EquationObjectStreams(kMtefA, "Equation.DSMT4", "ObjectPool/_7"));
        const Found found = FindEquations(BuildCompoundFile(streams));
        ASSERT_EQ(found.equations.size(), 1U);
        EXPECT_EQ(found.equations[0].display, c.display);
    }
}

TEST(WordBinary, ReportsEquationFieldsWithoutTheirObject)
{
    const std::string text = "x " + EmbedField("Equation.DSMT4") + "\r" + EmbedField("Equation.3");
    Streams streams = BuildWordStreams(text, {{SeparatorOf(text, 0), 4000}});
    const Found found = FindEquations(BuildCompoundFile(streams));
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), 2U);
    EXPECT_EQ(found.equations[0].error,
              "Word document: no ObjectPool storage '_4000' for the EMBED Equation.DSMT4 field at "
              "character 2");
    EXPECT_EQ(found.equations[0].ole_class, "Equation.DSMT4");
    EXPECT_NE(found.equations[1].error.find("names no object storage"), std::string::npos)
        << found.equations[1].error;

    // Word shares one storage among the places that show the same equation:
    // each place gets it.
    const std::string field = EmbedField("Equation.DSMT4");
    const std::string thrice = field + " and " + field + "\r" + field;
    streams = BuildWordStreams(thrice,
                               {{SeparatorOf(thrice, 0), 5},
                                {SeparatorOf(thrice, field.size() + 5), 5},
                                {SeparatorOf(thrice, 2 * field.size() + 6), 5}});
    Add(streams, EquationObjectStreams(kMtefA, "Equation.DSMT4", "ObjectPool/_5"));
    const Found shared = FindEquations(BuildCompoundFile(streams));
    EXPECT_EQ(shared.error, "");
    ASSERT_EQ(shared.equations.size(), 3U);
    for (const FoundEquation& place : shared.equations) {
        EXPECT_EQ(place.error, "");
        EXPECT_EQ(place.mtef, kMtefA);
    }
    EXPECT_FALSE(shared.equations[0].display);
    EXPECT_TRUE(shared.equations[2].display);

    // A large object shown at very many places: the copies stop, with a
    // reason, before they outgrow the file many times over.
    const std::string large = std::string(kMtefA) + std::string(600000, 'x');
    std::string many;
    std::map<std::size_t, std::uint32_t> locations;
    for (int k = 0; k < 20; ++k) {
        locations.emplace(SeparatorOf(many + field, many.size()), 7);
        many += field + "\r";
    }
    streams = BuildWordStreams(many, locations);
    Add(streams, EquationObjectStreams(large, "Equation.DSMT4", "ObjectPool/_7"));
    const Found repeated = FindEquations(BuildCompoundFile(streams));
    ASSERT_EQ(repeated.equations.size(), 20U);
    std::size_t copies = 0;
    for (const FoundEquation& place : repeated.equations)
        copies += place.mtef == large ? 1 : 0;
    EXPECT_GT(copies, 2U);
    EXPECT_LT(copies, 12U);
    EXPECT_NE(repeated.equations.back().error.find("showed too many times"), std::string::npos)
        << repeated.equations.back().error;

    // Writers other than Word may leave the class out of the field code.
    const std::string bare = "\x13 EMBED \x14\x01\x15\r";
    streams = BuildWordStreams(bare, {{SeparatorOf(bare, 0), 6}});
    Add(streams, EquationObjectStreams(kMtefA, "Equation.DSMT4", "ObjectPool/_6"));
    const Found classless = FindEquations(BuildCompoundFile(streams));
    ASSERT_EQ(classless.equations.size(), 1U);
    EXPECT_EQ(classless.equations[0].mtef, kMtefA);
    EXPECT_EQ(classless.equations[0].ole_class, "Equation.DSMT4");

    const Found plain = FindEquations(BuildCompoundFile(BuildWordStreams("Just text.\r", {})));
    EXPECT_EQ(plain.kind, ContainerKind::Doc);
    EXPECT_EQ(plain.error, "");
    EXPECT_TRUE(plain.equations.empty());
}

// Formulas of text boxes come where the boxes are anchored, as in a .docx,
// not after all of the main text; a box whose shape is unknown stays there.
TEST(WordBinary, TextBoxFormulasAtTheirAnchors)
{
    const std::string field = EmbedField("Equation.DSMT4");
    const std::string first = "A " + field + "\r";
    const std::string second = "B\x08 " + field + "\r";
    const std::string main = first + second + "C\x08\r";
    const std::string box_c = field + "\r";
    const std::string box_b = field + "\r";
    const std::string text = main + box_c + box_b + "\r";
    const std::size_t b_anchor = main.find('\x08');
    const std::size_t c_anchor = main.rfind('\x08');
    std::map<std::size_t, std::uint32_t> objects{
        {SeparatorOf(text, 0), 1},
        {SeparatorOf(text, first.size()), 2},
        {SeparatorOf(text, main.size()), 3},
        {SeparatorOf(text, main.size() + box_c.size()), 4}};
    Streams streams = BuildWordStreams(
        text, objects, main.size(),
        {{0, box_c.size(), c_anchor}, {box_c.size(), box_c.size() + box_b.size(), b_anchor}});
    const std::vector<std::pair<std::uint32_t, std::string>> mtef{
        {1, "main A"}, {2, "main B"}, {3, "box at C"}, {4, "box at B"}};
    for (const auto& [id, label] : mtef)
        Add(streams,
            EquationObjectStreams(std::string(kMtefA) + label, "Equation.DSMT4",
                                  "ObjectPool/_" + std::to_string(id)));
    const Found found = FindEquations(BuildCompoundFile(streams));
    EXPECT_EQ(found.error, "");
    ASSERT_EQ(found.equations.size(), 4U);
    const std::vector<std::string> order{"main A", "box at B", "main B", "box at C"};
    for (std::size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(found.equations[k].mtef, std::string(kMtefA) + order[k]) << k;
}

} // namespace
} // namespace tamblix::documents
