// Arbitrary bytes as a file of any kind, all the way to LaTeX: the
// equations found (documents/), each translated (mtef/), converted and
// wrapped. The first byte chooses the wrapper and whether the work is
// cancelled halfway, so that every path of ConvertDocument is reached. Any
// violated check aborts; sanitizers and libFuzzer's timeout catch the rest.
#include "document_formulas.h"
#include "documents.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tamblix::documents {
namespace {

void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "document_formulas_fuzzer: %s\n", what);
        std::abort();
    }
}

constexpr WrapMode kModes[] = {WrapMode::wmNone, WrapMode::wmDollar, WrapMode::wmEquation};

void FuzzOne(std::string_view bytes)
{
    if (bytes.empty())
        return;
    const auto choice = static_cast<unsigned char>(bytes[0]);
    const std::string_view file = bytes.substr(1);
    const WrapMode mode = kModes[choice % std::size(kModes)];
    const bool cancel = (choice & 0x80) != 0;

    const Found found = FindEquations(file);
    std::size_t calls = 0;
    const DocumentFormulas result =
        ConvertDocument(file, mode, [&](std::size_t done, std::size_t total) {
            Require(done <= total && total == found.equations.size(), "progress out of step");
            ++calls;
            return !cancel || done < total / 2;
        });
    // Past its bound on output a document's formulas stop, saying so.
    const bool bounded = result.formulas.size() < found.equations.size() && !result.cancelled;
    Require(result.kind == found.kind
                && (result.error == found.error
                    || (bounded && found.error.empty()
                        && result.error.find("left out") != std::string::npos)),
            "the formulas name another kind or fault than the equations found");
    Require(result.cancelled == (cancel && !found.equations.empty()),
            "cancelled when not asked, or not when asked");
    if (!result.cancelled && !bounded) {
        Require(result.formulas.size() == found.equations.size(), "a formula lost or added");
        Require(calls == found.equations.size() + 1, "progress not told for each formula");
    }
    for (std::size_t k = 0; k < result.formulas.size(); ++k) {
        const Formula& formula = result.formulas[k];
        // A blank object is listed empty: neither LaTeX nor an error.
        Require(formula.empty ? formula.error.empty() && formula.latex.empty()
                              : formula.error.empty() != formula.latex.empty(),
                "a formula with both LaTeX and an error, or neither");
        Require(formula.ole_class == found.equations[k].ole_class, "a formula's class changed");
        const std::size_t source = found.equations[k].same_as.value_or(k);
        if (source != k && source < k) {
            const Formula& first = result.formulas[source];
            Require(formula.error == first.error
                        && (formula.display != first.display || formula.latex == first.latex),
                    "an object shown again comes out otherwise than at its first showing");
        }
    }
}

} // namespace
} // namespace tamblix::documents

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tamblix::documents::FuzzOne({reinterpret_cast<const char*>(data), size});
    return 0;
}
