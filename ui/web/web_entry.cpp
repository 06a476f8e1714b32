#include "web_entry.h"

#include "DocumentText.h"
#include "FormTexts.h"
#include "Languages.h"
#include "conversion.h"
#include "document_formulas.h"
#include "office_math_rewrite.h"
#include "word_package.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Larger files are not read: the page holds the whole file, and a .docx's
// parts as well, in the browser's memory.
constexpr std::size_t kMaxMegabytes = 256;

// One page, one conversion at a time: the buffers live as long as the module.
std::u16string& Input()
{
    static std::u16string input;
    return input;
}

std::u16string& Result()
{
    static std::u16string result;
    return result;
}

// The MathML of the last file's formulas, for tamblix_pictures.
std::vector<std::string>& Pictures()
{
    static std::vector<std::string> pictures;
    return pictures;
}

std::string& Bytes()
{
    static std::string bytes;
    return bytes;
}

// The language tamblix_texts picked, for what is said of files.
const tamblix::form::LanguageTexts*& UserTexts()
{
    static const tamblix::form::LanguageTexts* texts =
        &tamblix::form::TextsForLanguages(std::vector<std::u16string_view>{});
    return texts;
}

// A .docx's or .pptx's entries as the page hands them over, by name.
struct HandedPart {
    bool unpacked = false;
    std::string bytes; // the part, or why it could not be unpacked
    bool failed = false;
};

std::map<std::string, HandedPart, std::less<>>& Package()
{
    static std::map<std::string, HandedPart, std::less<>> package;
    return package;
}

// Whether the file read last can be written back with Office Math.
bool& Savable()
{
    static bool savable = false;
    return savable;
}

// The entries tamblix_write_package rewrote, in the order it names them.
std::vector<std::pair<std::string, std::string>>& Written()
{
    static std::vector<std::pair<std::string, std::string>> written;
    return written;
}

// A part as the package's readers and writer ask for it; what is listed but
// not unpacked yet is noted in wanted.
tamblix::documents::PackagePart HandedPartNamed(std::string_view name,
                                                std::vector<std::string_view>& wanted)
{
    tamblix::documents::PackagePart part;
    const auto handed = Package().find(name);
    if (handed == Package().end())
        return part;
    part.present = true;
    if (handed->second.unpacked) {
        part.bytes = handed->second.bytes;
    } else if (handed->second.failed) {
        part.error = handed->second.bytes;
    } else {
        wanted.push_back(handed->first);
        part.error = "not unpacked yet";
    }
    return part;
}

std::string Folded(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return out;
}

// The handed parts for the Office Math writer, which names them as
// relationships do: perhaps with a leading slash, in another case.
class HandedParts final : public tamblix::documents::PackageParts {
public:
    std::vector<std::string_view> wanted;

    std::vector<std::string_view> Names() const override
    {
        std::vector<std::string_view> names;
        names.reserve(Package().size());
        for (const auto& [name, part] : Package())
            names.emplace_back(name);
        return names;
    }
    bool Has(std::string_view name) const override { return Find(name) != nullptr; }
    bool Read(std::string_view name, std::string& out, std::string& error) override
    {
        const std::string* entry = Find(name);
        tamblix::documents::PackagePart part =
            HandedPartNamed(entry != nullptr ? *entry : name, wanted);
        if (!part.present)
            error = std::string(name) + ": missing from the package";
        else if (!part.error.empty())
            error = std::move(part.error);
        else
            out = std::move(part.bytes);
        return part.present && error.empty();
    }
    std::unique_ptr<tamblix::documents::RewrittenPart> Rewrite(std::string_view name) override
    {
        const std::string* entry = Find(name);
        return std::make_unique<Kept>(entry != nullptr ? *entry : std::string(name));
    }

private:
    // Into Written() once whole.
    class Kept final : public tamblix::documents::RewrittenPart {
    public:
        explicit Kept(std::string name) : name_(std::move(name)) {}
        bool Add(std::string_view bytes) override
        {
            bytes_.append(bytes);
            return true;
        }
        bool Finish() override
        {
            Written().emplace_back(std::move(name_), std::move(bytes_));
            return true;
        }

    private:
        std::string name_;
        std::string bytes_;
    };

    const std::string* Find(std::string_view name) const
    {
        if (name.starts_with('/'))
            name.remove_prefix(1);
        if (const auto exact = Package().find(name); exact != Package().end())
            return &exact->first;
        if (folded_.empty()) {
            for (const auto& [entry, part] : Package())
                folded_.emplace(Folded(entry), &entry); // the first of a name wins
        }
        const auto folded = folded_.find(Folded(name));
        return folded != folded_.end() ? folded->second : nullptr;
    }

