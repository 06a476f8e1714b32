// A Word or PowerPoint 2007+ package read from its zip archive, inflated with zlib. The
// web page has no zlib: it unpacks the archive in the browser and hands the
// parts over by name (docx_unpacked_elsewhere.cpp).
#include "readers.h"
#include "word_package.h"
#include "zip_archive.h"

namespace tamblix::documents {

Found ReadDocx(std::string_view zip)
{
    ZipArchive archive(zip);
    if (!archive.error().empty()) {
        Found found;
        found.kind = ContainerKind::Docx;
        found.error = archive.error();
        return found;
    }
    const PackageReader read_part = [&archive](std::string_view name) {
        PackagePart part;
        const ZipArchive::Entry* entry = archive.Find(name);
        part.present = entry != nullptr;
        if (entry != nullptr && !archive.Extract(*entry, part.bytes, part.error))
            part.bytes.clear();
        return part;
    };
    const PackageStreamer stream_part = [&archive](std::string_view name) {
        StreamedPart part;
        const ZipArchive::Entry* entry = archive.Find(name);
        part.present = entry != nullptr;
        if (entry != nullptr) {
            part.stream = archive.Open(*entry, part.error);
            part.size = entry->size;
        }
        return part;
    };
    return ReadOfficePackage(read_part, stream_part);
}

} // namespace tamblix::documents
