// The languages the window speaks, and the choice among them by the user's
// own preference, which each front end reads from its platform. A new
// language is one file in languages/ and one line in kLanguages.
#pragma once

#include "FormTexts.h"
#include "languages/English.h"
#include "languages/SimplifiedChinese.h"

#include <array>
#include <span>
#include <string_view>

namespace tamblix::form {

// The first is the one for a user whose languages are all missing here.
inline constexpr std::array<const LanguageTexts*, 2> kLanguages{
    &kEnglish,
    &kSimplifiedChinese,
};

// The texts of the first of the user's languages, most preferred first, that
// the window speaks; English when it speaks none. Takes BCP 47 tags
// ("zh-Hans-CN") and POSIX locale names ("zh_CN.UTF-8") alike, and matches
// on the primary language alone, so every Chinese variant gets Chinese.
const LanguageTexts& TextsForLanguages(std::span<const std::u16string_view> preferred);

} // namespace tamblix::form
