// The equations of a Word or PowerPoint 2007+ package read from its parts by
// name, apart
// from how the parts are had: from a zip archive here, or handed over one by
// one by a caller that unpacked the package itself.
#pragma once

#include "found_equations.h"
#include "part_stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tamblix::documents {

struct PackagePart {
    bool present = false; // the package has a part of that name
    std::string bytes;
    std::string error; // the part is there but cannot be read
};

// Part names as in the zip: "word/document.xml", no leading slash.
using PackageReader = std::function<PackagePart(std::string_view name)>;

// A part had a piece at a time instead, where the package can: the stories
// of a Word document, its largest parts, are then never held whole.
struct StreamedPart {
    bool present = false;
    std::unique_ptr<PartStream> stream; // null when error tells why not
    std::string error;
    std::uint64_t size = 0; // what the package declares it holds, 0 when unknown
};
using PackageStreamer = std::function<StreamedPart(std::string_view name)>;

// Without stream_part, every part is read whole by read_part.
Found ReadWordPackage(const PackageReader& read_part, const PackageStreamer& stream_part = {});
// A PowerPoint 2007+ presentation (pptx.cpp); NotRecognised for any other
// package.
Found ReadPresentationPackage(const PackageReader& read_part);
// Word's, else PowerPoint's; NotRecognised for any other package.
Found ReadOfficePackage(const PackageReader& read_part, const PackageStreamer& stream_part = {});

} // namespace tamblix::documents
