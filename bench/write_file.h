// The bytes a benchmark measures, written out so that the filter as a whole
// can be timed on the same input.
#pragma once

#include <cstdio>
#include <string_view>

namespace tamblix::bench {

inline bool WriteFile(const char* path, std::string_view bytes)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace tamblix::bench
