#include "document_formulas.h"

#include "documents.h"
#include "mtef.h"

namespace tamblix::documents {

namespace {

bool Wants(Notation notation, Notation one)
{
    return (static_cast<unsigned>(notation) & static_cast<unsigned>(one)) != 0;
}

} // namespace

DocumentFormulas ConvertDocument(std::string_view file, WrapMode mode, const Progress& progress,
                                 Notation notation)
{
    return ConvertFound(FindEquations(file), mode, progress, notation);
}

DocumentFormulas ConvertFound(Found found, WrapMode mode, const Progress& progress,
                              Notation notation)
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
        if (!equation.error.empty()) {
            formula.error = std::move(equation.error);
        } else if (Wants(notation, Notation::Latex)) {
            const mtef::Translation translation = mtef::MtefToLatex(equation.mtef);
            formula.mtef_version = translation.version;
            if (!translation.ok()) {
                formula.error = translation.error;
            } else {
                const WrapMode wrap =
                    formula.display || mode == WrapMode::wmNone ? mode : WrapMode::wmDollar;
                formula.latex = ConvertFormula(translation.latex, wrap);
            }
        }
        if (equation.error.empty() && formula.error.empty() && Wants(notation, Notation::Mathml)) {
            mtef::Translation translation = mtef::MtefToMathml(equation.mtef, formula.display);
            formula.mtef_version = translation.version;
            formula.error = std::move(translation.error);
            formula.mathml = std::move(translation.mathml);
            if (!formula.error.empty())
                formula.latex.clear();
        }
        result.formulas.push_back(std::move(formula));
    }
    if (progress)
        progress(total, total);
    return result;
}

} // namespace tamblix::documents
