/*
 * Checks ReadMtefOld, which reads equations of versions 2 to 4 into the same tree as version 5,
 * with version 5's selectors, variations, slot order and character codes. Mtef3 builds the bytes,
 * and the Describe functions turn the resulting tree into a short text to compare. Three tables
 * drive most of the work: Records for single record kinds, Templates for the mapping of each old
 * template, and Errors for the messages with their record and byte. The remaining tests cover the
 * header, trailing bytes, the nesting limit and truncation at each length.
 */
#include "mtef3_builder.h"
#include "reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tamblix::mtef {
namespace {

using test::Mtef3;

// The angle brackets keep a code apart from the ASCII characters that Describe prints as
// themselves. Short codes are padded to four digits: 0x3C3 gives "<03C3>".
std::string Hex(char32_t code)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "<%04X>", static_cast<unsigned>(code));
    return buffer;
}

// The tree in a short form: "(...)" a line, "face:char" a character (ASCII as
// itself, others in hex) with "^n" per embellishment, "Tsel/var[...]" a
// template, "Ph,v{...}" a pile, "Mrxc rows|cols{...}" a matrix.
std::string Describe(const Node& node);

// A null line and a line without items both give "()", so "(() ())" stands for an outer line that
// holds one of each.
std::string Describe(const Line& line)
{
    std::string out = "(";
    // The opening parenthesis is already there, so only a size above 1 means that a space is
    // needed before the next item.
    for (const Node& item : line.items)
        out += (out.size() > 1 ? " " : "") + Describe(item);
    return out + ")";
}

// Checks the kinds of node in turn and leaves the matrix for last, where std::get throws if the
// node is something else. Line and Node call each other, which is why this overload is declared
// ahead of the one for lines.
std::string Describe(const Node& node)
{
    if (const auto* line = std::get_if<Line>(&node.value))
        return Describe(*line);
    if (const auto* ch = std::get_if<Char>(&node.value)) {
        std::string out = std::to_string(ch->typeface) + ":";
        // The bounds leave out the space (0x20), which would be lost among the separators, and the
        // control code 0x7F; both go to Hex.
        out += ch->code > 0x20 && ch->code < 0x7F ? std::string(1, static_cast<char>(ch->code))
                                                  : Hex(ch->code);
        // One caret per embellishment, in stored order, so 8 and then 5 on x give "3:x^8^5".
        for (auto kind : ch->embellishments)
            out += "^" + std::to_string(kind);
        return out;
    }
    // The template's options are not part of this form. A property that the reader moves into the
    // variation does show, as in "T15/257" for a growing integral.
    if (const auto* tmpl = std::get_if<Template>(&node.value)) {
        std::string out =
            "T" + std::to_string(tmpl->selector) + "/" + std::to_string(tmpl->variation) + "[";
        for (const Node& slot : tmpl->slots)
            out += (out.back() == '[' ? "" : " ") + Describe(slot);
        return out + "]";
    }
    if (const auto* pile = std::get_if<Pile>(&node.value)) {
        std::string out =
            "P" + std::to_string(pile->halign) + "," + std::to_string(pile->valign) + "{";
        // The lines need no separator, since each brings its own parentheses: "P4,1{(3:a)(3:b)}".
        for (const Line& line : pile->lines)
            out += Describe(line);
        return out + "}";
    }
    const auto& matrix = std::get<Matrix>(node.value);
    std::string out = "M" + std::to_string(matrix.rows) + "x" + std::to_string(matrix.cols) + " ";
    // One digit per partition, which the file packs two bits each from the low end: 0b100100 is
    // 00, 01, 10 and gives "012", and 0b011011 is 11, 10, 01 and gives "321".
    for (auto part : matrix.row_parts)
        out += std::to_string(part);
    out += "|";
    for (auto part : matrix.col_parts)
        out += std::to_string(part);
    out += "{";
    for (const Line& cell : matrix.cells)
        out += Describe(cell);
    return out + "}";
}

// An equation without objects gives the empty string, which is what the EmptyEquation case
// expects.
std::string Describe(const Equation& equation)
{
    std::string out;
    for (const Node& node : equation.objects)
        out += (out.empty() ? "" : " ") + Describe(node);
    return out;
}

