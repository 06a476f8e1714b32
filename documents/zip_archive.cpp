/*
 * Reads a zip archive from bytes its caller holds. The constructor finds the end record at the
 * tail, walks the central directory and fills entries_ and by_name_; on a fault both are left
 * empty and error_ says why. Find gives an Entry, which Extract or Open takes through Locate,
 * where it is checked against its local header and charged to inflate_budget_. Extract then
 * produces the whole entry, while Open returns an EntryStream that does so piece by piece. Names
 * and data are views into the archive's bytes, which must outlive the archive object and its
 * streams.
 */
#include "zip_archive.h"

#include "byte_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace tamblix::documents {
namespace {

// None of the signatures holds a NUL, so each view is exactly four bytes long and can equal a
// four-byte piece of the file.
constexpr std::string_view kEndOfDirectory = "PK\x05\x06";
constexpr std::string_view kZip64Locator = "PK\x06\x07";
constexpr std::string_view kDirectoryEntry = "PK\x01\x02";
constexpr std::string_view kLocalHeader = "PK\x03\x04";
// The fixed part of each record only; names, extra fields and comments come on top.
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;

// Inflating may give at most this many times the archive's size, and never
// more than this many bytes, over all the entries taken from it.
constexpr std::uint64_t kMaxRatio = 200;
constexpr std::uint64_t kMaxInflated = std::uint64_t{1} << 30;
// A small archive may still hold a few ordinary XML parts.
constexpr std::uint64_t kInflateFloor = 1 << 20;

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// A mask for the flags field, not a method number like the two above.
constexpr std::uint16_t kEncrypted = 1;

// Changes ASCII letters only, whatever the locale: 'A' (65) becomes 'a' (97), and bytes of
// multi-byte characters pass unchanged.
std::string Folded(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return out;
}

// Cut at 200 bytes because a name in the file may be up to 65,535 long and this goes into error
// messages.
std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name.substr(0, 200)) + "\"";
}

// Where the end-of-central-directory record starts: the last signature that
// leaves room for the record and its comment.
std::size_t FindEndOfDirectory(std::string_view zip)
{
    if (zip.size() < kEndOfDirectorySize)
        return std::string_view::npos;
    // The comment's length is a 16-bit field, so the record starts at most 22 + 65,535 bytes
    // before the end. The min keeps the subtraction from wrapping on shorter files.
    const std::size_t lowest = zip.size() - std::min(zip.size(), kEndOfDirectorySize + 0xFFFF);
    // For a file of 100 bytes, at starts as 79 and the first place looked at is 78, the last with
    // room for 22 bytes. Decrementing inside the test lets index 0 be looked at although the
    // counter is unsigned.
    for (std::size_t at = zip.size() - kEndOfDirectorySize + 1; at-- > lowest;) {
        if (zip.substr(at, 4) == kEndOfDirectory)
            return at;
    }
    return std::string_view::npos;
}

