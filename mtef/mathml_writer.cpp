/*
 * Writes an equation's tree as one MathML math element, appending to a single string as it
 * descends. The items of a line are first gathered into groups, a base with the scripts that
 * attach to it, and a group becomes one element. Templates, piles and matrices have their own
 * functions, which call back into the writer for what they contain. Elements such as msub and
 * mfrac take a fixed number of children, so whatever fills a child's place must be exactly one
 * element, an empty row where there is nothing. A shared depth counter limits the descent.
 */
#include "mathml_writer.h"

#include "latex_parts.h"
#include "mathml_parts.h"
#include "utf8.h"

#include <algorithm>
#include <vector>

namespace tamblix::mtef {
namespace mathml {
namespace {

// Deeper than any reader builds; only a tree made by hand gets here, and it
// is cut rather than overflowing the stack.
constexpr int kMaxDepth = 4 * kMaxNesting;

const Char* AsChar(const Node& node)
{
    return std::get_if<Char>(&node.value);
}

const Template* AsScript(const Node& node)
{
    const Template* tmpl = std::get_if<Template>(&node.value);
    return tmpl != nullptr && IsScript(*tmpl) ? tmpl : nullptr;
}

// A decimal point between digits belongs to the number.
bool InNumber(std::span<const Node> items, std::size_t i)
{
    const Char* c = AsChar(items[i]);
    if (c == nullptr)
        return false;
    if (IsDigit(*c))
        return true;
    const auto digit = [&](std::size_t k) {
        const Char* d = AsChar(items[k]);
        return d != nullptr && IsDigit(*d);
    };
    // The bounds are tested before the neighbours are read. In 3.14 the point has a digit on both
    // sides and joins them; in "3." or ".5" it stays out of the number.
    return c->code == U'.' && c->embellishments.empty() && i > 0 && i + 1 < items.size()
        && digit(i - 1) && digit(i + 1);
}

bool IsBracket(char32_t code)
{
    return std::u32string_view(U"()[]{}|\u2016\u2308\u2309\u230A\u230B\u27E6\u27E7\u27E8\u27E9")
               .find(code)
        != std::u32string_view::npos;
}

bool ShowsSomething(const Char& c)
{
    return c.typeface != fnMarker && (Shown(c) != 0 || !SpaceWidth(c).empty());
}

// Where the run of characters that starts at items[i] ends: a number, a text
// run, a function's name, or the one character.
std::size_t RunEnd(std::span<const Node> items, std::size_t i)
{
    // items[i] must be a character. The kinds are tried in order, and a run goes on only while its
    // own test holds, so 12x ends after the 2. The least it returns is i + 1.
    const Char& first = std::get<Char>(items[i].value);
    std::size_t end = i + 1;
    if (InNumber(items, i)) {
        while (end < items.size() && InNumber(items, end))
            ++end;
    } else if (InText(first)) {
        while (end < items.size() && AsChar(items[end]) != nullptr && InText(*AsChar(items[end])))
            ++end;
    } else if (InFunctionName(first)) {
        while (end < items.size() && AsChar(items[end]) != nullptr
               && InFunctionName(*AsChar(items[end])))
            ++end;
    }
    return end;
}

// One element of a row: a base (items [begin, end), none when equal) with
// the scripts before and after it.
struct Group {
    std::size_t begin = 0;
    std::size_t end = 0;
    const Template* pre = nullptr;
    const Template* post = nullptr;
};

std::vector<Group> Groups(std::span<const Node> items)
{
    std::vector<Group> groups;
    const Template* pending = nullptr; // a script before what follows
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A script after its base attaches to the last group, and one before it waits in pending
        // for the next. For x with two superscripts the first joins x and the second makes a group
        // without a base. After sin the script takes the whole name, as RunEnd made it one group.
        if (const Template* script = AsScript(items[i])) {
            if (ScriptPrecedes(*script)) {
                // Only one script can wait, so an earlier one becomes a group without a base
                // first.
                if (pending != nullptr)
                    groups.push_back({i, i, pending, nullptr});
                pending = script;
            } else if (pending == nullptr && !groups.empty() && groups.back().post == nullptr
                       && groups.back().begin < groups.back().end) {
                groups.back().post = script;
            } else {
                // A second script on one base is a script on nothing, so
                // that no element is wrapped twice.
                groups.push_back({i, i, pending, script});
                pending = nullptr;
            }
            continue;
        }
        std::size_t end = i + 1;
        if (const Char* c = AsChar(items[i])) {
            // pending is left alone here, so a script still finds its base past a character that
            // shows nothing.
            if (!ShowsSomething(*c))
                continue;
            end = RunEnd(items, i);
        }
        groups.push_back({i, end, pending, nullptr});
        pending = nullptr;
        i = end - 1;
    }
    if (pending != nullptr)
        groups.push_back({items.size(), items.size(), pending, nullptr});
    return groups;
}

bool IsAsciiLetter(char32_t code)
{
    return (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z');
}

// What the character shows in a style the equation defines: bold Latin
// letters as Unicode's, upright or italic, which is what browsers draw.
char32_t StyledShown(const Char& c, int defined)
{
    if (defined < 0 || (defined & csBold) == 0 || !IsAsciiLetter(c.code))
        return Shown(c);
    // Capitals take 0 to 25 and small letters 26 to 51, as both Unicode alphabets run. 'b' is 27
    // and gives 0x1D483 in bold italic and 0x1D41B in upright bold.
    const char32_t index = c.code <= U'Z' ? c.code - U'A' : 26 + (c.code - U'a');
    return ((defined & csItalic) != 0 ? 0x1D468 : 0x1D400) + index;
}

// The mathvariant attribute of an <mi>, if it needs one: a lone letter is
// italic unless told otherwise.
std::string_view Variant(const Char& c, char32_t shown, int defined)
{
    // A bold letter from StyledShown is bold by its code, so with a definition only other
    // characters need the attribute. Without one it is for vector characters that Bold left
    // unchanged.
    const bool bold = defined >= 0 ? (defined & csBold) != 0 && !IsAsciiLetter(c.code)
                                   : c.typeface == fnVector && shown == c.code;
    if (bold)
        return " mathvariant=\"bold\"";
    const bool upright = defined >= 0
        ? (defined & csItalic) == 0
        : c.typeface == fnFunction || c.typeface == fnText || (shown >= 0x391 && shown <= 0x3A9);
    // A letter that StyledShown replaced by a bold code carries its style in the code, so it
    // differs from the plain form and gets no normal variant.
    if (upright && c.typeface != fnVector && shown == StyledShown(c, -1))
        return " mathvariant=\"normal\"";
    return {};
}

} // namespace

bool IsEmpty(const Node* node)
{
    // Null is empty, since a slot asked for past the end is null. A line whose items show nothing
    // is not empty here, though it is written as an empty row.
    if (node == nullptr)
        return true;
    const Line* line = std::get_if<Line>(&node->value);
    return line != nullptr && line->items.empty();
}

void Writer::WriteChar(const Char& c)
{
    if (const std::string_view width = SpaceWidth(c); !width.empty()) {
        out_ += "<mspace width=\"";
        out_ += width;
        out_ += "\"/>";
        return;
    }
    std::vector<Mark> marks;
    marks.reserve(c.embellishments.size());
    for (const std::uint8_t embellishment : c.embellishments)
        marks.push_back(MarkOf(embellishment));
    // The outermost mark opens first.
    std::for_each(marks.rbegin(), marks.rend(), [this](const Mark& mark) { out_ += mark.open; });
    const int defined = DefinedCharStyle(c.typeface);
    const char32_t shown = StyledShown(c, defined);
    const std::string_view tag = LeafTag(c);
    out_ += '<';
    out_ += tag;
    // A bracket typed as a character keeps its size, as it does in MathType.
    if (tag == "mo" && IsBracket(shown))
        out_ += " stretchy=\"false\"";
    if (tag == "mi")
        out_ += Variant(c, shown, defined);
    out_ += '>';
    AppendEscaped(out_, shown);
    for (const Mark& mark : marks) {
        if (mark.combining != 0)
            AppendUtf8(out_, mark.combining);
    }
    out_ += "</";
    out_ += tag;
    out_ += '>';
    for (const Mark& mark : marks)
        out_ += mark.close;
}

int Writer::DefinedCharStyle(std::uint16_t typeface) const
{
    // Only the two user styles and typefaces from 0x8000 up are looked up. -1 also stands for one
    // that the equation does not define, and the rules built into StyledShown and Variant then
    // apply.
    if (char_styles_ == nullptr
        || (typeface != fnUser1 && typeface != fnUser2 && typeface < 0x8000))
        return -1;
    const auto found = char_styles_->find(typeface);
    return found == char_styles_->end() ? -1 : found->second;
}

void Writer::WriteRun(std::span<const Node> items)
{
    const Char& first = std::get<Char>(items[0].value);
    // Marks, spaces and variants are WriteChar's work alone. Longer runs hold no character with
    // marks, since the tests RunEnd uses refuse them.
    if (items.size() == 1 && !InText(first)) {
        WriteChar(first);
        return;
    }
    std::string_view tag = "mi";
    if (InText(first))
        tag = "mtext";
    else if (IsDigit(first))
        tag = "mn";
    out_ += '<';
    out_ += tag;
    out_ += '>';
    for (const Node& item : items) {
        const char32_t code = Shown(std::get<Char>(item.value));
        // Spaces at a text's ends would be trimmed, and runs of them collapsed.
        AppendEscaped(out_, tag == "mtext" && code == U' ' ? 0xA0 : code);
    }
    out_ += "</";
    out_ += tag;
    out_ += '>';
}

void Writer::WriteRow(std::span<const Node> items)
{
    if (depth_ >= kMaxDepth) {
        out_ += "<mrow/>";
        return;
    }
    // A slot's line takes two steps of depth, one in WriteNode and one here. Both must be undone
    // at the end, or later siblings would be cut.
    ++depth_;
    for (const Group& group : Groups(items)) {
        const Template* script = group.post != nullptr ? group.post : group.pre;
        const int parts = script != nullptr ? ScriptParts(*script) : 0;
        static constexpr const char* kScripts[] = {"", "msub", "msup", "msubsup"};
        const bool multi = group.pre != nullptr;
        const char* element = multi ? "mmultiscripts" : kScripts[parts];
        if (script != nullptr) {
            out_ += '<';
            out_ += element;
            out_ += '>';
        }
        const std::span<const Node> base = items.subspan(group.begin, group.end - group.begin);
        if (base.empty())
            out_ += "<mrow/>";
        else if (AsChar(base[0]) != nullptr)
            WriteRun(base);
        else
            WriteNode(base[0]);
        if (multi) {
            // After the base mmultiscripts takes its scripts in pairs, hence 3. For x with 2
            // raised before it and 3 lowered after it the children are x, 3, an empty row,
            // mprescripts, an empty row, 2.
            if (group.post != nullptr)
                WriteScriptSlots(*group.post, *this, 3);
            out_ += "<mprescripts/>";
            WriteScriptSlots(*group.pre, *this, 3);
        } else if (script != nullptr) {
            WriteScriptSlots(*script, *this, parts);
        }
        if (script != nullptr) {
            out_ += "</";
            out_ += element;
            out_ += '>';
        }
    }
    --depth_;
}

void Writer::WriteItems(std::span<const Node> items)
{
    // WriteRow gives one element for a group, so the count tells whether a row around them is
    // needed to keep to one element.
    const std::size_t count = Groups(items).size();
    if (count == 1) {
        WriteRow(items);
    } else if (count == 0) {
        out_ += "<mrow/>";
    } else {
        out_ += "<mrow>";
        WriteRow(items);
        out_ += "</mrow>";
    }
}

void Writer::WriteSlot(const Node* node)
{
    if (node == nullptr)
        out_ += "<mrow/>";
    else
        WriteNode(*node);
}

void Writer::WriteNode(const Node& node)
{
    if (depth_ >= kMaxDepth) {
        out_ += "<mrow/>";
        return;
    }
    ++depth_;
    if (const Line* line = std::get_if<Line>(&node.value))
        WriteItems(line->items);
    else if (std::holds_alternative<Char>(node.value))
        WriteItems(std::span<const Node>(&node, 1));
    else if (const Template* tmpl = std::get_if<Template>(&node.value))
        WriteTemplate(*tmpl, *this);
    else if (const Pile* pile = std::get_if<Pile>(&node.value))
        WritePile(*pile);
    else if (const Matrix* matrix = std::get_if<Matrix>(&node.value))
        WriteMatrix(*matrix);
    --depth_;
}

namespace {

const char* Alignment(std::uint8_t align)
{
    switch (align) {
    case 2:
        return "center";
    case 3:
    case 5:
        return "right";
    default:
        return "left";
    }
}

// Where a relationally aligned line is split: at its first relation, or at
// its start when it has none.
std::size_t RelationAt(const std::vector<Node>& items)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Char* c = AsChar(items[i]);
        if (c != nullptr && c->typeface != fnMarker && latex::IsRelation(c->code))
            return i;
    }
    return 0;
}

const char* PartitionLine(const std::vector<std::uint8_t>& parts, std::size_t index)
{
    // A place past the end of the list has no line. 2 and 3 are both dashed.
    const std::uint8_t style = index < parts.size() ? (parts[index] & 3) : 0;
    return style == 0 ? "none" : style == 1 ? "solid" : "dashed";
}

// "solid none dashed": the lines between rows or columns, as the table's
// attribute lists them; empty when there are none.
std::string Between(const std::vector<std::uint8_t>& parts, std::size_t count)
{
    std::string lines;
    bool any = false;
    // Place 0 is the outer edge, which WriteMatrix turns into the frame, so the inner lines start
    // at 1. With three rows and places 0, 1, 0 the result is "solid none".
    for (std::size_t k = 1; k < count; ++k) {
        const char* line = PartitionLine(parts, k);
        any = any || std::string_view(line) != "none";
        if (k > 1)
            lines += ' ';
        lines += line;
    }
    return any ? lines : std::string();
}

} // namespace

