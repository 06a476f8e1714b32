// A zip archive written to bytes: entries of another archive copied as they
// are stored (their compressed data untouched), and new ones deflated. What
// a word processor's package needs: no zip64, no encryption.
#pragma once

#include "zip_archive.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tamblix::documents {

class ZipWriter {
public:
    // The entry of source (the archive's bytes) as it is stored; false with
    // error when its local header does not hold together.
    bool Copy(std::string_view source, const ZipArchive::Entry& entry, std::string& error);
    // An entry's new bytes, deflated, with what the directory says of them.
    struct Compressed {
        std::string deflated;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
    };
    // Deflates what it is given piece by piece, so that a part being written
    // never needs to be whole in memory.
    class Deflater {
    public:
        Deflater();
        ~Deflater();
        Deflater(const Deflater&) = delete;
        Deflater& operator=(const Deflater&) = delete;
        bool Add(std::string_view bytes);
        // The deflated bytes; false if zlib failed at any point.
        bool Finish(Compressed& out);

    private:
        bool Run(std::string_view bytes, int flush);
        void* stream_; // zlib's z_stream, kept out of this header
        bool ok_ = false;
        Compressed result_;
    };
    // Deflates bytes (of the entry name, for the message) into out.
    static bool Compress(std::string_view name, std::string_view bytes, Compressed& out,
                         std::string& error);
    // A new entry in place of the entry of source, dated as it.
    bool Replace(std::string_view source, const ZipArchive::Entry& entry, const Compressed& bytes,
                 std::string& error);
    // The archive: its entries, then the central directory.
    std::string Finish();

private:
    struct Header {
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint16_t time = 0;
        std::uint16_t date = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressed_size = 0;
        std::uint64_t size = 0;
        std::string name;
    };
    static bool ReadLocal(std::string_view source, const ZipArchive::Entry& entry, Header& header,
                          std::size_t& data, std::string& error);
    void Add(const Header& header, std::string_view data);

    std::string out_;
    std::string central_;
    std::size_t count_ = 0;
};

} // namespace tamblix::documents
