/*
 * Builds a zip archive in memory. Copy and Replace read an existing entry's local header through
 * ReadLocal and pass header and data to Add, which appends the entry to out_ and its directory
 * record to central_. Compress, or a Deflater fed in pieces, makes the deflated bytes, size and
 * CRC that Replace puts in place of the old data. Finish comes last and once: it appends central_
 * and an end record, then moves the result away.
 */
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

// Low half first, as zip is little-endian: 0x04034b50 becomes the bytes 50 4b 03 04.
void Put32(std::string& out, std::uint64_t value)
{
    Put16(out, static_cast<std::uint32_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint32_t>((value >> 16) & 0xFFFF));
}

// Without the unsigned casts a byte of 0xFF could become -1 and set all the upper bits. The caller
// makes sure that at + 1 is inside bytes.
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

} // namespace

// Fills header for writing the entry again and sets data to where its bytes start. source must be
// the archive the entry was read from.
bool ZipWriter::ReadLocal(std::string_view source, const ZipArchive::Entry& entry, Header& header,
                          std::size_t& data, std::string& error)
{
    const auto at = static_cast<std::size_t>(entry.local_header_offset);
    // at is compared first, so that the subtraction cannot wrap.
    if (at > source.size() || source.size() - at < kLocalHeader
        || Get32(source, at) != 0x04034b50) {
        error = entry.name + ": no local header where the directory says";
        return false;
    }
    // Read from the local header because its extra field may differ in length from the
    // directory's.
    const std::size_t name_length = Get16(source, at + 26);
    const std::size_t extra_length = Get16(source, at + 28);
    data = at + kLocalHeader + name_length + extra_length;
    if (data > source.size() || source.size() - data < entry.compressed_size) {
        error = entry.name + ": its data runs past the end of the file";
        return false;
    }
    // Flags, time and date come from the local header, as Entry does not carry them. The
    // descriptor's bit is cleared because Add writes nothing after the data.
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
    // Taken before anything is appended, as the directory record must point to the start of this
    // local header.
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
    // The bytes go over still compressed, so the CRC is passed on without being checked.
    Add(header, source.substr(data, static_cast<std::size_t>(entry.compressed_size)));
    return true;
}

ZipWriter::Deflater::Deflater() : stream_(new z_stream{})
{
    // Window bits of -15 give raw deflate, as zip needs. If this fails, ok_ stays false and both
    // Add and Finish report it.
    ok_ = deflateInit2(static_cast<z_stream*>(stream_), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8,
                       Z_DEFAULT_STRATEGY)
        == Z_OK;
    result_.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
}

ZipWriter::Deflater::~Deflater()
{
    auto* z = static_cast<z_stream*>(stream_);
    deflateEnd(z);
    delete z;
}

// Without a flush it stops once the input is used up and the chunk is not full; with Z_FINISH,
// only at the stream's end. An output of 20,000 bytes takes two rounds, 16,384 and 3,616.
bool ZipWriter::Deflater::Run(std::string_view bytes, int flush)
{
    auto* z = static_cast<z_stream*>(stream_);
    constexpr std::size_t kChunk = std::size_t{1} << 14;
    char chunk[kChunk];
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z->avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
        z->next_out = reinterpret_cast<Bytef*>(chunk);
        z->avail_out = kChunk;
        const int status = deflate(z, flush);
        result_.deflated.append(chunk, kChunk - z->avail_out);
        if (status == Z_STREAM_END)
            return true;
        // Z_BUF_ERROR only means that no progress was possible, as when the round before filled
        // the chunk exactly and left nothing over.
        if (status != Z_OK && status != Z_BUF_ERROR)
            return false;
        if (z->avail_in == 0 && z->avail_out != 0 && flush == Z_NO_FLUSH)
            return true;
    }
}

bool ZipWriter::Deflater::Add(std::string_view bytes)
{
    while (ok_ && !bytes.empty()) {
        // Pieces of at most 1 MiB keep each length within zlib's uInt.
        const std::string_view piece = bytes.substr(0, std::size_t{1} << 20);
        bytes.remove_prefix(piece.size());
        result_.crc = static_cast<std::uint32_t>(crc32(result_.crc,
                                                       reinterpret_cast<const Bytef*>(piece.data()),
                                                       static_cast<uInt>(piece.size())));
        result_.size += piece.size();
        ok_ = Run(piece, Z_NO_FLUSH);
    }
    return ok_;
}

bool ZipWriter::Deflater::Finish(Compressed& out)
{
    // out receives whatever was made even on failure, so the result must be checked. result_ is
    // moved away: one Deflater serves one entry.
    ok_ = ok_ && Run({}, Z_FINISH);
    out = std::move(result_);
    return ok_;
}

bool ZipWriter::Compress(std::string_view name, std::string_view bytes, Compressed& out,
                         std::string& error)
{
    Deflater deflater;
    if (!deflater.Add(bytes) || !deflater.Finish(out)) {
        error = std::string(name) + ": could not be compressed";
        return false;
    }
    return true;
}

bool ZipWriter::Replace(std::string_view source, const ZipArchive::Entry& entry,
                        const Compressed& bytes, std::string& error)
{
    Header header;
    std::size_t data = 0;
    if (!ReadLocal(source, entry, header, data, error))
        return false;
    // The new data is deflated even if the entry was stored before; its name, time and date stay.
    header.method = 8;
    header.crc = bytes.crc;
    header.compressed_size = bytes.deflated.size();
    header.size = bytes.size;
    Add(header, bytes.deflated);
    return true;
}

std::string ZipWriter::Finish()
{
    // Must be read before central_ is appended, as it is the directory's offset.
    const std::size_t directory = out_.size();
    out_ += central_;
    Put32(out_, 0x06054b50);
    Put16(out_, 0);
    Put16(out_, 0);
    // Entries on this disk, then in all; ZipArchive refuses an archive where the two differ.
    Put16(out_, static_cast<std::uint32_t>(count_));
    Put16(out_, static_cast<std::uint32_t>(count_));
    Put32(out_, central_.size());
    Put32(out_, directory);
    Put16(out_, 0);
    return std::move(out_);
}

} // namespace tamblix::documents
