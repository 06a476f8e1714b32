// Word's own equations (Office Math, OMML: what Word's Insert > Equation
// makes, in .docx and in PowerPoint's slides) to LaTeX, through the same
// equation tree and LaTeX writer as MathType's data.
//
// A reader of a package part meets an <m:oMath> element while it scans the
// part; it copies the element, token by token, into a FoundEquation:
//
//   OfficeMathCopier copier;                    // one per part
//   ...
//   if (IsOfficeMath(token.name) && !copier.active()) copier.Begin(token);
//   else if (copier.active() && copier.Add(token)) found.push_back(copier.Take());
//
// (Begin and Add see every token from the element's Start to its End; the
// reader decides display or inline itself.) ConvertFound (document_formulas.h)
// then translates such an equation like any other.
#pragma once

#include "found_equations.h"
#include "xml_scan.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {

// The math namespace of transitional and of Strict OOXML.
inline constexpr std::string_view kOfficeMathNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/math";
inline constexpr std::string_view kOfficeMathStrictNamespace =
    "http://purl.oclc.org/ooxml/officeDocument/math";
// FoundEquation::ole_class (and so the filter's "class") of Office Math.
inline constexpr std::string_view kOfficeMathClass = "OfficeMath";

// An element of the math namespace, either one, by its local name.
bool IsOfficeMath(const XmlName& name, std::string_view local = "oMath");

// Copies one element as standalone XML: every namespace its names use is
// declared on the copy's root, whatever prefixes the part used, so the copy
// reads on its own. The copy is no larger than a small multiple of the XML
// it came from.
class OfficeMathCopier {
public:
    // The element's Start token.
    void Begin(const XmlToken& start);
    // Every token after it; true once the element's own End has been added.
    bool Add(const XmlToken& token);
    bool active() const { return depth_ > 0; }
    // The equation: omml set, ole_class kOfficeMathClass; the copier is then
    // ready for the next element.
    FoundEquation Take();

private:
    void AppendName(const XmlName& name);
    std::string body_;
    std::vector<std::string> namespaces_; // index i is declared as prefix "n<i>"
    std::size_t depth_ = 0;
};

struct OfficeMathTranslation {
    std::string latex;  // as mtef::MtefToLatex's, to go through ConvertFormula
    std::string mathml; // from OfficeMathToMathml only
    std::string error;  // why the element could not be read; empty on success
    bool ok() const { return error.empty(); }
};

// One <m:oMath> element (FoundEquation::omml, or any standalone XML whose root
// is that element, in either namespace) to LaTeX in MathType's translator's
// style. Bounded: time and memory linear in the XML, nesting limited.
OfficeMathTranslation OfficeMathToLatex(std::string_view omml);

// The same element as one MathML <math> element (mtef/mathml_writer.h),
// display="block" when display; latex stays empty.
OfficeMathTranslation OfficeMathToMathml(std::string_view omml, bool display);

} // namespace tamblix::documents
