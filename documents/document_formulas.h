// The whole way from a file's bytes to clean LaTeX: the equations found in
// it, each translated from MathType's data and then converted and wrapped as
// a formula copied from MathType is. The window and the filter both use it.
#pragma once

#include "conversion.h"
#include "found_equations.h"
#include "unread_files.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {

// What each formula is written as: LaTeX, MathML, or both (the web page
// shows the LaTeX and draws the MathML).
enum class Notation : unsigned char {
    Latex = 1,
    Mathml = 2,
    Both = 3,
};

struct Formula {
    bool display = false;
    std::string ole_class;
    int mtef_version = 0;
    std::string latex;  // converted and wrapped; empty when error is set or not asked for
    std::string mathml; // one <math> element; empty when error is set or not asked for
    // A blank object (MathType's default, nothing typed): listed, no error,
    // latex and mathml empty.
    bool empty = false;
    std::string error; // why this formula could not be read
};

struct DocumentFormulas {
    ContainerKind kind = ContainerKind::NotRecognised;
    std::vector<Formula> formulas;
    std::string error; // the file as a whole could not be read
    bool cancelled = false;
    // For a file of no kind read: text, or what it seems to be instead.
    UnreadKind seems = UnreadKind::Text;
};

// Told how many formulas are done of how many, before each one and after the
// last; answering false stops the work, and the result says so.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

// A display formula (and the one formula of an equation object or a MathType
// file) is wrapped with mode; an inline one with "$", or not at all when
// mode is wmNone.
// notation says what each formula is written as; MathML is not wrapped, a
// display formula's <math> being display="block".
DocumentFormulas ConvertDocument(std::string_view file, WrapMode mode,
                                 const Progress& progress = {},
                                 Notation notation = Notation::Latex);

// The same for equations a caller found itself: the web page unpacks a .docx
// in the browser and reads its parts with ReadWordPackage.
DocumentFormulas ConvertFound(Found found, WrapMode mode, const Progress& progress = {},
                              Notation notation = Notation::Latex);

} // namespace tamblix::documents
