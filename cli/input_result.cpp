#include "input_result.h"

#include "document_formulas.h"
#include "documents.h"
#include "json_string.h"
#include "unread_files.h"
#include "utf8.h"

namespace tamblix::cli {
namespace {

using documents::ContainerKind;
using documents::DocumentFormulas;
using documents::Formula;

// The input as messages name it.
std::string Described(const std::optional<std::string>& file)
{
    return file ? "'" + *file + "'" : "standard input";
}

std::string JsonStart(const std::optional<std::string>& file)
{
    std::string line = "{\"file\":";
    AppendJsonString(line, file ? std::string_view(*file) : std::string_view("-"));
    return line;
}

std::string JsonFileError(const std::optional<std::string>& file, std::string_view error)
{
    std::string line = JsonStart(file);
    line += ",\"error\":";
    AppendJsonString(line, error);
    line += "}\n";
    return line;
}

// mathml: the formula's MathML in place of its LaTeX.
std::string JsonFormula(const std::optional<std::string>& file, std::size_t number,
                        const Formula& formula, bool mathml = false)
{
    std::string line = JsonStart(file);
    line += ",\"n\":" + std::to_string(number);
    line += formula.display ? ",\"display\":true" : ",\"display\":false";
    line += ",\"class\":";
    if (formula.ole_class.empty())
        line += "null";
    else
        AppendJsonString(line, formula.ole_class);
    line += ",\"mtef\":";
    line += formula.mtef_version > 0 ? std::to_string(formula.mtef_version) : "null";
    if (formula.error.empty()) {
        line += mathml ? ",\"mathml\":" : ",\"latex\":";
        AppendJsonString(line, mathml ? formula.mathml : formula.latex);
        if (formula.empty)
            line += ",\"empty\":true";
    } else {
        line += ",\"error\":";
        AppendJsonString(line, formula.error);
    }
    line += "}\n";
    return line;
}

InputResult TextResult(const std::optional<std::string>& file, std::string&& text, WrapMode mode,
                       Format format)
{
    Formula whole;
    whole.display = true;
    whole.latex = ConvertFormula(std::move(text), mode);
    InputResult result;
    if (format == Format::Text)
        result.pieces.push_back(std::move(whole.latex));
    else
        result.pieces.push_back(JsonFormula(file, 1, whole));
    return result;
}

// Calls take(code) for each code point of UTF-16 text with its byte order
// mark, the mark left out; a lone surrogate is passed on as it is.
template <class Take>
void ForEachUtf16CodePoint(std::string_view bytes, Take&& take)
{
    const bool big_endian = bytes[0] == '\xFE';
    const auto unit = [&](std::size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(big_endian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        char32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        take(code);
    }
}

// UTF-16 text with its byte order mark as UTF-8, the mark dropped. Measured
// first, so that the result is one allocation with room for the conversion.
std::string Utf16ToUtf8(std::string_view bytes)
{
    std::size_t size = 0;
    ForEachUtf16CodePoint(bytes, [&size](char32_t code) {
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF; // AppendUtf8 writes U+FFFD
        size += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 || surrogate ? 3 : 4;
    });
    std::string out;
    out.reserve(size + kConversionGrowth);
    ForEachUtf16CodePoint(bytes, [&out](char32_t code) { AppendUtf8(out, code); });
    return out;
}

// The input's bytes, and the string that holds them when the caller handed it
// over: text is then converted in that string, or the string let go before
// its conversion to UTF-8 is.
struct InputBytes {
    std::string_view view;
    std::string* owned = nullptr;

    std::string take() const
    {
        if (owned != nullptr)
            return std::move(*owned);
        std::string copy;
        copy.reserve(view.size() + kConversionGrowth);
        copy.append(view);
        return copy;
    }

    void release() const
    {
        if (owned != nullptr)
            std::string().swap(*owned);
    }
};

// An input that is no document or equation: text, converted whole (or
// refused when MathML is asked for), or refused as what it seems to be.
InputResult NoDocument(const std::optional<std::string>& file, InputBytes bytes, WrapMode mode,
                       Format format, documents::UnreadKind seems, Target to);

InputResult ConvertInputBytes(const std::optional<std::string>& file, InputBytes bytes,
                              WrapMode mode, Format format, Target to)
{
    const bool mathml = to == Target::Mathml;
    DocumentFormulas document = documents::ConvertDocument(
        bytes.view, mode, {}, mathml ? documents::Notation::Mathml : documents::Notation::Latex);
    if (document.kind == ContainerKind::NotRecognised)
        return NoDocument(file, bytes, mode, format, document.seems, to);

    InputResult result;
    bool anyConverted = false;
    for (std::size_t i = 0; i < document.formulas.size(); ++i) {
        Formula& formula = document.formulas[i];
        const std::size_t number = i + 1;
        if (!formula.error.empty()) {
            result.someFormulasFailed = true;
            result.problems.push_back(Described(file) + ": formula " + std::to_string(number) + ": "
                                      + formula.error);
        } else {
            anyConverted = true;
        }
        if (format == Format::Jsonl)
            result.pieces.push_back(JsonFormula(file, number, formula, mathml));
        else if (formula.empty && mathml)
            result.pieces.push_back("<!-- formula " + std::to_string(number)
                                    + ": empty (a blank equation object) -->");
        else if (formula.empty)
            result.pieces.push_back("% formula " + std::to_string(number)
                                    + ": empty (a blank equation object)");
        else if (formula.error.empty())
            result.pieces.push_back(std::move(mathml ? formula.mathml : formula.latex));
    }
    if (!document.error.empty()) {
        result.problems.push_back("cannot read " + Described(file) + ": "
                                  + documents::KindName(document.kind) + ": " + document.error);
        if (format == Format::Jsonl)
            result.pieces.push_back(JsonFileError(file, document.error));
        // What came out before the damage is worth having; nothing is not.
        if (anyConverted)
            result.someFormulasFailed = true;
        else
            result.unreadable = true;
    }
    return result;
}

InputResult NoDocument(const std::optional<std::string>& file, InputBytes bytes, WrapMode mode,
                       Format format, documents::UnreadKind seems, Target to)
{
    if (seems != documents::UnreadKind::Text) {
        // Nothing on standard output: garbage there would pass for a formula.
        InputResult refused;
        refused.unreadable = true;
        refused.problems.push_back("cannot read " + Described(file) + ": it seems to be "
                                   + documents::UnreadKindName(seems)
                                   + ", neither text nor a document or equation");
        return refused;
    }
    if (to == Target::Mathml) // LaTeX is not read back into an equation
        return UnreadableInput(file, "text has no MathML (only MathType's equations have)", format);
    if (bytes.view.starts_with("\xFF\xFE") || bytes.view.starts_with("\xFE\xFF")) {
        std::string text = Utf16ToUtf8(bytes.view);
        bytes.release();
        return TextResult(file, std::move(text), mode, format);
    }
    return TextResult(file, bytes.take(), mode, format);
}

} // namespace

InputResult ConvertInput(const std::optional<std::string>& file, std::string_view bytes,
                         WrapMode mode, Format format, Target to)
{
    return ConvertInputBytes(file, {bytes}, mode, format, to);
}

InputResult ConvertOwnedInput(const std::optional<std::string>& file, std::string&& bytes,
                              WrapMode mode, Format format, Target to)
{
    return ConvertInputBytes(file, {bytes, &bytes}, mode, format, to);
}

InputResult UnreadableInput(const std::optional<std::string>& file, std::string_view reason,
                            Format format)
{
    InputResult result;
    result.unreadable = true;
    result.problems.push_back("cannot read " + Described(file) + ": " + std::string(reason));
    if (format == Format::Jsonl)
        result.pieces.push_back(JsonFileError(file, reason));
    return result;
}

std::string_view TextJoin::Before(std::string_view piece)
{
    if (piece.empty())
        return {};
    const bool first = !started_;
    const bool lineEnded = lineEnded_;
    started_ = true;
    lineEnded_ = piece.back() == '\n';
    if (first)
        return {};
    return lineEnded ? "\n" : "\n\n";
}

} // namespace tamblix::cli
