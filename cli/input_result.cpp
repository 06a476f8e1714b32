#include "input_result.h"

#include "document_formulas.h"
#include "documents.h"
#include "json_string.h"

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

std::string JsonFormula(const std::optional<std::string>& file, std::size_t number,
                        const Formula& formula)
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
    if (formula.error.empty() && !formula.mathml.empty()) {
        line += ",\"mathml\":";
        AppendJsonString(line, formula.mathml);
    } else if (formula.error.empty()) {
        line += ",\"latex\":";
        AppendJsonString(line, formula.latex);
    } else {
        line += ",\"error\":";
        AppendJsonString(line, formula.error);
    }
    line += "}\n";
    return line;
}

InputResult TextResult(const std::optional<std::string>& file, std::string_view bytes,
                       WrapMode mode, Format format)
{
    Formula whole;
    whole.display = true;
    whole.latex = ConvertFormula(bytes, mode);
    InputResult result;
    if (format == Format::Text)
        result.pieces.push_back(std::move(whole.latex));
    else
        result.pieces.push_back(JsonFormula(file, 1, whole));
    return result;
}

} // namespace

InputResult ConvertInput(const std::optional<std::string>& file, std::string_view bytes,
                         WrapMode mode, Format format, Target to)
{
    const bool mathml = to == Target::Mathml;
    DocumentFormulas document = documents::ConvertDocument(
        bytes, mode, {}, mathml ? documents::Notation::Mathml : documents::Notation::Latex);
    if (document.kind == ContainerKind::NotRecognised) {
        if (mathml) // LaTeX is not read back into an equation
            return UnreadableInput(file, "text has no MathML (only MathType's equations have)",
                                   format);
        return TextResult(file, bytes, mode, format);
    }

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
            result.pieces.push_back(JsonFormula(file, number, formula));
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