// Inflates a whole entry in one call. It succeeds only when the deflate stream ends after exactly
// size bytes; on failure out may hold partial data, which Extract clears.
bool Inflate(std::string_view in, std::uint64_t size, std::string& out, std::string& error)
{
    // zlib counts in uInt. A size equal to the limit is refused too, because the buffer is one
    // byte larger than size.
    if (in.size() > std::numeric_limits<uInt>::max() || size >= std::numeric_limits<uInt>::max()) {
        error = "entry too large";
        return false;
    }
    z_stream z{};
    // Negative window bits select raw deflate, with no zlib header or checksum, as zip stores it.
    if (inflateInit2(&z, -15) != Z_OK) {
        error = "cannot start inflating";
        return false;
    }
    // One byte more than declared, to tell an entry that inflates beyond its size.
    out.assign(static_cast<std::size_t>(size) + 1, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const std::uint64_t produced = z.total_out;
    const std::string message = z.msg != nullptr ? z.msg : "";
    inflateEnd(&z);
    // Tested before the result code: data that overruns can fill the buffer without reaching the
    // stream's end, and would otherwise be reported as ending early.
    if (produced > size) {
        error = "inflates to more than its declared size";
        return false;
    }
    if (result != Z_STREAM_END) {
        error = result == Z_DATA_ERROR
            ? "corrupt deflate data" + (message.empty() ? "" : ": " + message)
            : "deflate data ends early";
        return false;
    }
    if (produced != size) {
        error = "inflates to fewer bytes than its declared size";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    return true;
}

} // namespace

ZipArchive::ZipArchive(std::string_view zip) : zip_(zip)
{
    // An archive of 1,000 bytes gets the floor of 1,048,576, since 200 times its size is only
    // 200,000; one of 10 MiB gets the cap of 1 GiB.
    inflate_budget_ = std::min(kMaxInflated, std::max(kInflateFloor, kMaxRatio * zip.size()));
    const std::size_t end = FindEndOfDirectory(zip);
    if (end == std::string_view::npos) {
        error_ = "not a zip archive, or truncated: no end of central directory";
        return;
    }
    ByteReader eocd(zip, end + 4);
    const std::uint16_t disk = eocd.U16();
    const std::uint16_t directory_disk = eocd.U16();
    const std::uint16_t entries_here = eocd.U16();
    const std::uint16_t entry_count = eocd.U16();
    const std::uint32_t directory_size = eocd.U32();
    const std::uint32_t directory_offset = eocd.U32();
    // A zip64 archive has a 20-byte locator right before this record, or marks fields too small
    // for their values with all ones.
    if ((end >= 20 && zip.substr(end - 20, 4) == kZip64Locator) || entry_count == 0xFFFF
        || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF) {
        error_ = "zip64 archives are not supported";
        return;
    }
    if (disk != 0 || directory_disk != 0 || entries_here != entry_count) {
        error_ = "multi-part zip archives are not supported";
        return;
    }
    // Added in 64 bits: in 32 bits, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass.
    if (std::uint64_t{directory_offset} + directory_size > end) {
        error_ = "the central directory lies outside the file (truncated?)";
        return;
    }
    // Three entries need at least 3 * 46 = 138 bytes. This also keeps the reserve below from
    // allocating for a count the directory cannot hold.
    if (std::uint64_t{entry_count} * kDirectoryEntrySize > directory_size) {
        error_ = "the central directory is too small for its " + std::to_string(entry_count)
            + " entries";
        return;
    }
    // The view stops where the directory ends, so an entry's lengths cannot lead into the bytes
    // after it.
    ByteReader directory(zip.substr(0, std::size_t{directory_offset} + directory_size),
                         directory_offset);
    entries_.reserve(entry_count);
    for (std::uint16_t k = 0; k < entry_count; ++k) {
        if (directory.Bytes(4) != kDirectoryEntry) {
            error_ = "central directory entry " + std::to_string(k) + " is damaged";
            entries_.clear();
            by_name_.clear();
            return;
        }
        Entry entry;
        directory.Skip(4); // versions
        const std::uint16_t flags = directory.U16();
        entry.method = directory.U16();
        directory.Skip(4); // time, date
        entry.crc = directory.U32();
        entry.compressed_size = directory.U32();
        entry.size = directory.U32();
        const std::uint16_t name_length = directory.U16();
        const std::uint16_t extra_length = directory.U16();
        const std::uint16_t comment_length = directory.U16();
        directory.Skip(8); // disk, attributes
        entry.local_header_offset = directory.U32();
        entry.name = directory.Bytes(name_length);
        directory.Skip(std::size_t{extra_length} + comment_length);
        // One check covers all the reads of this entry, before it is kept.
        if (!directory.ok()) {
            error_ = "the central directory is truncated";
            entries_.clear();
            by_name_.clear();
            return;
        }
        if (entry.compressed_size == 0xFFFFFFFF || entry.size == 0xFFFFFFFF
            || entry.local_header_offset == 0xFFFFFFFF) {
            error_ = "zip64 entries are not supported: " + Quoted(entry.name);
            entries_.clear();
            by_name_.clear();
            return;
        }
        if ((flags & kEncrypted) != 0)
            entry.method = 0xFFFF; // refused when extracted, named in the error
        // The first of two entries of one name is the one read.
        by_name_.emplace(entry.name, entries_.size());
        entries_.push_back(entry);
    }
}

// Tries the name as written, then without regard to ASCII case; null when neither is there. The
// pointer goes into entries_, which does not change after construction.
const ZipArchive::Entry* ZipArchive::Find(std::string_view name) const
{
    if (name.starts_with('/'))
        name.remove_prefix(1);
    if (const auto exact = by_name_.find(name); exact != by_name_.end())
        return &entries_[exact->second];
    // Built once, at the first miss. emplace keeps the first of entries whose folded names are
    // equal, as in by_name_.
    if (!folded_) {
        folded_ = true;
        for (std::size_t k = 0; k < entries_.size(); ++k)
            by_folded_name_.emplace(Folded(entries_[k].name), k);
    }
    if (const auto folded = by_folded_name_.find(Folded(name)); folded != by_folded_name_.end())
        return &entries_[folded->second];
    return nullptr;
}

// Extract and EntryStream rely on what is checked here: the data lies within the file, stored
// sizes agree and deflated sizes fit zlib's counters.
bool ZipArchive::Locate(const Entry& entry, std::string_view& data, std::string& error)
{
    // The entry's name is put in front only when there is a fault to tell.
    const auto fail = [&](const std::string& reason) {
        error = "zip entry " + Quoted(entry.name) + ": " + reason;
        return false;
    };
    if (entry.method == 0xFFFF)
        return fail("encrypted entries are not supported");
    if (entry.method != kStored && entry.method != kDeflated)
        return fail("compression method " + std::to_string(entry.method) + " is not supported");
    // The budget is what is left: with 1,048,576 to begin with, an entry of 600,000 bytes can be
    // taken once, but a second time only 448,576 remain.
    if (entry.size > inflate_budget_)
        return fail("declares " + std::to_string(entry.size)
                    + " bytes, far more than an archive of " + std::to_string(zip_.size())
                    + " bytes should hold");
    ByteReader local(zip_, entry.local_header_offset);
    if (local.Bytes(4) != kLocalHeader)
        return fail("its local header is missing or damaged");
    // Leads from the end of the signature to the name length at offset 26. The CRC and sizes
    // passed over may be zero when a data descriptor follows the data, so the directory's are
    // used.
    local.Skip(kLocalHeaderSize - 8);
    const std::uint16_t name_length = local.U16();
    const std::uint16_t extra_length = local.U16();
    const std::string_view local_name = local.Bytes(name_length);
    local.Skip(extra_length);
    data = local.Bytes(entry.compressed_size);
    if (!local.ok())
        return fail("its data runs past the end of the file (truncated?)");
    if (local_name != entry.name)
        return fail("its local header names another entry");
    // Charged before anything is inflated and not given back if a later step fails.
    inflate_budget_ -= entry.size;
    if (entry.method == kStored && entry.compressed_size != entry.size)
        return fail("stored entry whose sizes disagree");
    if (entry.method == kDeflated
        && (data.size() > std::numeric_limits<uInt>::max()
            || entry.size >= std::numeric_limits<uInt>::max()))
        return fail("entry too large");
    return true;
}

bool ZipArchive::Extract(const Entry& entry, std::string& out, std::string& error)
{
    out.clear();
    std::string_view data;
    if (!Locate(entry, data, error))
        return false;
    if (entry.method == kStored) {
        out.assign(data);
    } else if (std::string reason; !Inflate(data, entry.size, out, reason)) {
        error = "zip entry " + Quoted(entry.name) + ": " + reason;
        out.clear();
        return false;
    }
    // The cast loses nothing: out has the declared size, which the budget holds to 1 GiB at most.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data()),
                            static_cast<uInt>(out.size()));
    if (crc != entry.crc) {
        error = "zip entry " + Quoted(entry.name) + ": CRC-32 mismatch (damaged data)";
        out.clear();
        return false;
    }
    return true;
}

