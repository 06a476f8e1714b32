// Arbitrary bytes through FindEquations, as a file of any kind, through the
// Office Math write-back (whose document must read again), and through the
// Word and PowerPoint package readers as parts handed over by name, so that
// the XML and the document logic are reached without a zip's checksums in the
// way; Word's own equations found are read as well, and the bytes as one of
// them. The XML scanner and the Word package reader are run again on bytes
// handed over a few at a time, and must find what they find in the whole.
// Any violated check aborts; sanitizers catch the rest.
#include "documents.h"
#include "office_math.h"
#include "office_math_docx.h"
#include "unread_files.h"
#include "word_package.h"
#include "xml_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {
namespace {

void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "documents_fuzzer: %s\n", what);
        std::abort();
    }
}

void Check(const Found& found)
{
    if (found.kind == ContainerKind::NotRecognised)
        Require(found.error.empty() && found.equations.empty(),
                "an unrecognised file with an error or equations");
    for (std::size_t k = 0; k < found.equations.size(); ++k) {
        const FoundEquation& equation = found.equations[k];
        if (equation.same_as) {
            Require(*equation.same_as < k && !found.equations[*equation.same_as].same_as
                        && equation.mtef.empty() && equation.omml.empty() && equation.error.empty(),
                    "an object shown again that names no earlier first showing, or holds data");
            continue;
        }
        const int held = static_cast<int>(!equation.error.empty())
            + static_cast<int>(!equation.mtef.empty()) + static_cast<int>(!equation.omml.empty());
        Require(held == 1, "an equation without exactly one of data, Office Math and an error");
        if (equation.omml.empty())
            continue;
        // A copy of a well-formed element reads back; only its depth may be refused.
        const OfficeMathTranslation translation = OfficeMathToLatex(equation.omml);
        Require(translation.ok() || translation.error.find("nested deeper") != std::string::npos,
                "a copied Office Math element that does not read back");
    }
}

// Bytes handed over at most piece at a time.
class PiecewiseSource final : public PartStream {
public:
    PiecewiseSource(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::size_t Read(char* out, std::size_t capacity) override
    {
        const std::size_t n = std::min({capacity, piece_, bytes_.size()});
        std::copy_n(bytes_.data(), n, out);
        bytes_.remove_prefix(n);
        return n;
    }
    const std::string& error() const override { return error_; }

private:
    std::string_view bytes_;
    std::size_t piece_;
    std::string error_;
};

bool SameName(const XmlName& a, const XmlName& b)
{
    return a.ns == b.ns && a.local == b.local;
}

// The XML read through a small window gives the tokens, places and fault it
// gives read whole.
void ScanBothWays(std::string_view xml, std::size_t chunk)
{
    XmlScanner whole(xml);
    PiecewiseSource source(xml, chunk % 5 + 1);
    XmlScanner streamed(source, chunk);
    for (;;) {
        const XmlToken& a = whole.Next();
        const XmlToken& b = streamed.Next();
        Require(a.kind == b.kind && SameName(a.name, b.name) && a.text == b.text
                    && a.empty_element == b.empty_element && whole.depth() == streamed.depth()
                    && a.attributes.size() == b.attributes.size(),
                "a token read through a window unlike the one read whole");
        for (std::size_t k = 0; k < a.attributes.size(); ++k)
            Require(SameName(a.attributes[k].name, b.attributes[k].name)
                        && a.attributes[k].value == b.attributes[k].value,
                    "an attribute read through a window unlike the one read whole");
        if (a.kind == XmlToken::Start || a.kind == XmlToken::End)
            Require(whole.tag_begin() == streamed.tag_begin()
                        && whole.tag_end() == streamed.tag_end(),
                    "a tag read through a window placed elsewhere");
        if (a.kind == XmlToken::Finished || a.kind == XmlToken::Failed) {
            Require(whole.error() == streamed.error(), "a window changes the XML's fault");
            return;
        }
    }
}

bool SameFound(const Found& a, const Found& b)
{
    if (a.kind != b.kind || a.error != b.error || a.equations.size() != b.equations.size())
        return false;
    for (std::size_t k = 0; k < a.equations.size(); ++k) {
        const FoundEquation& x = a.equations[k];
        const FoundEquation& y = b.equations[k];
        if (x.mtef != y.mtef || x.omml != y.omml || x.ole_class != y.ole_class
            || x.display != y.display || x.error != y.error || x.same_as != y.same_as)
            return false;
    }
    return true;
}

// The parts of a package, in this order, separated in the input by kCut.
constexpr std::string_view kCut = "\n--part--\n";
constexpr std::string_view kParts[] = {
    "word/document.xml",
    "word/_rels/document.xml.rels",
    "word/footnotes.xml",
    "word/_rels/footnotes.xml.rels",
    "word/embeddings/oleObject1.bin",
};

// The same pieces read as a presentation's parts.
constexpr std::string_view kSlideParts[] = {
    "ppt/presentation.xml",          "ppt/_rels/presentation.xml.rels",
    "ppt/slides/slide1.xml",         "ppt/slides/_rels/slide1.xml.rels",
    "ppt/embeddings/oleObject1.bin",
};

// The part of that name among the input's, when it is one of them.
PackagePart PartNamed(const std::vector<std::string_view>& parts, std::string_view name)
{
    PackagePart part;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (kParts[k] == name) {
            part.present = true;
            part.bytes = std::string(parts[k]);
        }
    }
    return part;
}

