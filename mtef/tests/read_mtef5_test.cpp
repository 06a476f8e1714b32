/*
 * Checks ReadMtef5 on byte strings that MtefBuilder puts together record by record. The helper
 * Read parses the bytes and folds the outcome into one string, the tree in a compact notation or
 * the error after "!", so that a test can state its whole expectation as a literal. The tests go
 * from well-formed records, through fonts and styles, to malformed input, where the message and
 * the byte position both count. The last ones cut, bend and over-nest an equation: damaged input
 * has to give either a tree or an error, and not some of each.
 */
#include "latex_writer.h"
#include "mtef.h"
#include "mtef_builder.h"
#include "reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tamblix::mtef {
namespace {

using testing::MtefBuilder;

// Template selectors as version 5 numbers them. A selector comes back as the first number after
// "T" in a dump, so tmROOT is the 10 of "T10/0/0". The enum is unscoped, which lets the names pass
// as plain numbers.
enum : std::uint8_t {
    tmPAREN = 1,
    tmROOT = 10,
    tmFRACT = 11,
    tmINTEGRAL = 15,
    tmSUBSUP = 29,
};

// The tree in a line of text: [..] a line, t:XXXX a character (typeface and
// code, ^ and its embellishments), T sel/variation/options(slots),
// P halign,valign{lines}, M rows x cols row parts/col parts{cells}.
std::string Dump(const Node& node);

// A null line and a line without items both come out as "[]". The dump cannot tell them apart, but
// it does show that the place in the list was kept.
std::string Dump(const Line& line)
{
    std::string text = "[";
    // The text begins with the bracket, so a size above 1 means that an item is already there and
    // a space is due: x and + give "[3:0078 3:002B]".
    for (const Node& item : line.items)
        text += (text.size() > 1 ? " " : "") + Dump(item);
    return text + "]";
}

// Serves lists of nodes (objects, slots) and lists of lines (pile lines, matrix cells); overload
// resolution picks the Dump for the element. An empty text means that no element has been added
// yet, which holds because none dumps to nothing: the shortest is "[]".
template <class Items>
std::string DumpAll(const Items& items)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ",") + Dump(item);
    return text;
}

// The digits run together without a separator, which stays readable because a partition is a
// two-bit value, 0 to 3: {1, 2, 3, 0, 1} gives "12301".
std::string Parts(const std::vector<std::uint8_t>& parts)
{
    std::string text;
    for (const std::uint8_t part : parts)
        text += std::to_string(part);
    return text;
}

// Tries the kinds of node in turn and takes what is left for a matrix. The final std::get throws
// std::bad_variant_access on anything else, so a new kind of node needs its own branch above it.
std::string Dump(const Node& node)
{
    if (const Line* line = std::get_if<Line>(&node.value))
        return Dump(*line);
    if (const Char* ch = std::get_if<Char>(&node.value)) {
        // Room for the eight hex digits of a 32-bit code and the closing zero. %04X pads short
        // codes to four digits but does not cut longer ones.
        char code[16];
        std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(ch->code));
        // The typeface is held unsigned, so the explicit font's typeface -1 shows as 65535, as in
        // "65535:03C0".
        std::string text = std::to_string(ch->typeface) + ":" + code;
        for (std::size_t k = 0; k < ch->embellishments.size(); ++k)
            text += (k == 0 ? "^" : ",") + std::to_string(ch->embellishments[k]);
        return text;
    }
    // The variation is printed in decimal although the tests write the larger ones in hex: 0x0123
    // shows as 291 and 0x0105 as 261.
    if (const Template* tmpl = std::get_if<Template>(&node.value))
        return "T" + std::to_string(tmpl->selector) + "/" + std::to_string(tmpl->variation) + "/"
            + std::to_string(tmpl->options) + "(" + DumpAll(tmpl->slots) + ")";
    if (const Pile* pile = std::get_if<Pile>(&node.value))
        return "P" + std::to_string(pile->halign) + "," + std::to_string(pile->valign) + "{"
            + DumpAll(pile->lines) + "}";
    const auto& m = std::get<Matrix>(node.value);
    return "M" + std::to_string(m.rows) + "x" + std::to_string(m.cols) + " " + Parts(m.row_parts)
        + "/" + Parts(m.col_parts) + "{" + DumpAll(m.cells) + "}";
}

