// PowerPoint 2007+ presentations: the equation objects and Word's own equations
// (Office Math in the shapes' text) of each slide, slides in the order the
// presentation lists them, each slide's in reading order (top to bottom, then
// left to right, by where their frames sit on the slide).
#include "office_math.h"
#include "package_relationships.h"
#include "readers.h"
#include "word_package.h"
#include "xml_scan.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tamblix::documents {
namespace {

constexpr std::string_view kP = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kPStrict = "http://purl.oclc.org/ooxml/presentationml/main";
constexpr std::string_view kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kAStrict = "http://purl.oclc.org/ooxml/drawingml/main";
constexpr std::string_view kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// A presentation with more slides or equations than this is refused beyond
// them.
constexpr std::size_t kMaxSlides = 100000;
constexpr std::size_t kMaxEquations = 100000;

bool IsP(const XmlName& name, std::string_view local)
{
    return name.local == local && (name.ns == kP || name.ns == kPStrict);
}

bool IsA(const XmlName& name, std::string_view local)
{
    return name.local == local && (name.ns == kA || name.ns == kAStrict);
}

// Shapes that have a frame of their own on the slide.
bool IsShape(const XmlName& name)
{
    return IsP(name, "sp") || IsP(name, "grpSp") || IsP(name, "graphicFrame") || IsP(name, "pic")
        || IsP(name, "cxnSp") || IsP(name, "contentPart");
}

std::int64_t Coordinate(const XmlToken& token, std::string_view local)
{
    const XmlAttribute* attribute = token.Find({}, local);
    if (attribute == nullptr)
        return 0;
    // Slide coordinates are EMUs, well inside 2^40; anything longer is junk.
    std::int64_t value = 0;
    bool negative = false;
    std::size_t k = 0;
    const std::string& text = attribute->value;
    if (k < text.size() && text[k] == '-') {
        negative = true;
        ++k;
    }
    for (std::size_t digits = 0; k < text.size() && digits < 12; ++k, ++digits) {
        if (text[k] < '0' || text[k] > '9')
            break;
        value = value * 10 + (text[k] - '0');
    }
    return negative ? -value : value;
}

struct Point {
    double x = 0;
    double y = 0;
};

// A shape being read: where its frame sits, and for a group how its
// children's coordinates map onto its own.
struct Frame {
    bool is_group = false;
    bool has_offset = false;
    Point offset, extent, child_offset, child_extent;
    // Word's own equations in the shape's text (indexes into the slide's),
    // and whether it shows any other text.
    std::vector<std::size_t> office_math;
    bool other_text = false;
};

// Embeddings already read, by part name: an object shown many times is read
// once, and its data held once, by the showing that comes first in the
// presentation's order; the others name that one (same_as).
struct Embedding {
    FoundEquation read; // its mtef until the first showing takes it
    std::optional<std::size_t> shown_at;
};
using EmbeddingCache = std::map<std::string, Embedding, std::less<>>;

struct Placed {
    Point at;
    std::size_t order = 0; // in the slide's XML, for ties
    FoundEquation equation;
    Embedding* embedding = nullptr; // whose data this showing is, once placed
};

class SlideReader {
public:
    SlideReader(const PackageReader& read_part, std::string part, std::string slide_name,
                EmbeddingCache& embeddings)
        : read_part_(read_part), part_(std::move(part)), name_(std::move(slide_name)),
          embeddings_(embeddings)
    {
    }

    // The slide's equations in reading order; false with error when the
    // slide cannot be read (the equations before the fault are kept).
    bool Read(std::vector<FoundEquation>& out, std::string& error);

private:
    struct Alternatives {
        std::size_t objects_before;
    };
    static constexpr std::size_t kNotSkipping = static_cast<std::size_t>(-1);

    bool Scan(std::string_view bytes, std::string& error);
    void OnStart(const XmlToken& token, bool& skip);
    void OnEnd(const XmlToken& token);
    void OnObject(const XmlToken& token);
    void OnOfficeMath();
    void OnText(std::string_view text);
    Point Where() const;

