// The native side of the page test's texts: what the page must show for the
// browser languages given as arguments, most preferred first, picked and
// written straight from the shared texts, as JSON (every non-ASCII unit
// escaped, so the output is ASCII whatever the locale).
//   web_native_texts [TAG...]
#include "FormTexts.h"
#include "Languages.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string Json(std::u16string_view text)
{
    std::string out = "\"";
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
            out.push_back(static_cast<char>(unit));
        } else {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out + "\"";
}

} // namespace

// With no arguments preferred is empty and the choice is left wholly to TextsForLanguages.
int main(int argc, char** argv)
{
    namespace form = tamblix::form;
    std::vector<std::u16string> tags;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        tags.emplace_back(arg.begin(), arg.end()); // tags are ASCII
    }
    // Made once tags is complete: the views point into its strings, and growing the vector could
    // move them.
    const std::vector<std::u16string_view> preferred(tags.begin(), tags.end());
    const form::LanguageTexts& texts = form::TextsForLanguages(preferred);

    const std::vector<std::pair<const char*, std::u16string_view>> entries{
        {"lang", texts.tag},
        {"caption", form::kCaption},
        {"sample", form::kSampleFormula},
        {"equation", form::kEquationCaption},
        {"doubleDollar", form::kDoubleDollarCaption},
        {"dollar", form::kDollarCaption},
        {"none", texts.noneCaption},
        {"convert", texts.convertCaption},
        {"inputName", texts.inputName},
        {"inputDescription", texts.inputDescription},
        {"resultName", texts.resultName},
        {"resultDescription", texts.resultDescription},
        {"open", texts.openCaption},
        {"statusName", texts.statusName},
        {"readingFile", texts.readingFile},
        {"fileUnreadable", texts.fileUnreadable},
        {"save", texts.saveCaption},
        {"officeMathSuffix", form::kOfficeMathSuffix},
        {"saveFailed", texts.saveFailed},
        {"nothingToSave", texts.nothingToSave},
        {"documentSaved", texts.documentSaved},
        {"savedUnreadable", texts.savedUnreadable},
    };
    std::string out = "{";
    // Every entry ends in a comma, which is valid JSON because the instructions follow the last
    // one.
    for (const auto& [name, text] : entries)
        out += std::string("\"") + name + "\": " + Json(text) + ", ";
    out += "\"instructions\": [";
    const std::vector<std::u16string> lines = form::InstructionLines(texts, form::FileDrops::Read);
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i > 0 ? ", " : "") + Json(lines[i]);
    out += "]}\n";
    // Output is buffered, so a failed write may show up only at the flush; either failure gives
    // exit code 1.
    return std::fputs(out.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
