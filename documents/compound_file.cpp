#include "compound_file.h"

#include "utf8.h"

#include "binary_fields.h"

#include <algorithm>
#include <string>

namespace tamblix::documents {
namespace {

using binary::ReadU16;
using binary::ReadU32;
using binary::ReadU64;
using binary::Slice;

constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kEntrySize = 128;

std::string Quoted(std::string_view name)
{
    return "'" + std::string(name) + "'";
}

// A directory name: UTF-16LE up to its terminating zero, at most 31 units.
std::string EntryName(std::string_view raw)
{
    std::string name;
    for (std::size_t i = 0; i + 1 < raw.size() && i < 62; i += 2) {
        std::uint32_t unit = ReadU16(raw, i);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < raw.size()) {
            const std::uint32_t low = ReadU16(raw, i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(name, unit); // a lone surrogate becomes U+FFFD there
    }
    return name;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// The little-endian words of bytes, as many as fit, appended to out: a table
// sector's worth in one tight loop rather than a checked read each.
void AppendWords(std::string_view bytes, std::vector<std::uint32_t>& out)
{
    const std::size_t count = bytes.size() / 4;
    const std::size_t first = out.size();
    out.resize(first + count);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < count; ++i, in += 4)
        out[first + i] = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8
            | std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
}

// What a chain is called in a fault: built only then, so that a sound chain
// costs no string.
struct ChainName {
    std::string_view what;
    std::string_view stream; // whose chain, if a stream's
    std::string Named() const
    {
        return std::string(what) + (stream.empty() ? "" : " " + Quoted(stream));
    }
};

// Follows a chain through table from start, each index below limit and met
// once at most, so that a loop ends the walk within limit steps.
bool FollowChain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::uint32_t limit,
                 const ChainName& what, std::string_view unit, std::string_view owner,
                 std::vector<std::uint32_t>& chain, std::string& error)
{
    chain.clear();
    std::vector<bool> seen(limit, false);
    std::uint32_t sector = start;
    while (sector != kEndOfChain) {
        if (sector > kMaxRegularSector) {
            error = "compound file: " + what.Named() + " breaks off after "
                + std::to_string(chain.size()) + " " + std::string(unit) + "s";
            return false;
        }
        if (sector < limit && sector >= table.size()) {
            error = "compound file: " + what.Named() + " reaches " + std::string(unit) + " "
                + std::to_string(sector) + ", which its table does not cover";
            return false;
        }
        if (sector >= limit) {
            error = "compound file: " + what.Named() + " points to " + std::string(unit) + " "
                + std::to_string(sector) + ", past the " + std::string(owner) + " "
                + std::to_string(limit) + " " + std::string(unit) + "s";
            return false;
        }
        if (seen[sector]) {
            error = "compound file: " + what.Named() + " loops at " + std::string(unit) + " "
                + std::to_string(sector);
            return false;
        }
        seen[sector] = true;
        chain.push_back(sector);
        sector = table[sector];
    }
    return true;
}

} // namespace

CompoundFile::CompoundFile(std::string_view file) : file_(file)
{
    if (ReadHeader() && ReadFat() && ReadDirectory())
        ReadMiniFat();
}

bool CompoundFile::ReadHeader()
{
    using namespace std::string_view_literals;
    if (file_.size() < 512) {
        error_ = "compound file: only " + std::to_string(file_.size())
            + " bytes, shorter than its 512-byte header";
        return false;
    }
    if (file_.substr(0, 8) != "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv) {
        error_ = "compound file: no compound-file signature";
        return false;
    }
    if (ReadU16(file_, 28) != 0xFFFE) {
        error_ = "compound file: byte order mark is not 0xFFFE";
        return false;
    }
    const std::uint32_t shift = ReadU16(file_, 30);
    if (shift != 9 && shift != 12) {
        error_ = "compound file: sector shift " + std::to_string(shift)
            + " is neither 9 (512-byte sectors) nor 12 (4096-byte sectors)";
        return false;
    }
    const std::uint32_t mini_shift = ReadU16(file_, 32);
    if (mini_shift != 6) {
        error_ = "compound file: mini sector shift " + std::to_string(mini_shift) + " is not 6";
        return false;
    }
    mini_cutoff_ = ReadU32(file_, 56);
    if (mini_cutoff_ != 4096) {
        error_ =
            "compound file: mini stream cutoff " + std::to_string(mini_cutoff_) + " is not 4096";
        return false;
    }
    sector_size_ = 1U << shift;
    version4_ = ReadU16(file_, 26) >= 4;
    // The header takes the first sector's room; a short last sector counts.
    if (file_.size() > sector_size_) {
        const std::uint64_t sectors = (file_.size() - sector_size_ + sector_size_ - 1) >> shift;
        if (sectors > kMaxRegularSector) {
            error_ = "compound file: too large";
            return false;
        }
        sector_count_ = static_cast<std::uint32_t>(sectors);
    }
    return true;
}

std::string_view CompoundFile::Sector(std::uint32_t sector) const
{
    const std::uint64_t offset = (std::uint64_t{sector} + 1) * sector_size_;
    if (offset >= file_.size())
        return {};
    return file_.substr(static_cast<std::size_t>(offset), sector_size_);
}

bool CompoundFile::ReadFat()
{
    const std::uint32_t fat_sectors = ReadU32(file_, 44);
    if (fat_sectors > sector_count_) {
        error_ = "compound file: header claims " + std::to_string(fat_sectors)
            + " FAT sectors, more than the file's " + std::to_string(sector_count_) + " sectors";
        return false;
    }
    std::vector<std::uint32_t> locations;
    for (std::size_t i = 0; i < kHeaderDifatEntries && locations.size() < fat_sectors; ++i)
        locations.push_back(ReadU32(file_, 76 + 4 * i));
    std::vector<bool> seen(sector_count_, false);
    std::uint32_t difat = ReadU32(file_, 68);
    const std::uint32_t per_difat = sector_size_ / 4 - 1;
    while (locations.size() < fat_sectors) {
        if (difat >= sector_count_) {
            error_ = "compound file: DIFAT ends after " + std::to_string(locations.size())
                + " of its " + std::to_string(fat_sectors) + " FAT sectors";
            if (difat <= kMaxRegularSector)
                error_ += " (it points to sector " + std::to_string(difat) + ", past the file's "
                    + std::to_string(sector_count_) + " sectors)";
            return false;
        }
        if (seen[difat]) {
            error_ = "compound file: DIFAT loops at sector " + std::to_string(difat);
            return false;
        }
        seen[difat] = true;
        const std::string_view sector = Sector(difat);
        if (sector.size() < sector_size_) {
            error_ = "compound file: DIFAT sector " + std::to_string(difat)
                + " runs past the file's end";
            return false;
        }
        for (std::uint32_t i = 0; i < per_difat && locations.size() < fat_sectors; ++i)
            locations.push_back(ReadU32(sector, std::size_t{4} * i));
        difat = ReadU32(sector, std::size_t{4} * per_difat);
    }
    fat_.reserve(std::size_t{fat_sectors} * (sector_size_ / 4));
    const auto beyond =
        std::find_if(locations.begin(), locations.end(),
                     [&](std::uint32_t location) { return location >= sector_count_; });
    if (beyond != locations.end()) {
        error_ = "compound file: FAT sector " + std::to_string(*beyond) + " is past the file's "
            + std::to_string(sector_count_) + " sectors";
        return false;
    }
    for (const std::uint32_t location : locations) {
        // A last sector cut short reads as free past the file's end.
        const std::size_t before = fat_.size();
        AppendWords(Sector(location), fat_);
        fat_.resize(before + sector_size_ / 4, kFreeSector);
    }
    return true;
}

bool CompoundFile::Chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                         std::uint64_t count, std::string_view what,
                         std::vector<std::uint32_t>& chain, std::string& error,
                         std::string_view stream) const
{
    const bool mini = &table == &mini_fat_;
    const std::uint32_t limit = mini ? static_cast<std::uint32_t>(count) : sector_count_;
    return FollowChain(start, table, limit, {what, stream}, mini ? "mini sector" : "sector",
                       mini ? "mini stream's" : "file's", chain, error);
}

