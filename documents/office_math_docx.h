// A Word 2007+ document written back with Word's own equations (Office Math)
// in place of its MathType and Equation Editor objects:
//
//   const OfficeMathDocument written = WriteBackOfficeMath(docx_bytes);
//   if (!written.ok()) fail(written.error);
//   save(written.docx); for (auto& why : written.unreadable) warn(why);
//
// Each object (as ReadDocx finds it, also inside a v:group of several) is
// replaced at its place: an m:oMathPara when it stands alone in its paragraph,
// an m:oMath in its run's place otherwise. Nothing else changes: other zip
// entries are copied as they are stored, the rest of each changed part byte
// for byte; the embeddings, preview pictures, relationships and content types
// only the replaced objects used are removed. Bytes in and out, no I/O; time
// and memory linear in the document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {

struct OfficeMathDocument {
    std::string docx;  // the document written back; empty on error
    std::string error; // why the document could not be read or written
    std::size_t replaced = 0;
    // The objects left as they were, each with where it is and why.
    std::vector<std::string> unreadable;
    bool ok() const { return error.empty(); }
};

OfficeMathDocument WriteBackOfficeMath(std::string_view docx);

} // namespace tamblix::documents