// The tree, or the error after "!".
std::string Read(const MtefBuilder& builder)
{
    const Parsed parsed = ReadMtef5(builder.Bytes());
    if (!parsed.error.empty()) {
        // Each error case that goes through this helper thereby also checks that a failed read
        // hands back no partial tree.
        EXPECT_TRUE(parsed.equation.objects.empty()) << "an error and objects both";
        // No dump begins with "!", so an error cannot pass for a tree and one string comparison
        // covers both outcomes.
        return "!" + parsed.error;
    }
    EXPECT_EQ(parsed.equation.version, 5);
    return DumpAll(parsed.equation.objects);
}

TEST(ReadMtef5, ReadsTheHeaderAndALineOfCharacters)
{
    const Parsed windows = ReadMtef5(MtefBuilder().LineOf(u"x+1").End().Bytes());
    ASSERT_EQ(windows.error, "");
    EXPECT_EQ(windows.equation.version, 5);
    EXPECT_EQ(windows.equation.platform, 1);
    EXPECT_EQ(DumpAll(windows.equation.objects), "[3:0078 3:002B 3:0031]");

    // A Mac object begins with a future record 100 of length 3.
    const Parsed mac = ReadMtef5(MtefBuilder::Mac().LineOf(u"y").End().Bytes());
    ASSERT_EQ(mac.error, "");
    EXPECT_EQ(mac.equation.platform, 0);
    EXPECT_EQ(DumpAll(mac.equation.objects), "[3:0079]");
}

TEST(ReadMtef5, SkipsFutureRecordsByTheirLength)
{
    // The payload is made of 2s, the type of a CHAR record, so a reader that skipped too few bytes
    // would run into characters or an error instead of the lone a.
    const std::string long_payload(300, '\x02'); // 255, then the length as a word
    // Future records stand before the line, inside it and after a character, with types 100, 200
    // and 255; type 99, just below the range, is refused as unknown in a later test. The record of
    // type 101 claims 9 bytes where 3 follow, which must be an error and not a read past the end.
    EXPECT_EQ(Read(MtefBuilder()
                       .Future(100, "abc")
                       .Line()
                       .Future(200, long_payload)
                       .Chars(u"a")
                       .Future(255, "")
                       .End()
                       .End()),
              "[3:0061]");
    // The length says more than there is.
    EXPECT_EQ(Read(MtefBuilder().Line().Byte(101).Byte(9).Raw("abc")),
              "!record 2 at byte 14: truncated in future record");
}

// Slots are known by their position, so an absent one must still take its place: without its null
// line the root would dump as "[T10/0/0([3:0078])]", with nothing to say that the other slot was
// left blank. In the second equation the outer template holds a line and then its two fence
// characters as direct slots.
TEST(ReadMtef5, ReadsTemplatesWithTheirSlotsInPlace)
{
    // A root with no index: the null line keeps the second slot.
    EXPECT_EQ(
        Read(MtefBuilder().Line().Template(tmROOT, 0).LineOf(u"x").NullLine().End().End().End()),
        "[T10/0/0([3:0078],[])]");
    // Characters as slots, options kept, a two-byte variation, nested.
    EXPECT_EQ(Read(MtefBuilder()
                       .Line()
                       .Template(tmPAREN, 3, 1)
                       .Line()
                       .Template(tmINTEGRAL, 0x0123)
                       .NullLine()
                       .End()
                       .End()
                       .Char(fnSymbol, u'(')
                       .Char(fnSymbol, u')')
                       .End()
                       .End()
                       .End()),
              "[T1/3/1([T15/291/0([])],6:0028,6:0029)]");
}

