// MathType's binary equation format (MTEF, versions 2 to 5) to LaTeX.
//
//   const tamblix::mtef::Translation t = tamblix::mtef::MtefToLatex(bytes);
//   if (t.ok()) use(tamblix::ConvertFormula(t.latex, mode));
//
// The LaTeX is what MathType's AMS-LaTeX translator writes for the equation,
// without its "\[" "\]" and comment lines: surplus braces and all, so that
// ConvertFormula cleans it exactly as it cleans a formula copied from
// MathType. Bytes in, no I/O; bounded time and memory on any input.
#pragma once

#include <string>
#include <string_view>

namespace tamblix::mtef {

struct Translation {
    std::string latex;  // UTF-8
    std::string mathml; // UTF-8, from MtefToMathml only
    std::string error;  // why the equation could not be read; empty on success
    int version = 0;    // the format version read, 0 if not even that
    // Read whole, but nothing typed in it (MathType's blank object): error
    // says so, and a document lists it as an empty formula.
    bool empty = false;
    bool ok() const { return error.empty(); }
};

// mtef starts at the format's version byte (an OLE object's "Equation Native"
// stream less its 28-byte header, or the "MathType EF" clipboard data).
Translation MtefToLatex(std::string_view mtef);

// The same equation as one presentation MathML <math> element (mathml_writer.h),
// display="block" when display; latex stays empty.
Translation MtefToMathml(std::string_view mtef, bool display);

} // namespace tamblix::mtef
