/*
 * Turns the bytes of a version 5 equation into a tree of nodes by recursive descent. Run reads the
 * header, then the top-level object list; ReadObjectList takes one type byte per record and
 * ReadObject passes it to that record's reader, which may open a nested list of its own, until an
 * END closes it. The readers share one input cursor, the current record's number and offset, the
 * nesting depth, the font tables and one error text. A false return unwinds every level back to
 * Run, which drops the objects read so far.
 */
#include "mtef5_format.h"
#include "mtef5_parser.h"
#include "reader.h"

#include <iterator>
#include <string>
#include <utility>

namespace tamblix::mtef {
namespace v5 {
namespace {

// Counts a level of nesting for as long as it lives.
class NestingLevel {
public:
    explicit NestingLevel(int& depth) : depth_(depth) { ++depth_; }
    ~NestingLevel() { --depth_; }
    // A copy would lower the shared depth twice for a single raise.
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    bool TooDeep() const { return depth_ > kMaxNesting; }

private:
    int& depth_;
};

} // namespace

// The table is indexed by the record type itself, so its order must follow the type numbers: 0
// gives END, 3 gives TMPL.
const char* RecordName(std::uint8_t type)
{
    static constexpr const char* kNames[] = {
        "END",    "LINE",           "CHAR",      "TMPL",     "PILE",      "MATRIX",      "EMBELL",
        "RULER",  "FONT_STYLE_DEF", "SIZE",      "FULL",     "SUB",       "SUB2",        "SYM",
        "SUBSYM", "COLOR",          "COLOR_DEF", "FONT_DEF", "EQN_PREFS", "ENCODING_DEF"};
    if (type < std::size(kNames))
        return kNames[type];
    return type >= kFirstFuture ? "future record" : "unknown record";
}

// Call it just after the type byte was read: the offset steps back by one to point at that byte.
// The number is raised before use, which leaves 0 to mean that no record has begun.
RecordAt Parser::BeginRecord(std::uint8_t type)
{
    current_ = {++records_, in_.Offset() - 1, type};
    return current_;
}

// The result is false in every case, so a reader can record the error and leave in one return
// statement. Record number 0 stands for the header or the top level, where a position would say
// nothing.
bool Parser::Fail(const RecordAt& at, const std::string& what)
{
    if (at.number == 0)
        error_ = what;
    else
        error_ = "record " + std::to_string(at.number) + " at byte " + std::to_string(at.offset)
            + ": " + what;
    return false;
}

bool Parser::Truncated(const RecordAt& at)
{
    return Fail(at, std::string("truncated in ") + RecordName(at.type));
}

bool Parser::ReadHeader(Equation& equation)
{
    std::uint8_t version = 0;
    std::uint8_t platform = 0;
    std::uint8_t product[3] = {};
    std::string application_key;
    std::uint8_t options = 0;
    if (!in_.Byte(version))
        return Fail({}, "truncated in the header");
    // Checked before the other fields are read, so that a different version is reported as such
    // and not as a truncated header.
    if (version != 5)
        return Fail({}, "format version " + std::to_string(version) + ", not 5");
    // The product bytes, the key and the options are read only to bring the cursor to the first
    // record.
    if (!in_.Byte(platform) || !in_.Byte(product[0]) || !in_.Byte(product[1])
        || !in_.Byte(product[2]) || !in_.String(application_key) || !in_.Byte(options))
        return Fail({}, "truncated in the header");
    equation.version = version;
    equation.platform = platform;
    return true;
}

bool Parser::ReadObjectList(std::vector<Node>& out)
{
    // Copied because BeginRecord overwrites current_ for each child, while the errors here must
    // name the record that owns the list.
    const RecordAt owner = current_;
    // Raised for the whole call and lowered on every return path. Lists recurse through
    // ReadObject, so this limit is what bounds the stack on deeply nested input.
    const NestingLevel level(depth_);
    if (level.TooDeep())
        return Fail(owner, "nested deeper than " + std::to_string(kMaxNesting) + " levels");
    for (;;) {
        std::uint8_t type = 0;
        if (!in_.Byte(type)) {
            if (owner.number == 0)
                return Fail(owner, "truncated: no END closes the equation");
            return Fail(owner, std::string("truncated in ") + RecordName(owner.type) + ": no END");
        }
        BeginRecord(type);
        // The END has been counted as a record and is now current_, so a reader that reports
        // errors after its list needs its own saved copy.
        if (type == kEnd)
            return true;
        if (!ReadObject(type, out))
            return false;
    }
}

// Object is deduced from the reader's parameter. The reader fills a local, so an object that fails
// halfway never reaches the list.
template <class Object>
bool Parser::Append(bool (Parser::*read)(Object&), std::vector<Node>& out)
{
    Object object;
    if (!(this->*read)(object))
        return false;
    // Most lists hold a few objects: growing one a step at a time moved each
    // object again and again.
    if (out.capacity() == 0)
        out.reserve(4);
    out.push_back({std::move(object)});
    return true;
}

bool Parser::ReadObject(std::uint8_t type, std::vector<Node>& out)
{
    switch (type) {
    case kLine:
        return Append(&Parser::ReadLine, out);
    case kChar:
        return Append(&Parser::ReadChar, out);
    case kTmpl:
        return Append(&Parser::ReadTemplate, out);
    case kPile:
        return Append(&Parser::ReadPile, out);
    case kMatrix:
        return Append(&Parser::ReadMatrix, out);
    case kEmbell:
        return Fail(current_, "EMBELL outside a character");
    default:
        break;
    }
    // Settings may stand between objects in any list. They are consumed here but add no node to
    // out.
    if (IsSetting(type))
        return ReadSetting(type);
    return Fail(current_, "record type " + std::to_string(type) + " unknown");
}

// Every object record opens with its options, and a nudge when they say so.
bool Parser::ReadOptions(const RecordAt& at, std::uint8_t& options)
{
    if (!in_.Byte(options))
        return Truncated(at);
    // The nudge directly follows the options, so it must be consumed before the record's own
    // fields.
    return (options & kOptNudge) == 0 || ReadNudge();
}

bool Parser::ReadLine(Line& line)
{
    const RecordAt at = current_;
    std::uint8_t options = 0;
    std::uint16_t spacing = 0;
    if (!ReadOptions(at, options))
        return false;
    // The spacing is read only to step past it; the ruler and the object list come after it in
    // that order.
    if ((options & kOptLineLspace) != 0 && !in_.Word(spacing))
        return Truncated(at);
    if ((options & kOptLpRuler) != 0 && !ReadRuler())
        return false;
    // A null line (an empty slot) has no object list.
    if ((options & kOptLineNull) != 0)
        return true;
    return ReadObjectList(line.items);
}

bool Parser::ReadChar(Char& ch)
{
    const RecordAt at = current_;
    std::uint8_t options = 0;
    std::uint8_t typeface = 0;
    std::uint16_t mtcode = 0;
    std::uint8_t position8 = 0;
    std::uint16_t position16 = 0;
    if (!ReadOptions(at, options))
        return false;
    if (!in_.Byte(typeface))
        return Truncated(at);
    const bool has_mtcode = (options & kOptCharEncNoMtcode) == 0;
    const bool has_position8 = (options & kOptCharEncChar8) != 0;
    const bool has_position16 = (options & kOptCharEncChar16) != 0;
    // Each field is present only if its flag is set, and they are stored in this order. When both
    // position flags are set, both fields must be consumed even though only the 16-bit one is used
    // below.
    if ((has_mtcode && !in_.Word(mtcode)) || (has_position8 && !in_.Byte(position8))
        || (has_position16 && !in_.Word(position16)))
        return Truncated(at);
    // Stored plus 128: below 128 it names a FONT_STYLE_DEF, counting down from -1.
    const int style = typeface - 128;
    // Negative styles wrap to the top of the 16-bit range: a stored 129 becomes 1, a stored 127
    // becomes -1 and so 0xFFFF. Run builds its char_styles keys the same way.
    ch.typeface = static_cast<std::uint16_t>(style);
    // An MTCode wins over a font position, which is looked up only when there is no MTCode, in the
    // font tables as they stand at this point of the stream.
    if (has_mtcode)
        ch.code = mtcode;
    else if (has_position16 || has_position8) {
        const std::uint16_t position = has_position16 ? position16 : position8;
        const Resolved resolved = ResolveFontPosition(fonts_, style, position, has_position16);
        if (!resolved.error.empty())
            return Fail(at, resolved.error);
        ch.code = resolved.code;
    } else
        return Fail(at, "character with neither MTCode nor font position");
    if ((options & kOptCharEmbell) != 0)
        return ReadEmbellishments(ch);
    return true;
}

// A list of its own kind: only EMBELL records and the closing END may appear, and the
// embellishments keep their stream order.
bool Parser::ReadEmbellishments(Char& ch)
{
    const RecordAt owner = current_;
    for (;;) {
        std::uint8_t type = 0;
        if (!in_.Byte(type))
            return Fail(owner, "truncated in CHAR: its embellishments have no END");
        const RecordAt at = BeginRecord(type);
        if (type == kEnd)
            return true;
        if (type != kEmbell)
            return Fail(at, std::string(RecordName(type)) + " among a character's embellishments");
        std::uint8_t options = 0;
        std::uint8_t embellishment = 0;
        if (!in_.Byte(options))
            return Truncated(at);
        if ((options & kOptNudge) != 0 && !ReadNudge())
            return false;
        if (!in_.Byte(embellishment))
            return Truncated(at);
        ch.embellishments.push_back(embellishment);
    }
}

bool Parser::ReadTemplate(Template& tmpl)
{
    const RecordAt at = current_;
    std::uint8_t options = 0;
    std::uint8_t variation = 0;
    if (!ReadOptions(at, options))
        return false;
    if (!in_.Byte(tmpl.selector) || !in_.Byte(variation))
        return Truncated(at);
    if (tmpl.selector > kLastSelector)
        return Fail(at, "template selector " + std::to_string(tmpl.selector) + " unknown");
    tmpl.variation = variation;
    // A variation past 7 bits takes a second byte for its high bits.
    if ((variation & 0x80) != 0) {
        std::uint8_t high = 0;
        if (!in_.Byte(high))
            return Truncated(at);
        // The second byte lands at bit 8, and bit 7, the marker, stays clear: bytes 0x81 and 0x02
        // give 0x0201, or 513.
        tmpl.variation = static_cast<std::uint16_t>((variation & 0x7F) | (high << 8));
    }
    if (!in_.Byte(tmpl.options))
        return Truncated(at);
    return ReadObjectList(tmpl.slots);
}

// Reads an object list, then turns each node into one line, so the line count equals the object
// count and null lines keep their places as empty ones.
bool Parser::ReadLines(std::vector<Line>& lines)
{
    std::vector<Node> objects;
    if (!ReadObjectList(objects))
        return false;
    lines.reserve(objects.size());
    for (Node& object : objects) {
        if (Line* line = std::get_if<Line>(&object.value))
            lines.push_back(std::move(*line));
        else // a matrix cell may be a PILE itself: a line of that one object
            lines.push_back({{std::move(object)}});
    }
    return true;
}

bool Parser::ReadPile(Pile& pile)
{
    const RecordAt at = current_;
    std::uint8_t options = 0;
    if (!ReadOptions(at, options))
        return false;
    if (!in_.Byte(pile.halign) || !in_.Byte(pile.valign))
        return Truncated(at);
    if ((options & kOptLpRuler) != 0 && !ReadRuler())
        return false;
    return ReadLines(pile.lines);
}

namespace {

// count two-bit line styles, the first in the low bits of the first byte.
std::vector<std::uint8_t> Unpack(std::string_view packed, std::size_t count)
{
    // The caller must supply at least (count * 2 + 7) / 8 bytes. A byte 0xE4 unpacks to 0, 1, 2,
    // 3.
    std::vector<std::uint8_t> styles(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto byte = static_cast<std::uint8_t>(packed[k / 4]);
        styles[k] = static_cast<std::uint8_t>((byte >> (2 * (k % 4))) & 3);
    }
    return styles;
}

} // namespace

bool Parser::ReadMatrix(Matrix& matrix)
{
    const RecordAt at = current_;
    std::uint8_t options = 0;
    if (!ReadOptions(at, options))
        return false;
    if (!in_.Byte(matrix.valign) || !in_.Byte(matrix.h_just) || !in_.Byte(matrix.v_just)
        || !in_.Byte(matrix.rows) || !in_.Byte(matrix.cols))
        return Truncated(at);
    // One partition line more than rows (and columns): the outer edges too.
    const std::size_t row_lines = matrix.rows + 1U;
    const std::size_t col_lines = matrix.cols + 1U;
    std::string_view row_parts;
    std::string_view col_parts;
    // Two bits a line, rounded up to whole bytes: 3 rows have 4 lines and take 1 byte, 4 rows have
    // 5 lines and take 2.
    if (!in_.Bytes((row_lines * 2 + 7) / 8, row_parts)
        || !in_.Bytes((col_lines * 2 + 7) / 8, col_parts))
        return Truncated(at);
    matrix.row_parts = Unpack(row_parts, row_lines);
    matrix.col_parts = Unpack(col_parts, col_lines);
    if (!ReadLines(matrix.cells))
        return false;
    // A matrix is accepted only with exactly rows times columns cells; with zero rows or columns
    // its list must be empty.
    const std::size_t cells = std::size_t{matrix.rows} * matrix.cols;
    if (matrix.cells.size() != cells)
        return Fail(at,
                    "MATRIX of " + std::to_string(matrix.rows) + " rows and "
                        + std::to_string(matrix.cols) + " columns holds "
                        + std::to_string(matrix.cells.size()) + " cells");
    return true;
}

Parsed Parser::Run()
{
    Parsed parsed;
    if (!ReadHeader(parsed.equation) || !ReadObjectList(parsed.equation.objects)) {
        // After a failure no partial tree is handed out, and the style map stays unfilled.
        parsed.equation.objects.clear();
        parsed.error = std::move(error_);
        return parsed;
    }
    // What follows the equation's END is ignored, as MathType ignores it.
    if (parsed.equation.objects.empty()) {
        parsed.error = "the equation holds no line or pile";
        // An error is set as well, but blank tells an equation that was read to its END and found
        // empty from one that could not be read.
        parsed.blank = true;
    }
    // Styles are numbered from fnText = 1; explicit ones count down from -1.
    for (std::size_t i = 0; i < fonts_.pref_char_styles.size(); ++i) {
        // Entries whose font is 0 get no key, so a lookup of that style finds nothing. Both tables
        // are read at the same index.
        if (fonts_.pref_fonts[i] != 0)
            parsed.equation.char_styles[static_cast<std::uint16_t>(i + 1)] =
                fonts_.pref_char_styles[i];
    }
    // The first definition gets key 0xFFFF, matching style -1 in ReadChar. Stopping at 0x8000
    // entries keeps the lowest key at 0x8000, clear of the positive styles numbered up from 1.
    for (std::size_t i = 0; i < fonts_.style_char_styles.size() && i < 0x8000; ++i)
        parsed.equation.char_styles[static_cast<std::uint16_t>(0x10000 - (i + 1))] =
            fonts_.style_char_styles[i];
    return parsed;
}

} // namespace v5

Parsed ReadMtef5(std::string_view mtef)
{
    return v5::Parser(mtef).Run();
}

} // namespace tamblix::mtef