TEST(ReadMtef5, ReadsPilesAndMatricesWithTheirPartitions)
{
    // The null line keeps its row; were it dropped, b would move up to the second one.
    EXPECT_EQ(Read(MtefBuilder().Pile(3, 1).LineOf(u"a").NullLine().LineOf(u"b").End().End()),
              "P3,1{[3:0061],[],[3:0062]}");
    // Five row partitions take two bytes; four column partitions one.
    MtefBuilder matrix;
    // There is one partition more than there are rows or columns: 5 for 4 rows, 4 for 3 columns.
    // At two bits each that makes 10 bits, which spill into a second byte, and 8 bits, which fill
    // one exactly. A wrong byte count here would put the reader out of step for the cells.
    matrix.Line().Matrix(4, 3, {1, 2, 3, 0, 1}, {3, 2, 1, 0});
    // Twelve cells for 4 times 3. The last is l, 0x61 + 11 = 0x6C, which the ends_with check below
    // looks for.
    for (const char16_t cell : std::u16string_view(u"abcdefghijkl"))
        matrix.LineOf(std::u16string(1, cell));
    matrix.End().End().End();
    const std::string dump = Read(matrix);
    EXPECT_TRUE(dump.starts_with("[M4x3 12301/3210{[3:0061],[3:0062],")) << dump;
    EXPECT_TRUE(dump.ends_with("[3:006C]}]")) << dump;

    // A cell may be a pile: it becomes a line holding it.
    EXPECT_EQ(Read(MtefBuilder().Matrix(1, 1).Pile(1, 1).LineOf(u"p").End().End().End()),
              "M1x1 00/00{[P1,1{[3:0070]}]}");
    // One cell where 2 times 2 need four. The message gives the place of the MATRIX record, not of
    // the END where the cells run out.
    EXPECT_EQ(Read(MtefBuilder().Matrix(2, 2).LineOf(u"a").End().End()),
              "!record 1 at byte 12: MATRIX of 2 rows and 2 columns holds 1 cells");
}

TEST(ReadMtef5, KeepsEmbellishmentsInOrder)
{
    // The first END closes the embellishment list and not the line, so y still lands in the line
    // and carries no embellishment. The nudge belongs to the second embellishment and is read
    // past.
    EXPECT_EQ(Read(MtefBuilder()
                       .Line()
                       .Char(fnVariable, u'x', MtefBuilder::kCharEmbell)
                       .Embell(2)
                       .Nudged(1, 1)
                       .Embell(5)
                       .End()
                       .Chars(u"y")
                       .End()
                       .End()),
              "[3:0078^2,5 3:0079]");
    // Without that END, y falls into the embellishment list of x. The error points at y itself: 12
    // header bytes, 2 for LINE and 5 for x put it at byte 19.
    EXPECT_EQ(
        Read(MtefBuilder().Line().Char(fnVariable, u'x', MtefBuilder::kCharEmbell).Chars(u"y")),
        "!record 3 at byte 19: CHAR among a character's embellishments");
    EXPECT_EQ(Read(MtefBuilder().Line().Embell(2).End().End()),
              "!record 2 at byte 14: EMBELL outside a character");
}

