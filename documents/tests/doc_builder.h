// The streams of a small Word 97-2003 document for tests: a FIB, the text in
// two pieces (the first one byte a character, the rest UTF-16), a piece table
// and one page of character properties, in which the characters at given
// positions name an ObjectPool storage as an embedded object's do. Add the
// ObjectPool's streams and build it with BuildCompoundFile.
#pragma once

#include "compound_file_builder.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents::testing {

// The FIB's pair of position and length for the piece table (Clx).
constexpr std::size_t kFibClxPair = 154 + 8 * 33;

// An EMBED field as Word writes one for an object: the code, the separator
// (whose position is the field's start + 3 + prog_id's length + 7), the
// object's character and the end.
inline std::string EmbedField(std::string_view prog_id)
{
    return "\x13 EMBED " + std::string(prog_id) + " \x14\x01\x15";
}

inline std::size_t SeparatorOf(std::string_view text, std::size_t field_start)
{
    return text.find('\x14', field_start);
}

inline constexpr std::size_t kFspaRest = 22; // an FSPA after its shape id
inline constexpr std::size_t kFtxbxsSize = 22;
inline constexpr std::size_t kFtxbxsLid = 14;

// A text box of the main text: its text's place in the text box story,
// which follows the main text, and the main text position of its anchor.
struct DocTextBox {
    std::size_t start = 0; // from the story's start
    std::size_t end = 0;
    std::size_t anchor = 0;
};

// text: one byte a character (field characters included); objects: the
// ObjectPool id that each listed character position names (at most 20).
// With text boxes, the main text is text's first main_length characters and
// the text box story the rest.
inline Streams BuildWordStreams(std::string_view text,
                                const std::map<std::size_t, std::uint32_t>& objects,
                                std::size_t main_length = std::string_view::npos,
                                const std::vector<DocTextBox>& boxes = {})
{
    using builder_detail::Append;
    using builder_detail::Put;
    const std::size_t split = text.size() / 2;
    const std::size_t first_fc = 1024;
    const std::size_t second_fc = first_fc + split + (split % 2);
    const auto fc_of = [&](std::size_t cp) {
        return cp < split ? first_fc + cp : second_fc + 2 * (cp - split);
    };

    std::string document(second_fc, '\0');
    document.replace(first_fc, split, text.substr(0, split));
    for (std::size_t cp = split; cp < text.size(); ++cp)
        Append(document, static_cast<std::uint8_t>(text[cp]), 2);
    const std::size_t text_end = document.size();
    document.resize((document.size() + 511) / 512 * 512, '\0');
    const std::size_t page_at = document.size();
    document.resize(page_at + 512, '\0');

    // Runs: no properties between the objects' characters.
    std::set<std::size_t> bounds{first_fc, text_end};
    for (const auto& [cp, id] : objects) {
        bounds.insert(fc_of(cp));
        bounds.insert(fc_of(cp) + (cp < split ? 1 : 2));
    }
    std::map<std::size_t, std::uint32_t> object_at_fc;
    for (const auto& [cp, id] : objects)
        object_at_fc[fc_of(cp)] = id;
    const std::vector<std::size_t> fcs(bounds.begin(), bounds.end());
    const std::size_t runs = fcs.size() - 1;
    if (4 * (runs + 1) + runs + 14 * objects.size() > 511)
        throw std::length_error("BuildWordStreams: more objects than one page of properties holds");
    std::string page(512, '\0');
    for (std::size_t i = 0; i < fcs.size(); ++i)
        Put(page, 4 * i, fcs[i], 4);
    std::size_t free_end = 510; // property lists fill the page from its end
    for (std::size_t i = 0; i < runs; ++i) {
        const auto object = object_at_fc.find(fcs[i]);
        if (object == object_at_fc.end())
            continue;
        std::string chpx;
        Append(chpx, 0x080A, 2); // fOle2
        chpx += '\x01';
        Append(chpx, 0x6A03, 2); // the object's id
        Append(chpx, object->second, 4);
        Append(chpx, 0x0855, 2); // special character
        chpx += '\x01';
        const std::size_t at = (free_end - chpx.size() - 1) / 2 * 2;
        page[at] = static_cast<char>(chpx.size());
        page.replace(at + 1, chpx.size(), chpx);
        page[4 * (runs + 1) + i] = static_cast<char>(at / 2);
        free_end = at;
    }
    page[511] = static_cast<char>(runs);
    document.replace(page_at, 512, page);

    std::string table;
    const std::size_t clx_at = table.size();
    table += '\x02';
    Append(table, 4 * 3 + 8 * 2, 4);
    Append(table, 0, 4);
    Append(table, split, 4);
    Append(table, text.size(), 4);
    Append(table, 0, 2);
    Append(table, (first_fc * 2) | 0x40000000, 4);
    Append(table, 0, 2);
    Append(table, 0, 2);
    Append(table, second_fc, 4);
    Append(table, 0, 2);
    const std::size_t clx_size = table.size() - clx_at;
    // The shapes (one for each box, ids 1000 on) and the boxes' texts.
    const std::size_t shapes_at = table.size();
    for (const DocTextBox& box : boxes)
        Append(table, box.anchor, 4);
    Append(table, std::min(main_length, text.size()), 4);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Append(table, 1000 + i, 4);
        table.append(kFspaRest, '\0');
    }
    const std::size_t texts_at = table.size();
    for (const DocTextBox& box : boxes)
        Append(table, box.start, 4);
    Append(table, boxes.empty() ? 0 : boxes.back().end, 4);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        table.append(kFtxbxsLid, '\0');
        Append(table, 1000 + i, 4);
        table.append(kFtxbxsSize - kFtxbxsLid - 4, '\0');
    }
    const std::size_t texts_end = table.size();
    const std::size_t bins_at = table.size();
    Append(table, first_fc, 4);
    Append(table, text_end, 4);
    Append(table, page_at / 512, 4);

    Put(document, 0, 0xA5EC, 2);
    Put(document, 2, 0x00C1, 2);
    Put(document, 10, 0x0200, 2); // the table stream is 1Table
    Put(document, 32, 14, 2);
    Put(document, 62, 22, 2);
    const std::size_t main = std::min(main_length, text.size());
    Put(document, 76, main, 4);                // ccpText
    Put(document, 100, text.size() - main, 4); // ccpTxbx
    if (!boxes.empty()) {
        Put(document, 154 + 8 * 40, shapes_at, 4);
        Put(document, 154 + 8 * 40 + 4, texts_at - shapes_at, 4);
        Put(document, 154 + 8 * 56, texts_at, 4);
        Put(document, 154 + 8 * 56 + 4, texts_end - texts_at, 4);
    }
    Put(document, 152, 93, 2);
    Put(document, 154 + 8 * 12, bins_at, 4);
    Put(document, 154 + 8 * 12 + 4, table.size() - bins_at, 4);
    Put(document, kFibClxPair, clx_at, 4);
    Put(document, kFibClxPair + 4, clx_size, 4);
    return {{"WordDocument", document}, {"1Table", table}};
}

} // namespace tamblix::documents::testing