// Reads the bytes, which must be well formed, and describes them.
std::string Read(const Mtef3& built)
{
    const Parsed parsed = ReadMtefOld(built.str());
    // EXPECT and not ASSERT, because googletest's fatal assertions work only in functions that
    // return void. After a failure the description goes back all the same, and the caller's
    // comparison is reported as well.
    EXPECT_EQ(parsed.error, "");
    return Describe(parsed.equation);
}

TEST(ReadMtefOld, ReadsTheHeaderAndATopLevelLine)
{
    // Version 3 and platform 0 are given outright, so the two header checks do not lean on the
    // builder's defaults.
    const Parsed parsed = ReadMtefOld(Mtef3(3, 0).Full().Line().Char(3, 'x').End().End().str());
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.equation.version, 3);
    EXPECT_EQ(parsed.equation.platform, 0);
    EXPECT_EQ(Describe(parsed.equation), "(3:x)");
}

// One equation and the tree it must give.
struct RecordCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* name;
    // A finished equation, ENDs included. Raw Bytes() spell out payloads: {140, 120} is a nudge in
    // two bytes, while {128, 128} announces that the offsets follow as two words. In the line with
    // spacing and ruler, the first two bytes are the spacing, the next is the count of 2 stops,
    // and each stop takes three bytes.
    Mtef3 bytes;
    // In versions 2 and 4 a character is a position in its font, so p in typeface 4 becomes 03C0.
    // Version 3 codes are Unicode already and stay, but for spaces such as EB04, which becomes
    // EF04. A character in a named font gets the typeface that suits it: Arial's t goes to 1,
    // Symbol's pi to 4, its capital sigma to 5 and its plus to 6, and x in Times of style 1 to 3.
    const char* tree;
};

class Records : public testing::TestWithParam<RecordCase> {};

