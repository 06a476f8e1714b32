// The brace rule as a decision pass: which braces of a text are surplus.
// RemoveSurplusBraces and ConvertFormula both leave them out while they copy
// the text, so it is copied once.
#pragma once

#include "block_scan.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tamblix::detail {

// One bit per position of a text; set bits are left out.
class DropMask {
public:
    bool empty() const { return words_.empty(); }
    void drop(std::size_t pos, std::size_t textSize)
    {
        if (words_.empty())
            words_.resize(textSize / kBlock + 1);
        words_[pos / kBlock] |= std::uint64_t{1} << (pos % kBlock);
    }
    // Bits of the block that starts at start, lowest position first.
    std::uint64_t block(std::size_t start) const
    {
        return words_.empty() ? 0 : words_[start / kBlock];
    }

private:
    std::vector<std::uint64_t> words_;
};

// Fills dropped with the positions of every brace that the rule deletes.
template <class Char>
void FindSurplusBraces(std::basic_string_view<Char> text, DropMask& dropped);

extern template void FindSurplusBraces(std::basic_string_view<char>, DropMask&);
extern template void FindSurplusBraces(std::basic_string_view<char16_t>, DropMask&);

// Walks positions 0..size-1 in order: marked(i) for each position whose bit
// is set in maskOf(start), the mask of the block from start, and
// plain(from, to) for each stretch of unmarked positions between them.
template <class MaskOf, class Plain, class Marked>
void Walk(std::size_t size, MaskOf&& maskOf, Plain&& plain, Marked&& marked)
{
    std::size_t from = 0;
    for (std::size_t start = 0; start < size; start += kBlock) {
        for (std::uint64_t mask = maskOf(start); mask != 0; mask &= mask - 1) {
            const std::size_t i = start + static_cast<std::size_t>(std::countr_zero(mask));
            if (i > from)
                plain(from, i);
            marked(i);
            from = i + 1;
        }
    }
    if (size > from)
        plain(from, size);
}

} // namespace tamblix::detail
