#include "word_text.h"

#include "binary_fields.h"

#include <algorithm>
#include <map>

namespace tamblix::documents {
namespace {

using binary::ReadU16;
using binary::ReadU32;

constexpr std::uint16_t kWordIdent = 0xA5EC;
constexpr std::uint16_t kWord97 = 0x00C1;
constexpr std::size_t kPageSize = 512;
constexpr std::uint16_t kSprmPicLocation = 0x6A03;
constexpr std::uint16_t kSprmFOle2 = 0x080A;
constexpr std::uint16_t kSprmTDefTable = 0xD608;
// Indexes into the FIB's pairs of file position and length.
constexpr std::size_t kPlcfBteChpx = 12;
constexpr std::size_t kClx = 33;
constexpr std::size_t kPlcSpaMom = 40;
constexpr std::size_t kPlcftxbxTxt = 56;
// Indexes into the FIB's 32-bit words: the lengths of the stories, in the
// order they follow one another (the fifth is no longer used, and is 0).
constexpr std::size_t kCcpText = 3;
constexpr std::size_t kCcpTxbx = 9;
constexpr std::size_t kFspaSize = 26;
constexpr std::size_t kFtxbxsSize = 22;
constexpr std::size_t kFtxbxsLid = 14;

std::string Hex(std::uint32_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
    return out;
}

struct FibPairs {
    std::size_t at = 0;
    std::size_t count = 0;
};

// Where the FIB's position/length pairs are: after FibBase, its 16-bit
// words and its 32-bit words, each block led by its count.
bool LocatePairs(std::string_view document, FibPairs& pairs, std::string& error)
{
    if (document.size() < 34) {
        error = "Word document: WordDocument stream too short for its FIB";
        return false;
    }
    const std::uint16_t ident = ReadU16(document, 0);
    if (ident != kWordIdent) {
        error = "Word document: FIB identifier is " + Hex(ident) + ", not 0xA5EC";
        return false;
    }
    const std::uint16_t version = ReadU16(document, 2);
    if (version < kWord97) {
        error = "Word document: version " + Hex(version) + " is older than Word 97";
        return false;
    }
    if ((ReadU16(document, 10) & 0x0100) != 0) {
        error = "Word document: encrypted";
        return false;
    }
    const std::size_t words = 34 + 2 * std::size_t{ReadU16(document, 32)};
    const std::size_t longs = words + 2 + 4 * std::size_t{ReadU16(document, words)};
    pairs.at = longs + 2;
    pairs.count = ReadU16(document, longs);
    if (pairs.at + 8 * pairs.count > document.size() || pairs.count <= kClx) {
        error = "Word document: FIB too short for its piece table's place";
        return false;
    }
    return true;
}

std::uint32_t Position(std::string_view document, const FibPairs& pairs, std::size_t index)
{
    return ReadU32(document, pairs.at + 8 * index);
}

std::uint32_t Length(std::string_view document, const FibPairs& pairs, std::size_t index)
{
    return ReadU32(document, pairs.at + 8 * index + 4);
}

// The operand's length of a property modifier, from its top three bits;
// 0 when it cannot be told.
std::size_t OperandLength(std::uint16_t sprm, std::string_view grpprl, std::size_t at)
{
    switch (sprm >> 13) {
    case 0:
    case 1:
        return 1;
    case 2:
    case 4:
    case 5:
        return 2;
    case 3:
        return 4;
    case 7:
        return 3;
    default:
        if (sprm == kSprmTDefTable)
            return at + 2 <= grpprl.size() ? 2 + std::size_t{ReadU16(grpprl, at)} - 1 : 0;
        return at < grpprl.size() ? 1 + static_cast<std::uint8_t>(grpprl[at]) : 0;
    }
}

} // namespace

std::string WordText::TableStreamName(std::string_view word_document, std::string& error)
{
    FibPairs pairs;
    if (!LocatePairs(word_document, pairs, error))
        return {};
    return (ReadU16(word_document, 10) & 0x0200) != 0 ? "1Table" : "0Table";
}

WordText::WordText(std::string_view word_document, std::string_view table)
    : document_(word_document), table_(table)
{
    FibPairs pairs;
    if (!LocatePairs(document_, pairs, error_))
        return;
    if (!ReadPieces(Position(document_, pairs, kClx), Length(document_, pairs, kClx))
        || !ReadText())
        return;
    ReadCharacterBins(Position(document_, pairs, kPlcfBteChpx),
                      Length(document_, pairs, kPlcfBteChpx));
}

bool WordText::ReadPieces(std::uint32_t fc_clx, std::uint32_t lcb_clx)
{
    if (fc_clx > table_.size() || lcb_clx > table_.size() - fc_clx) {
        error_ = "Word document: piece table lies past the table stream's end";
        return false;
    }
    const std::string_view clx = table_.substr(fc_clx, lcb_clx);
    std::size_t at = 0;
    // Property lists of pieces come first; only the piece table matters here.
    while (at < clx.size() && clx[at] == 0x01) {
        if (at + 3 > clx.size()) {
            error_ = "Word document: piece properties cut short";
            return false;
        }
        at += 3 + std::size_t{ReadU16(clx, at + 1)};
    }
    if (at + 5 > clx.size() || clx[at] != 0x02) {
        error_ = "Word document: no piece table in the table stream";
        return false;
    }
    const std::uint32_t length = ReadU32(clx, at + 1);
    at += 5;
    if (length > clx.size() - at || length < 4 || (length - 4) % 12 != 0) {
        error_ = "Word document: piece table of " + std::to_string(length)
            + " bytes does not fit its place";
        return false;
    }
    const std::size_t count = (length - 4) / 12;
    const std::string_view plc = clx.substr(at, length);
    for (std::size_t i = 0; i < count; ++i) {
        WordPiece piece;
        piece.cp_start = ReadU32(plc, 4 * i);
        piece.cp_end = ReadU32(plc, 4 * i + 4);
        if (piece.cp_end < piece.cp_start
            || (!pieces_.empty() && piece.cp_start != pieces_.back().cp_end)) {
            error_ = "Word document: piece table's positions are out of order at piece "
                + std::to_string(i);
            return false;
        }
        const std::uint32_t fc = ReadU32(plc, 4 * (count + 1) + 8 * i + 2);
        piece.compressed = (fc & 0x40000000) != 0;
        piece.fc = piece.compressed ? (fc & 0x3FFFFFFF) / 2 : fc & 0x3FFFFFFF;
        pieces_.push_back(piece);
    }
    return true;
}

bool WordText::ReadText()
{
    // Pieces do not share bytes, so the text has no more characters than the
    // stream has bytes; this bounds pieces that claim to.
    std::uint64_t total = 0;
    for (const WordPiece& piece : pieces_) {
        const std::uint64_t count = piece.cp_end - piece.cp_start;
        const std::uint64_t bytes = piece.compressed ? count : 2 * count;
        total += count;
        if (piece.fc > document_.size() || bytes > document_.size() - piece.fc
            || total > document_.size()) {
            error_ = "Word document: piece at character " + std::to_string(piece.cp_start)
                + " lies past the WordDocument stream's end";
            return false;
        }
    }
    text_.reserve(static_cast<std::size_t>(total));
    for (const WordPiece& piece : pieces_) {
        for (std::uint32_t k = 0; k < piece.cp_end - piece.cp_start; ++k) {
            text_ += piece.compressed
                ? static_cast<char16_t>(static_cast<std::uint8_t>(document_[piece.fc + k]))
                : static_cast<char16_t>(ReadU16(document_, piece.fc + 2 * std::size_t{k}));
        }
    }
    return true;
}

bool WordText::ReadCharacterBins(std::uint32_t fc, std::uint32_t lcb)
{
    // Without character properties the text still reads; objects are then
    // found by nothing but their fields.
    if (fc > table_.size() || lcb > table_.size() - fc || lcb < 4 || (lcb - 4) % 8 != 0)
        return false;
    const std::size_t count = (lcb - 4) / 8;
    for (std::size_t i = 0; i <= count; ++i)
        bin_fcs_.push_back(ReadU32(table_, fc + 4 * i));
    for (std::size_t i = 0; i < count; ++i)
        bin_pages_.push_back(ReadU32(table_, fc + 4 * (count + 1) + 4 * i) & 0x3FFFFF);
    return true;
}

ObjectProperties WordText::PropertiesAt(std::uint32_t cp) const
{
    ObjectProperties properties;
    // The pieces follow one another, so the one holding cp is the last to start at or before it.
    auto piece =
        std::upper_bound(pieces_.begin(), pieces_.end(), cp,
                         [](std::uint32_t at, const WordPiece& p) { return at < p.cp_start; });
    if (piece == pieces_.begin() || bin_pages_.empty())
        return properties;
    --piece;
    if (cp >= piece->cp_end)
        return properties;
    const std::uint64_t fc = std::uint64_t{piece->fc}
        + std::uint64_t{cp - piece->cp_start} * (piece->compressed ? 1 : 2);
    const auto bin = std::upper_bound(bin_fcs_.begin(), bin_fcs_.end(), fc);
    if (bin == bin_fcs_.begin() || bin == bin_fcs_.end())
        return properties;
    const std::uint64_t page_at =
        std::uint64_t{bin_pages_[static_cast<std::size_t>(bin - bin_fcs_.begin() - 1)]} * kPageSize;
    if (page_at + kPageSize > document_.size())
        return properties;
    const std::string_view page = document_.substr(static_cast<std::size_t>(page_at), kPageSize);
    const std::size_t runs = static_cast<std::uint8_t>(page[kPageSize - 1]);
    if (runs == 0 || 5 * runs + 4 > kPageSize - 1)
        return properties;
    std::size_t run = runs;
    for (std::size_t i = 0; i < runs; ++i) {
        if (fc >= ReadU32(page, 4 * i) && fc < ReadU32(page, 4 * i + 4))
            run = i;
    }
    if (run == runs)
        return properties;
    const std::size_t offset =
        2 * std::size_t{static_cast<std::uint8_t>(page[4 * (runs + 1) + run])};
    if (offset == 0 || offset >= kPageSize - 1)
        return properties;
    const std::size_t size = static_cast<std::uint8_t>(page[offset]);
    const std::string_view grpprl = page.substr(offset + 1, std::min(size, kPageSize - 2 - offset));
    for (std::size_t at = 0; at + 2 <= grpprl.size();) {
        const std::uint16_t sprm = ReadU16(grpprl, at);
        at += 2;
        const std::size_t length = OperandLength(sprm, grpprl, at);
        if (length == 0 || length > grpprl.size() - at)
            break;
        if (sprm == kSprmPicLocation) {
            properties.has_location = true;
            properties.location = ReadU32(grpprl, at);
        } else if (sprm == kSprmFOle2) {
            properties.ole2 = grpprl[at] != 0;
        }
        at += length;
    }
    return properties;
}

std::vector<TextBoxPlace> WordText::TextBoxes() const
{
    std::vector<TextBoxPlace> boxes;
    FibPairs pairs;
    std::string ignored;
    if (!LocatePairs(document_, pairs, ignored) || pairs.count <= kPlcftxbxTxt)
        return boxes;
    const std::size_t words = 34 + 2 * std::size_t{ReadU16(document_, 32)};
    const std::size_t longs = ReadU16(document_, words);
    if (longs <= kCcpTxbx)
        return boxes;
    const auto story_length = [&](std::size_t index) {
        return ReadU32(document_, words + 2 + 4 * index);
    };
    // The text box story follows the main text, footnotes, headers, macros,
    // comments and endnotes.
    std::uint64_t story = 0;
    for (std::size_t index = kCcpText; index < kCcpTxbx; ++index)
        story += story_length(index);
    const std::uint64_t story_end = story + story_length(kCcpTxbx);
    if (story_end > text_.size())
        return boxes;

    // Shapes of the main text: where each is anchored, by its id.
    const std::string_view shapes = binary::Slice(table_, Position(document_, pairs, kPlcSpaMom),
                                                  Length(document_, pairs, kPlcSpaMom));
    if (shapes.size() != Length(document_, pairs, kPlcSpaMom) || shapes.size() < 4)
        return boxes;
    const std::size_t shape_count = (shapes.size() - 4) / (4 + kFspaSize);
    std::map<std::uint32_t, std::uint32_t> anchor_of;
    for (std::size_t i = 0; i < shape_count; ++i) {
        const std::uint32_t id = ReadU32(shapes, 4 * (shape_count + 1) + kFspaSize * i);
        anchor_of.emplace(id, ReadU32(shapes, 4 * i));
    }

    const std::string_view texts = binary::Slice(table_, Position(document_, pairs, kPlcftxbxTxt),
                                                 Length(document_, pairs, kPlcftxbxTxt));
    if (texts.size() != Length(document_, pairs, kPlcftxbxTxt) || texts.size() < 4)
        return boxes;
    const std::size_t box_count = (texts.size() - 4) / (4 + kFtxbxsSize);
    for (std::size_t i = 0; i < box_count; ++i) {
        const std::uint64_t start = story + ReadU32(texts, 4 * i);
        const std::uint64_t end = story + ReadU32(texts, 4 * (i + 1));
        const std::uint32_t id = ReadU32(texts, 4 * (box_count + 1) + kFtxbxsSize * i + kFtxbxsLid);
        const auto anchor = anchor_of.find(id);
        if (anchor == anchor_of.end() || start >= end || end > story_end
            || anchor->second >= story_length(kCcpText))
            continue;
        boxes.push_back(
            {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), anchor->second});
    }
    return boxes;
}

} // namespace tamblix::documents