TEST_P(Records, ReadIntoTheTree)
{
    // Read itself fails the test on an error, so a case passes only if the bytes were read without
    // one and gave this tree.
    EXPECT_EQ(Read(GetParam().bytes), GetParam().tree);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ReadMtefOld, Records, testing::Values(
    RecordCase{"NudgesAreSkipped",
        Mtef3().Line().Char(3, 'a', 0x8, {140, 120})
            .Char(3, 'b', 0x8, {128, 128, 0x10, 0x01, 0xF0, 0xFF}).End().End(),
        "(3:a 3:b)"},
    RecordCase{"NullLinesAndEmptyLines",
        Mtef3().Line().NullLine().Line().End().End().End(), "(() ())"},
    RecordCase{"LineSpacingAndRulerAreSkipped",
        Mtef3().Line(0x4 | 0x2).Bytes({0x40, 0x01, 2, 0, 0x90, 0x01, 1, 0, 0x03})
            .Char(3, 'x').End().End(),
        "(3:x)"},
    RecordCase{"SizesAndTypesizesAreSkipped",
        Mtef3().Full().Bytes({9, 101, 0x80, 0x01, 9, 100, 1, 0x00, 0x02, 9, 2, 130})
            .Tag(11).Tag(12).Tag(13).Tag(14).Line().Char(8, '2').End().End(),
        "(8:2)"},
    RecordCase{"EmbellishmentsInnermostFirst",
        Mtef3().Line().Char(3, 'x', 0x2).Embell(8).Embell(5).End().End().End(),
        "(3:x^8^5)"},
    RecordCase{"NudgedEmbellishment",
        Mtef3().Line().Char(3, 'x', 0x2).Tag(6, 0x8).Bytes({129, 127, 17, 0}).End()
            .End().End(),
        "(3:x^17)"},
    RecordCase{"PileWithRuler",
        Mtef3().Pile(4, 1, 0x2).Bytes({1, 3, 0x00, 0x02}).Slot('a').Slot('b').End().End(),
        "P4,1{(3:a)(3:b)}"},
    RecordCase{"PileAsATemplateSlot",
        Mtef3().Line().Tmpl(39, 1).Slot('l').Pile(2, 1).Slot('n').End().NullLine().End()
            .End().End(),
        "(T23/16[(3:l) P2,1{(3:n)} ()])"},
    RecordCase{"MatrixWithPartitionLines",
        Mtef3().Line().Tag(5).Bytes({1, 2, 3, 2, 2, 0b100100, 0b011011})
            .Slot('a').Slot('b').NullLine().Slot('d').End().End().End(),
        "(M2x2 012|321{(3:a)(3:b)()(3:d)})"},
    RecordCase{"SpacesTakeMathTypesCodes",
        Mtef3().Line().Char(24, 0xEB04).Char(24, 0xEB01).Char(24, 0xEF02).End().End(),
        "(24:<EF04> 24:<EF01> 24:<EF02>)"},
    RecordCase{"Version3CharactersAreUnicode",
        Mtef3().Line().Char(4, 0x3C3).Char(6, 0x2211).Char(22, 0xF8EE).End().End(),
        "(4:<03C3> 6:<2211> 22:<F8EE>)"},
    RecordCase{"ExplicitFonts",
        Mtef3().Line().Font(2, 0, "Arial").Font(3, 0, "Symbol").Font(4, 1, "Times")
            .FontChar(2, 't').FontChar(3, 0x3C0).FontChar(3, 0x3A3).FontChar(3, '+')
            .FontChar(4, 'x').End().End(),
        "(1:t 4:<03C0> 5:<03A3> 6:+ 3:x)"},
    RecordCase{"Version4ResolvesItsFontsEncodings",
        Mtef3(4, 0).Line().Char(4, 'p').Char(5, 'S').Char(6, 0xAE).Char(11, 'a')
            .Char(2, 0xB1).Char(24, 4).Char(23, 1).End().End(),
        "(4:<03C0> 5:<03A3> 6:<2192> 11:<21A6> 2:<00B1> 24:<EF04> 23:<EF01>)"},
    RecordCase{"Version4OnWindowsTakesItsCodePage",
        Mtef3(4, 1).Line().Char(1, 0x80).Char(1, 0xE9).End().End(),
        "(1:<20AC> 1:<00E9>)"},
    RecordCase{"Version4EmbellishmentsHaveNoZeroByte",
        Mtef3(4, 0).Line().Char(6, '=', 0x2).Embell(9).End().Char(8, '1').End().End(),
        "(6:=^9 8:1)"},
    RecordCase{"Version4AngleBracketsTakeVersion5sFences",
        Mtef3(4, 0).Line().Tmpl(0, 0).Slot('a').Char(22, 'e').Char(22, 'f').End().End()
            .End(),
        "(T0/3[(3:a) 22:<2329> 22:<232A>])"},
    RecordCase{"Version2ReadsAsVersion4",
        Mtef3(2, 0).Full().Line().Char(6, 0xD1).Char(6, 0xB7).Char(3, 'E').Tmpl(14, 0)
            .Line().Char(4, 'r').End().Line().Char(4, 'e').End().End().End().End(),
        "(6:<2207> 6:<2022> 3:E T11/0[(4:<03C1>) (4:<03B5>)])"},
    RecordCase{"EmptyEquation", Mtef3().Full().End(), ""},
    RecordCase{"ZeroBytesAfterTheEnd", Mtef3().Slot('x').End().Bytes({0, 0}), "(3:x)"}),
    [](const testing::TestParamInfo<RecordCase>& param_info) { return std::string(param_info.param.name); });
// clang-format on

// Version 3's templates, by the items written after the TMPL record: a
// letter a slot holding that letter, "-" a null line, a capital a character
// of the expanding style. The expected slots: a letter a slot with that
// letter, "-" an empty one, <code> a character.
struct TemplateCase {
    // The selector in the old numbering, which differs from version 5's: the old root is 13 and
    // becomes 10, while an old 10 is a half-open interval and becomes 9.
    int selector;
    // Counts the forms of one old selector from 0. For fences 0 is both, 1 left and 2 right, which
    // version 5 writes as the bits 3, 1 and 2.
    int variation;
    // May stop short of the full set of slots. The second case of selector 13, "a", and "ab" for
    // selector 39 leave out the last empty slot, and the reader has to supply it.
    const char* items;
    // Several old selectors can meet in one: 8 to 12 all become 9, and 21 to 26 all become 15.
    int v5_selector;
    // Mostly built from bits. For integrals and sums 0x10 stands for a lower limit, 0x20 for an
    // upper one and 0x40 for limits above and below, so a sum with both becomes 0x10 + 0x20 + 0x40
    // = 0x70. An interval has one hex digit per fence, the left one low, with 0 to 3 for ( ) [ ]:
    // 0x12 is a left 2 and a right 1, "[" and ")".
    int v5_variation;
    // X, Y and Z come back as <0058>, <0059> and <005A> where the reader keeps the character
    // written. Fences instead get the codes of version 5 whatever was written, so "aX" for
    // selector 1 gives "a<0028>". Selectors 46 to 48 gain a character that the old form does not
    // have.
    const char* slots;
};

