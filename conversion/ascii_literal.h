// ASCII text stored as code units of any type. Keep instances static: view()
// points into them.
#pragma once

#include <cstddef>
#include <string_view>

namespace tamblix::detail {

template <class Char, std::size_t N>
struct AsciiLiteral {
    Char units[N - 1]{};

    // NOLINTNEXTLINE(google-explicit-constructor): built from a literal on purpose
    consteval AsciiLiteral(const char (&text)[N])
    {
        for (std::size_t i = 0; i + 1 < N; ++i)
            units[i] = static_cast<Char>(text[i]);
    }

    constexpr std::basic_string_view<Char> view() const { return {units, N - 1}; }
};

} // namespace tamblix::detail
