#include "mtef.h"

#include "latex_writer.h"
#include "mathml_writer.h"
#include "reader.h"

namespace tamblix::mtef {

Translation MtefToLatex(std::string_view mtef)
{
    Translation result;
    Parsed parsed = ReadMtef(mtef);
    result.version = parsed.equation.version;
    if (parsed.blank) {
        result.error = "the equation is empty";
        result.empty = true;
        return result;
    }
    if (!parsed.error.empty()) {
        result.error = std::move(parsed.error);
        return result;
    }
    result.latex = WriteLatex(parsed.equation);
    // An equation with nothing in it is no formula to give anyone.
    if (result.latex.find_first_not_of(" {}") == std::string::npos) {
        result.latex.clear();
        result.error = "the equation is empty";
        result.empty = true;
    }
    return result;
}

Translation MtefToMathml(std::string_view mtef, bool display)
{
    Translation result;
    Parsed parsed = ReadMtef(mtef);
    result.version = parsed.equation.version;
    if (parsed.blank) {
        result.error = "the equation is empty";
        result.empty = true;
        return result;
    }
    if (!parsed.error.empty()) {
        result.error = std::move(parsed.error);
        return result;
    }
    result.mathml = WriteMathml(parsed.equation, display);
    // Nothing to show: no leaf with text and no space.
    if (result.mathml.find("</m") == result.mathml.rfind("</m")
        && result.mathml.find("<mspace") == std::string::npos) {
        result.mathml.clear();
        result.error = "the equation is empty";
        result.empty = true;
    }
    return result;
}

Parsed ReadMtef(std::string_view mtef)
{
    if (mtef.empty())
        return {{}, "no equation data"};
    const auto version = static_cast<unsigned char>(mtef[0]);
    if (version == 5)
        return ReadMtef5(mtef);
    if (version >= 2 && version <= 4) {
        // One answer, never both and never neither, whatever the data holds.
        Parsed parsed = ReadMtefOld(mtef);
        if (!parsed.error.empty())
            parsed.equation.objects.clear();
        else if (parsed.equation.objects.empty()) {
            parsed.error = "the equation holds no line or pile";
            parsed.blank = true;
        }
        return parsed;
    }
    Parsed unknown;
    unknown.error = "unknown equation format version " + std::to_string(version);
    return unknown;
}

} // namespace tamblix::mtef