// What LaTeX cannot show is read past, leaving the same tree.
TEST(ReadMtef5, DropsNudgesRulersSizesColoursAndDefinitions)
{
    const std::string plain = Read(MtefBuilder()
                                       .Line()
                                       .Template(tmSUBSUP, 0)
                                       .LineOf(u"i")
                                       .LineOf(u"n")
                                       .End()
                                       .End()
                                       .Pile(1, 1)
                                       .LineOf(u"z")
                                       .End()
                                       .End());
    // Pins the plain tree first, so that the comparison at the end cannot succeed with two equal
    // errors or two equally wrong trees.
    ASSERT_EQ(plain, "[T29/0/0([3:0069],[3:006E])],P1,1{[3:007A]}");
    const std::vector<MtefBuilder::TabStop> stops{{0, 100}, {1, 300}};
    // The same equation with records and options between its parts that leave no trace in the
    // tree. The reader has to measure each one exactly to find the next record. The nudges range
    // from small offsets, over -128 and 127, to values such as 1000 that a byte cannot hold; the
    // rulers come with two stops and with none.
    const std::string dressed = Read(MtefBuilder()
                                         .WindowsFonts()
                                         .Nudged(5, -5)
                                         .WithRuler(stops)
                                         .SpacedLine(0xFEC0)
                                         .Size(0, 5)
                                         .Size(101, 320)
                                         .Size(100, -300, 2)
                                         .Sub()
                                         .Sub2()
                                         .Sym()
                                         .SubSym()
                                         .Full()
                                         .ColorDef({0, 0, 65535})
                                         .ColorDef({1, 2, 3, 4}, "spot")
                                         .Color(2)
                                         .FontStyleDef(2, 1)
                                         .Ruler(stops)
                                         .Nudged(-300, 1000)
                                         .Template(tmSUBSUP, 0)
                                         .Nudged(-128, 127)
                                         .LineOf(u"i")
                                         .Line()
                                         .Nudged(0, 1)
                                         .Char(fnVariable, u'n')
                                         .End()
                                         .End()
                                         .End()
                                         .FontDef(1, "Arial Unicode MS")
                                         .EncodingDef("MacRoman")
                                         .Nudged(1, 1)
                                         .WithRuler({})
                                         .Pile(1, 1)
                                         .LineOf(u"z")
                                         .End()
                                         .End());
    EXPECT_EQ(dressed, plain);
}

// User styles are written as the equation defines them (units upright), so
// the definitions stay with the tree.
TEST(ReadMtef5, KeepsTheCharacterStylesOfTheStylesItDefines)
{
    // The last two lists of EQN_PREFS go in step, a font number and a character style for each
    // typeface, beginning with typeface 1.
    const Parsed parsed = ReadMtef5(
        MtefBuilder()
            .FontDef(5, "Times New Roman")
            .EqnPrefs({}, {}, {1, 1, 1, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 2, 0, 0, 0, 1, 0, 0, 3})
            .FontStyleDef(1, 1)
            .Line()
            .Char(fnUser1, u'k')
            .Char(fnUser1, u'g')
            .Char(fnUser2, u'v')
            .Char(fnVariable, u'x')
            .End()
            .End()
            .Bytes());
    ASSERT_EQ(parsed.error, "");
    // Places with font number 0 (typefaces 4, 5 and 6) leave no entry. The third place gives
    // typeface 3 its style 2 and the tenth gives typeface 10 its style 3, while the style 1 of the
    // FONT_STYLE_DEF is filed under 0xFFFF, the unsigned form of typeface -1.
    const std::map<std::uint16_t, std::uint8_t> expected{{1, 0}, {2, 0}, {3, 2},  {7, 1},
                                                         {8, 0}, {9, 0}, {10, 3}, {0xFFFF, 1}};
    EXPECT_EQ(parsed.equation.char_styles, expected);
    // k and g have the same typeface and so share one group; x needs no command, its style 2 being
    // the italic of ordinary math letters.
    EXPECT_EQ(WriteLatex(parsed.equation), "{\\rm{kg}}{\\boldsymbol{v}}x");
}

