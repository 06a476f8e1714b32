/*
 * Picks a reader by the file's first bytes and hands it the whole view; the same kinds get their
 * display names from the switch below.
 */
#include "documents.h"

#include "readers.h"

namespace tamblix::documents {
namespace {

bool StartsWith(std::string_view file, std::string_view magic)
{
    // substr clamps to the file's length, so a file shorter than magic compares unequal instead of
    // being read past its end.
    return file.substr(0, magic.size()) == magic;
}

} // namespace

Found FindEquations(std::string_view file)
{
    using namespace std::string_view_literals;
    if (StartsWith(file, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv))
        return ReadCompoundFile(file);
    if (StartsWith(file, "PK\x03\x04"sv))
        return ReadDocx(file);
    if (StartsWith(file, "{\\rtf"sv))
        return ReadRtf(file);
    if (StartsWith(file, "%!PS-Adobe"sv) || StartsWith(file, "\xC5\xD0\xD3\xC6"sv))
        return ReadMathTypeEps(file);
    // The sv suffix keeps the zero bytes: as a plain C string the second magic would end after
    // \x01 and match on that one byte.
    if (StartsWith(file, "\xD7\xCD\xC6\x9A"sv) || StartsWith(file, "\x01\x00\x09\x00"sv))
        return ReadMathTypeWmf(file);
    return {};
}

const char* KindName(ContainerKind kind)
{
    switch (kind) {
    case ContainerKind::NotRecognised:
        return "not recognised";
    case ContainerKind::EquationObject:
        return "equation object";
    case ContainerKind::MathTypeEps:
        return "MathType EPS file";
    case ContainerKind::MathTypeWmf:
        return "MathType WMF file";
    case ContainerKind::Docx:
        return "Word document (.docx)";
    case ContainerKind::Doc:
        return "Word 97-2003 document (.doc)";
    case ContainerKind::Pptx:
        return "PowerPoint presentation (.pptx)";
    case ContainerKind::Rtf:
        return "RTF document";
    }
    // Reached only by a value outside the cases above.
    return "unknown";
}

} // namespace tamblix::documents