    mutable std::map<std::string, const std::string*, std::less<>> folded_;
};

// UTF-16 of UTF-8; a byte that starts no well-formed sequence becomes U+FFFD.
std::u16string Utf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(at);
        std::size_t length = 1;
        char32_t code = lead;
        char32_t least = 0;
        if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            code = lead & 0x07U;
            least = 0x10000;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code = lead & 0x0FU;
            least = 0x800;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1FU;
            least = 0x80;
        } else if (lead >= 0x80) {
            code = 0xFFFD;
        }
        bool whole = at + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (byte(at + k) & 0xC0U) == 0x80;
            code = (code << 6) | (byte(at + k) & 0x3FU);
        }
        if (!whole || code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            out.push_back(u'\xFFFD');
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FFU)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        at += length;
    }
    return out;
}

// The status line, then U+0000 and the result box's text when there is one.
std::uint32_t ShowDocument(tamblix::documents::DocumentFormulas&& formulas)
{
    Pictures().clear();
    for (tamblix::documents::Formula& formula : formulas.formulas) {
        if (!formula.mathml.empty())
            Pictures().push_back(std::move(formula.mathml));
    }
    const tamblix::form::DocumentView view =
        tamblix::form::ViewDocument(formulas, Input(), *UserTexts());
    Result() = Utf16(view.status);
    const auto status = static_cast<std::uint32_t>(Result().size());
    if (view.result)
        Result().append(1, u'\0').append(Utf16(*view.result));
    return status;
}

// The languages as the page hands them over: tags ended or separated by LF.
std::vector<std::u16string_view> Tags(std::u16string_view list)
{
    std::vector<std::u16string_view> tags;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(u'\n'), list.size());
        if (end > 0)
            tags.push_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return tags;
}

std::u16string TextsBlock(const tamblix::form::LanguageTexts& texts)
{
    namespace form = tamblix::form;
    std::u16string block;
    const auto add = [&block](std::u16string_view name, std::u16string_view text) {
        block.append(name).append(1, u'\t').append(text).append(1, u'\0');
    };
    add(u"lang", texts.tag);
    add(u"caption", form::kCaption);
    add(u"sample", form::kSampleFormula);
    add(u"equation", form::kEquationCaption);
    add(u"doubleDollar", form::kDoubleDollarCaption);
    add(u"dollar", form::kDollarCaption);
    add(u"none", texts.noneCaption);
    add(u"convert", texts.convertCaption);
    add(u"inputName", texts.inputName);
    add(u"inputDescription", texts.inputDescription);
    add(u"resultName", texts.resultName);
    add(u"resultDescription", texts.resultDescription);
    const std::vector<std::u16string> lines = form::InstructionLines(texts, form::FileDrops::Read);
    std::u16string instructions;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            instructions.append(1, u'\n');
        instructions.append(lines[i]);
    }
    add(u"instructions", instructions);
    add(u"open", texts.openCaption);
    add(u"statusName", texts.statusName);
    add(u"readingFile", texts.readingFile);
    add(u"fileUnreadable", texts.fileUnreadable);
    const std::string megabytes = form::GroupedNumber(kMaxMegabytes);
    add(u"fileTooLarge", Utf16(form::FillIn(texts.fileTooLarge, {{"megabytes", megabytes}})));
    add(u"maxBytes", Utf16(std::to_string(kMaxMegabytes << 20)));
    add(u"save", texts.saveCaption);
    add(u"officeMathSuffix", form::kOfficeMathSuffix);
    add(u"saveFailed", texts.saveFailed);
    add(u"nothingToSave", texts.nothingToSave);
    return block;
}

tamblix::WrapMode ModeOf(std::uint32_t mode)
{
    using tamblix::WrapMode;
    switch (mode) {
    case 0:
        return WrapMode::wmEquation;
    case 1:
        return WrapMode::wmDoubleDollar;
    case 2:
        return WrapMode::wmDollar;
    default:
        return WrapMode::wmNone;
    }
}

// The names of the parts wanted, once each, into the result.
std::uint32_t AskFor(std::vector<std::string_view>& wanted)
{
    Result().clear();
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (const std::string_view name : wanted)
        Result().append(Utf16(name)).append(1, u'\n');
    return kTamblixPartsWanted;
}

} // namespace

