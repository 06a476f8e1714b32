#include "document_formulas.h"

#include "documents.h"
#include "mtef.h"
#include "office_math.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tamblix::documents {
namespace {

// The LaTeX of a document may pass its equations' data this many times over,
// and this many bytes in any case. An object shown again costs its LaTeX each
// time: a small file showing a large object thousands of times is stopped here.
constexpr std::size_t kOutputPerDataByte = 64;
constexpr std::size_t kOutputFloor = std::size_t{64} << 20;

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
        // An equation with nothing in it (what a blank MathType object is
        // written back as) is listed empty, as that object would be.
        if (translation.latex.find_first_not_of(' ') == std::string::npos) {
            formula.empty = true;
            return;
        }
        formula.latex = ConvertFormula(translation.latex, wrap);
    }
    if (Wants(notation, Notation::Mathml)) {
        OfficeMathTranslation translation = OfficeMathToMathml(omml, formula.display);
        formula.error = std::move(translation.error);
        formula.mathml = std::move(translation.mathml);
        if (!formula.error.empty()) {
            formula.latex.clear();
        } else if (std::count(formula.mathml.begin(), formula.mathml.end(), '<') == 2) {
            formula.mathml.clear(); // <math ...></math>: nothing in it
            formula.empty = true;
        }
    }
}

// MathType's equation data in the notations asked for: the LaTeX unconverted,
// the MathML display="block" when display.
mtef::Translation TranslateMtef(std::string_view mtef, Notation notation, bool display)
{
    mtef::Translation translation;
    if (Wants(notation, Notation::Latex))
        translation = mtef::MtefToLatex(mtef);
    if (!Wants(notation, Notation::Mathml) || !translation.ok())
        return translation;
    mtef::Translation mathml = mtef::MtefToMathml(mtef, display);
    translation.version = mathml.version;
    translation.mathml = std::move(mathml.mathml);
    translation.error = std::move(mathml.error);
    translation.empty = mathml.empty;
    if (!translation.ok())
        translation.latex.clear();
    return translation;
}

std::size_t OutputBudget(const Found& found)
{
    std::size_t data_bytes = 0;
    for (const FoundEquation& equation : found.equations)
        data_bytes += equation.mtef.size() + equation.omml.size();
    return std::max(kOutputFloor, kOutputPerDataByte * std::min(data_bytes, kOutputFloor));
}

// An object shown again is translated once: its translation is kept from its
// first showing, one per distinct object.
class Translations {
public:
    explicit Translations(const Found& found) : shown_again_(found.equations.size())
    {
        for (const FoundEquation& equation : found.equations) {
            if (equation.same_as && *equation.same_as < shown_again_.size())
                shown_again_[*equation.same_as] = true;
        }
    }

    // Sets formula's LaTeX (or MathML, or both) or error from equations[k]'s
    // data, or from that of the showing it repeats.
    void Translate(Found& found, std::size_t k, WrapMode wrap, Notation notation, Formula& formula)
    {
        FoundEquation& equation = found.equations[k];
        const std::size_t source =
            equation.same_as && *equation.same_as < k ? *equation.same_as : k;
        const FoundEquation& data = found.equations[source];
        if (!data.error.empty()) {
            formula.error = data.error;
            return;
        }
        if (!data.omml.empty()) {
            TranslateOfficeMath(data.omml, formula, wrap, notation);
            return;
        }
        mtef::Translation fresh;
        const mtef::Translation* translation = &fresh;
        if (const auto known = kept_.find(source); known != kept_.end()) {
            translation = &known->second;
        } else {
            fresh = TranslateMtef(data.mtef, notation, formula.display);
            // Read once: its bytes go, so that the formulas take their place.
            std::string().swap(equation.mtef);
            if (shown_again_[k])
                translation = &kept_.emplace(k, std::move(fresh)).first->second;
        }
        formula.mtef_version = translation->version;
        if (translation->empty)
            formula.empty = true;
        else if (!translation->ok())
            formula.error = translation->error;
        else if (Wants(notation, Notation::Latex))
            formula.latex = ConvertFormula(translation->latex, wrap);
        // A showing again keeps the first one's display attribute.
        if (formula.error.empty() && !formula.empty)
            formula.mathml = translation->mathml;
    }

private:
    std::vector<bool> shown_again_;
    std::map<std::size_t, mtef::Translation> kept_;
};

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
    const std::size_t budget = OutputBudget(found);
    std::size_t output = 0;
    Translations translations(found);
    for (std::size_t k = 0; k < total; ++k) {
        if (progress && !progress(k, total)) {
            result.cancelled = true;
            return result;
        }
        FoundEquation& equation = found.equations[k];
        Formula formula;
        formula.display = single || equation.display;
        formula.ole_class = std::move(equation.ole_class);
        const WrapMode wrap =
            formula.display || mode == WrapMode::wmNone ? mode : WrapMode::wmDollar;
        translations.Translate(found, k, wrap, notation, formula);
        output += formula.latex.size() + formula.mathml.size();
        if (output > budget) {
            if (result.error.empty())
                result.error = "the formulas' text passes " + std::to_string(budget >> 20)
                    + " MB, far more than the equations' data gives; the rest are left out";
            break;
        }
        result.formulas.push_back(std::move(formula));
    }
    if (progress)
        progress(total, total);
    return result;
}

} // namespace tamblix::documents
