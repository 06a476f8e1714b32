#include "Languages.h"

#include "TamblixVersion.h"

#include <cstddef>

namespace tamblix::form {

namespace {

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// "zh" of "zh-Hans-CN", "zh_CN.UTF-8" or "zh@latin".
bool SpeaksLanguage(std::u16string_view tag, std::u16string_view language)
{
    std::size_t end = 0;
    while (end < tag.size() && tag[end] != u'-' && tag[end] != u'_' && tag[end] != u'.'
           && tag[end] != u'@')
        ++end;
    if (end != language.size())
        return false;
    for (std::size_t i = 0; i < end; ++i) {
        if (Lower(tag[i]) != language[i])
            return false;
    }
    return true;
}

} // namespace

const LanguageTexts& TextsForLanguages(std::span<const std::u16string_view> preferred)
{
    for (const std::u16string_view tag : preferred) {
        for (const LanguageTexts* texts : kLanguages) {
            if (SpeaksLanguage(tag, texts->language))
                return *texts;
        }
    }
    return *kLanguages.front();
}

std::u16string_view Version()
{
    return kTamblixVersion;
}

std::vector<std::u16string> InstructionLines(const LanguageTexts& texts)
{
    std::vector<std::u16string> lines;
    lines.reserve(texts.instructions.size() + 1);
    std::u16string credit(kCaption);
    credit.append(u" ").append(Version());
    credit.append(u" \u00B7 ").append(texts.licence);
    credit.append(u" \u00B7 ").append(texts.authors);
    lines.push_back(std::move(credit));
    for (const std::u16string_view line : texts.instructions)
        lines.emplace_back(line);
    return lines;
}

} // namespace tamblix::form
