#include "DocumentText.h"

#include "utf8.h"

#include <algorithm>

namespace tamblix::form {
namespace {

using documents::ContainerKind;
using documents::DocumentFormulas;

// A file name or a reader's reason inside a one-line message or LaTeX comment:
// a line break there would end the comment and leave the rest as LaTeX.
void AppendOnOneLine(std::string& out, std::string_view value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            out += ' ';
        } else if (value.substr(i, 2) == "\xC2\x85" || value.substr(i, 3) == "\xE2\x80\xA8"
                   || value.substr(i, 3) == "\xE2\x80\xA9") {
            out += ' ';
            i += value[i] == '\xC2' ? 1 : 2;
        } else {
            out += c;
        }
    }
}

// CR LF and lone CR as LF, the one line break of the result.
void AppendWithLf(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
}

bool HoldsOneFormula(ContainerKind kind)
{
    return kind == ContainerKind::EquationObject || kind == ContainerKind::MathTypeEps
        || kind == ContainerKind::MathTypeWmf;
}

std::string CountText(std::string_view name, std::size_t count, const LanguageTexts& texts)
{
    if (count == 1)
        return FillIn(texts.oneFormulaCount, {{"file", name}});
    return FillIn(texts.formulaCount, {{"file", name}, {"count", GroupedNumber(count)}});
}

std::string Unreadable(std::string_view name, std::string_view reason, const LanguageTexts& texts)
{
    return FillIn(texts.fileUnreadable, {{"file", name}, {"reason", reason}});
}

std::string DocumentResult(const DocumentFormulas& document, std::string_view name,
                           const LanguageTexts& texts)
{
    std::string out = "% " + CountText(name, document.formulas.size(), texts) + "\n";
    std::size_t number = 0;
    for (const documents::Formula& formula : document.formulas) {
        ++number;
        out += '\n';
        if (formula.empty) {
            out += "% ";
            out += FillIn(texts.formulaEmpty, {{"number", GroupedNumber(number)}});
        } else if (formula.error.empty()) {
            AppendWithLf(out, formula.latex);
        } else {
            out += "% ";
            out += FillIn(texts.formulaUnreadable,
                          {{"number", GroupedNumber(number)}, {"reason", formula.error}});
        }
        out += '\n';
    }
    if (!document.error.empty()) {
        out += "\n% ";
        out += FillIn(texts.restUnreadable, {{"reason", document.error}});
        out += '\n';
    }
    // The last line break would only leave an empty line to select and copy.
    out.pop_back();
    return out;
}

} // namespace

DocumentView ViewDocument(const DocumentFormulas& document, std::u16string_view fileName,
                          const LanguageTexts& texts)
{
    const std::string name = Utf8(fileName);
    DocumentView view;
    if (document.cancelled) {
        view.status = FillIn(texts.readingCancelled, {{"file", name}});
    } else if (document.kind == ContainerKind::NotRecognised) {
        const auto kind = static_cast<std::size_t>(document.seems);
        if (document.seems == documents::UnreadKind::Text || kind >= texts.fileKinds.size())
            view.status = FillIn(texts.notFormulaFile, {{"file", name}});
        else
            view.status =
                FillIn(texts.unreadFile, {{"file", name}, {"kind", Utf8(texts.fileKinds[kind])}});
    } else if (HoldsOneFormula(document.kind)) {
        if (document.formulas.empty()) {
            view.status = Unreadable(name, document.error, texts);
        } else if (const documents::Formula& formula = document.formulas.front();
                   !formula.error.empty()) {
            view.status = Unreadable(name, formula.error, texts);
        } else if (formula.empty) {
            view.result = "% " + FillIn(texts.formulaEmpty, {{"number", "1"}});
            view.status = CountText(name, 1, texts);
        } else {
            view.result.emplace();
            AppendWithLf(*view.result, formula.latex);
            view.status = CountText(name, 1, texts);
        }
    } else if (document.formulas.empty()) {
        view.status = document.error.empty() ? FillIn(texts.noFormulas, {{"file", name}})
                                             : Unreadable(name, document.error, texts);
    } else {
        view.result = DocumentResult(document, name, texts);
        view.status = CountText(name, document.formulas.size(), texts);
    }
    return view;
}

std::string ProgressText(std::u16string_view fileName, std::size_t done, std::size_t total,
                         const LanguageTexts& texts)
{
    const std::string name = Utf8(fileName);
    if (total == 0)
        return FillIn(texts.readingFile, {{"file", name}});
    return FillIn(texts.readingProgress,
                  {{"file", name}, {"done", GroupedNumber(done)}, {"total", GroupedNumber(total)}});
}

std::string FillIn(std::u16string_view pattern, std::initializer_list<Field> fields)
{
    const std::string text = Utf8(pattern);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            out.append(text, at);
            break;
        }
        out.append(text, at, open - at);
        const std::string_view name = std::string_view(text).substr(open + 1, close - open - 1);
        const auto* const field = std::find_if(fields.begin(), fields.end(),
                                               [name](const Field& f) { return f.first == name; });
        if (field == fields.end())
            out.append(text, open, close + 1 - open);
        else
            AppendOnOneLine(out, field->second);
        at = close + 1;
    }
    return out;
}

std::string GroupedNumber(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string Utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c); // a lone surrogate becomes U+FFFD there
    }
    return out;
}

} // namespace tamblix::form
