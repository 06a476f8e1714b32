#include "FormLanguage.h"

#include "Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTranslator>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

const tamblix::form::LanguageTexts& UserTexts()
{
    const QStringList languages = QLocale::system().uiLanguages();
    std::vector<std::u16string_view> tags;
    tags.reserve(static_cast<std::size_t>(languages.size()));
    for (const QString& language : languages) {
        tags.emplace_back(QStringView(language).utf16(), static_cast<std::size_t>(language.size()));
    }
    return tamblix::form::TextsForLanguages(tags);
}

bool InstallQtTranslation(const tamblix::form::LanguageTexts& texts)
{
    // "zh" stands for the designed Simplified Chinese, which QLocale fills in
    // as zh_Hans_CN, so the file found is qtbase_zh_CN.
    const QLocale locale(QStringView(texts.language).toString());
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
}