TEST(ReadMtef5, ResolvesFontPositionsThroughTheFontDefinitions)
{
    // The builder is kept unfinished, without the ENDs of its line and equation; the loop below
    // appends them.
    struct Case {
        const char* what;
        MtefBuilder equation;
        std::string expected;
    };
    // The typeface leads to a font, the font to an encoding, and the encoding turns the position
    // into a character: 0x80 in the Windows text font is 20AC, 0x8A in MacRoman is 00E4. Fonts are
    // numbered from 1 as they are defined, and the encoding defined here is number 5. The last
    // case defines no font and still reads, because its MTCode 2212 makes the position 2D
    // needless.
    const std::vector<Case> cases{
        {"Symbol font, as the preferences give it to the symbol style",
         MtefBuilder().WindowsFonts().Line().CharAt8(fnSymbol, 0xB9).CharAt8(fnLcGreek, 0x61),
         "[6:2260 4:03B1]"},
        {"Windows text font", MtefBuilder().WindowsFonts().Line().CharAt8(fnText, 0x80),
         "[1:20AC]"},
        {"Mac text font",
         MtefBuilder::Mac()
             .EncodingDef("MacRoman")
             .FontDef(5, "Times")
             .EqnPrefs({}, {}, {1})
             .Line()
             .CharAt8(fnText, 0x8A),
         "[1:00E4]"},
        {"explicit font of a FONT_STYLE_DEF, typeface -1",
         MtefBuilder().WindowsFonts().FontStyleDef(2).Line().CharAt8(-1, 0x70), "[65535:03C0]"},
        {"16-bit position in a Unicode font",
         MtefBuilder()
             .FontDef(1, "Arial Unicode MS")
             .EqnPrefs({}, {}, {1})
             .Line()
             .CharAt16(fnText, 0x4E2D),
         "[1:4E2D]"},
        {"MTCode wins over a font position",
         MtefBuilder().Line().Char(fnSymbol, 0x2212, MtefBuilder::kCharEnc8).Byte(0x2D),
         "[6:2212]"},
    };
    for (const Case& c : cases) {
        // End() changes the builder and the cases are const, so the ENDs go on a copy.
        MtefBuilder equation = c.equation;
        EXPECT_EQ(Read(equation.End().End()), c.expected) << c.what;
    }

    // The lookup can stop at several points: a style without a font, a font or encoding number
    // that nothing defines, a position without a character. Position 0x161 must not be cut down to
    // a byte, since 0x61 is alpha in the Symbol font.
    const std::vector<std::pair<MtefBuilder, std::string>> unresolved{
        {MtefBuilder().Line().CharAt8(fnSymbol, 0x61), "no font defined for it"},
        {MtefBuilder().WindowsFonts().Line().CharAt8(fnMtExtra, 0x55),
         "no known character in font \"MT Extra\" (encoding MTExtra)"},
        {MtefBuilder().WindowsFonts().Line().CharAt16(fnSymbol, 0x161), "no known character"},
        {MtefBuilder().WindowsFonts().Line().CharAt8(fnSymbol, 0x85), "no known character"},
        {MtefBuilder().FontDef(9, "Odd").EqnPrefs({}, {}, {1}).Line().CharAt8(fnText, 0x41),
         "(encoding number 9)"},
        {MtefBuilder().EqnPrefs({}, {}, {1}).Line().CharAt8(fnText, 0x41), "font 1 is not defined"},
        {MtefBuilder().Line().Byte(2).Byte(MtefBuilder::kCharNoMtcode).Byte(131),
         "neither MTCode nor font position"},
    };
    for (const auto& [equation, reason] : unresolved) {
        const std::string result = Read(MtefBuilder(equation).End().End());
        EXPECT_TRUE(result.starts_with("!record ") && result.find(reason) != std::string::npos)
            << result;
    }
}

