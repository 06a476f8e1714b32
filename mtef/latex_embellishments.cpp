// Embellishments: the marks MathType puts on one character.
#include "latex_parts.h"

namespace tamblix::mtef::latex {
namespace {

// "\dot x" for one letter, "\dot {\alpha }" otherwise, as the translator
// braces an accent's argument only when it has to.
std::string Accent(std::string_view command, const std::string& base)
{
    std::string text(command);
    if (base.size() == 1)
        return text + " " + base;
    return text + " {" + Arg(base) + "}";
}

std::string Over(std::string_view mark, const std::string& base)
{
    return "\\overset{" + std::string(mark) + "}{" + Arg(base) + "}";
}

std::string Under(std::string_view mark, const std::string& base)
{
    return "\\underset{" + std::string(mark) + "}{" + Arg(base) + "}";
}

// A mark drawn across the character, with no width of its own.
std::string Across(std::string_view mark, const std::string& base)
{
    return "{\\rlap{$" + std::string(mark) + "$}" + Arg(base) + "}";
}

} // namespace

std::string Embellish(const std::string& base, std::uint8_t embellishment)
{
    switch (embellishment) {
    case 2:
        return Accent("\\dot", base);
    case 3:
        return Accent("\\ddot", base);
    case 4:
        return Accent("\\dddot", base);
    case 5:
        return base + "'";
    case 6:
        return base + "''";
    case 7: // a base that is itself a prime would be a second superscript
        return "{}^\\backprime " + (base.starts_with('\'') ? "{" + base + "}" : base);
    case 8:
        return Accent("\\tilde", base);
    case 9:
        return Accent("\\hat", base);
    case 10:
        return "\\not " + base;
    case 11:
        return Accent("\\vec", base);
    case 12:
        return "\\overleftarrow {" + Arg(base) + "}";
    case 13:
        return "\\overleftrightarrow {" + Arg(base) + "}";
    case 14:
        return Over("\\rightharpoonup", base);
    case 15:
        return Over("\\leftharpoonup", base);
    case 16:
        return Across("-", base);
    case 17:
        return Accent("\\bar", base);
    case 18:
        return base + "'''";
    case 19:
        return Over("\\frown", base);
    case 20:
        return Over("\\smile", base);
    case 21:
        return Across("/\\!\\!/", base);
    case 22:
        return Across("/", base);
    case 23:
        return Across("\\backslash", base);
    case 24:
        return Accent("\\ddddot", base);
    case 25:
        return Under(".", base);
    case 26:
        return Under("..", base);
    case 27:
        return Under("...", base);
    case 28:
        return Under("....", base);
    case 29:
        return "\\underline {" + Arg(base) + "}";
    case 30:
        return Under("\\sim", base);
    case 31:
        return Under("\\frown", base);
    case 32:
        return Under("\\smile", base);
    case 33:
        return "\\underrightarrow {" + Arg(base) + "}";
    case 34:
        return "\\underleftarrow {" + Arg(base) + "}";
    case 35:
        return "\\underleftrightarrow {" + Arg(base) + "}";
    case 36:
        return Under("\\rightharpoonup", base);
    case 37:
        return Under("\\leftharpoonup", base);
    case embxACUTE:
        return Accent("\\acute", base);
    case embxGRAVE:
        return Accent("\\grave", base);
    case embxBREVE:
        return Accent("\\breve", base);
    case embxCHECK:
        return Accent("\\check", base);
    case embxRING:
        return Accent("\\mathring", base);
    default:
        return base; // an unknown mark: the character stays
    }
}

} // namespace tamblix::mtef::latex
