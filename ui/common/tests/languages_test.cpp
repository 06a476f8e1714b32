#include "Languages.h"
#include "LocaleLanguages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tamblix::form::kEnglish;
using tamblix::form::kSimplifiedChinese;
using tamblix::form::kTraditionalChinese;
using tamblix::form::LanguagesFromLocale;
using tamblix::form::LanguageTexts;
using tamblix::form::LocaleVariables;
using tamblix::form::TextsForLanguages;

struct PickCase {
    const char* name;
    std::vector<std::u16string_view> preferred;
    const LanguageTexts* expected;
};

TEST(TextsForLanguages, FirstSpokenLanguageInTheUsersScript)
{
    const std::vector<PickCase> cases{
        {"bcp47_zh_cn", {u"zh-CN"}, &kSimplifiedChinese},
        {"bcp47_script", {u"zh-Hans-CN"}, &kSimplifiedChinese},
        {"singapore", {u"zh-SG"}, &kSimplifiedChinese},
        {"simplified_script_only", {u"zh-Hans"}, &kSimplifiedChinese},
        {"bare_zh", {u"zh"}, &kSimplifiedChinese},
        {"posix_with_codeset", {u"zh_CN.UTF-8"}, &kSimplifiedChinese},
        {"posix_modifier", {u"zh@latin"}, &kSimplifiedChinese},
        {"upper_case", {u"ZH_cn"}, &kSimplifiedChinese},
        {"taiwan", {u"zh-TW"}, &kTraditionalChinese},
        {"hong_kong", {u"zh-HK"}, &kTraditionalChinese},
        {"macau", {u"zh-MO"}, &kTraditionalChinese},
        {"traditional_script_only", {u"zh-Hant"}, &kTraditionalChinese},
        {"traditional_script_and_region", {u"zh-Hant-TW"}, &kTraditionalChinese},
        {"script_outweighs_region", {u"zh-Hant-CN"}, &kTraditionalChinese},
        {"simplified_in_hong_kong", {u"zh-Hans-HK"}, &kSimplifiedChinese},
        {"posix_taiwan", {u"zh_TW.UTF-8"}, &kTraditionalChinese},
        {"posix_hong_kong_big5", {u"zh_HK.Big5HKSCS"}, &kTraditionalChinese},
        {"lower_case_region", {u"zh_tw"}, &kTraditionalChinese},
        {"extended_language", {u"zh-yue-HK"}, &kTraditionalChinese},
        {"english", {u"en-US"}, &kEnglish},
        {"german_falls_back", {u"de-DE"}, &kEnglish},
        {"c_locale", {u"C"}, &kEnglish},
        {"posix_locale", {u"POSIX"}, &kEnglish},
        {"nothing_preferred", {}, &kEnglish},
        {"empty_tag", {u""}, &kEnglish},
        {"first_spoken_wins", {u"de", u"zh-CN", u"en"}, &kSimplifiedChinese},
        {"traditional_before_simplified", {u"fr", u"zh-TW", u"zh-CN"}, &kTraditionalChinese},
        {"simplified_before_traditional", {u"zh-CN", u"zh-TW"}, &kSimplifiedChinese},
        {"english_before_chinese", {u"en-GB", u"zh-TW"}, &kEnglish},
        {"prefix_is_no_match", {u"zha", u"z"}, &kEnglish},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&TextsForLanguages(c.preferred), c.expected);
    }
}

struct LocaleCase {
    const char* name;
    LocaleVariables variables; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    std::vector<std::u16string> languages;
    const LanguageTexts* expected;
};

