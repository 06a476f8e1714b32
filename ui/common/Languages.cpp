#include "Languages.h"

#include "TamblixVersion.h"

#include <algorithm>

namespace tamblix::form {

namespace {

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// "zh" of "zh-Hans-CN", "zh_CN.UTF-8" or "zh@latin", in any case.
bool SpeaksLanguage(std::u16string_view tag, std::u16string_view language)
{
    const std::u16string_view primary = tag.substr(0, tag.find_first_of(u"-_.@"));
    return std::equal(primary.begin(), primary.end(), language.begin(), language.end(),
                      [](char16_t a, char16_t b) { return Lower(a) == b; });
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
