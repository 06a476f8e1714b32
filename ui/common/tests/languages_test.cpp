#include "Languages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tamblix::form::kEnglish;
using tamblix::form::kSimplifiedChinese;
using tamblix::form::LanguageTexts;
using tamblix::form::TextsForLanguages;

struct PickCase {
    const char* name;
    std::vector<std::u16string_view> preferred;
    const LanguageTexts* expected;
};

TEST(TextsForLanguages, ChineseForEveryChineseVariantEnglishForTheRest)
{
    const std::vector<PickCase> cases{
        {"bcp47_zh_cn", {u"zh-CN"}, &kSimplifiedChinese},
        {"bcp47_script", {u"zh-Hans-CN"}, &kSimplifiedChinese},
        {"traditional", {u"zh-TW"}, &kSimplifiedChinese},
        {"bare_zh", {u"zh"}, &kSimplifiedChinese},
        {"posix_with_codeset", {u"zh_CN.UTF-8"}, &kSimplifiedChinese},
        {"posix_modifier", {u"zh@latin"}, &kSimplifiedChinese},
        {"upper_case", {u"ZH_cn"}, &kSimplifiedChinese},
        {"english", {u"en-US"}, &kEnglish},
        {"german_falls_back", {u"de-DE"}, &kEnglish},
        {"c_locale", {u"C"}, &kEnglish},
        {"nothing_preferred", {}, &kEnglish},
        {"empty_tag", {u""}, &kEnglish},
        {"first_spoken_wins", {u"de", u"zh-CN", u"en"}, &kSimplifiedChinese},
        {"english_before_chinese", {u"en-GB", u"zh-CN"}, &kEnglish},
        {"prefix_is_no_match", {u"zha", u"z"}, &kEnglish},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&TextsForLanguages(c.preferred), c.expected);
    }
}

TEST(InstructionLines, CreditLineNamesProgramVersionLicenceAndAuthors)
{
    const std::vector<std::u16string> english = InstructionLines(kEnglish);
    ASSERT_EQ(english.size(), kEnglish.instructions.size() + 1);
    EXPECT_EQ(english[0],
              u"Tamblix " + std::u16string(tamblix::form::Version())
                  + u" \u00B7 MIT License \u00B7 by the Tamblix authors");
    EXPECT_EQ(english[1], kEnglish.instructions[0]);

    const std::vector<std::u16string> chinese = InstructionLines(kSimplifiedChinese);
    EXPECT_EQ(chinese[0].find(u"http"), std::u16string::npos);
    EXPECT_NE(chinese[0].find(u"MIT 许可证"), std::u16string::npos);
    EXPECT_EQ(chinese.back(), kSimplifiedChinese.instructions.back());
}

TEST(Languages, EveryLanguageHasEveryText)
{
    for (std::size_t i = 0; i < tamblix::form::kLanguages.size(); ++i) {
        SCOPED_TRACE("language " + std::to_string(i) + " of the list");
        const LanguageTexts* texts = tamblix::form::kLanguages[i];
        for (const std::u16string_view text :
             {texts->language, texts->tag, texts->noneCaption, texts->convertCaption,
              texts->watchClipboardCaption, texts->licence, texts->authors, texts->inputName,
              texts->inputDescription, texts->resultName, texts->resultDescription})
            EXPECT_FALSE(text.empty());
        EXPECT_FALSE(texts->instructions.empty());
        EXPECT_EQ(&TextsForLanguages(std::vector{texts->tag}), texts);
    }
}

} // namespace
