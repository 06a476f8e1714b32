#include "word_binary.h"

#include "equation_object.h"
#include "word_text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace tamblix::documents {
namespace {

constexpr char16_t kFieldBegin = 0x13;
constexpr char16_t kFieldSeparator = 0x14;
constexpr char16_t kFieldEnd = 0x15;
constexpr std::size_t kLongestFieldCode = 256;
// Word nests fields a few levels deep; deeper ones are not read for objects.
constexpr std::size_t kDeepestField = 64;
// How far into a field's result the object's character is looked for when
// the separator does not name it.
constexpr std::size_t kResultLookahead = 16;
constexpr std::size_t kMostEquations = 100000;

struct ObjectField {
    std::size_t begin = 0;
    std::size_t separator = std::u16string::npos;
    std::size_t end = 0;
    std::string prog_id; // the field code's second word: "Equation.DSMT4"
};

bool IsParagraphEnd(char16_t c)
{
    return c == 0x0D || c == 0x07 || c == 0x0C;
}

bool IsBlank(char16_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0;
}

std::string Ascii(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The ProgID of an "EMBED Equation.DSMT4 ..." field code, empty when it names
// none (as other writers than Word leave it); nullopt for any other field.
std::optional<std::string> EmbeddedProgId(const std::string& code)
{
    std::size_t at = code.find_first_not_of(' ');
    if (at == std::string::npos || code.size() - at < 5)
        return std::nullopt;
    std::string word = code.substr(at, 5);
    for (char& c : word)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (word != "EMBED" || (at + 5 < code.size() && code[at + 5] != ' '))
        return std::nullopt;
    at = code.find_first_not_of(' ', at + 5);
    if (at == std::string::npos)
        return std::string{};
    return code.substr(at, code.find(' ', at) - at);
}

// The fields open at a point of the text, innermost last. Fields nested
// deeper than Word nests them are matched by a count only, so that a file of
// unclosed field begins costs no more than its text; their codes share one
// buffer.
class OpenFields {
public:
    void Begin(std::size_t at)
    {
        if (open_.size() < kDeepestField && too_deep_ == 0)
            open_.push_back({at, std::u16string::npos, codes_.size()});
        else
            ++too_deep_;
    }

    void Separate(std::size_t at)
    {
        if (InCode())
            open_.back().separator = at;
    }

    // Closes the innermost field; an EMBED field is added to fields.
    void End(std::size_t at, std::vector<ObjectField>& fields)
    {
        if (too_deep_ > 0) {
            --too_deep_;
            return;
        }
        if (open_.empty())
            return;
        const Open field = open_.back();
        open_.pop_back();
        std::optional<std::string> prog_id = EmbeddedProgId(codes_.substr(field.code_start));
        codes_.resize(field.code_start);
        if (prog_id)
            fields.push_back({field.begin, field.separator, at, std::move(*prog_id)});
    }

    // Whether the character is part of a field's code or of a field too deep
    // to read, and so not seen; a code's character is kept.
    bool Hides(char16_t c)
    {
        if (too_deep_ > 0)
            return true;
        if (!InCode())
            return false;
        if (codes_.size() - open_.back().code_start < kLongestFieldCode)
            codes_ += Ascii(std::u16string_view(&c, 1));
        return true;
    }

private:
    struct Open {
        std::size_t begin;
        std::size_t separator;
        std::size_t code_start; // in codes_
    };

    bool InCode() const
    {
        return too_deep_ == 0 && !open_.empty() && open_.back().separator == std::u16string::npos;
    }

    std::vector<Open> open_;
    std::string codes_;
    std::size_t too_deep_ = 0;
};

// The EMBED fields of text in the order they begin, and which characters are
// seen: field codes and field characters are not.
std::vector<ObjectField> FindObjectFields(const std::u16string& text, std::vector<bool>& seen)
{
    OpenFields open;
    std::vector<ObjectField> fields;
    seen.assign(text.size(), true);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == kFieldBegin)
            open.Begin(i);
        else if (c == kFieldSeparator)
            open.Separate(i);
        else if (c == kFieldEnd)
            open.End(i, fields);
        seen[i] = c != kFieldBegin && c != kFieldSeparator && c != kFieldEnd && !open.Hides(c);
    }
    std::sort(fields.begin(), fields.end(),
              [](const ObjectField& a, const ObjectField& b) { return a.begin < b.begin; });
    return fields;
}

// Only blanks and at most an equation number such as "(1)" or "(2.3a)".
bool IsEquationNumberOrNothing(const std::string& rest)
{
    if (rest.empty())
        return true;
    if (rest.size() < 3 || rest.size() > 16 || rest.front() != '(' || rest.back() != ')')
        return false;
    return std::all_of(rest.begin() + 1, rest.end() - 1, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || c == '.' || c == '-' || c == ',';
    });
}