    const PackageReader& read_part_;
    std::string part_;
    std::string name_;
    EmbeddingCache& embeddings_;
    Relationships relationships_;
    std::vector<Frame> frames_;
    std::vector<Alternatives> alternatives_;
    std::vector<Placed> placed_;
    OfficeMathCopier office_math_;
    std::size_t objects_seen_ = 0;
    int in_text_ = 0;
    std::size_t skip_until_depth_ = kNotSkipping;
};

bool SlideReader::Read(std::vector<FoundEquation>& out, std::string& error)
{
    const PackagePart part = read_part_(part_);
    if (!part.present) {
        error = name_ + ": " + part_ + " is missing from the package";
        return false;
    }
    if (!part.error.empty()) {
        error = name_ + ": " + part.error;
        return false;
    }
    if (std::string why; !ReadRelationships(read_part_, part_, relationships_, why)) {
        error = name_ + ": " + why;
        return false;
    }
    const bool read = Scan(part.bytes, error);
    std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
        return a.at.y != b.at.y ? a.at.y < b.at.y : a.at.x < b.at.x;
    });
    // Only now is each showing's place in the presentation known: the first
    // of an embedding takes its data, the later ones name it.
    for (Placed& placed : placed_) {
        if (Embedding* embedding = placed.embedding) {
            if (embedding->shown_at) {
                placed.equation.same_as = embedding->shown_at;
            } else {
                placed.equation.mtef = std::move(embedding->read.mtef);
                embedding->shown_at = out.size();
            }
        }
        out.push_back(std::move(placed.equation));
    }
    return read;
}

bool SlideReader::Scan(std::string_view bytes, std::string& error)
{
    XmlScanner xml(bytes);
    for (;;) {
        const XmlToken& token = xml.Next();
        if (token.kind == XmlToken::Finished)
            return true;
        if (token.kind == XmlToken::Failed) {
            error = name_ + ": " + part_ + ": " + xml.error();
            return false;
        }
        if (skip_until_depth_ != kNotSkipping) {
            if (token.kind == XmlToken::End && xml.depth() <= skip_until_depth_)
                skip_until_depth_ = kNotSkipping;
            continue;
        }
        if (office_math_.active()) {
            if (office_math_.Add(token))
                OnOfficeMath();
        } else if (token.kind == XmlToken::Start) {
            bool skip = false;
            OnStart(token, skip);
            if (skip)
                skip_until_depth_ = xml.depth() - 1;
        } else if (token.kind == XmlToken::End) {
            OnEnd(token);
        } else if (token.kind == XmlToken::Text && in_text_ > 0) {
            OnText(token.text);
        }
        if (placed_.size() > kMaxEquations) {
            placed_.pop_back();
            error = name_ + ": more than " + std::to_string(kMaxEquations) + " equations";
            return false;
        }
    }
}

void SlideReader::OnStart(const XmlToken& token, bool& skip)
{
    const XmlName& name = token.name;
    if (IsShape(name)) {
        frames_.push_back({});
        frames_.back().is_group = IsP(name, "grpSp");
    } else if (!frames_.empty()
               && (IsA(name, "off") || IsA(name, "ext") || IsA(name, "chOff")
                   || IsA(name, "chExt"))) {
        // The shape's own frame comes before anything it holds, so the first
        // of each is its own.
        Frame& frame = frames_.back();
        const bool extent = name.local == "ext" || name.local == "chExt";
        const Point point{static_cast<double>(Coordinate(token, extent ? "cx" : "x")),
                          static_cast<double>(Coordinate(token, extent ? "cy" : "y"))};
        if (name.local == "off" && !frame.has_offset) {
            frame.offset = point;
            frame.has_offset = true;
        } else if (name.local == "ext" && frame.extent.x == 0 && frame.extent.y == 0) {
            frame.extent = point;
        } else if (name.local == "chOff") {
            frame.child_offset = point;
        } else if (name.local == "chExt") {
            frame.child_extent = point;
        }
    } else if (IsP(name, "oleObj")) {
        ++objects_seen_;
        OnObject(token);
    } else if (IsOfficeMath(name)) {
        // Counted as an object, so that an alternative holding it is read once.
        ++objects_seen_;
        office_math_.Begin(token);
    } else if (IsA(name, "t")) {
        ++in_text_;
    } else if (name.Is(kMc, "AlternateContent")) {
        alternatives_.push_back({objects_seen_});
    } else if (name.Is(kMc, "Fallback") || name.Is(kMc, "Choice")) {
        // The branches hold the same object twice over: read it once.
        skip = !alternatives_.empty() && objects_seen_ > alternatives_.back().objects_before;
    }
}