bool CompoundFile::ReadDirectory()
{
    std::vector<std::uint32_t> chain;
    if (!Chain(ReadU32(file_, 48), fat_, 0, "directory chain", chain, error_))
        return false;
    for (const std::uint32_t location : chain) {
        const std::string_view sector = Sector(location);
        for (std::size_t at = 0; at + kEntrySize <= sector.size(); at += kEntrySize) {
            const std::string_view raw = sector.substr(at, kEntrySize);
            Entry entry;
            const std::size_t name_bytes = ReadU16(raw, 64);
            entry.name = EntryName(raw.substr(0, name_bytes <= 64 ? name_bytes : 64));
            const auto type = static_cast<std::uint8_t>(raw[66]);
            entry.type = type == 1 || type == 2 || type == 5 ? static_cast<EntryType>(type)
                                                             : EntryType::Unused;
            entry.left = ReadU32(raw, 68);
            entry.right = ReadU32(raw, 72);
            entry.child = ReadU32(raw, 76);
            for (std::size_t i = 0; i < 16; ++i)
                entry.clsid[i] = static_cast<std::uint8_t>(raw[80 + i]);
            entry.start = ReadU32(raw, 116);
            // Version 3 files may leave junk in the size's high half.
            entry.size = version4_ ? ReadU64(raw, 120) : ReadU32(raw, 120);
            entries_.push_back(std::move(entry));
        }
    }
    if (entries_.empty() || entries_.front().type != EntryType::Root) {
        error_ = "compound file: the directory does not begin with its root entry";
        return false;
    }
    return true;
}

