// What a file that is none of the kinds read seems to be, so that it can be
// refused with a name instead of being taken for text.
#pragma once

#include <string_view>

namespace tamblix::documents {

enum class UnreadKind {
    Text, // UTF-8 without NUL, or UTF-16 with its byte order mark: read as text
    Pdf,
    Png,
    Jpeg,
    Gif,
    Bmp,
    Tiff,
    OtherZip,    // a zip that is no Word document or PowerPoint presentation
    DamagedZip,  // a zip's directory without a zip's first bytes
    OtherOffice, // a compound file that is no equation object and no .doc
    Binary,
};

// For a file FindEquations did not recognise (or found no kind in): bounded
// by the file's size.
UnreadKind GuessUnread(std::string_view file);

// "a PDF file", "binary data": what messages say the file seems to be.
const char* UnreadKindName(UnreadKind kind);

} // namespace tamblix::documents
