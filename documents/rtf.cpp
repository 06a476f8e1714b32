// RTF: the equation objects ({\object ... {\*\objclass Equation.DSMT4}
// {\*\objdata <hex>} {\result <picture>}}) in order. The object data is an
// OLE 1.0 wrapper around the compound file of the equation object.
#include "byte_reader.h"
#include "equation_paragraph.h"
#include "readers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tamblix::documents {
namespace {

// Step refuses to open a group beyond this depth and ends the reading there, so groups_ stays
// bounded on hostile or damaged nesting.
constexpr std::size_t kMaxDepth = 1000;
// ReadControlWord consumes longer words whole but keeps only this many letters. The names compared
// against are all shorter, so a cut word matches none of them.
constexpr std::size_t kMaxControlWord = 32;
constexpr std::size_t kMaxClassName = 128;
// A document with more equations than this is refused beyond them.
constexpr std::size_t kMaxEquations = 100000;
constexpr std::uint32_t kOleEmbedded = 2;
constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Where OnText sends a character. OpenGroup copies the mode from the parent, so a plain group
// nested in the object's data still feeds the data.
enum class Text {
    Body,     // counts towards the paragraph's text
    Skip,     // tables, pictures, field instructions, unknown destinations
    ObjClass, // the object's class name
    ObjData,  // the object's data in hex
};

// The state of one open brace. OpenGroup copies text and ignored from the parent, while story,
// object and first start afresh: the first two mark the very group whose closing brace has work to
// do in CloseGroup.
struct Group {
    Text text = Text::Body;
    bool story = false;   // footnote, header, text box: paragraphs of its own
    bool object = false;  // the \object group itself
    bool ignored = false; // an object's \result: nothing in it is read
    bool first = true;    // no control word read yet, so one may name the destination
};

// Case-insensitive, and something must follow the dot: "EQUATION.3" passes, while "Equation." with
// its nine characters is refused by the size test.
bool IsEquationClass(std::string_view name)
{
    constexpr std::string_view prefix = "equation.";
    if (name.size() <= prefix.size())
        return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        const char c = name[k];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != prefix[k])
            return false;
    }
    return true;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Destinations whose text is not the paragraph's.
bool IsSkippedDestination(std::string_view word)
{
    return IsOneOf(word,
                   {"fonttbl",
                    "colortbl",
                    "stylesheet",
                    "info",
                    "pict",
                    "fldinst",
                    "listtable",
                    "listoverridetable",
                    "revtbl",
                    "rsidtbl",
                    "generator",
                    "xmlnstbl",
                    "latentstyles",
                    "themedata",
                    "colorschememapping",
                    "datastore",
                    "filetbl",
                    "pgdsctbl",
                    "defchp",
                    "defpap",
                    "nonshppict",
                    "bkmkstart",
                    "bkmkend",
                    "fldtype",
                    "objalias",
                    "objsect",
                    "objname",
                    "objtime",
                    "template",
                    "userprops",
                    "docvar",
                    "xe",
                    "tc",
                    "pn",
                    "sp",
                    "listtext"});
}

// Each of these gets its own entry in paragraphs_, so that a footnote in the middle of a sentence
// neither adds to that sentence's paragraph nor ends it.
bool IsStoryDestination(std::string_view word)
{
    return IsOneOf(word,
                   {"footnote", "header", "headerl", "headerr", "headerf", "footer", "footerl",
                    "footerr", "footerf", "annotation", "shptxt", "txbxcontent"});
}

