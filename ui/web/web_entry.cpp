#include "web_entry.h"

#include "DocumentText.h"
#include "FormTexts.h"
#include "Languages.h"
#include "conversion.h"
#include "document_formulas.h"
#include "word_package.h"

#include <algorithm>
#include <cstddef>
#include <map>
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
    using tamblix::documents::PackagePart;
    std::vector<std::string_view> wanted;
    tamblix::documents::Found found =
        tamblix::documents::ReadOfficePackage([&wanted](std::string_view name) {
            PackagePart part;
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
        });
    if (!wanted.empty()) {
        Result().clear();
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        for (const std::string_view name : wanted)
            Result().append(Utf16(name)).append(1, u'\n');
        return kTamblixPartsWanted;
    }
    tamblix::documents::DocumentFormulas formulas = tamblix::documents::ConvertFound(
        std::move(found), ModeOf(mode), {}, tamblix::documents::Notation::Both);
    // The page hands over only a zip's parts.
    if (formulas.kind == tamblix::documents::ContainerKind::NotRecognised)
        formulas.seems = tamblix::documents::UnreadKind::OtherZip;
    return ShowDocument(std::move(formulas));
}
}
