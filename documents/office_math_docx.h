// A Word 2007+ document written back with Word's own equations (Office Math)
// in place of its MathType and Equation Editor objects (office_math_rewrite.h
// says how), as a zip again:
//
//   const OfficeMathDocument written = WriteBackOfficeMath(docx_bytes);
//   if (!written.ok()) fail(written.error);
//   save(written.docx); for (auto& why : written.unreadable) warn(why);
//
// Entries not rewritten are copied as they are stored. Bytes in and out, no
// I/O; time and memory linear in the document.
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
