#include "document_formulas.h"

#include "documents.h"
#include "mtef.h"
#include "office_math.h"

namespace tamblix::documents {

DocumentFormulas ConvertDocument(std::string_view file, WrapMode mode, const Progress& progress)
{
    DocumentFormulas result = ConvertFound(FindEquations(file), mode, progress);
    if (result.kind == ContainerKind::NotRecognised)
        result.seems = GuessUnread(file);
    return result;
}

DocumentFormulas ConvertFound(Found found, WrapMode mode, const Progress& progress)
{
    DocumentFormulas result;
    result.kind = found.kind;
    result.error = std::move(found.error);
    const bool single = found.kind == ContainerKind::EquationObject
        || found.kind == ContainerKind::MathTypeEps || found.kind == ContainerKind::MathTypeWmf;
    result.formulas.reserve(found.equations.size());
    const std::size_t total = found.equations.size();
    for (FoundEquation& equation : found.equations) {
        if (progress && !progress(result.formulas.size(), total)) {
            result.cancelled = true;
            return result;
        }
        Formula formula;
        formula.display = single || equation.display;
        formula.ole_class = std::move(equation.ole_class);
        const WrapMode wrap =
            formula.display || mode == WrapMode::wmNone ? mode : WrapMode::wmDollar;
        if (!equation.error.empty()) {
            formula.error = std::move(equation.error);
        } else if (!equation.omml.empty()) {
            const OfficeMathTranslation translation = OfficeMathToLatex(equation.omml);
            if (!translation.ok())
                formula.error = translation.error;
            else
                formula.latex = ConvertFormula(translation.latex, wrap);
        } else {
            const mtef::Translation translation = mtef::MtefToLatex(equation.mtef);
            formula.mtef_version = translation.version;
            if (translation.empty) {
                formula.empty = true;
            } else if (!translation.ok()) {
                formula.error = translation.error;
            } else {
                formula.latex = ConvertFormula(translation.latex, wrap);
            }
        }
        result.formulas.push_back(std::move(formula));
    }
    if (progress)
        progress(total, total);
    return result;
}

} // namespace tamblix::documents
