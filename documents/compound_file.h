// A reader of OLE compound files (the container of equation objects and of
// Word 97-2003 documents): header, FAT through the DIFAT, mini FAT and mini
// stream, the directory, and streams found by path. Every chain and size is
// checked against the file, so a malformed file gives a reason, not a crash
// or a hang.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {

class CompoundFile {
public:
    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

    enum class EntryType : std::uint8_t { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

    struct Entry {
        std::string name; // UTF-8
        EntryType type = EntryType::Unused;
        std::uint32_t left = kNoEntry;
        std::uint32_t right = kNoEntry;
        std::uint32_t child = kNoEntry;
        std::array<std::uint8_t, 16> clsid{};
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    // Reads the header, the FAT and the directory; Error() tells what failed.
    explicit CompoundFile(std::string_view file);

    const std::string& Error() const { return error_; }
    bool Ok() const { return error_.empty(); }

    const Entry& Root() const { return entries_.front(); }
    const Entry& At(std::uint32_t id) const { return entries_.at(id); }

    // The entries directly in a storage, in the order of its tree; error set
    // when the tree points outside the directory or loops.
    std::vector<std::uint32_t> Children(std::uint32_t storage, std::string& error) const;

    // The entry of that name directly in a storage, compared without regard
    // to ASCII case; kNoEntry when absent.
    std::uint32_t Child(std::uint32_t storage, std::string_view name, std::string& error) const;

    // The entry at a path of names separated by '/' ("ObjectPool/_12/Equation
    // Native"), compared without regard to ASCII case; kNoEntry when absent.
    std::uint32_t Find(std::string_view path, std::string& error) const;

    // A stream's bytes; false with error set when its chain or size is bad.
    bool ReadStream(std::uint32_t id, std::string& out, std::string& error) const;

private:
    std::string_view Sector(std::uint32_t sector) const;
    // what names the chain in a fault, followed by the stream's name if any.
    bool Chain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::uint64_t count,
               std::string_view what, std::vector<std::uint32_t>& chain, std::string& error,
               std::string_view stream = {}) const;
    bool ReadHeader();
    bool ReadFat();
    bool ReadDirectory();
    void ReadMiniFat();
    bool ReadMiniStream(const Entry& entry, std::string& out, std::string& error) const;

    std::string_view file_;
    std::string error_;
    std::uint32_t sector_size_ = 512;
    std::uint32_t mini_sector_size_ = 64;
    std::uint32_t mini_cutoff_ = 4096;
    std::uint32_t sector_count_ = 0;
    bool version4_ = false;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> mini_fat_;
    std::vector<std::uint32_t> mini_stream_sectors_; // the root's chain
    std::string mini_error_; // why the mini stream cannot be read, if it cannot
    std::vector<Entry> entries_;
};

} // namespace tamblix::documents