void SlideReader::OnEnd(const XmlToken& token)
{
    if (IsShape(token.name) && !frames_.empty()) {
        // Word's own equation alone in its shape is display, as an object is.
        const Frame& frame = frames_.back();
        if (frame.office_math.size() == 1 && !frame.other_text)
            placed_[frame.office_math.front()].equation.display = true;
        frames_.pop_back();
    } else if (IsA(token.name, "t")) {
        in_text_ = std::max(0, in_text_ - 1);
    } else if (token.name.Is(kMc, "AlternateContent") && !alternatives_.empty())
        alternatives_.pop_back();
}

void SlideReader::OnOfficeMath()
{
    Placed placed;
    placed.at = Where();
    placed.order = placed_.size();
    placed.equation = office_math_.Take();
    if (!frames_.empty())
        frames_.back().office_math.push_back(placed_.size());
    placed_.push_back(std::move(placed));
}

void SlideReader::OnText(std::string_view text)
{
    if (!frames_.empty() && text.find_first_not_of(" \t\r\n") != std::string_view::npos)
        frames_.back().other_text = true;
}

// Where the innermost frame sits on the slide: a group's children are placed
// in the group's own coordinates, scaled onto its frame.
Point SlideReader::Where() const
{
    std::size_t k = frames_.size();
    while (k > 0 && (frames_[k - 1].is_group || !frames_[k - 1].has_offset))
        --k;
    if (k == 0)
        return {};
    Point at = frames_[k - 1].offset;
    for (std::size_t g = k - 1; g-- > 0;) {
        const Frame& group = frames_[g];
        if (!group.is_group)
            continue;
        const double sx = group.child_extent.x > 0 ? group.extent.x / group.child_extent.x : 1;
        const double sy = group.child_extent.y > 0 ? group.extent.y / group.child_extent.y : 1;
        at = {group.offset.x + (at.x - group.child_offset.x) * sx,
              group.offset.y + (at.y - group.child_offset.y) * sy};
    }
    return at;
}

void SlideReader::OnObject(const XmlToken& token)
{
    const XmlAttribute* prog_attribute = token.Find({}, "progId");
    const std::string_view prog_id =
        prog_attribute != nullptr ? std::string_view(prog_attribute->value) : std::string_view();
    // An object named as something else is not an equation; one without a
    // name is, if its data says so.
    const bool named = IsEquationClass(prog_id);
    if (!named && !prog_id.empty())
        return;
    Placed placed;
    placed.at = Where();
    placed.order = placed_.size();
    // The object is the only thing its frame shows.
    placed.equation.display = true;
    placed.equation.ole_class = std::string(prog_id);
    const auto fail = [&](const std::string& reason) {
        if (!named)
            return;
        placed.equation.error = name_ + ": " + reason;
        placed_.push_back(std::move(placed));
    };
    const XmlAttribute* id = FindR(token, "id");
    const std::string_view relationship_id =
        id != nullptr ? std::string_view(id->value) : std::string_view();
    const auto relationship = relationships_.by_id.find(relationship_id);
    if (relationship == relationships_.by_id.end()) {
        fail("the object's relationship \"" + std::string(relationship_id.substr(0, 100))
             + "\" is missing");
        return;
    }
    if (relationship->second.external) {
        fail("the object is linked to an outside file, not embedded");
        return;
    }
    const std::string& target = relationship->second.target;
    auto cached = embeddings_.find(target);
    if (cached == embeddings_.end()) {
        const PackagePart embedding = read_part_(target);
        FoundEquation read;
        if (!embedding.present)
            read.error = "missing from the package";
        else if (!embedding.error.empty())
            read.error = embedding.error;
        else
            read = ReadEquationObject(embedding.bytes);
        cached = embeddings_.emplace(target, Embedding{std::move(read), {}}).first;
    }
    const FoundEquation& read = cached->second.read;
    if (!read.error.empty()) {
        fail(target + ": " + read.error);
        return;
    }
    placed.embedding = &cached->second;
    if (!read.ole_class.empty())
        placed.equation.ole_class = read.ole_class;
    placed_.push_back(std::move(placed));
}