namespace {

// An entry inflated as it is read, with the same checks as a whole one: its
// size, its end, its CRC, each fault told when it shows.
class EntryStream final : public PartStream {
public:
    // A failure to start is not reported by Open: it shows in error(), and Read then gives 0.
    EntryStream(const ZipArchive::Entry& entry, std::string_view data)
        : data_(data), size_(entry.size), crc_expected_(entry.crc), name_(entry.name),
          deflated_(entry.method == kDeflated)
    {
        if (deflated_) {
            if (inflateInit2(&z_, -15) != Z_OK) {
                Fail("cannot start inflating");
                return;
            }
            started_ = true;
            z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data_.data()));
            z_.avail_in = static_cast<uInt>(data_.size());
        }
    }
    // zlib's state points back to its z_stream and must be ended once, so the object stays where
    // it was made.
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;
    ~EntryStream() override
    {
        if (started_)
            inflateEnd(&z_);
    }

    // Gives 0 at the end and on a fault alike; error() tells them apart. The CRC is compared only
    // when the data has run out, so a caller must read until 0 and then look at error() before
    // relying on the bytes. A capacity of 0 does not end the stream.
    std::size_t Read(char* out, std::size_t capacity) override
    {
        if (ended_ || capacity == 0)
            return 0;
        const std::size_t n = deflated_ ? Inflate(out, capacity) : Copy(out, capacity);
        if (n == 0)
            ended_ = true;
        return n;
    }
    const std::string& error() const override { return error_; }

