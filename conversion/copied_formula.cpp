#include "copied_formula.h"

#include "conversion.h"

namespace tamblix {

bool LooksLikeCopiedFormula(std::u16string_view text)
{
    return detail::LooksLikeCopiedFormula(text);
}

bool LooksLikeCopiedFormula(std::string_view text)
{
    return detail::LooksLikeCopiedFormula(text);
}

} // namespace tamblix