// A slide the presentation lists, added by its part name; false past the
// limit.
bool AddSlide(const XmlToken& token, const Relationships& relationships,
              std::vector<std::string>& slides, std::string& error)
{
    const XmlAttribute* id = FindR(token, "id");
    const auto relationship =
        id != nullptr ? relationships.by_id.find(id->value) : relationships.by_id.end();
    if (relationship == relationships.by_id.end() || relationship->second.external)
        return true;
    if (slides.size() >= kMaxSlides) {
        error = "more than " + std::to_string(kMaxSlides) + " slides";
        return false;
    }
    slides.push_back(relationship->second.target);
    return true;
}

// The slide parts in the presentation's order; false when the main part is
// no presentation's.
bool SlideList(const PackageReader& read_part, const std::string& main,
               std::vector<std::string>& slides, std::string& error)
{
    const PackagePart part = read_part(main);
    if (!part.present || !part.error.empty()) {
        error = part.present ? part.error : main + ": missing from the package";
        return true;
    }
    Relationships relationships;
    if (!ReadRelationships(read_part, main, relationships, error))
        return true;
    XmlScanner xml(part.bytes);
    bool seen_root = false;
    for (;;) {
        const XmlToken& token = xml.Next();
        if (token.kind == XmlToken::Finished)
            return seen_root;
        if (token.kind == XmlToken::Failed) {
            // Broken before its root: a presentation's, if it sits where
            // PowerPoint puts its main part.
            error = main + ": " + xml.error();
            return seen_root || main.starts_with("ppt/");
        }
        if (token.kind != XmlToken::Start)
            continue;
        if (!seen_root) {
            if (!IsP(token.name, "presentation"))
                return false;
            seen_root = true;
        } else if (IsP(token.name, "sldId") && !AddSlide(token, relationships, slides, error)) {
            return true;
        }
    }
}

} // namespace

Found ReadPresentationPackage(const PackageReader& read_part)
{
    const std::string main = MainDocumentPart(read_part, "ppt/presentation.xml");
    if (main.empty())
        return {};
    Found found;
    found.kind = ContainerKind::Pptx;
    std::vector<std::string> slides;
    if (!SlideList(read_part, main, slides, found.error))
        return {};
    EmbeddingCache embeddings;
    // A slide that cannot be read is the presentation's first fault; the
    // slides after it are still read.
    for (std::size_t k = 0; k < slides.size(); ++k) {
        SlideReader slide(read_part, slides[k], "slide " + std::to_string(k + 1), embeddings);
        std::string error;
        if (!slide.Read(found.equations, error) && found.error.empty())
            found.error = error;
        if (found.equations.size() > kMaxEquations) {
            found.error = "more than " + std::to_string(kMaxEquations) + " equations";
            break;
        }
    }
    return found;
}

Found ReadOfficePackage(const PackageReader& read_part, const PackageStreamer& stream_part)
{
    // PowerPoint keeps its main part in ppt/: that reader goes first there,
    // so that a damaged presentation is named as one.
    if (MainDocumentPart(read_part, "ppt/presentation.xml").starts_with("ppt/")) {
        Found found = ReadPresentationPackage(read_part);
        return found.kind != ContainerKind::NotRecognised ? found
                                                          : ReadWordPackage(read_part, stream_part);
    }
    Found found = ReadWordPackage(read_part, stream_part);
    if (found.kind == ContainerKind::NotRecognised)
        found = ReadPresentationPackage(read_part);
    return found;
}

} // namespace tamblix::documents