// Reduces each slot to one mark, so that the order of the slots can be read off directly. Unlike
// Describe, it writes every character slot in hex, ASCII or not, which keeps an X slot apart from
// a line holding a letter.
std::string DescribeSlots(const Template& tmpl)
{
    std::string out;
    for (const Node& slot : tmpl.slots) {
        if (const auto* ch = std::get_if<Char>(&slot.value)) {
            out += Hex(ch->code);
            continue;
        }
        const auto& line = std::get<Line>(slot.value);
        // Looks at the first item only, which is enough for lines that the builder's Slot() filled
        // with one letter. Both arms are of type char, so the code is appended as a letter and not
        // as a number.
        out +=
            line.items.empty() ? '-' : static_cast<char>(std::get<Char>(line.items[0].value).code);
    }
    return out;
}

class Templates : public testing::TestWithParam<TemplateCase> {};

// Builds the template inside a line, reads it back and compares the three things that the
// conversion changes. The table gives both sides, so a new mapping needs a new row and no new
// code.
TEST_P(Templates, TakeVersion5sSelectorVariationAndSlotOrder)
{
    const TemplateCase& c = GetParam();
    Mtef3 built;
    built.Line().Tmpl(c.selector, c.variation);
    // Translates the item letters in the order of the string, which is the order of the records in
    // the file. The expected slots may come in another order: "aX" for selector 18 with variation
    // 1 turns into "-a<0058>", the empty slot first.
    for (const char* item = c.items; *item != '\0'; ++item) {
        if (*item == '-')
            built.NullLine();
        else if (*item >= 'A' && *item <= 'Z')
            built.Char(22, *item);
        else
            built.Slot(*item);
    }
    // The three ENDs close the template, the line and the equation.
    built.End().End().End();
    const Parsed parsed = ReadMtefOld(built.str());
    ASSERT_EQ(parsed.error, "");
    // at() throws on an empty list and std::get on the wrong kind of node. googletest reports
    // either as a failure of this one case, where plain indexing would be undefined behaviour.
    const auto& line = std::get<Line>(parsed.equation.objects.at(0).value);
    const auto& tmpl = std::get<Template>(line.items.at(0).value);
    EXPECT_EQ(tmpl.selector, c.v5_selector);
    EXPECT_EQ(tmpl.variation, c.v5_variation);
    EXPECT_EQ(DescribeSlots(tmpl), c.slots);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ReadMtefOld, Templates, testing::Values(
    // Fences: both, left, right; the fence characters version 5 writes.
    TemplateCase{0, 0, "aXY", 0, 3, "a<2329><232A>"},
    TemplateCase{0, 1, "aX", 0, 1, "a<2329>"},
    TemplateCase{0, 2, "aY", 0, 2, "a<232A>"},
    TemplateCase{1, 0, "aXY", 1, 3, "a<0028><0029>"},
    TemplateCase{1, 1, "aX", 1, 1, "a<0028>"},
    TemplateCase{1, 2, "aY", 1, 2, "a<0029>"},
    TemplateCase{2, 0, "aXY", 2, 3, "a<007B><007D>"},
    TemplateCase{2, 1, "aX", 2, 1, "a<007B>"},
    TemplateCase{2, 2, "aY", 2, 2, "a<007D>"},
    TemplateCase{3, 0, "aXY", 3, 3, "a<005B><005D>"},
    TemplateCase{3, 1, "aX", 3, 1, "a<005B>"},
    TemplateCase{3, 2, "aY", 3, 2, "a<005D>"},
    TemplateCase{4, 0, "aXY", 4, 3, "a<EC07><EC08>"},
    TemplateCase{4, 1, "aX", 4, 1, "a<EC07>"},
    TemplateCase{4, 2, "aY", 4, 2, "a<EC08>"},
    TemplateCase{5, 0, "aXY", 5, 3, "a<EC09><EC0A>"},
    TemplateCase{5, 1, "aX", 5, 1, "a<EC09>"},
    TemplateCase{5, 2, "aY", 5, 2, "a<EC0A>"},
    TemplateCase{6, 0, "aXY", 6, 3, "a<F8F0><F8FB>"},
    TemplateCase{7, 0, "aXY", 7, 3, "a<F8EE><F8F9>"},
    // Half-open intervals: version 5's one interval template.
    TemplateCase{8, 0, "aXY", 9, 0x22, "a<005B><005B>"},
    TemplateCase{9, 0, "aXY", 9, 0x33, "a<005D><005D>"},
    TemplateCase{10, 0, "aXY", 9, 0x23, "a<005D><005B>"},
    TemplateCase{11, 0, "aXY", 9, 0x12, "a<005B><0029>"},
    TemplateCase{12, 0, "aXY", 9, 0x30, "a<0028><005D>"},
    // Radicals: radicand, index; an unwritten index becomes an empty slot.
    TemplateCase{13, 0, "a-", 10, 0, "a-"},
    TemplateCase{13, 0, "a", 10, 0, "a-"},
    TemplateCase{13, 1, "ab", 10, 1, "ab"},
    TemplateCase{14, 0, "ab", 11, 0, "ab"},
    TemplateCase{14, 1, "ab", 11, 1, "ab"},
    // Scripts: subscript, superscript.
    TemplateCase{15, 0, "-a", 28, 0, "-a"},
    TemplateCase{15, 1, "a-", 27, 0, "a-"},
    TemplateCase{15, 2, "ab", 29, 0, "ab"},
    TemplateCase{16, 0, "a", 12, 0, "a"},
    TemplateCase{16, 1, "a", 12, 1, "a"},
    TemplateCase{17, 0, "a", 13, 0, "a"},
    TemplateCase{17, 1, "a", 13, 1, "a"},
    // Arrows: one slot above or below; version 5 has both, then the arrow.
    TemplateCase{18, 0, "aX", 14, 0x14, "a-<0058>"},
    TemplateCase{18, 1, "aX", 14, 0x18, "-a<0058>"},
    TemplateCase{19, 0, "aX", 14, 0x24, "a-<0058>"},
    TemplateCase{19, 1, "aX", 14, 0x28, "-a<0058>"},
    TemplateCase{20, 0, "aX", 14, 0x34, "a-<0058>"},
    TemplateCase{20, 1, "aX", 14, 0x38, "-a<0058>"},
    // Integrals: main, lower, upper, the sign.
    TemplateCase{21, 0, "a--X", 15, 0x01, "a--<0058>"},
    TemplateCase{21, 1, "ab-X", 15, 0x11, "ab-<0058>"},
    TemplateCase{21, 2, "abcX", 15, 0x31, "abc<0058>"},
    TemplateCase{21, 3, "a--X", 15, 0x05, "a--<0058>"},
    TemplateCase{21, 4, "ab-X", 15, 0x15, "ab-<0058>"},
    TemplateCase{21, 1, "abX", 15, 0x11, "ab-<0058>"},
    TemplateCase{22, 0, "a--X", 15, 0x02, "a--<0058>"},
    TemplateCase{22, 1, "ab-X", 15, 0x12, "ab-<0058>"},
    TemplateCase{22, 2, "a--X", 15, 0x06, "a--<0058>"},
    TemplateCase{22, 3, "ab-X", 15, 0x16, "ab-<0058>"},
    TemplateCase{23, 0, "a--X", 15, 0x03, "a--<0058>"},
    TemplateCase{23, 1, "ab-X", 15, 0x13, "ab-<0058>"},
    TemplateCase{23, 2, "a--X", 15, 0x07, "a--<0058>"},
    TemplateCase{23, 3, "ab-X", 15, 0x17, "ab-<0058>"},
    TemplateCase{24, 0, "abcX", 15, 0x71, "abc<0058>"},
    TemplateCase{24, 1, "ab-X", 15, 0x51, "ab-<0058>"},
    TemplateCase{24, 2, "ab-X", 15, 0x55, "ab-<0058>"},
    TemplateCase{25, 0, "ab-X", 15, 0x56, "ab-<0058>"},
    TemplateCase{25, 1, "ab-X", 15, 0x52, "ab-<0058>"},
    TemplateCase{26, 0, "ab-X", 15, 0x57, "ab-<0058>"},
    TemplateCase{26, 1, "ab-X", 15, 0x53, "ab-<0058>"},
    // Horizontal braces: main slot, label, the brace.
    TemplateCase{27, 0, "abX", 24, 1, "ab<0058>"},
    TemplateCase{28, 0, "abX", 24, 0, "ab<0058>"},
    // Sums and the like: limits above and below, then beside.
    TemplateCase{29, 0, "ab-X", 16, 0x50, "ab-<0058>"},
    TemplateCase{29, 1, "abcX", 16, 0x70, "abc<0058>"},
    TemplateCase{29, 2, "a--X", 16, 0x40, "a--<0058>"},
    TemplateCase{30, 0, "ab-X", 16, 0x10, "ab-<0058>"},
    TemplateCase{30, 1, "abcX", 16, 0x30, "abc<0058>"},
    TemplateCase{31, 0, "ab-X", 17, 0x50, "ab-<0058>"},
    TemplateCase{31, 1, "abcX", 17, 0x70, "abc<0058>"},
    TemplateCase{31, 2, "a--X", 17, 0x40, "a--<0058>"},
    TemplateCase{32, 0, "ab-X", 17, 0x10, "ab-<0058>"},
    TemplateCase{32, 1, "abcX", 17, 0x30, "abc<0058>"},
    TemplateCase{33, 0, "ab-X", 18, 0x50, "ab-<0058>"},
    TemplateCase{33, 1, "abcX", 18, 0x70, "abc<0058>"},
    TemplateCase{33, 2, "a--X", 18, 0x40, "a--<0058>"},
    TemplateCase{34, 0, "ab-X", 18, 0x10, "ab-<0058>"},
    TemplateCase{34, 1, "abcX", 18, 0x30, "abc<0058>"},
    TemplateCase{35, 0, "ab-X", 19, 0x50, "ab-<0058>"},
    TemplateCase{35, 1, "abcX", 19, 0x70, "abc<0058>"},
    TemplateCase{35, 2, "a--X", 19, 0x40, "a--<0058>"},
    TemplateCase{36, 0, "ab-X", 19, 0x10, "ab-<0058>"},
    TemplateCase{36, 1, "abcX", 19, 0x30, "abc<0058>"},
    TemplateCase{37, 0, "ab-X", 20, 0x50, "ab-<0058>"},
    TemplateCase{37, 1, "abcX", 20, 0x70, "abc<0058>"},
    TemplateCase{37, 2, "a--X", 20, 0x40, "a--<0058>"},
    TemplateCase{38, 0, "ab-X", 20, 0x10, "ab-<0058>"},
    TemplateCase{38, 1, "abcX", 20, 0x30, "abc<0058>"},
    // Limits: main, lower, upper.
    TemplateCase{39, 0, "a-c", 23, 0x20, "a-c"},
    TemplateCase{39, 1, "ab-", 23, 0x10, "ab-"},
    TemplateCase{39, 1, "ab", 23, 0x10, "ab-"},
    TemplateCase{39, 2, "abc", 23, 0x30, "abc"},
    // Long division: dividend, quotient.
    TemplateCase{40, 0, "ab", 26, 1, "ab"},
    TemplateCase{40, 1, "a", 26, 0, "a-"},
    // Slash fractions: normal, on the baseline, small.
    TemplateCase{41, 0, "ab", 11, 0x2, "ab"},
    TemplateCase{41, 1, "ab", 11, 0x6, "ab"},
    TemplateCase{41, 2, "ab", 11, 0x3, "ab"},
    // Big operators of the user's: main, lower, upper, the operator's slot.
    TemplateCase{42, 0, "a-cd", 21, 0x20, "a-cd"},
    TemplateCase{42, 1, "ab-d", 21, 0x10, "ab-d"},
    TemplateCase{42, 2, "abcd", 21, 0x30, "abcd"},
    TemplateCase{43, 0, "a-cd", 22, 0x60, "a-cd"},
    TemplateCase{43, 1, "ab-d", 22, 0x50, "ab-d"},
    TemplateCase{43, 2, "abcd", 22, 0x70, "abcd"},
    // Scripts before the item.
    TemplateCase{44, 0, "-a", 28, 1, "-a"},
    TemplateCase{44, 1, "a-", 27, 1, "a-"},
    TemplateCase{44, 2, "ab", 29, 1, "ab"},
    // Bra-ket: left slot, right slot, then its characters.
    TemplateCase{45, 0, "abXYZ", 30, 3, "ab<0058><0059><005A>"},
    TemplateCase{45, 1, "aXY", 30, 1, "a-<0058><0059>"},
    TemplateCase{45, 2, "aYZ", 30, 2, "-a<0059><005A>"},
    // Arrows under and over a slot, and the arc: version 5's accent follows.
    TemplateCase{46, 0, "a", 31, 0x5, "a<20EE>"},
    TemplateCase{46, 1, "a", 31, 0x6, "a<20EF>"},
    TemplateCase{46, 2, "a", 31, 0x7, "a<034D>"},
    TemplateCase{47, 0, "a", 31, 0x1, "a<20D6>"},
    TemplateCase{47, 1, "a", 31, 0x2, "a<20D7>"},
    TemplateCase{47, 2, "a", 31, 0x3, "a<20E1>"},
    TemplateCase{48, 0, "a", 34, 0, "a<2322>"}),
    [](const testing::TestParamInfo<TemplateCase>& param_info) {
        // The number of items is in the name because selector and variation alone are not unique:
        // 13 with 0 appears with "a-" and with "a", which become Selector13Variation0Items2 and
        // Selector13Variation0Items1. Duplicate names are refused by googletest.
        return "Selector" + std::to_string(param_info.param.selector) + "Variation"
               + std::to_string(param_info.param.variation) + "Items"
               + std::to_string(std::string(param_info.param.items).size());
    });
