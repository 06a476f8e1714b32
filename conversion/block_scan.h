// Finds the few code units that matter in 64-unit blocks at a time, so the
// passes spend their time on braces and backslashes, not on ordinary text.
#pragma once

#include <cstddef>
#include <cstdint>

// TAMBLIX_FORCE_PORTABLE_SCAN lets x86-64 builds test the portable path.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(TAMBLIX_FORCE_PORTABLE_SCAN)
#include <emmintrin.h>
#define TAMBLIX_HAVE_SSE2 1
#endif

namespace tamblix::detail {

inline constexpr std::size_t kBlock = 64;

// Bit k is set when p[k] is a or b, for k below count (at most kBlock).
template <class Char>
std::uint64_t PartialMask(const Char* p, std::size_t count, Char a, Char b)
{
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (p[k] == a || p[k] == b)
            mask |= std::uint64_t{1} << k;
    }
    return mask;
}

#ifdef TAMBLIX_HAVE_SSE2
inline std::uint64_t BlockMask(const char* p, char a, char b)
{
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, wantA), _mm_cmpeq_epi8(v, wantB));
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << (16 * k);
    }
    return mask;
}

inline std::uint64_t BlockMask(const char16_t* p, char16_t a, char16_t b)
{
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 8));
        const __m128i hitLow =
            _mm_or_si128(_mm_cmpeq_epi16(low, wantA), _mm_cmpeq_epi16(low, wantB));
        const __m128i hitHigh =
            _mm_or_si128(_mm_cmpeq_epi16(high, wantA), _mm_cmpeq_epi16(high, wantB));
        // Each lane is 0 or -1, so saturating packs keep one byte per unit.
        const __m128i hit = _mm_packs_epi16(hitLow, hitHigh);
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << (16 * k);
    }
    return mask;
}
#else
template <class Char>
std::uint64_t BlockMask(const Char* p, Char a, Char b)
{
    return PartialMask(p, kBlock, a, b);
}
#endif

// The mask of the block starting at start, which may be the short last one.
template <class Char>
std::uint64_t MaskAt(const Char* text, std::size_t size, std::size_t start, Char a, Char b)
{
    return start + kBlock <= size ? BlockMask(text + start, a, b)
                                  : PartialMask(text + start, size - start, a, b);
}

} // namespace tamblix::detail
