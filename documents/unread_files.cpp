#include "unread_files.h"

#include <cstddef>

namespace tamblix::documents {
namespace {

bool StartsWith(std::string_view file, std::string_view magic)
{
    return file.substr(0, magic.size()) == magic;
}

// Valid UTF-8 (overlong forms and surrogates included, as text editors keep
// them) with no NUL byte.
bool IsUtf8Text(std::string_view file)
{
    std::size_t k = 0;
    while (k < file.size()) {
        const auto lead = static_cast<unsigned char>(file[k]);
        if (lead == 0)
            return false;
        std::size_t more = 0;
        if (lead < 0x80)
            more = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            more = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            more = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            more = 3;
        else
            return false;
        if (k + more >= file.size())
            return false;
        for (std::size_t m = 1; m <= more; ++m) {
            if ((static_cast<unsigned char>(file[k + m]) & 0xC0) != 0x80)
                return false;
        }
        k += more + 1;
    }
    return true;
}

// The end of central directory record somewhere in the last 64 KiB.
bool HoldsZipDirectory(std::string_view file)
{
    constexpr std::size_t kLast = 65536 + 22;
    const std::string_view tail = file.size() > kLast ? file.substr(file.size() - kLast) : file;
    return tail.find("PK\x05\x06") != std::string_view::npos;
}

} // namespace

UnreadKind GuessUnread(std::string_view file)
{
    using namespace std::string_view_literals;
    if (StartsWith(file, "\xFF\xFE"sv) || StartsWith(file, "\xFE\xFF"sv))
        return UnreadKind::Text;
    if (StartsWith(file, "%PDF-"sv))
        return UnreadKind::Pdf;
    if (StartsWith(file, "\x89PNG\r\n\x1A\n"sv))
        return UnreadKind::Png;
    if (StartsWith(file, "\xFF\xD8\xFF"sv))
        return UnreadKind::Jpeg;
    if (StartsWith(file, "GIF87a"sv) || StartsWith(file, "GIF89a"sv))
        return UnreadKind::Gif;
    if (StartsWith(file, "II*\0"sv) || StartsWith(file, "MM\0*"sv))
        return UnreadKind::Tiff;
    if (StartsWith(file, "PK\x03\x04"sv) || StartsWith(file, "PK\x05\x06"sv))
        return UnreadKind::OtherZip;
    if (StartsWith(file, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv))
        return UnreadKind::OtherOffice;
    if (IsUtf8Text(file))
        return UnreadKind::Text;
    if (StartsWith(file, "BM"sv) && file.size() >= 26)
        return UnreadKind::Bmp;
    if (HoldsZipDirectory(file))
        return UnreadKind::DamagedZip;
    return UnreadKind::Binary;
}

const char* UnreadKindName(UnreadKind kind)
{
    switch (kind) {
    case UnreadKind::Text:
        return "text";
    case UnreadKind::Pdf:
        return "a PDF file";
    case UnreadKind::Png:
        return "a PNG picture";
    case UnreadKind::Jpeg:
        return "a JPEG picture";
    case UnreadKind::Gif:
        return "a GIF picture";
    case UnreadKind::Bmp:
        return "a BMP picture";
    case UnreadKind::Tiff:
        return "a TIFF picture";
    case UnreadKind::OtherZip:
        return "a zip that is no Word or PowerPoint file";
    case UnreadKind::DamagedZip:
        return "a damaged zip (its first bytes are not a zip's)";
    case UnreadKind::OtherOffice:
        return "an Office file that is no Word document or equation object";
    case UnreadKind::Binary:
        return "binary data";
    }
    return "binary data";
}

} // namespace tamblix::documents