private:
    std::size_t Copy(char* out, std::size_t capacity)
    {
        const std::size_t n = std::min(capacity, data_.size());
        std::copy_n(data_.data(), n, out);
        data_.remove_prefix(n);
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(out), static_cast<uInt>(n));
        if (n == 0)
            CheckCrc();
        return n;
    }

    std::size_t Inflate(char* out, std::size_t capacity)
    {
        // One byte more than is left of the declared size, to tell an entry
        // that inflates beyond it.
        const std::uint64_t left = size_ - produced_ + 1;
        // With 10 bytes read 4 at a time, left is 11, 7, then 3. The third call gets the last 2
        // bytes and meets the stream's end; the fourth only checks the CRC.
        const auto allowed = static_cast<uInt>(
            std::min<std::uint64_t>({capacity, left, std::numeric_limits<uInt>::max()}));
        // Goes round again when zlib took input but gave no output, since a return of 0 would mean
        // the end.
        for (;;) {
            if (finished_) {
                CheckCrc();
                return 0;
            }
            z_.next_out = reinterpret_cast<Bytef*>(out);
            z_.avail_out = allowed;
            // Room for all that is left: zlib then inflates straight into it,
            // without a window of its own to copy each piece into.
            const int result = inflate(&z_, allowed == left ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t n = allowed - z_.avail_out;
            produced_ += n;
            if (produced_ > size_)
                return Fail("inflates to more than its declared size");
            crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(out), static_cast<uInt>(n));
            if (result == Z_STREAM_END) {
                if (produced_ != size_)
                    return Fail("inflates to fewer bytes than its declared size");
                // The CRC waits until a round with nothing to hand out, so the last bytes are
                // delivered first.
                finished_ = true;
            } else if (result == Z_DATA_ERROR) {
                return Fail(std::string("corrupt deflate data")
                            + (z_.msg != nullptr ? std::string(": ") + z_.msg : ""));
            } else if (result != Z_OK || (n == 0 && z_.avail_in == 0)) {
                return Fail("deflate data ends early");
            }
            if (n > 0)
                return n;
        }
    }

    void CheckCrc()
    {
        if (crc_ != crc_expected_ && error_.empty())
            Fail("CRC-32 mismatch (damaged data)");
    }

    // Gives 0 so that Inflate can return it directly as its byte count.
    std::size_t Fail(std::string_view reason)
    {
        error_ = "zip entry " + Quoted(name_) + ": " + std::string(reason);
        ended_ = true;
        return 0;
    }

    z_stream z_{};
    std::string_view data_;
    std::uint64_t size_ = 0;
    std::uint64_t produced_ = 0;
    uLong crc_expected_ = 0;
    uLong crc_ = crc32(0L, Z_NULL, 0);
    std::string_view name_;
    std::string error_;
    bool deflated_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool ended_ = false;
};

} // namespace

// The declared size is charged in full here, even if the stream is dropped half read.
std::unique_ptr<PartStream> ZipArchive::Open(const Entry& entry, std::string& error)
{
    std::string_view data;
    if (!Locate(entry, data, error))
        return nullptr;
    return std::make_unique<EntryStream>(entry, data);
}

} // namespace tamblix::documents