TEST(ReadMtef5, NamesTheRecordAndByteOfWhatIsWrong)
{
    // Positions count from zero and the default header fills bytes 0 to 11, so the first record is
    // at 12. LINE takes 2 bytes and a character 5, which puts the template after a at 12 + 2 + 5 =
    // 19. A list left open is laid to the record that opened it, while a missing final END has no
    // record to name. A lone byte 4 gets the version message, not the one for a short header, so
    // the version is judged first.
    const std::vector<std::pair<MtefBuilder, std::string>> cases{
        {MtefBuilder().Line().Chars(u"a").Template(45, 0).End().End(),
         "record 3 at byte 19: template selector 45 unknown"},
        {MtefBuilder().Line().Byte(42).End(), "record 2 at byte 14: record type 42 unknown"},
        {MtefBuilder().Line().Byte(99).End(), "record 2 at byte 14: record type 99 unknown"},
        {MtefBuilder().EqnPrefs({"5F"}, {}, {}).End(),
         "record 1 at byte 12: EQN_PREFS: nibble 5 unknown in its sizes"},
        {MtefBuilder().EqnPrefs({}, {"41C"}, {}).End(),
         "record 1 at byte 12: EQN_PREFS: nibble 12 unknown in its spaces"},
        {MtefBuilder::Bare().Header(1, "DSMT4").Raw("\x01"),
         "record 1 at byte 12: truncated in LINE"},
        {MtefBuilder().LineOf(u"a"), "truncated: no END closes the equation"},
        {MtefBuilder().Line().Chars(u"a"), "record 1 at byte 12: truncated in LINE: no END"},
        {MtefBuilder::Bare().Byte(5).Byte(1).Byte(0).Byte(7).Raw("DSMT"),
         "truncated in the header"},
        {MtefBuilder::Bare().Byte(4), "format version 4, not 5"},
    };
    for (const auto& [equation, error] : cases)
        EXPECT_EQ(Read(equation), "!" + error);
    EXPECT_EQ(ReadMtef5("").error, "truncated in the header");
}

TEST(ReadMtef5, IgnoresWhatFollowsTheFinalEnd)
{
    // The 1 would open a LINE that nothing closes, and so give an error, if the reader went on
    // past the equation's END.
    const Parsed parsed = ReadMtef5(MtefBuilder().LineOf(u"a").End().Byte(1).Byte(7).Bytes());
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.equation.objects.size(), 1U);
}

// MathType's default object, nothing typed: read, but a blank, for the
// documents to list as an empty formula (and the clipboard to pass over).
TEST(ReadMtef5, ABlankObjectIsReadAsBlank)
{
    // Two ways of being blank: no line at all, and a line without items.
    for (const std::string& blank : {MtefBuilder().Full().End().Bytes(),
                                     MtefBuilder().Line().End().End().Bytes()}) {
        const Translation translation = MtefToLatex(blank);
        EXPECT_TRUE(translation.empty);
        // A blank carries an error text too, so a caller has to look at the empty flag to tell it
        // from an object that cannot be read.
        EXPECT_EQ(translation.error, "the equation is empty");
        EXPECT_EQ(translation.latex, "");
    }
    EXPECT_FALSE(MtefToLatex(MtefBuilder().LineOf(u"a").End().Bytes()).empty);
    EXPECT_TRUE(ReadMtef5(MtefBuilder().Full().End().Bytes()).blank);
}

// Most kinds of record and option in one equation, for cutting and bending.
std::string RichEquation()
{
    // The last byte has to be the equation's own END: anything after it would be ignored, and
    // cutting that off would leave a readable equation, which EveryTruncationIsAnError does not
    // allow. Long forms are included on purpose, such as a payload of 260 bytes and the variation
    // 0x0105.
    return MtefBuilder::Mac()
        .WindowsFonts()
        .FontStyleDef(3)
        .ColorDef({1, 2, 3}, "ink")
        .Nudged(300, -300)
        .WithRuler({{1, 2}})
        .Pile(2, 1)
        .SpacedLine(64)
        .Size(101, 320)
        .Template(tmFRACT, 0x0105, 1)
        .LineOf(u"a")
        .Nudged(1, 2)
        .Line()
        .CharAt8(fnSymbol, 0x70, MtefBuilder::kCharEmbell)
        .Embell(9)
        .End()
        .CharAt8(-1, 0x41)
        .End()
        .End()
        .Future(120, std::string(260, 'z'))
        .Matrix(2, 1, {1, 0, 1}, {2, 2})
        .LineOf(u"m")
        .NullLine()
        .End()
        .End()
        .End()
        .End()
        .Bytes();
}

