// What the readers of files find: the equations a file holds, in document
// order (a presentation's slide by slide, each in reading order), each as its
// raw MathType data or as Word's own (Office Math) XML. Shared by every reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tamblix::documents {

enum class ContainerKind {
    NotRecognised,  // none of the kinds below: text, or something else
    EquationObject, // an OLE compound file with an "Equation Native" stream
    MathTypeEps,    // MathType's EPS file
    MathTypeWmf,    // MathType's WMF file
    Docx,           // Word 2007 and later
    Doc,            // Word 97-2003
    Pptx,           // PowerPoint 2007 and later
    Rtf,
};

struct FoundEquation {
    std::string mtef; // from the format's version byte on; empty on error
    // Word's own equation instead (office_math.h): the <m:oMath> element as
    // standalone XML, ole_class then "OfficeMath" and mtef empty.
    std::string omml;
    std::string ole_class; // "Equation.DSMT4", "Equation.3", ...; empty if unknown
    bool display = false;  // alone in its paragraph (tabs and a number aside)
    std::string error;     // why this object's data could not be had
    // One object shown again (a .docx may name one embedding any number of
    // times): the index of its first showing, whose mtef and error are this
    // one's, not held twice; mtef and error are then empty.
    std::optional<std::size_t> same_as;
};

struct Found {
    ContainerKind kind = ContainerKind::NotRecognised;
    std::vector<FoundEquation> equations;
    // Set when the file is of a kind above but cannot be read at all
    // (truncated, malformed); equations then holds what was found before.
    std::string error;
};

// The equation holding equations[k]'s data: itself, or the one it shows again.
inline const FoundEquation& DataOf(const Found& found, std::size_t k)
{
    const FoundEquation& equation = found.equations[k];
    return equation.same_as ? found.equations[*equation.same_as] : equation;
}

} // namespace tamblix::documents
