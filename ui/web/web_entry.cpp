#include "web_entry.h"

#include "FormTexts.h"
#include "conversion.h"

#include <cstddef>
#include <string>
#include <string_view>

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

std::u16string BuildTexts()
{
    namespace form = tamblix::form;
    std::u16string block;
    const auto add = [&block](std::u16string_view name, std::u16string_view text) {
        block.append(name).append(1, u'\t').append(text).append(1, u'\0');
    };
    add(u"caption", form::kCaption);
    add(u"sample", form::kSampleFormula);
    add(u"equation", form::kEquationCaption);
    add(u"doubleDollar", form::kDoubleDollarCaption);
    add(u"dollar", form::kDollarCaption);
    add(u"none", form::kNoneCaption);
    add(u"convert", form::kConvertCaption);
    add(u"inputName", form::kInputName);
    add(u"inputDescription", form::kInputDescription);
    add(u"resultName", form::kResultName);
    add(u"resultDescription", form::kResultDescription);
    std::u16string instructions;
    for (std::size_t i = 0; i < form::kInstructions.size(); ++i) {
        if (i > 0)
            instructions.append(1, u'\n');
        instructions.append(form::kInstructions[i]);
    }
    add(u"instructions", instructions);
    return block;
}

const std::u16string& Texts()
{
    static const std::u16string texts = BuildTexts();
    return texts;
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

const char16_t* tamblix_texts()
{
    return Texts().data();
}

std::uint32_t tamblix_texts_length()
{
    return static_cast<std::uint32_t>(Texts().size());
}
}
