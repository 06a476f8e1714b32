// Office Math to the equation tree, then to LaTeX by the tree's writer.
#include "office_math.h"

namespace tamblix::documents {

OfficeMathTranslation OfficeMathToLatex(std::string_view omml)
{
    OfficeMathTranslation result;
    result.error = omml.empty() ? "no Office Math" : "Office Math is not read yet";
    return result;
}

} // namespace tamblix::documents