void Writer::WritePile(const Pile& pile)
{
    const bool relational = pile.halign == 4;
    out_ += relational ? "<mtable columnalign=\"right left\" columnspacing=\"0\">"
                       : std::string("<mtable columnalign=\"") + Alignment(pile.halign) + "\">";
    for (const Line& line : pile.lines) {
        out_ += "<mtr><mtd>";
        if (relational) {
            const std::span<const Node> items(line.items);
            // For a = b the split is 1: a goes to the right-aligned column and = b to the
            // left-aligned one, so the relations line up. Without a relation the first cell gets
            // an empty row and the second the whole line.
            const std::size_t at = RelationAt(line.items);
            WriteItems(items.first(at));
            out_ += "</mtd><mtd>";
            WriteItems(items.subspan(at));
        } else {
            WriteItems(line.items);
        }
        out_ += "</mtd></mtr>";
    }
    out_ += "</mtable>";
}

void Writer::WriteMatrix(const Matrix& matrix)
{
    // At least one column, so the division below cannot be by zero. Rows round up: 5 cells in 2
    // columns give (5 + 1) / 2 = 3, and the last place is filled with an empty row.
    const std::size_t cols = std::max<std::size_t>(matrix.cols, 1);
    const std::size_t rows = (matrix.cells.size() + cols - 1) / cols;
    out_ += "<mtable";
    if (matrix.h_just != 0) {
        out_ += " columnalign=\"";
        out_ += Alignment(matrix.h_just);
        out_ += '"';
    }
    if (const std::string lines = Between(matrix.row_parts, rows); !lines.empty())
        out_ += " rowlines=\"" + lines + "\"";
    if (const std::string lines = Between(matrix.col_parts, cols); !lines.empty())
        out_ += " columnlines=\"" + lines + "\"";
    const bool framed = std::string_view(PartitionLine(matrix.row_parts, 0)) != "none"
        || std::string_view(PartitionLine(matrix.col_parts, 0)) != "none";
    if (framed)
        out_ += " frame=\"solid\"";
    out_ += '>';
    for (std::size_t r = 0; r < rows; ++r) {
        out_ += "<mtr>";
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t index = r * cols + c;
            out_ += "<mtd>";
            if (index < matrix.cells.size())
                WriteItems(matrix.cells[index].items);
            else
                out_ += "<mrow/>";
            out_ += "</mtd>";
        }
        out_ += "</mtr>";
    }
    out_ += "</mtable>";
}

} // namespace mathml

std::string WriteMathml(const Equation& equation, bool display)
{
    std::string out = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"";
    if (display)
        out += " display=\"block\"";
    out += '>';
    mathml::Writer writer(out);
    // The writer keeps a pointer to the styles and a reference to out, so both must outlive it.
    writer.UseCharStyles(equation.char_styles);
    // The math element takes any number of children, so a line at the top goes in without a row
    // around it.
    for (const Node& node : equation.objects) {
        if (const Line* line = std::get_if<Line>(&node.value))
            writer.WriteRow(line->items);
        else
            writer.WriteNode(node);
    }
    out += "</math>";
    return out;
}

} // namespace tamblix::mtef
