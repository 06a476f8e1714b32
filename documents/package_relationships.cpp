// The relationships of an Office package's parts, shared by the Word and
// PowerPoint readers.
#include "package_relationships.h"

#include "xml_scan.h"

#include <vector>

namespace tamblix::documents {
namespace {

constexpr std::string_view kR =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kRStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr std::string_view kPackageRels =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// Keeps the closing slash, as in "word/" for "word/document.xml", and gives an empty string for a
// part at the root, so a target can be appended directly.
std::string Directory(std::string_view part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? "" : std::string(part.substr(0, slash + 1));
}

} // namespace

// An empty part has no slash and an empty name, which leads to "_rels/.rels", the package's own
// relationships.
std::string RelationshipsPartOf(std::string_view part)
{
    const std::size_t slash = part.rfind('/');
    const std::size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(part.substr(0, name)) + "_rels/" + std::string(part.substr(name)) + ".rels";
}

// Looks in the usual namespace first and then in that of Strict documents; null when the attribute
// is in neither.
const XmlAttribute* FindR(const XmlToken& token, std::string_view local)
{
    const XmlAttribute* found = token.Find(kR, local);
    return found != nullptr ? found : token.Find(kRStrict, local);
}

// Accepts a ProgID such as "Equation.3" in whatever case. Something must follow the dot, so
// "Equation." alone is refused.
bool IsEquationClass(std::string_view prog_id)
{
    constexpr std::string_view prefix = "equation.";
    if (prog_id.size() <= prefix.size())
        return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        const char c = prog_id[k];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != prefix[k])
            return false;
    }
    return true;
}

std::string ResolveTarget(std::string_view source_part, std::string_view target)
{
    // Most targets name a part beside or below their source as is.
    const bool plain = !target.empty() && !target.starts_with('/') && !target.starts_with('.')
        && !target.ends_with('/') && target.find("/.") == std::string_view::npos
        && target.find("//") == std::string_view::npos;
    if (plain)
        return Directory(source_part) + std::string(target);
    // A leading slash means the package root, so the source's folder is left out.
    std::string joined = target.starts_with('/') ? std::string(target.substr(1))
                                                 : Directory(source_part) + std::string(target);
    std::vector<std::string> segments;
    std::size_t at = 0;
    // For "../media/a.png" from "word/document.xml" the joined path is "word/../media/a.png": ".."
    // takes "word" off again and the result is "media/a.png". A last segment without a slash ends
    // at the path's size, which moves at past it and stops the loop.
    while (at <= joined.size()) {
        const std::size_t slash = std::min(joined.find('/', at), joined.size());
        const std::string segment = joined.substr(at, slash - at);
        if (segment == "..") {
            // A ".." at the root has nothing to remove and is ignored, so the name cannot climb
            // out of the package.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string& segment : segments)
        out += (out.empty() ? "" : "/") + segment;
    return out;
}

bool TypeIs(const Relationship& relationship, std::string_view kind)
{
    return relationship.type == kind;
}

// Adds the part's relationships to out, both by id and in document order. On malformed XML it
// returns false, and what was read before the error stays in out.
bool ReadRelationships(const PackageReader& read_part, std::string_view part, Relationships& out,
                       std::string& error)
{
    const std::string name = RelationshipsPartOf(part);
    const PackagePart rels = read_part(name);
    // A part without a .rels part just has no relationships, which is not an error.
    if (!rels.present)
        return true;
    if (!rels.error.empty()) {
        error = rels.error;
        return false;
    }
    XmlScanner xml(rels.bytes);
    for (;;) {
        const XmlToken& token = xml.Next();
        if (token.kind == XmlToken::Finished)
            return true;
        if (token.kind == XmlToken::Failed) {
            error = name + ": " + xml.error();
            return false;
        }
        if (token.kind != XmlToken::Start || !token.name.Is(kPackageRels, "Relationship"))
            continue;
        const XmlAttribute* id = token.Find({}, "Id");
        const XmlAttribute* target = token.Find({}, "Target");
        // Without an id it could not be looked up, and without a target it leads nowhere.
        if (id == nullptr || target == nullptr)
            continue;
        Relationship relationship;
        if (const XmlAttribute* type = token.Find({}, "Type")) {
            // A type with no slash leaves the field empty, so it matches none of the kinds asked
            // for.
            const std::size_t slash = type->value.rfind('/');
            if (slash != std::string::npos)
                relationship.type = type->value.substr(slash + 1);
        }
        const XmlAttribute* mode = token.Find({}, "TargetMode");
        relationship.external = mode != nullptr && mode->value == "External";
        relationship.target =
            relationship.external ? target->value : ResolveTarget(part, target->value);
        // The first relationship with an id wins; a repeat is put in neither by_id nor order, so
        // each id in order can be found.
        if (out.by_id.emplace(id->value, std::move(relationship)).second)
            out.order.push_back(id->value);
    }
}

// Takes the first internal officeDocument relationship and otherwise falls back to the usual name.
// named is only ever set to true here, so the caller must set it to false beforehand.
std::string MainDocumentPart(const PackageReader& read_part, std::string_view usual, bool* named)
{
    Relationships package;
    // Unreadable package relationships are treated like missing ones: the error is dropped and the
    // usual name is used.
    std::string ignored;
    // The package's own relationships live in "_rels/.rels".
    if (ReadRelationships(read_part, "", package, ignored)) {
        for (const std::string& id : package.order) {
            const Relationship& relationship = package.by_id.at(id);
            if (TypeIs(relationship, "officeDocument") && !relationship.external) {
                if (named != nullptr)
                    *named = true;
                return relationship.target;
            }
        }
    }
    // A caller that passes named gets the usual name without a check that the part exists; one
    // that does not gets an empty string when it is absent.
    if (named != nullptr)
        return std::string(usual);
    return read_part(usual).present ? std::string(usual) : "";
}

} // namespace tamblix::documents