// The same parts read as they come, a few bytes at a time, find what they
// find read whole.
void ReadBothWays(const std::vector<std::string_view>& parts, const Found& whole)
{
    const auto streamed_part = [&](std::string_view name) {
        StreamedPart part;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (kParts[k] == name) {
                part.present = true;
                part.stream = std::make_unique<PiecewiseSource>(parts[k], 3);
            }
        }
        return part;
    };
    const Found streamed = ReadWordPackage(
        [&](std::string_view name) { return PartNamed(parts, name); }, streamed_part);
    Require(SameFound(whole, streamed), "a story read as it comes unlike the one read whole");
}

void FuzzOne(std::string_view bytes)
{
    const Found found = FindEquations(bytes);
    Check(found);
    if (found.kind == ContainerKind::NotRecognised)
        Require(UnreadKindName(GuessUnread(bytes)) != nullptr, "a file of no name");
    const OfficeMathTranslation alone = OfficeMathToLatex(bytes);
    Require(alone.ok() || alone.latex.empty(), "Office Math refused with LaTeX all the same");

    const OfficeMathDocument written = WriteBackOfficeMath(bytes);
    Require(written.ok() != written.docx.empty(), "a write-back with both a document and an error");
    if (written.ok()) {
        const Found again = FindEquations(written.docx);
        Require(again.kind == ContainerKind::Docx && again.error.empty(),
                "a document written back that does not read again");
    }

    std::vector<std::string_view> parts;
    for (std::size_t at = 0; parts.size() < std::size(kParts);) {
        const std::size_t cut = bytes.find(kCut, at);
        parts.push_back(bytes.substr(at, cut - at));
        if (cut == std::string_view::npos)
            break;
        at = cut + kCut.size();
    }
    const Found package =
        ReadWordPackage([&](std::string_view name) { return PartNamed(parts, name); });
    Require(package.kind == ContainerKind::Docx || package.kind == ContainerKind::NotRecognised,
            "a package read as something else");
    Check(package);
    ReadBothWays(parts, package);
    if (!parts.empty())
        ScanBothWays(parts[0],
                     bytes.empty() ? 1 : static_cast<unsigned char>(bytes.back()) % 16 + 1);
    const Found presentation = ReadOfficePackage([&](std::string_view name) {
        PackagePart part;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (kSlideParts[k] == name) {
                part.present = true;
                part.bytes = std::string(parts[k]);
            }
        }
        return part;
    });
    Require(presentation.kind == ContainerKind::Pptx
                || presentation.kind == ContainerKind::NotRecognised,
            "a presentation read as something else");
    Check(presentation);
}

} // namespace
} // namespace tamblix::documents

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tamblix::documents::FuzzOne({reinterpret_cast<const char*>(data), size});
    return 0;
}
