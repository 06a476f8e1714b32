// The native library's side of the web page's differential test: reads
// conversions from standard input and writes their results, unit for unit.
// Input records: mode (u32; 0 equation, 1 "$$", 2 "$", 3 none), length in
// code units (u32), the UTF-16 units; output records: length, units. All
// little-endian, as the WebAssembly module's memory is.
#include "conversion.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

bool ReadU32(std::FILE* in, std::uint32_t& value)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, in) != 4)
        return false;
    value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8U | std::uint32_t{bytes[2]} << 16U
        | std::uint32_t{bytes[3]} << 24U;
    return true;
}

bool WriteU32(std::FILE* out, std::uint32_t value)
{
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8U),
        static_cast<unsigned char>(value >> 16U), static_cast<unsigned char>(value >> 24U)};
    return std::fwrite(bytes, 1, 4, out) == 4;
}

tamblix::WrapMode ModeOf(std::uint32_t mode)
{
    switch (mode) {
    case 0:
        return tamblix::WrapMode::wmEquation;
    case 1:
        return tamblix::WrapMode::wmDoubleDollar;
    case 2:
        return tamblix::WrapMode::wmDollar;
    default:
        return tamblix::WrapMode::wmNone;
    }
}

} // namespace

int main()
{
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::uint32_t mode = 0;
    std::uint32_t length = 0;
    std::string bytes;
    while (ReadU32(in, mode)) {
        if (!ReadU32(in, length))
            return 1;
        bytes.resize(std::size_t{length} * 2);
        if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
            return 1;
        std::u16string text(length, u'\0');
        for (std::size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i])
                                            | static_cast<unsigned char>(bytes[2 * i + 1]) << 8U);
        }
        const std::u16string result = tamblix::ConvertFormula(text, ModeOf(mode));
        bytes.clear();
        for (const char16_t unit : result) {
            bytes.push_back(static_cast<char>(unit & 0xFFU));
            bytes.push_back(static_cast<char>(unit >> 8U));
        }
        if (!WriteU32(out, static_cast<std::uint32_t>(result.size()))
            || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            return 1;
    }
    return std::fflush(out) == 0 && std::feof(in) != 0 ? 0 : 1;
}