// Where paragraphs end, and where the characters are that are seen and not
// blank, so that each field's paragraph is judged without reading it again.
class Paragraphs {
public:
    Paragraphs(const std::u16string& text, const std::vector<bool>& seen) : text_(text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (IsParagraphEnd(text[i]))
                ends_.push_back(static_cast<std::uint32_t>(i));
            else if (seen[i] && !IsBlank(text[i]))
                marks_.push_back(static_cast<std::uint32_t>(i));
        }
    }

    // A formula alone in its paragraph (tabs, spaces and an equation number
    // aside) is displayed. A number made by fields shows through their
    // results, as the text that is seen is what counts.
    bool IsDisplay(const ObjectField& field) const
    {
        const auto after = std::upper_bound(ends_.begin(), ends_.end(), field.end);
        const auto before = std::lower_bound(ends_.begin(), ends_.end(), field.begin);
        const std::size_t start = before == ends_.begin() ? 0 : *(before - 1) + 1;
        const std::size_t stop = after == ends_.end() ? text_.size() : *after;
        const auto first = std::lower_bound(marks_.begin(), marks_.end(), start);
        const auto inside = std::lower_bound(marks_.begin(), marks_.end(), field.begin);
        const auto past = std::upper_bound(marks_.begin(), marks_.end(), field.end);
        const auto last = std::lower_bound(marks_.begin(), marks_.end(), stop);
        if ((inside - first) + (last - past) > 16)
            return false;
        std::string rest;
        for (auto mark = first; mark != inside; ++mark)
            rest += Ascii(std::u16string_view(&text_[*mark], 1));
        for (auto mark = past; mark < last; ++mark)
            rest += Ascii(std::u16string_view(&text_[*mark], 1));
        return IsEquationNumberOrNothing(rest);
    }

private:
    const std::u16string& text_;
    // Character positions fit 32 bits (the text is no longer than its stream).
    std::vector<std::uint32_t> ends_;
    std::vector<std::uint32_t> marks_;
};

// The ObjectPool storage an EMBED field's object lives in: named by the
// separator's character properties, or failing that by the first object
// character of its result.
std::string StorageName(const WordText& word, const ObjectField& field)
{
    if (field.separator == std::u16string::npos)
        return {};
    const std::size_t last = std::min(field.end, field.separator + 1 + kResultLookahead);
    for (std::size_t cp = field.separator; cp < last; ++cp) {
        const ObjectProperties properties = word.PropertiesAt(static_cast<std::uint32_t>(cp));
        if (properties.has_location && (properties.ole2 || cp == field.separator))
            return "_" + std::to_string(properties.location);
    }
    return {};
}

bool IsEquationClass(std::string_view prog_id)
{
    return prog_id.starts_with("Equation.");
}

// When the text cannot be read (Word 6/95, encrypted, a broken FIB or piece
// table), the equation storages of ObjectPool are taken in the directory's
// order, which sorts by name length and then name, not the document's; none
// is then known to be displayed. The document's error says why.
void ReadObjectPoolInDirectoryOrder(const CompoundFile& file, const std::string& why, Found& found)
{
    std::string error;
    const std::uint32_t pool = file.Find("ObjectPool", error);
    for (const std::uint32_t storage : file.Children(pool, error)) {
        if (file.At(storage).type == CompoundFile::EntryType::Storage
            && HoldsEquation(file, storage, error))
            found.equations.push_back(ReadEquationStorage(file, storage));
    }
    found.error = why + "; its text cannot be read, so ";
    found.error += found.equations.empty()
        ? "no equation was found"
        : "its equations are taken in the order they are stored, none as displayed";
    if (!error.empty())
        found.error += "; " + error;
}

// The objects of ObjectPool by name. Word shares one storage among the
// fields that show the same equation at several places: each place gets the
// equation, read once. What the repeats copy is bounded by what was read, so
// that the data found stays linear in the file's size.
class ObjectPool {
public:
    enum class Holds { Nothing, Other, Equation, EquationReadBefore };

    explicit ObjectPool(const CompoundFile& file) : file_(file)
    {
        const std::uint32_t pool = file.Find("ObjectPool", error_);
        for (const std::uint32_t storage : file.Children(pool, error_))
            storages_.emplace(file.At(storage).name, storage);
    }

    const std::string& Error() const { return error_; }

