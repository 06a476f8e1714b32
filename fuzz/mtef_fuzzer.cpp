// Arbitrary bytes as equation data, through MtefToLatex, MtefToMathml and
// the readers under them. Whatever it is given, a reader answers with objects
// or a reason, never both and never neither, a translation (LaTeX, MathML,
// Office Math) is UTF-8, and the MathML one <math> element that opens and
// closes where it should; anything else aborts.
#include "mtef.h"
#include "omml_writer.h"
#include "reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "mtef_fuzzer: %s\n", what);
        std::abort();
    }
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one decoder, read whole
bool IsUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1
            : lead < 0xC2                      ? 0
            : lead < 0xE0                      ? 2
            : lead < 0xF0                      ? 3
            : lead < 0xF5                      ? 4
                                               : 0;
        if (length == 0 || text.size() - i < length)
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tamblix::mtef::Parsed parsed = tamblix::mtef::ReadMtef(bytes);
    Require(parsed.error.empty() != parsed.equation.objects.empty(),
            "a reader gave both objects and an error, or neither");
    const tamblix::mtef::Translation translation = tamblix::mtef::MtefToLatex(bytes);
    // Objects that write nothing (empty lines only) are read, but no formula.
    Require(translation.ok() == parsed.error.empty() || translation.empty,
            "the translation and the reader disagree on whether it can be read");
    Require(!parsed.blank || translation.empty, "a blank object is not an empty formula");
    Require(IsUtf8(translation.latex), "the LaTeX is not UTF-8");

    const tamblix::mtef::Translation mathml = tamblix::mtef::MtefToMathml(bytes, true);
    Require(mathml.ok() == parsed.error.empty() || mathml.error == "the equation is empty",
            "the MathML and the reader disagree on whether it can be read");
    Require(IsUtf8(mathml.mathml), "the MathML is not UTF-8");
    const std::string_view open = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"";
    Require(mathml.mathml.empty()
                || (mathml.mathml.starts_with(open) && mathml.mathml.ends_with("</math>")
                    && mathml.mathml.find("<math", 1) == std::string::npos),
            "the MathML is not one <math> element");
    const std::string omml = tamblix::mtef::WriteOfficeMath(parsed.equation, {true, true});
    Require(IsUtf8(omml), "the Office Math is not UTF-8");
    return 0;
}
