// Parts handed over by name, counting how often each is asked for: how the
// tests see that a reader reads a part once, however often it is named.
#pragma once

#include "word_package.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tamblix::documents::testing {

struct CountingPackage {
    std::map<std::string, std::string, std::less<>> parts;
    mutable std::map<std::string, int, std::less<>> reads;

    PackagePart Part(std::string_view name) const
    {
        ++reads[std::string(name)];
        PackagePart part;
        const auto it = parts.find(name);
        part.present = it != parts.end();
        if (part.present)
            part.bytes = it->second;
        return part;
    }
    PackageReader Reader() const
    {
        return [this](std::string_view name) { return Part(name); };
    }
};

} // namespace tamblix::documents::testing