// Table cells and rows end a paragraph as \par does, so an equation alone in its cell is judged
// apart from the neighbouring cells.
bool IsParagraphEnd(std::string_view word)
{
    return IsOneOf(word, {"par", "cell", "row", "nestcell", "nestrow", "sect"});
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The compound file inside an OLE 1.0 object, and the class it names.
bool UnwrapOle1(std::string_view data, std::string& class_name, std::string_view& native,
                std::string& error)
{
    // Data that is already a compound file has no wrapper to take off. class_name is then left
    // empty, so the caller has only the \objclass name to go by.
    if (data.starts_with(kCompoundFileMagic)) {
        native = data;
        return true;
    }
    ByteReader reader(data);
    reader.Skip(4); // OLEVersion
    // The fields follow one another without offsets: format, then three strings with their lengths
    // before them, then the data's size. They must be read in this order. A short header is not
    // caught here but by the ok() test after the size.
    const std::uint32_t format = reader.U32();
    if (reader.ok() && format != kOleEmbedded) {
        error = "the object is not embedded (OLE format " + std::to_string(format) + ")";
        return false;
    }
    const std::uint32_t class_length = reader.U32();
    // The cap of left() + 1 still asks for one byte too many when the length is beyond the data,
    // so a bad length is not quietly shortened to fit.
    std::string_view name = reader.Bytes(std::min<std::size_t>(class_length, reader.left() + 1));
    // The stored length may count terminating zeros, which would otherwise stay in the class name.
    while (name.ends_with('\0'))
        name.remove_suffix(1);
    class_name = std::string(name.substr(0, kMaxClassName));
    reader.Skip(reader.U32()); // TopicName
    reader.Skip(reader.U32()); // ItemName
    const std::uint32_t size = reader.U32();
    if (!reader.ok()) {
        error = "the object's OLE header is truncated";
        return false;
    }
    if (size > reader.left()) {
        error = "the object's data is shorter than its header says";
        return false;
    }
    // A view into data, not a copy: the caller must keep data alive while it uses native.
    native = reader.Bytes(size);
    return true;
}

// Walks the RTF once, from front to back. Step takes a brace, character or control word; control
// words set the top group's text mode, and OnText follows that mode into the current paragraph or
// the pending object. Closing the \object group makes FinishObject turn the collected hex into an
// equation, or count it as other content. Whether an equation is display is known only when its
// paragraph ends, so EndParagraph marks it afterwards by its index. The reader keeps a view of the
// input, which must outlive it.
class RtfReader {
public:
    explicit RtfReader(std::string_view rtf) : rtf_(rtf) { found_.kind = ContainerKind::Rtf; }
    Found Read();

private:
    // What the open \object has given so far. The class name and the data arrive in separate
    // groups, so both wait here until FinishObject. The first fault is kept in error and later
    // ones do not replace it.
    struct PendingObject {
        std::string class_name;
        std::string data;
        std::string error;
        // The first digit of an unfinished byte, or -1. It outlasts a run, so a byte may be split
        // by a line break or a control word.
        int high_nibble = -1;
    };

    void OpenGroup();
    void CloseGroup();
    bool Step(); // one character, control word or group; false to stop
    void ReadCharacter(char c);
    void ReadControlWord();
    void ReadControlSymbol();
    void OnControlWord(std::string_view word, bool has_parameter, std::int64_t parameter);
    void OnBinary(bool has_parameter, std::int64_t parameter);
    bool OnDestination(std::string_view word); // false when word names none
    void OnBodyWord(std::string_view word, std::int64_t parameter);
    void OnText(char c);
    void OnObjectData(char c);
    void OnObjectDataRun(std::string_view run);
    void FinishObject();
    void EndParagraph();
    void AddEquation(FoundEquation equation);
    // Needs an open group, as does Reading(). Step sees to that by handling the empty stack before
    // it reads characters or control words.
    Group& Top() { return groups_.back(); }
    bool Reading() const { return !groups_.back().ignored; }

    std::string_view rtf_;
    std::size_t at_ = 0;
    Found found_;
    std::vector<Group> groups_;
    // A stack: the main text's paragraph at the bottom, and above it one for each open footnote,
    // header or text box.
    std::vector<ParagraphNotes> paragraphs_;
    PendingObject object_;
    std::size_t object_depth_ = 0; // groups_ size of the open object, 0 if none
};

void RtfReader::OpenGroup()
{
    Group child = groups_.empty() ? Group{} : groups_.back();
    child.story = false;
    child.object = false;
    child.first = true;
    groups_.push_back(child);
}

void RtfReader::CloseGroup()
{
    const Group closed = groups_.back();
    groups_.pop_back();
    // A story may end without a \par, so its last paragraph is ended here before the surrounding
    // one becomes current again. The bottom entry is never popped.
    if (closed.story && paragraphs_.size() > 1) {
        EndParagraph();
        paragraphs_.pop_back();
    }
    if (closed.object && !closed.ignored)
        FinishObject();
}

void RtfReader::EndParagraph()
{
    // first_object indexes found_.equations, which only grows while reading goes on, so the index
    // still fits. The notes are then reset in place for the next paragraph.
    ParagraphNotes& paragraph = paragraphs_.back();
    if (paragraph.Display())
        found_.equations[paragraph.first_object].display = true;
    paragraph = ParagraphNotes{};
}

void RtfReader::AddEquation(FoundEquation equation)
{
    ParagraphNotes& paragraph = paragraphs_.back();
    // The index is taken before the push: with three equations already found, the paragraph's
    // first one gets index 3.
    if (paragraph.objects++ == 0)
        paragraph.first_object = found_.equations.size();
    found_.equations.push_back(std::move(equation));
}

void RtfReader::FinishObject()
{
    // The pending object is moved out and reset first, so each return below leaves the reader
    // ready for the next \object.
    object_depth_ = 0;
    PendingObject object = std::move(object_);
    object_ = PendingObject{};
    const bool named = IsEquationClass(object.class_name);
    // An object that names another class is not decoded at all, but it still takes up room in the
    // paragraph, so an equation beside it is not alone.
    if (!named && !object.class_name.empty()) {
        paragraphs_.back().other_content = true;
        return;
    }
    if (object.error.empty() && object.high_nibble >= 0)
        object.error = "the object's hex data has an odd number of digits";
    if (object.error.empty() && object.data.empty())
        object.error = "the object has no data";
    std::string wrapped_class;
    std::string_view native;
    if (object.error.empty())
        UnwrapOle1(object.data, wrapped_class, native, object.error);
    // The wrapper's own class name counts too, for an object without \objclass. UnwrapOle1 may
    // have read it before failing, so a truncated "Equation.3" object is still reported as a
    // faulty equation.
    const bool equation_class = named || IsEquationClass(wrapped_class);
    FoundEquation equation;
    if (object.error.empty())
        equation = ReadEquationObject(native);
    else
        equation.error = std::move(object.error);
    if (!equation.error.empty() && !equation_class) {
        // Not said to be an equation and not one: some other object.
        paragraphs_.back().other_content = true;
        return;
    }
    if (!equation.error.empty())
        equation.mtef.clear();
    if (equation.ole_class.empty())
        equation.ole_class = named ? object.class_name : wrapped_class;
    AddEquation(std::move(equation));
}

void RtfReader::OnObjectDataRun(std::string_view run)
{
    // Two digits make one byte, so about half the run's length is added.
    object_.data.reserve(object_.data.size() + run.size() / 2);
    for (const char c : run)
        OnObjectData(c);
}

void RtfReader::OnObjectData(char c)
{
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        return;
    const int digit = HexDigit(c);
    if (digit < 0) {
        if (object_.error.empty())
            object_.error = "the object's data holds a character that is not hex";
        return;
    }
    if (object_.high_nibble < 0) {
        object_.high_nibble = digit;
        return;
    }
    // The digits '4' and 'D' give 4 * 16 + 13 = 77, the byte 0x4D.
    object_.data += static_cast<char>(object_.high_nibble * 16 + digit);
    object_.high_nibble = -1;
}

void RtfReader::OnText(char c)
{
    if (!Reading())
        return;
    switch (Top().text) {
    case Text::Body:
        if (c != '\r' && c != '\n')
            paragraphs_.back().AddText(std::string_view(&c, 1));
        break;
    case Text::ObjClass:
        if (object_depth_ != 0 && object_.class_name.size() < kMaxClassName && c != '\r'
            && c != '\n' && c != ';')
            object_.class_name += c;
        break;
    // Plain hex goes through ReadCharacter as a run; what gets here is an escaped character from
    // ReadControlSymbol, and an escaped brace is recorded as a fault.
    case Text::ObjData:
        if (object_depth_ != 0)
            OnObjectData(c);
        break;
    case Text::Skip:
        break;
    }
}

void RtfReader::OnBinary(bool has_parameter, std::int64_t parameter)
{
    // The bytes follow the word directly.
    const std::uint64_t wanted =
        has_parameter && parameter > 0 ? static_cast<std::uint64_t>(parameter) : 0;
    // Compared by subtraction, as at_ never passes the end, so a huge count cannot overflow. A
    // count that is absent, zero or negative takes no bytes.
    if (wanted > rtf_.size() - at_) {
        at_ = rtf_.size();
        if (object_depth_ != 0 && object_.error.empty())
            object_.error = "\\bin data runs past the end of the file";
        return;
    }
    const auto length = static_cast<std::size_t>(wanted);
    if (Top().text == Text::ObjData && object_depth_ != 0) {
        if (object_.high_nibble >= 0 && object_.error.empty())
            object_.error = "\\bin data splits a hex byte";
        object_.data.append(rtf_.substr(at_, length));
    }
    // The bytes are passed over even when they are not kept, as a brace or backslash among them is
    // not RTF.
    at_ += length;
}

bool RtfReader::OnDestination(std::string_view word)
{
    Group& group = Top();
    const bool in_object = object_depth_ != 0;
    if (word == "object") {
        // An \object inside an open one starts nothing new, which would throw away what object_
        // has collected.
        if (!in_object) {
            group.object = true;
            group.text = Text::Skip;
            object_depth_ = groups_.size();
            object_ = PendingObject{};
        }
    } else if (word == "objclass" && in_object) {
        group.text = Text::ObjClass;
    } else if (word == "objdata" && in_object) {
        group.text = Text::ObjData;
    } else if (word == "result" && in_object) {
        // Skip would not be enough: a nested \fldrslt or \footnote sets its group back to Body. An
        // ignored group passes the flag to its children, and OnControlWord returns before it looks
        // at destinations.
        group.ignored = true;
    } else if (IsStoryDestination(word)) {
        group.story = true;
        group.text = Text::Body;
        paragraphs_.emplace_back();
    } else if (IsSkippedDestination(word)) {
        group.text = Text::Skip;
    } else if (word == "fldrslt" || word == "shpinst" || word == "shp") {
        group.text = Text::Body; // a field's result and a shape's text are text
    } else {
        return false;
    }
    return true;
}

void RtfReader::OnBodyWord(std::string_view word, std::int64_t parameter)
{
    if (IsParagraphEnd(word)) {
        EndParagraph();
    } else if (word == "tab" || word == "line" || word == "~") {
        paragraphs_.back().AddText(" ");
    } else if (word == "u") {
        // Only whether there is visible text matters, so any code but the space (32) and the
        // no-break space (160) counts as one letter.
        if (parameter != 32 && parameter != 160)
            paragraphs_.back().AddText("x");
    } else if (IsOneOf(word,
                       {"chftn", "emdash", "endash", "bullet", "_", "lquote", "rquote", "ldblquote",
                        "rdblquote"})) {
        // A character; which one does not matter, only that it is not a space.
        paragraphs_.back().AddText("x");
    }
}

void RtfReader::OnControlWord(std::string_view word, bool has_parameter, std::int64_t parameter)
{
    Group& group = Top();
    const bool names_destination = group.first;
    group.first = false;
    if (word == "*") {
        group.first = true; // the word after "\*" names the destination
        if (group.text == Text::Body)
            group.text = Text::Skip; // unknown until named; ignorable text
        return;
    }
    if (!Reading())
        return;
    if (word == "bin") {
        OnBinary(has_parameter, parameter);
        return;
    }
    // In "{\*\shpinst" the star turns the group to Skip and \shpinst turns it back to Body; after
    // an unknown name it stays Skip. In "{\par" the word names no destination and goes on to
    // OnBodyWord.
    if (names_destination && OnDestination(word))
        return;
    if (group.text == Text::Body)
        OnBodyWord(word, parameter);
}

void RtfReader::ReadControlSymbol()
{
    const char symbol = rtf_[at_++];
    if (symbol == '\'') {
        // A character by its code: two hex digits.
        const int high = at_ < rtf_.size() ? HexDigit(rtf_[at_]) : -1;
        const int low = at_ + 1 < rtf_.size() ? HexDigit(rtf_[at_ + 1]) : -1;
        // "\'e9" gives 14 * 16 + 9 = 233. Without two valid digits nothing more is consumed, and
        // what follows is read as ordinary input.
        if (high >= 0 && low >= 0) {
            at_ += 2;
            OnText(static_cast<char>(high * 16 + low));
        }
    } else if (symbol == '{' || symbol == '}' || symbol == '\\') {
        OnText(symbol);
    } else {
        OnControlWord(rtf_.substr(at_ - 1, 1), false, 0);
    }
}

void RtfReader::ReadControlWord()
{
    const std::size_t start = at_;
    while (at_ < rtf_.size() && IsAsciiLetter(rtf_[at_]))
        ++at_;
    const std::string_view word = rtf_.substr(start, std::min(at_ - start, kMaxControlWord));
    const bool negative = at_ < rtf_.size() && rtf_[at_] == '-';
    if (negative)
        ++at_;
    std::int64_t parameter = 0;
    bool has_parameter = false;
    for (; at_ < rtf_.size() && rtf_[at_] >= '0' && rtf_[at_] <= '9'; ++at_) {
        // Digits past this bound are consumed but dropped. The value stays below 10^10, which 64
        // bits hold easily.
        if (parameter < 1000000000)
            parameter = parameter * 10 + (rtf_[at_] - '0');
        has_parameter = true;
    }
    if (at_ < rtf_.size() && rtf_[at_] == ' ')
        ++at_; // the space that ends the word is part of it
    // at_ is already past the word, its number and the one delimiting space, which is where
    // OnBinary expects the raw bytes to start.
    OnControlWord(word, has_parameter, negative ? -parameter : parameter);
}

// A character in a group: text, or the start of a run of object data.
void RtfReader::ReadCharacter(char c)
{
    if (Top().text == Text::ObjData && object_depth_ != 0 && Reading()) {
        // The hex up to the next group or control word, in one go.
        const std::size_t end = std::min(rtf_.find_first_of("{}\\", at_), rtf_.size());
        // The character is already consumed, so the run starts one back: with at_ = 11 and end =
        // 50 it takes 40 characters, 10 to 49.
        OnObjectDataRun(rtf_.substr(at_ - 1, end - at_ + 1));
        at_ = end;
        return;
    }
    OnText(c);
}

bool RtfReader::Step()
{
    const char c = rtf_[at_++];
    if (c == '{') {
        if (groups_.size() >= kMaxDepth) {
            found_.error = "groups nested deeper than " + std::to_string(kMaxDepth);
            return false;
        }
        OpenGroup();
    } else if (groups_.empty()) {
        // After the document's closing brace only padding may follow.
        if (c != '\0' && c != ' ' && c != '\r' && c != '\n' && c != '\t') {
            found_.error = "text after the document's closing brace (unbalanced braces)";
            return false;
        }
    } else if (c == '}') {
        // The last paragraph often has no \par, so closing the outermost group ends it.
        CloseGroup();
        if (groups_.empty())
            EndParagraph();
    } else if (c != '\\') {
        ReadCharacter(c);
    } else if (at_ < rtf_.size()) {
        if (IsAsciiLetter(rtf_[at_]))
            ReadControlWord();
        else
            ReadControlSymbol();
    }
    return true;
}

Found RtfReader::Read()
{
    // The main text's paragraph must exist before any character is read, as the handlers use
    // paragraphs_.back() unchecked.
    paragraphs_.emplace_back();
    if (!rtf_.starts_with('{')) {
        found_.error = "not an RTF document";
        return found_;
    }
    while (at_ < rtf_.size()) {
        if (!Step())
            return found_;
        if (found_.equations.size() > kMaxEquations) {
            // A step adds at most one equation, so this drops just the one over the limit.
            // Returning at once matters: an open paragraph could still hold the dropped one's
            // index.
            found_.equations.resize(kMaxEquations);
            found_.error =
                "more than " + std::to_string(kMaxEquations) + " equations; the rest are left out";
            return found_;
        }
    }
    if (!groups_.empty()) {
        found_.error = "the RTF ends with " + std::to_string(groups_.size())
            + " group(s) still open (truncated, or unbalanced braces)";
    }
    return found_;
}

} // namespace

Found ReadRtf(std::string_view rtf)
{
    return RtfReader(rtf).Read();
}

} // namespace tamblix::documents