    Holds Read(const std::string& name, FoundEquation& equation)
    {
        const auto storage = storages_.find(name);
        if (storage == storages_.end())
            return Holds::Nothing;
        const auto known = read_.find(storage->second);
        if (known != read_.end()) {
            if (!known->second)
                return Holds::Other;
            const std::size_t size = known->second->mtef.size() + known->second->error.size();
            if (size > repeat_budget_)
                return Holds::EquationReadBefore;
            repeat_budget_ -= size;
            equation = *known->second;
            return Holds::Equation;
        }
        std::optional<FoundEquation>& entry = read_[storage->second];
        if (!HoldsEquation(file_, storage->second, error_))
            return Holds::Other;
        entry = ReadEquationStorage(file_, storage->second);
        repeat_budget_ += 4 * (entry->mtef.size() + entry->error.size());
        equation = *entry;
        return Holds::Equation;
    }

private:
    const CompoundFile& file_;
    std::string error_;
    std::map<std::string, std::uint32_t> storages_;
    std::map<std::uint32_t, std::optional<FoundEquation>> read_; // nullopt: no equation
    std::size_t repeat_budget_ = std::size_t{1} << 20;
};

// Why an equation field gives no equation.
std::string MissingObject(const ObjectField& field, const std::string& name,
                          ObjectPool::Holds holds)
{
    const std::string where =
        "the EMBED " + field.prog_id + " field at character " + std::to_string(field.begin);
    if (holds == ObjectPool::Holds::EquationReadBefore)
        return "Word document: " + where + " names object '" + name
            + "', which earlier fields showed too many times";
    return name.empty() ? "Word document: " + where + " names no object storage"
                        : "Word document: no ObjectPool storage '" + name + "' for " + where;
}

// A text box's fields where its shape is anchored in the main text, as
// the reader sees them there, instead of after all of the main text.
void PlaceTextBoxes(const std::vector<TextBoxPlace>& boxes, std::vector<ObjectField>& fields)
{
    if (boxes.empty())
        return;
    const auto place = [&boxes](const ObjectField& field) -> std::size_t {
        const auto box =
            std::upper_bound(boxes.begin(), boxes.end(), field.begin,
                             [](std::size_t cp, const TextBoxPlace& b) { return cp < b.cp_start; });
        if (box == boxes.begin() || field.begin >= (box - 1)->cp_end)
            return field.begin;
        return (box - 1)->anchor;
    };
    std::vector<std::pair<std::size_t, std::size_t>> order; // place, index
    order.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        order.emplace_back(place(fields[i]), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ObjectField> placed;
    placed.reserve(fields.size());
    for (const auto& [at, index] : order)
        placed.push_back(std::move(fields[index]));
    fields = std::move(placed);
}

} // namespace

Found ReadWordBinary(const CompoundFile& file)
{
    Found found;
    found.kind = ContainerKind::Doc;
    std::string error;
    std::string document;
    std::string table;
    const std::uint32_t document_id = file.Find("WordDocument", error);
    if (!file.ReadStream(document_id, document, error)) {
        found.error = error;
        return found;
    }
    const std::string table_name = WordText::TableStreamName(document, error);
    const std::uint32_t table_id =
        table_name.empty() ? CompoundFile::kNoEntry : file.Find(table_name, error);
    if (table_id == CompoundFile::kNoEntry || !file.ReadStream(table_id, table, error)) {
        if (error.empty())
            error = "Word document: no stream " + table_name + " for its text's pieces";
        ReadObjectPoolInDirectoryOrder(file, error, found);
        return found;
    }
    const WordText word(document, table);
    if (!word.Error().empty()) {
        ReadObjectPoolInDirectoryOrder(file, word.Error(), found);
        return found;
    }

    std::vector<bool> seen;
    const std::u16string& text = word.Text();
    std::vector<ObjectField> fields = FindObjectFields(text, seen);
    PlaceTextBoxes(word.TextBoxes(), fields);
    const Paragraphs paragraphs(text, seen);
    ObjectPool pool(file);
    for (const ObjectField& field : fields) {
        if (found.equations.size() == kMostEquations) {
            found.error = "Word document: more than " + std::to_string(kMostEquations)
                + " equations; the rest are left out";
            return found;
        }
        const std::string name = StorageName(word, field);
        FoundEquation equation;
        const ObjectPool::Holds holds =
            name.empty() ? ObjectPool::Holds::Nothing : pool.Read(name, equation);
        if (holds == ObjectPool::Holds::Other
            || (holds == ObjectPool::Holds::Nothing && !IsEquationClass(field.prog_id)))
            continue; // an object of another kind
        if (holds != ObjectPool::Holds::Equation)
            equation.error = MissingObject(field, name, holds);
        if (equation.ole_class.empty())
            equation.ole_class = field.prog_id;
        equation.display = paragraphs.IsDisplay(field);
        found.equations.push_back(std::move(equation));
    }
    if (found.error.empty())
        found.error = pool.Error();
    return found;
}

} // namespace tamblix::documents