extern "C" {

char16_t* tamblix_reserve(std::uint32_t units)
{
    Input().resize(units);
    return Input().data();
}

std::uint32_t tamblix_convert(std::uint32_t mode)
{
    Pictures().clear();
    Result() = tamblix::ConvertFormula(Input(), ModeOf(mode));
    return tamblix_result_length();
}

const char16_t* tamblix_result()
{
    return Result().data();
}

std::uint32_t tamblix_result_length()
{
    return static_cast<std::uint32_t>(Result().size());
}

std::uint32_t tamblix_texts()
{
    const std::vector<std::u16string_view> tags = Tags(Input());
    UserTexts() = &tamblix::form::TextsForLanguages(tags);
    Result() = TextsBlock(*UserTexts());
    return tamblix_result_length();
}

std::uint8_t* tamblix_reserve_bytes(std::uint32_t bytes)
{
    Bytes().resize(bytes);
    return reinterpret_cast<std::uint8_t*>(Bytes().data());
}

std::uint32_t tamblix_read_file(std::uint32_t mode)
{
    Savable() = false;
    tamblix::documents::DocumentFormulas formulas = tamblix::documents::ConvertDocument(
        Bytes(), ModeOf(mode), {}, tamblix::documents::Notation::Both);
    std::string().swap(Bytes()); // a large file's copy is not kept
    return ShowDocument(std::move(formulas));
}

std::uint32_t tamblix_pictures()
{
    Result().clear();
    for (const std::string& picture : Pictures())
        Result().append(Utf16(picture)).append(1, u'\0');
    return tamblix_result_length();
}

void tamblix_package_clear()
{
    Package().clear();
    Written().clear();
    Bytes().clear();
    Bytes().shrink_to_fit();
}

void tamblix_package_part(std::uint32_t kind)
{
    HandedPart& part = Package()[tamblix::form::Utf8(Input())];
    part.unpacked = kind == 1;
    part.failed = kind == 2;
    part.bytes = kind == 0 ? std::string() : Bytes();
}

std::uint32_t tamblix_read_package(std::uint32_t mode)
{
    std::vector<std::string_view> wanted;
    tamblix::documents::Found found = tamblix::documents::ReadOfficePackage(
        [&wanted](std::string_view name) { return HandedPartNamed(name, wanted); });
    if (!wanted.empty())
        return AskFor(wanted);
    tamblix::documents::DocumentFormulas formulas = tamblix::documents::ConvertFound(
        std::move(found), ModeOf(mode), {}, tamblix::documents::Notation::Both);
    // The page hands over only a zip's parts.
    if (formulas.kind == tamblix::documents::ContainerKind::NotRecognised)
        formulas.seems = tamblix::documents::UnreadKind::OtherZip;
    Savable() = formulas.kind == tamblix::documents::ContainerKind::Docx && formulas.error.empty();
    return ShowDocument(std::move(formulas));
}

std::uint32_t tamblix_savable()
{
    return Savable() ? 1 : 0;
}

std::uint32_t tamblix_write_package()
{
    namespace form = tamblix::form;
    const std::string name = form::Utf8(Input());
    Written().clear();
    HandedParts parts;
    tamblix::documents::OfficeMathRewrite written = tamblix::documents::RewriteOfficeMath(parts);
    if (!parts.wanted.empty()) {
        Written().clear();
        return AskFor(parts.wanted);
    }
    const form::LanguageTexts& texts = *UserTexts();
    if (!written.ok()) {
        Written().clear();
        Result() =
            Utf16(form::FillIn(texts.saveFailed, {{"file", name}, {"reason", written.error}}));
        return tamblix_result_length();
    }
    const std::string count = form::GroupedNumber(written.replaced);
    Result() =
        Utf16(written.unreadable.empty()
                  ? form::FillIn(texts.documentSaved, {{"file", name}, {"count", count}})
                  : form::FillIn(texts.savedUnreadable,
                                 {{"file", name},
                                  {"count", count},
                                  {"unreadable", form::GroupedNumber(written.unreadable.size())}}));
    const auto status = static_cast<std::uint32_t>(Result().size());
    Result().append(1, u'\0');
    for (const auto& [entry, bytes] : Written())
        Result().append(Utf16(entry)).append(1, u'\n');
    Result().append(1, u'\0');
    for (const std::string& entry : written.dropped)
        Result().append(Utf16(entry)).append(1, u'\n');
    return status;
}

std::uint32_t tamblix_written_part(std::uint32_t index)
{
    Bytes() = index < Written().size() ? Written()[index].second : std::string();
    return static_cast<std::uint32_t>(Bytes().size());
}

const std::uint8_t* tamblix_bytes()
{
    return reinterpret_cast<const std::uint8_t*>(Bytes().data());
}
}