TEST(LanguagesFromLocale, AsGettextReadsTheLocaleVariables)
{
    const std::vector<LocaleCase> cases{
        {"lang_alone", {"", "", "", "zh_TW.UTF-8"}, {u"zh_TW.UTF-8"}, &kTraditionalChinese},
        {"lc_all_over_lc_messages_and_lang",
         {"", "en_GB.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8"},
         {u"en_GB.UTF-8"},
         &kEnglish},
        {"lc_messages_over_lang",
         {"", "", "zh_HK.UTF-8", "en_US.UTF-8"},
         {u"zh_HK.UTF-8"},
         &kTraditionalChinese},
        {"language_list_before_the_locale",
         {"fr:zh_TW:zh_CN", "", "", "en_US.UTF-8"},
         {u"fr", u"zh_TW", u"zh_CN", u"en_US.UTF-8"},
         &kTraditionalChinese},
        {"locale_after_unspoken_language_list",
         {"fr:de", "", "", "zh_TW.UTF-8"},
         {u"fr", u"de", u"zh_TW.UTF-8"},
         &kTraditionalChinese},
        {"empty_list_entries_skipped",
         {":zh_CN::", "", "", "en_US.UTF-8"},
         {u"zh_CN", u"en_US.UTF-8"},
         &kSimplifiedChinese},
        {"c_ignores_language", {"zh_TW", "C", "", "zh_TW.UTF-8"}, {}, &kEnglish},
        {"posix_ignores_language", {"zh_CN", "", "", "POSIX"}, {}, &kEnglish},
        {"c_messages_ignore_language", {"zh_TW", "", "C", "zh_CN.UTF-8"}, {}, &kEnglish},
        {"nothing_set_ignores_language", {"zh_TW", "", "", ""}, {}, &kEnglish},
        // glibc ignores LANGUAGE only for the C locale itself, not C.UTF-8.
        {"c_utf8_is_a_locale",
         {"zh_TW", "", "", "C.UTF-8"},
         {u"zh_TW", u"C.UTF-8"},
         &kTraditionalChinese},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::u16string> languages = LanguagesFromLocale(c.variables);
        EXPECT_EQ(languages, c.languages);
        const std::vector<std::u16string_view> tags(languages.begin(), languages.end());
        EXPECT_EQ(&TextsForLanguages(tags), c.expected);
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

TEST(InstructionLines, AWindowThatReadsFilesSaysSoInOneMoreLine)
{
    for (const LanguageTexts* texts : tamblix::form::kLanguages) {
        SCOPED_TRACE(std::string(texts->tag.begin(), texts->tag.end()));
        const std::vector<std::u16string> designed = InstructionLines(*texts);
        std::vector<std::u16string> reading =
            InstructionLines(*texts, tamblix::form::FileDrops::Read);
        ASSERT_EQ(reading.size(), designed.size() + 1);
        EXPECT_EQ(reading.back(), texts->dropInstruction);
        reading.pop_back();
        EXPECT_EQ(reading, designed);
    }
}

TEST(Languages, EveryLanguageHasEveryText)
{
    for (std::size_t i = 0; i < tamblix::form::kLanguages.size(); ++i) {
        SCOPED_TRACE("language " + std::to_string(i) + " of the list");
        const LanguageTexts* texts = tamblix::form::kLanguages[i];
        for (const std::u16string_view text : {texts->language,
                                               texts->tag,
                                               texts->noneCaption,
                                               texts->convertCaption,
                                               texts->watchClipboardCaption,
                                               texts->licence,
                                               texts->authors,
                                               texts->inputName,
                                               texts->inputDescription,
                                               texts->resultName,
                                               texts->resultDescription,
                                               texts->dropInstruction,
                                               texts->openTitle,
                                               texts->openFilter,
                                               texts->allFilesFilter,
                                               texts->openCaption,
                                               texts->statusName,
                                               texts->saveInstruction,
                                               texts->saveCaption,
                                               texts->saveTitle,
                                               texts->saveFilter,
                                               texts->documentSaved,
                                               texts->savedUnreadable,
                                               texts->saveFailed,
                                               texts->saveOverOriginal,
                                               texts->nothingToSave})
            EXPECT_FALSE(text.empty());
        EXPECT_FALSE(texts->instructions.empty());
        EXPECT_EQ(&TextsForLanguages(std::vector{texts->tag}), texts);
    }
}

} // namespace
