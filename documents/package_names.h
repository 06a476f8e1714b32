// Part names in a package (zip entry names, no leading slash), as the
// relationships name them.
#pragma once

#include <string>
#include <string_view>

namespace tamblix::documents {

// A relationship's target as a part name: relative to the source's folder,
// or from the package root when it starts with "/"; "." and ".." resolved.
std::string ResolveTarget(std::string_view source_part, std::string_view target);

// "word/_rels/document.xml.rels" for "word/document.xml"; "_rels/.rels" for "".
std::string RelationshipsPartOf(std::string_view part);

} // namespace tamblix::documents
