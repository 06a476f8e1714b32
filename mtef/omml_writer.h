// The equation as Word's own equation markup (Office Math, OMML), written as
// Word writes it: every construct's properties end with the control
// properties (m:ctrlPr) and every run names Cambria Math, so that Word shows
// and edits it as if typed there.
#pragma once

#include "equation.h"

#include <string>

namespace tamblix::mtef {

struct OfficeMathOptions {
    // An m:oMathPara around the m:oMath, for an equation on a line of its own.
    bool display = false;
    // Declares the m: and w: prefixes on the root element, for XML that
    // stands alone; a document part declares them on its own root instead.
    bool declare_namespaces = false;
};

// UTF-8 XML using the prefixes m: (math) and w: (WordprocessingML). Never
// fails: a construct Office Math lacks is written as its nearest one, and
// characters XML cannot hold are left out.
std::string WriteOfficeMath(const Equation& equation, const OfficeMathOptions& options = {});

} // namespace tamblix::mtef