// clang-format on

TEST(ReadMtefOld, GrowingIntegralsTakeVersion5sBit)
{
    // The third argument is the old template's option. It moves into bit 0x100 of the variation:
    // the same integral without it has 0x01 in the table above, and with it 0x101, which is 257.
    // No sign follows the three slots here, and the reader accepts that.
    EXPECT_EQ(Read(Mtef3().Line().Tmpl(21, 0, 1).Slot('a').NullLine().NullLine().End().End().End()),
              "(T15/257[(3:a) () ()])");
}

// An equation that must be refused, and the complete message.
struct ErrorCase {
    const char* name;
    // Most cases are closed properly, so that the fault under test is met before any missing END.
    // Selector 49 is the first past the 48 that the Templates table ends with, and selector 1 has
    // only the variations 0 to 2.
    Mtef3 bytes;
    // Positions count from zero after a header of 5 bytes, and LINE takes one byte, so the second
    // record is at 6. In version 3 a character takes 4 bytes, which puts its embellishment at byte
    // 10; in version 4 it takes 3, hence byte 9. A template, matrix or pile with the wrong
    // contents is named by its own record, not by the place where the reader noticed.
    const char* error;
};

class Errors : public testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, AreRefusedWithTheirPlace)
{
    // Compares the whole text, so a change of wording or of how records are counted shows up here.
    // ENDs count as records: after LINE, CHAR and END, the missing one is record 4.
    const Parsed parsed = ReadMtefOld(GetParam().bytes.str());
    EXPECT_EQ(parsed.error, GetParam().error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ReadMtefOld, Errors, testing::Values(
    ErrorCase{"UnknownRecordType", Mtef3().Line().Tag(15).End().End(),
        "record 2 at byte 6: unknown record type 15"},
    ErrorCase{"NoFinalEnd", Mtef3().Slot('x'),
        "record 4 at byte 11: the data ends before the END record that closes the list"},
    ErrorCase{"Version3EmbellishmentWithoutItsZeroByte",
        Mtef3(3).Line().Char(3, 'x', 0x2).Bytes({6, 8, 1}).End().End().End(),
        "record 3 at byte 10: embellishment 8 is followed by a byte that is not zero"},
    ErrorCase{"UnknownEmbellishment",
        Mtef3(4).Line().Char(3, 'x', 0x2).Embell(21).End().End().End(),
        "record 3 at byte 9: unknown embellishment 21"},
    ErrorCase{"EmbellishmentOutsideACharacter", Mtef3().Line().Embell(2).End().End(),
        "record 2 at byte 6: an embellishment outside a character's list"},
    ErrorCase{"UnknownSelector", Mtef3().Line().Tmpl(49, 0).End().End().End(),
        "record 2 at byte 6: template selector 49 with variation 0 is not one this version has"},
    ErrorCase{"UnknownVariation", Mtef3().Line().Tmpl(1, 3).Slot('a').End().End().End(),
        "record 2 at byte 6: template selector 1 with variation 3 is not one this version has"},
    ErrorCase{"SlotsMissing", Mtef3().Line().Tmpl(29, 1).Slot('a').End().End().End(),
        "record 2 at byte 6: template 29 (variation 1) holds 1 slots, not 3"},
    ErrorCase{"MatrixCellsMissing",
        Mtef3().Line().Tag(5).Bytes({0, 1, 1, 2, 1, 0, 0}).Slot('a').End().End().End(),
        "record 2 at byte 6: a 2 by 1 matrix holds 1 cells"},
    ErrorCase{"PileHoldingACharacter", Mtef3().Pile(1, 0).Char(3, 'x').End().End(),
        "record 1 at byte 5: the pile holds something other than lines"},
    ErrorCase{"FontNeverNamed", Mtef3().Line().FontChar(5, 'x').End().End(),
        "record 2 at byte 6: a character in font 5, which no FONT record names"},
    ErrorCase{"UnknownMtExtraCharacter", Mtef3(4).Line().Char(11, 0x7A).End().End(),
        "record 2 at byte 6: character 122 of typeface 11 has no known Unicode equivalent"},
    ErrorCase{"NothingAfterTheHeader", Mtef3().Bytes({}), "record 1 at byte 5: the data ends before the END record that closes the list"}),
    [](const testing::TestParamInfo<ErrorCase>& param_info) { return std::string(param_info.param.name); });
// clang-format on

TEST(ReadMtefOld, IgnoresWhatFollowsTheFinalEnd)
{
    // After the final END comes a zero and then a 2, which would begin a CHAR with nothing behind
    // it. A reader that went on would report the data as cut short.
    const Parsed parsed = ReadMtefOld(Mtef3().Slot('x').End().Bytes({0, 2}).str());
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.equation.objects.size(), 1U);
}

