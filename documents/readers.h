// One reader per kind of container. Each takes the whole file and is called
// only when its signature matched.
#pragma once

#include "found_equations.h"

#include <string_view>

namespace tamblix::documents {

// An OLE compound file: an equation object, or a Word 97-2003 document.
Found ReadCompoundFile(std::string_view file);
// The MTEF of an equation object held as a compound file's bytes (an
// embedding of a .docx, the object data of RTF and of a .doc's ObjectPool).
FoundEquation ReadEquationObject(std::string_view compound_file);

// A zip package: a Word document or a PowerPoint presentation.
Found ReadDocx(std::string_view zip);
Found ReadRtf(std::string_view rtf);
Found ReadMathTypeEps(std::string_view eps);
Found ReadMathTypeWmf(std::string_view wmf);

} // namespace tamblix::documents
