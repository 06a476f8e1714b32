#include "web_entry.h"

#include "FormTexts.h"
#include "Languages.h"
#include "conversion.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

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
    const std::vector<std::u16string> lines = form::InstructionLines(texts);
    std::u16string instructions;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            instructions.append(1, u'\n');
        instructions.append(lines[i]);
    }
    add(u"instructions", instructions);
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
    Result() = TextsBlock(tamblix::form::TextsForLanguages(tags));
    return tamblix_result_length();
}
}
