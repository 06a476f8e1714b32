// A zip archive read from bytes: the central directory, then each entry on
// demand, stored or deflated, its CRC-32 checked. What a word processor's
// package needs and no more: no zip64, no encryption, no multi-disk archives.
// Every size is checked against the file and the total inflated is bounded,
// so that a small file cannot make us inflate gigabytes.
#pragma once

#include "part_stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tamblix::documents {

class ZipArchive {
public:
    struct Entry {
        std::string_view name; // in the archive's own bytes
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressed_size = 0;
        std::uint64_t size = 0;
        std::uint64_t local_header_offset = 0;
    };

    // Reads the central directory; error() tells why when it cannot.
    explicit ZipArchive(std::string_view zip);

    const std::string& error() const { return error_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* Find(std::string_view name) const;

    // The entry's bytes; false with a reason in error when they cannot be had.
    bool Extract(const Entry& entry, std::string& out, std::string& error);
    // The same bytes a piece at a time, checked as they come; null with a
    // reason in error when they cannot be had at all.
    std::unique_ptr<PartStream> Open(const Entry& entry, std::string& error);

private:
    // Where the entry's stored or deflated bytes are, once its headers and
    // sizes are checked and its size is taken from the budget.
    bool Locate(const Entry& entry, std::string_view& data, std::string& error);

    std::string_view zip_;
    std::vector<Entry> entries_;
    // Entry indices by name, and by name in lower case (part names in a
    // package are not case-sensitive), the second made only when a name is
    // not found as written.
    std::unordered_map<std::string_view, std::size_t> by_name_;
    mutable std::unordered_map<std::string, std::size_t> by_folded_name_;
    mutable bool folded_ = false;
    std::string error_;
    std::uint64_t inflate_budget_ = 0; // what may still be inflated in all
};

} // namespace tamblix::documents
