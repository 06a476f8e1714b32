// A part's bytes had piece by piece, so that a large part need never be held
// whole while it is read.
#pragma once

#include <cstddef>
#include <string>

namespace tamblix::documents {

class PartStream {
public:
    PartStream() = default;
    PartStream(const PartStream&) = delete;
    PartStream& operator=(const PartStream&) = delete;
    virtual ~PartStream() = default;

    // Up to capacity more bytes into out, how many; 0 at the end, or on a
    // fault, which error() then tells.
    virtual std::size_t Read(char* out, std::size_t capacity) = 0;
    virtual const std::string& error() const = 0;
    // Reads what is left, for the faults only the end can show (a CRC);
    // false when there is one.
    bool Drain()
    {
        char sink[4096];
        while (Read(sink, sizeof sink) != 0) {}
        return error().empty();
    }
};

} // namespace tamblix::documents