TEST(ReadMtef5, EveryTruncationIsAnError)
{
    const std::string whole = RichEquation();
    const Parsed parsed = ReadMtef5(whole);
    ASSERT_EQ(parsed.error, "");
    // Shows that the parts were read and not merely passed over: Symbol position 0x70 became 03C0
    // with embellishment 9, and typeface -1 found its font through the FONT_STYLE_DEF.
    EXPECT_EQ(DumpAll(parsed.equation.objects),
              "P2,1{[T11/261/1([3:0061],[6:03C0^9 65535:0041]) M2x1 101/22{[3:006D],[]}]}");
    // Begins with no bytes at all, so the cuts run through the header as well, and ends one byte
    // short of the whole.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const Parsed cut = ReadMtef5(std::string_view(whole).substr(0, size));
        EXPECT_NE(cut.error, "") << "cut to " << size << " bytes";
        EXPECT_TRUE(cut.equation.objects.empty());
    }
}

// Under the sanitizers, a changed byte anywhere must give a tree or a reason.
TEST(ReadMtef5, AnyChangedByteGivesATreeOrAReason)
{
    const std::string whole = RichEquation();
    for (std::size_t at = 0; at < whole.size(); ++at) {
        // Read as record types, 0 is END, 1 LINE and 2 CHAR, so these values bend the structure
        // itself. 0x7F and 0x80 lie on either side of the top bit, and 0xFF also announces a
        // length that goes on in a word.
        for (const unsigned value : {0U, 1U, 2U, 3U, 5U, 0x7FU, 0x80U, 0xFFU}) {
            std::string bent = whole;
            bent[at] = static_cast<char>(value);
            const Parsed parsed = ReadMtef5(bent);
            // Exactly one of the two may be empty. An error beside a tree fails, and so does an
            // empty tree without an error, as when a byte turned to 0 ends the equation at once.
            EXPECT_NE(parsed.error.empty(), parsed.equation.objects.empty())
                << "byte " << at << " set to " << value;
        }
    }
}

TEST(ReadMtef5, RejectsNestingPastTheLimit)
{
    // Each fraction goes two levels deeper, the template and the line in its first slot. With the
    // outer line, 90 fractions come to about 181 levels and 110 to about 221, on either side of
    // the limit of 200. The second loop closes the inner line, adds the empty second slot and
    // closes the template.
    const auto nested = [](int fractions) {
        MtefBuilder b;
        b.Line();
        for (int k = 0; k < fractions; ++k)
            b.Template(tmFRACT, 0).Line();
        b.Chars(u"x");
        for (int k = 0; k < fractions; ++k)
            b.End().NullLine().End();
        return b.End().End();
    };
    EXPECT_FALSE(Read(nested(90)).starts_with("!"));
    EXPECT_TRUE(Read(nested(110)).ends_with("nested deeper than 200 levels"));

    // Far past the limit, and never closed.
    std::string deep = MtefBuilder().Bytes();
    // A LINE without options, over and over. The view is given its length because the second byte
    // is zero and would end a C string.
    for (int k = 0; k < 100000; ++k)
        deep += std::string_view("\x01\x00", 2);
    // The message must be about nesting and not about the missing ENDs: the reader gives up on the
    // way down instead of recursing through 100000 lines.
    EXPECT_TRUE(ReadMtef5(deep).error.ends_with("nested deeper than 200 levels"));
}

TEST(ReadMtef5, IsChosenForVersion5)
{
    // Goes in through ReadMtef, which chooses the reader by the equation's version, where the
    // helper Read calls ReadMtef5 directly.
    const Parsed parsed = ReadMtef(MtefBuilder().LineOf(u"q").End().Bytes());
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.equation.version, 5);
}

} // namespace
} // namespace tamblix::mtef
