#include "zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tamblix::documents {
namespace {

void Put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint64_t value)
{
    Put16(out, static_cast<std::uint32_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint32_t>((value >> 16) & 0xFFFF));
}

std::uint32_t Get16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

std::uint32_t Get32(std::string_view bytes, std::size_t at)
{
    return Get16(bytes, at) | (Get16(bytes, at + 2) << 16);
}

constexpr std::size_t kLocalHeader = 30;
constexpr std::uint16_t kDataDescriptor = 0x08; // sizes after the data: ours go before

// Deflated in pieces, so that a part that compresses well takes no buffer of
// its own size.
bool Deflate(std::string_view bytes, std::string& out)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    char chunk[kChunk];
    std::size_t at = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        const std::size_t take = std::min<std::size_t>(bytes.size() - at, kChunk);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
        z.avail_in = static_cast<uInt>(take);
        at += take;
        const int flush = at == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = kChunk;
            result = deflate(&z, flush);
            out.append(chunk, kChunk - z.avail_out);
        } while (z.avail_out == 0 && result == Z_OK);
        if (flush == Z_FINISH && result == Z_OK)
            continue;
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

} // namespace

bool ZipWriter::ReadLocal(std::string_view source, const ZipArchive::Entry& entry, Header& header,
                          std::size_t& data, std::string& error) const
{
    const std::size_t at = static_cast<std::size_t>(entry.local_header_offset);
    if (at > source.size() || source.size() - at < kLocalHeader
        || Get32(source, at) != 0x04034b50) {
        error = entry.name + ": no local header where the directory says";
        return false;
    }
    const std::size_t name_length = Get16(source, at + 26);
    const std::size_t extra_length = Get16(source, at + 28);
    data = at + kLocalHeader + name_length + extra_length;
    if (data > source.size() || source.size() - data < entry.compressed_size) {
        error = entry.name + ": its data runs past the end of the file";
        return false;
    }
    header.flags = static_cast<std::uint16_t>(Get16(source, at + 6) & ~kDataDescriptor);
    header.method = entry.method;
    header.time = static_cast<std::uint16_t>(Get16(source, at + 10));
    header.date = static_cast<std::uint16_t>(Get16(source, at + 12));
    header.crc = entry.crc;
    header.compressed_size = entry.compressed_size;
    header.size = entry.size;
    header.name = entry.name;
    return true;
}

void ZipWriter::Add(const Header& header, std::string_view data)
{
    const std::size_t offset = out_.size();
    Put32(out_, 0x04034b50);
    Put16(out_, 20);
    Put16(out_, header.flags);
    Put16(out_, header.method);
    Put16(out_, header.time);
    Put16(out_, header.date);
    Put32(out_, header.crc);
    Put32(out_, header.compressed_size);
    Put32(out_, header.size);
    Put16(out_, static_cast<std::uint32_t>(header.name.size()));
    Put16(out_, 0);
    out_ += header.name;
    out_ += data;

    Put32(central_, 0x02014b50);
    Put16(central_, 20);
    Put16(central_, 20);
    Put16(central_, header.flags);
    Put16(central_, header.method);
    Put16(central_, header.time);
    Put16(central_, header.date);
    Put32(central_, header.crc);
    Put32(central_, header.compressed_size);
    Put32(central_, header.size);
    Put16(central_, static_cast<std::uint32_t>(header.name.size()));
    Put16(central_, 0); // extra
    Put16(central_, 0); // comment
    Put16(central_, 0); // disk
    Put16(central_, 0); // internal attributes
    Put32(central_, 0); // external attributes
    Put32(central_, offset);
    central_ += header.name;
    ++count_;
}

bool ZipWriter::Copy(std::string_view source, const ZipArchive::Entry& entry, std::string& error)
{
    Header header;
    std::size_t data = 0;
    if (!ReadLocal(source, entry, header, data, error))
        return false;
    Add(header, source.substr(data, static_cast<std::size_t>(entry.compressed_size)));
    return true;
}

bool ZipWriter::Compress(std::string_view name, std::string_view bytes, Compressed& out,
                         std::string& error)
{
    out = {};
    if (bytes.size() > std::numeric_limits<uInt>::max() || !Deflate(bytes, out.deflated)) {
        error = std::string(name) + ": could not be compressed";
        return false;
    }
    out.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    out.size = bytes.size();
    return true;
}

bool ZipWriter::Replace(std::string_view source, const ZipArchive::Entry& entry,
                        const Compressed& bytes, std::string& error)
{
    Header header;
    std::size_t data = 0;
    if (!ReadLocal(source, entry, header, data, error))
        return false;
    header.method = 8;
    header.crc = bytes.crc;
    header.compressed_size = bytes.deflated.size();
    header.size = bytes.size;
    Add(header, bytes.deflated);
    return true;
}

std::string ZipWriter::Finish()
{
    const std::size_t directory = out_.size();
    out_ += central_;
    Put32(out_, 0x06054b50);
    Put16(out_, 0);
    Put16(out_, 0);
    Put16(out_, static_cast<std::uint32_t>(count_));
    Put16(out_, static_cast<std::uint32_t>(count_));
    Put32(out_, central_.size());
    Put32(out_, directory);
    Put16(out_, 0);
    return std::move(out_);
}

} // namespace tamblix::documents