void CompoundFile::ReadMiniFat()
{
    const Entry& root = Root();
    if (root.size == 0)
        return;
    if (root.size > std::uint64_t{sector_count_} * sector_size_) {
        mini_error_ = "compound file: mini stream claims " + std::to_string(root.size)
            + " bytes, more than the file holds";
        return;
    }
    if (!Chain(root.start, fat_, 0, "FAT chain of the mini stream", mini_stream_sectors_,
               mini_error_))
        return;
    if (std::uint64_t{mini_stream_sectors_.size()} * sector_size_ < root.size) {
        mini_error_ = "compound file: mini stream claims " + std::to_string(root.size)
            + " bytes but its chain holds only "
            + std::to_string(mini_stream_sectors_.size() * sector_size_);
        return;
    }
    std::vector<std::uint32_t> chain;
    if (!Chain(ReadU32(file_, 60), fat_, 0, "mini FAT chain", chain, mini_error_))
        return;
    for (const std::uint32_t location : chain) {
        AppendWords(Sector(location), mini_fat_);
    }
}

std::vector<std::uint32_t> CompoundFile::Children(std::uint32_t storage, std::string& error) const
{
    std::vector<std::uint32_t> children;
    if (storage >= entries_.size())
        return children;
    std::vector<bool> seen(entries_.size(), false);
    seen[storage] = true;
    std::vector<std::uint32_t> stack;
    std::uint32_t node = entries_[storage].child;
    while (node != kNoEntry || !stack.empty()) {
        while (node != kNoEntry) {
            if (node >= entries_.size()) {
                error = "compound file: directory of " + Quoted(entries_[storage].name)
                    + " points to entry " + std::to_string(node) + ", past the "
                    + std::to_string(entries_.size()) + " entries it has";
                return {};
            }
            if (seen[node]) {
                error = "compound file: directory of " + Quoted(entries_[storage].name)
                    + " loops at entry " + std::to_string(node);
                return {};
            }
            seen[node] = true;
            stack.push_back(node);
            node = entries_[node].left;
        }
        node = stack.back();
        stack.pop_back();
        if (entries_[node].type != EntryType::Unused)
            children.push_back(node);
        node = entries_[node].right;
    }
    return children;
}

