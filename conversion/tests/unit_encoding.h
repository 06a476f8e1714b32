// Test support: turns UTF-16 code units into UTF-8 one unit at a time, lone
// surrogates included, so that ASCII stays ASCII and no other unit yields an
// ASCII byte. The conversion only ever deletes or adds ASCII, so its UTF-8 and
// UTF-16 results must then agree exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamblix::testing_support {

inline std::string Utf8PerUnit(std::u16string_view units)
{
    std::string out;
    for (const char16_t unit : units) {
        const auto c = static_cast<std::uint32_t>(unit);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace tamblix::testing_support
