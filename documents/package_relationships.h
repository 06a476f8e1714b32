// The relationships of an Office package's parts (Word's and PowerPoint's):
// which part an id names, resolved to a part name.
#pragma once

#include "word_package.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {

struct XmlToken;
struct XmlAttribute;

struct Relationship {
    // The type's last segment, "oleObject" of ".../relationships/oleObject":
    // short enough to need no allocation in a part of thousands.
    std::string type;
    std::string target; // a part name, or the raw target when external
    bool external = false;
};

struct Relationships {
    std::map<std::string, Relationship, std::less<>> by_id;
    std::vector<std::string> order; // ids in the order written
};

// An r:id-like attribute, transitional or strict.
const XmlAttribute* FindR(const XmlToken& token, std::string_view local);

// "Equation.DSMT4", "Equation.3", ...: any case.
bool IsEquationClass(std::string_view prog_id);

// A relationship's target as a part name: relative to the source's folder,
// or from the package root when it starts with "/"; "." and ".." resolved.
std::string ResolveTarget(std::string_view source_part, std::string_view target);

// "word/_rels/document.xml.rels" for "word/document.xml"; "_rels/.rels" for "".
std::string RelationshipsPartOf(std::string_view part);

// Whether the type's last segment is kind ("oleObject").
bool TypeIs(const Relationship& relationship, std::string_view kind);

// The relationships of one part (the package's own for ""); a part without
// any has none, not an error.
bool ReadRelationships(const PackageReader& read_part, std::string_view part, Relationships& out,
                       std::string& error);

// The main part the package names, or else usual if it is there; empty when
// neither. With named, usual is not read to see whether it is there (the
// caller reads it anyway) and named tells whether the package named the part.
std::string MainDocumentPart(const PackageReader& read_part, std::string_view usual,
                             bool* named = nullptr);

} // namespace tamblix::documents
