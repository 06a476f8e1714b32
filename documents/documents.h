// Finding MathType equations in files, recognised by their content, never by
// their name: an equation object, MathType's EPS and WMF files, Word's .docx
// and .doc, PowerPoint's .pptx, and RTF. Bytes in, no I/O; every reader is bounded in time and
// memory and rejects what is malformed with a reason.
#pragma once

#include "found_equations.h"

#include <string_view>

namespace tamblix::documents {

// The kind of file and its equations in document order. NotRecognised (with
// no error) for anything that is none of the kinds, such as plain text.
Found FindEquations(std::string_view file);

const char* KindName(ContainerKind kind); // "docx", "equation object", ...

} // namespace tamblix::documents