TEST(ReadMtefOld, RefusesAHeaderCutShort)
{
    // Three of the five header bytes. The message names no record, as none has begun.
    EXPECT_EQ(ReadMtefOld(std::string("\x03\x01\x01", 3)).error,
              "the equation's 5-byte header is cut short");
}

TEST(ReadMtefOld, RefusesNestingDeeperThanTheLimit)
{
    Mtef3 deep;
    // Runs from 0 to kMaxNesting + 1 inclusive, so it opens kMaxNesting + 2 lines, enough to pass
    // the limit. None is closed, so the reader must stop at the limit before it comes to the end
    // of the data.
    for (int i = 0; i <= kMaxNesting + 1; ++i)
        deep.Line();
    const Parsed parsed = ReadMtefOld(deep.str());
    // Searches for a part of the message, so the test does not depend on the record and byte at
    // which the limit is met.
    EXPECT_NE(parsed.error.find("nests deeper than 200 levels"), std::string::npos) << parsed.error;
}

TEST(ReadMtefOld, EveryTruncationOfAValidEquationIsAnError)
{
    // Ends with the equation's final END and nothing after it, as the loop below needs: trailing
    // bytes are ignored, and losing one would still leave a readable equation. In between come a
    // named font, a long nudge, an embellishment list, and a matrix inside a template inside a
    // pile, so the cuts fall within many kinds of payload.
    const std::string whole = Mtef3(3)
                                  .Full()
                                  .Pile(2, 1)
                                  .Line()
                                  .Font(2, 0, "Arial")
                                  .FontChar(2, 't')
                                  .Char(3, 'x', 0x8 | 0x2, {128, 128, 1, 0, 2, 0})
                                  .Embell(5)
                                  .End()
                                  .Tmpl(14, 0)
                                  .Slot('a')
                                  .Line()
                                  .Tag(5)
                                  .Bytes({1, 1, 1, 1, 1, 0, 0})
                                  .Slot('m')
                                  .End()
                                  .End()
                                  .End()
                                  .End()
                                  .NullLine()
                                  .End()
                                  .End()
                                  .str();
    // Without this check the loop would prove nothing, since an equation that is faulty when whole
    // would give errors at the cuts as well.
    ASSERT_EQ(ReadMtefOld(whole).error, "");
    // The lengths begin at 0, so the first five cuts fall in the header and the others among the
    // records.
    for (std::size_t length = 0; length < whole.size(); ++length)
        EXPECT_NE(ReadMtefOld(whole.substr(0, length)).error, "") << "cut at " << length;
}

} // namespace
} // namespace tamblix::mtef
