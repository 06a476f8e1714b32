// The parts of a Word 2007+ document rewritten with Word's own equations
// (Office Math) in place of its MathType and Equation Editor objects, apart
// from how the package is stored: the caller reads its parts by name and
// takes the parts written anew, deflating them into a zip here, or handing
// them to the web page, which zips them itself.
//
// Each object (as ReadDocx finds it, also inside a v:group of several) is
// replaced at its place: an m:oMathPara when it stands alone in its paragraph,
// an m:oMath in its run's place otherwise. Nothing else changes: the rest of
// each changed part stays byte for byte; the embeddings, preview pictures,
// relationships and content types only the replaced objects used are
// dropped. Time and memory linear in the document.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {

// One part's new bytes, given piece by piece so that a large part never
// needs to be whole in memory twice.
class RewrittenPart {
public:
    virtual ~RewrittenPart() = default;
    virtual bool Add(std::string_view bytes) = 0;
    // False when any piece could not be taken.
    virtual bool Finish() = 0;
};

class PackageParts {
public:
    virtual ~PackageParts() = default;
    // Every entry's name, in the package's order; no leading slash.
    virtual std::vector<std::string_view> Names() const = 0;
    virtual bool Has(std::string_view name) const = 0;
    // The part's bytes; false with why in error when they cannot be had.
    virtual bool Read(std::string_view name, std::string& out, std::string& error) = 0;
    // Where the part's new bytes go; the part had is replaced by them.
    virtual std::unique_ptr<RewrittenPart> Rewrite(std::string_view name) = 0;
};

struct OfficeMathRewrite {
    std::string error; // why the document could not be read or written
    std::size_t replaced = 0;
    // The objects left as they were, each with where it is and why.
    std::vector<std::string> unreadable;
    // The entries the document no longer needs, to be left out.
    std::set<std::string, std::less<>> dropped;
    bool ok() const { return error.empty(); }
};

OfficeMathRewrite RewriteOfficeMath(PackageParts& parts);

} // namespace tamblix::documents