std::uint32_t CompoundFile::Child(std::uint32_t storage, std::string_view name,
                                  std::string& error) const
{
    if (storage >= entries_.size())
        return kNoEntry;
    const EntryType type = entries_[storage].type;
    if (type != EntryType::Root && type != EntryType::Storage)
        return kNoEntry;
    for (const std::uint32_t child : Children(storage, error)) {
        if (SameName(entries_[child].name, name))
            return child;
    }
    return kNoEntry;
}

std::uint32_t CompoundFile::Find(std::string_view path, std::string& error) const
{
    std::uint32_t current = 0;
    while (!path.empty() && current != kNoEntry) {
        const std::size_t slash = path.find('/');
        current = Child(current, path.substr(0, slash), error);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

bool CompoundFile::ReadStream(std::uint32_t id, std::string& out, std::string& error) const
{
    out.clear();
    const Entry& entry = entries_.at(id);
    if (entry.type != EntryType::Stream) {
        error = "compound file: " + Quoted(entry.name) + " is not a stream";
        return false;
    }
    if (entry.size == 0)
        return true;
    if (entry.size < mini_cutoff_)
        return ReadMiniStream(entry, out, error);
    if (entry.size > std::uint64_t{sector_count_} * sector_size_) {
        error = "compound file: stream " + Quoted(entry.name) + " claims "
            + std::to_string(entry.size) + " bytes, more than the file holds";
        return false;
    }
    std::vector<std::uint32_t> chain;
    if (!Chain(entry.start, fat_, 0, "FAT chain of stream", chain, error, entry.name))
        return false;
    if (std::uint64_t{chain.size()} * sector_size_ < entry.size) {
        error = "compound file: stream " + Quoted(entry.name) + " claims "
            + std::to_string(entry.size) + " bytes but its chain holds only "
            + std::to_string(chain.size() * sector_size_);
        return false;
    }
    out.reserve(static_cast<std::size_t>(entry.size));
    for (const std::uint32_t location : chain) {
        if (out.size() >= entry.size)
            break;
        out += Sector(location);
    }
    if (out.size() < entry.size) {
        error = "compound file: stream " + Quoted(entry.name) + " runs past the file's end";
        return false;
    }
    out.resize(static_cast<std::size_t>(entry.size));
    return true;
}

bool CompoundFile::ReadMiniStream(const Entry& entry, std::string& out, std::string& error) const
{
    if (!mini_error_.empty()) {
        error = mini_error_;
        return false;
    }
    const std::uint64_t mini_sectors = (Root().size + mini_sector_size_ - 1) / mini_sector_size_;
    std::vector<std::uint32_t> chain;
    if (!Chain(entry.start, mini_fat_, mini_sectors, "mini FAT chain of stream", chain, error,
               entry.name))
        return false;
    if (std::uint64_t{chain.size()} * mini_sector_size_ < entry.size) {
        error = "compound file: stream " + Quoted(entry.name) + " claims "
            + std::to_string(entry.size) + " bytes but its mini chain holds only "
            + std::to_string(chain.size() * mini_sector_size_);
        return false;
    }
    const std::uint32_t per_sector = sector_size_ / mini_sector_size_;
    for (const std::uint32_t mini : chain) {
        if (out.size() >= entry.size)
            break;
        // Below the root's size, so within its chain (checked when read).
        const std::uint32_t location = mini_stream_sectors_[mini / per_sector];
        const std::string_view piece =
            Slice(Sector(location), std::size_t{mini % per_sector} * mini_sector_size_,
                  mini_sector_size_);
        if (piece.size() < mini_sector_size_ && out.size() + piece.size() < entry.size) {
            error = "compound file: stream " + Quoted(entry.name) + " runs past the file's end";
            return false;
        }
        out += piece;
    }
    out.resize(static_cast<std::size_t>(entry.size));
    return true;
}

} // namespace tamblix::documents
