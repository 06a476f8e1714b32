#include "document_formulas.h"

#include "documents.h"
#include "mtef.h"
#include "office_math.h"

namespace tamblix::documents {

namespace {

bool Wants(Notation notation, Notation one)
{
    return (static_cast<unsigned>(notation) & static_cast<unsigned>(one)) != 0;
}

// Word's own equation, in the notations asked for.
void TranslateOfficeMath(std::string_view omml, Formula& formula, WrapMode wrap, Notation notation)
{
    if (Wants(notation, Notation::Latex)) {
        const OfficeMathTranslation translation = OfficeMathToLatex(omml);
        if (!translation.ok()) {
            formula.error = translation.error;
            return;
        }
        formula.latex = ConvertFormula(translation.latex, wrap);
    }
    if (Wants(notation, Notation::Mathml)) {
        OfficeMathTranslation translation = OfficeMathToMathml(omml, formula.display);
        formula.error = std::move(translation.error);
        formula.mathml = std::move(translation.mathml);
        if (!formula.error.empty())
            formula.latex.clear();
    }
}

// MathType's equation data, in the notations asked for.
void TranslateMtef(std::string_view mtef, Formula& formula, WrapMode wrap, Notation notation)
{
    if (Wants(notation, Notation::Latex)) {
        const mtef::Translation translation = mtef::MtefToLatex(mtef);
        formula.mtef_version = translation.version;
        if (translation.empty) {
            formula.empty = true;
            return;
        }
        if (!translation.ok()) {
            formula.error = translation.error;
            return;
        }
        formula.latex = ConvertFormula(translation.latex, wrap);
    }
    if (Wants(notation, Notation::Mathml)) {
        mtef::Translation translation = mtef::MtefToMathml(mtef, formula.display);
        formula.mtef_version = translation.version;
        formula.empty = translation.empty;
        if (!translation.empty)
            formula.error = std::move(translation.error);
        formula.mathml = std::move(translation.mathml);
        if (!formula.error.empty() || formula.empty)
            formula.latex.clear();
    }
}

} // namespace

DocumentFormulas ConvertDocument(std::string_view file, WrapMode mode, const Progress& progress,
                                 Notation notation)
{
    DocumentFormulas result = ConvertFound(FindEquations(file), mode, progress, notation);
    if (result.kind == ContainerKind::NotRecognised)
        result.seems = GuessUnread(file);
    return result;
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
        const WrapMode wrap =
            formula.display || mode == WrapMode::wmNone ? mode : WrapMode::wmDollar;
        if (!equation.error.empty())
            formula.error = std::move(equation.error);
        else if (!equation.omml.empty())
            TranslateOfficeMath(equation.omml, formula, wrap, notation);
        else
            TranslateMtef(equation.mtef, formula, wrap, notation);
        result.formulas.push_back(std::move(formula));
    }
    if (progress)
        progress(total, total);
    return result;
}

} // namespace tamblix::documents
