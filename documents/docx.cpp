// Word 2007+ documents: the equation objects and Word's own equations of the
// main story (paragraphs, tables, text boxes), then of the footnotes,
// endnotes, headers and footers.
#include "equation_paragraph.h"
#include "office_math.h"
#include "package_relationships.h"
#include "readers.h"
#include "word_package.h"
#include "xml_scan.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tamblix::documents {
namespace {

constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kO = "urn:schemas-microsoft-com:office:office";
constexpr std::string_view kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// A document with more equations than this is refused beyond them.
constexpr std::size_t kMaxEquations = 100000;

bool IsW(const XmlName& name, std::string_view local)
{
    return name.local == local && (name.ns == kW || name.ns == kWStrict);
}

const XmlAttribute* FindW(const XmlToken& token, std::string_view local)
{
    const XmlAttribute* found = token.Find(kW, local);
    return found != nullptr ? found : token.Find(kWStrict, local);
}

// Embeddings already read, by part name: an object shown many times is read
// once and its data, class and fault held once, by its first showing.
struct Embedding {
    std::string error; // why its data cannot be had
    std::optional<std::size_t> shown_at;
};
using EmbeddingCache = std::map<std::string, Embedding, std::less<>>;

// Reads one story part, appending its equations to found.
class StoryReader {
public:
    StoryReader(const PackageReader& read_part, const PackageStreamer& stream_part,
                std::string part, Found& found, EmbeddingCache& embeddings)
        : read_part_(read_part), stream_part_(stream_part), part_(std::move(part)), found_(found),
          embeddings_(embeddings)
    {
    }

    // False with error when the part or its relationships cannot be read;
    // the equations before the fault are kept.
    bool Read(std::string& error);

    // The header and footer parts the story refers to, in its order.
    const std::vector<std::string>& header_footer_ids() const { return header_footer_ids_; }
    // Whether the part's root is a Word document's, once read.
    bool word_document() const { return word_root_; }
    // Whether Read failed because the package has no such part.
    bool missing() const { return missing_; }
    const Relationships& relationships() const { return relationships_; }

private:
    struct Alternatives {
        std::size_t objects_before;
    };

    static constexpr std::size_t kNotSkipping = static_cast<std::size_t>(-1);

    bool ReadStreamed(std::string& error);
    bool Scan(XmlScanner& xml, std::string& error);
    void Forget(std::size_t first);
    void OnToken(const XmlToken& token, std::size_t depth);
    void OnStart(const XmlToken& token, bool& skip);
    void OnEnd(const XmlToken& token);
    void OnObject(std::string_view prog_id, std::string_view relationship_id);
    FoundEquation ReadEmbedding(const std::string& target);
    void OnOfficeMath();
    void AddEquation(FoundEquation equation);
    ParagraphNotes* Paragraph() { return paragraphs_.empty() ? nullptr : &paragraphs_.back(); }
    void MarkOtherContent()
    {
        if (ParagraphNotes* paragraph = Paragraph())
            paragraph->other_content = true;
    }

    const PackageReader& read_part_;
    const PackageStreamer& stream_part_;
    std::string part_;
    Found& found_;
    EmbeddingCache& embeddings_;
    std::vector<EmbeddingCache::iterator> cached_here_; // the embeddings this story read first
    // Where each embedding read through a stream is put, kept from one to
    // the next: a story of many objects neither allocates nor clears a
    // buffer for each.
    std::unique_ptr<char[]> object_bytes_;
    std::size_t object_capacity_ = 0;
    Relationships relationships_;
    std::vector<ParagraphNotes> paragraphs_;
    std::vector<Alternatives> alternatives_;
    std::vector<std::string> header_footer_ids_;
    std::size_t objects_seen_ = 0;
    OfficeMathCopier office_math_;
    bool office_math_in_paragraph_ = false; // the one being copied is in an m:oMathPara
    int in_math_paragraph_ = 0;
    bool seen_root_ = false;
    bool word_root_ = false;
    bool missing_ = false;
    int in_text_ = 0;
    std::size_t skip_until_depth_ = kNotSkipping;
};

bool StoryReader::Read(std::string& error)
{
    if (stream_part_)
        return ReadStreamed(error);
    const PackagePart part = read_part_(part_);
    if (!part.present) {
        missing_ = true;
        error = part_ + ": missing from the package";
        return false;
    }
    if (!part.error.empty()) {
        error = part.error;
        return false;
    }
    if (!ReadRelationships(read_part_, part_, relationships_, error))
        return false;
    XmlScanner xml(part.bytes);
    return Scan(xml, error);
}

bool StoryReader::ReadStreamed(std::string& error)
{
    const StreamedPart part = stream_part_(part_);
    if (!part.present) {
        missing_ = true;
        error = part_ + ": missing from the package";
        return false;
    }
    if (part.stream == nullptr) {
        error = part.error;
        return false;
    }
    const std::size_t first = found_.equations.size();
    bool read = ReadRelationships(read_part_, part_, relationships_, error);
    if (read) {
        XmlScanner xml(*part.stream);
        read = Scan(xml, error);
    }
    // A fault in the part's own bytes (its CRC, a short stream) shows only
    // at their end; it is the one told, and what was found before it goes,
    // as when the part is had whole before it is read.
    if (part.stream->Drain())
        return read;
    error = part.stream->error();
    Forget(first);
    return false;
}

void StoryReader::Forget(std::size_t first)
{
    found_.equations.erase(found_.equations.begin() + static_cast<std::ptrdiff_t>(first),
                           found_.equations.end());
    for (const EmbeddingCache::iterator cached : cached_here_)
        embeddings_.erase(cached);
    cached_here_.clear();
    for (auto& [target, embedding] : embeddings_) {
        if (embedding.shown_at && *embedding.shown_at >= first)
            embedding.shown_at.reset();
    }
}

bool StoryReader::Scan(XmlScanner& xml, std::string& error)
{
    for (;;) {
        const XmlToken& token = xml.Next();
        if (token.kind == XmlToken::Finished)
            return true;
        if (token.kind == XmlToken::Failed) {
            error = part_ + ": " + xml.error();
            return false;
        }
        OnToken(token, xml.depth());
        if (found_.equations.size() > kMaxEquations) {
            error = "more than " + std::to_string(kMaxEquations) + " equations";
            return false;
        }
    }
}

void StoryReader::OnToken(const XmlToken& token, std::size_t depth)
{
    if (skip_until_depth_ != kNotSkipping) {
        // Inside a branch not read: only its end matters.
        if (token.kind == XmlToken::End && depth <= skip_until_depth_)
            skip_until_depth_ = kNotSkipping;
        return;
    }
    if (office_math_.active()) {
        if (office_math_.Add(token))
            OnOfficeMath();
        return;
    }
    if (token.kind == XmlToken::Start) {
        bool skip = false;
        OnStart(token, skip);
        if (skip)
            skip_until_depth_ = depth - 1;
    } else if (token.kind == XmlToken::End) {
        OnEnd(token);
    } else if (token.kind == XmlToken::Text && in_text_ > 0) {
        if (ParagraphNotes* paragraph = Paragraph())
            paragraph->AddText(token.text);
    }
}

void StoryReader::OnStart(const XmlToken& token, bool& skip)
{
    const XmlName& name = token.name;
    if (!seen_root_) {
        seen_root_ = true;
        word_root_ = IsW(name, "document");
    }
    if (IsW(name, "p")) {
        paragraphs_.emplace_back();
    } else if (IsW(name, "t")) {
        ++in_text_;
    } else if (IsOfficeMath(name)) {
        // Counted as an object, so that an alternative holding it is read once.
        ++objects_seen_;
        office_math_in_paragraph_ = in_math_paragraph_ > 0;
        office_math_.Begin(token);
    } else if (IsOfficeMath(name, "oMathPara")) {
        ++in_math_paragraph_;
    } else if (name.Is(kO, "OLEObject")) {
        ++objects_seen_;
        const XmlAttribute* prog_id = token.Find({}, "ProgID");
        const XmlAttribute* id = FindR(token, "id");
        OnObject(prog_id != nullptr ? prog_id->value : "", id != nullptr ? id->value : "");
    } else if (IsW(name, "objectEmbed")) {
        ++objects_seen_;
        const XmlAttribute* prog_id = FindW(token, "progId");
        const XmlAttribute* id = FindR(token, "id");
        OnObject(prog_id != nullptr ? prog_id->value : "", id != nullptr ? id->value : "");
    } else if (name.Is(kMc, "AlternateContent")) {
        alternatives_.push_back({objects_seen_});
    } else if (name.Is(kMc, "Fallback") || name.Is(kMc, "Choice")) {
        // The branches hold the same content twice over: once one of them
        // held an object, the others are not read.
        skip = !alternatives_.empty() && objects_seen_ > alternatives_.back().objects_before;
    } else if (IsW(name, "headerReference") || IsW(name, "footerReference")) {
        if (const XmlAttribute* id = FindR(token, "id"))
            header_footer_ids_.push_back(id->value);
    }
}

void StoryReader::OnEnd(const XmlToken& token)
{
    const XmlName& name = token.name;
    if (IsW(name, "p")) {
        if (paragraphs_.empty())
            return;
        const ParagraphNotes& paragraph = paragraphs_.back();
        if (paragraph.Display())
            found_.equations[paragraph.first_object].display = true;
        if (paragraph.MathDisplay()) {
            for (const std::size_t index : paragraph.math_paragraph)
                found_.equations[index].display = true;
        }
        paragraphs_.pop_back();
    } else if (IsW(name, "t")) {
        in_text_ = std::max(0, in_text_ - 1);
    } else if (IsOfficeMath(name, "oMathPara")) {
        in_math_paragraph_ = std::max(0, in_math_paragraph_ - 1);
    } else if (name.Is(kMc, "AlternateContent")) {
        if (!alternatives_.empty())
            alternatives_.pop_back();
    }
}

void StoryReader::AddEquation(FoundEquation equation)
{
    if (ParagraphNotes* paragraph = Paragraph()) {
        if (paragraph->objects++ == 0)
            paragraph->first_object = found_.equations.size();
    }
    found_.equations.push_back(std::move(equation));
}

void StoryReader::OnOfficeMath()
{
    FoundEquation equation = office_math_.Take();
    ParagraphNotes* paragraph = Paragraph();
    if (!office_math_in_paragraph_)
        MarkOtherContent(); // inline: the paragraph's other equations are too
    else if (paragraph != nullptr)
        paragraph->math_paragraph.push_back(found_.equations.size());
    else
        equation.display = true; // an m:oMathPara standing in the body itself
    found_.equations.push_back(std::move(equation));
}

void StoryReader::OnObject(std::string_view prog_id, std::string_view relationship_id)
{
    // An object named as something else is not an equation; one without a
    // name is, if its data says so.
    const bool named = IsEquationClass(prog_id);
    if (!named && !prog_id.empty()) {
        MarkOtherContent();
        return;
    }
    const auto fail = [&](std::string reason) {
        if (!named) {
            MarkOtherContent();
            return;
        }
        FoundEquation equation;
        equation.ole_class = std::string(prog_id);
        equation.error = std::move(reason);
        AddEquation(std::move(equation));
    };
    const auto relationship = relationships_.by_id.find(relationship_id);
    if (relationship == relationships_.by_id.end()) {
        fail(part_ + ": the object's relationship \"" + std::string(relationship_id.substr(0, 100))
             + "\" is missing");
        return;
    }
    if (relationship->second.external) {
        fail(part_ + ": the object is linked to an outside file, not embedded");
        return;
    }
    const std::string& target = relationship->second.target;
    auto cached = embeddings_.find(target);
    FoundEquation read; // the first time only
    if (cached == embeddings_.end()) {
        read = ReadEmbedding(target);
        if (!read.error.empty()) {
            read.mtef.clear();
            read.error = target + ": " + read.error;
        }
        cached = embeddings_.emplace(target, Embedding{read.error, {}}).first;
        cached_here_.push_back(cached);
    }
    Embedding& embedding = cached->second;
    if (!embedding.error.empty() && !named) {
        MarkOtherContent();
        return;
    }
    FoundEquation equation;
    if (embedding.shown_at) {
        equation.same_as = embedding.shown_at;
        equation.ole_class = found_.equations[*embedding.shown_at].ole_class;
    } else {
        // Not read now: read before, when shown without a class, and found wanting.
        if (read.mtef.empty() && read.error.empty())
            read.error = embedding.error;
        equation = std::move(read);
        if (equation.ole_class.empty())
            equation.ole_class = std::string(prog_id);
        embedding.shown_at = found_.equations.size();
    }
    AddEquation(std::move(equation));
}

FoundEquation StoryReader::ReadEmbedding(const std::string& target)
{
    FoundEquation read;
    if (!stream_part_) {
        const PackagePart part = read_part_(target);
        if (!part.present)
            read.error = "missing from the package";
        else if (!part.error.empty())
            read.error = part.error;
        else
            read = ReadEquationObject(part.bytes);
        return read;
    }
    const StreamedPart part = stream_part_(target);
    if (!part.present) {
        read.error = "missing from the package";
        return read;
    }
    if (part.stream == nullptr) {
        read.error = part.error;
        return read;
    }
    // Room for one byte more than declared, so that the whole is read at
    // once and a part longer than it says still shows as such.
    std::size_t size = 0;
    std::size_t wanted = static_cast<std::size_t>(part.size) + 1;
    for (;;) {
        if (wanted > object_capacity_) {
            const std::size_t capacity =
                std::max({wanted, 2 * object_capacity_, std::size_t{4096}});
            // Not cleared: each byte is written before it is read.
            auto grown = std::unique_ptr<char[]>(new char[capacity]);
            std::copy_n(object_bytes_.get(), size, grown.get());
            object_bytes_ = std::move(grown);
            object_capacity_ = capacity;
        }
        const std::size_t got =
            part.stream->Read(object_bytes_.get() + size, object_capacity_ - size);
        if (got == 0)
            break;
        size += got;
        wanted = size + 1;
    }
    if (!part.stream->error().empty())
        read.error = part.stream->error();
    else
        read = ReadEquationObject(std::string_view(object_bytes_.get(), size));
    return read;
}

// Reads one more story; its fault, if any, becomes the document's first.
void ReadStory(const PackageReader& read_part, const PackageStreamer& stream_part,
               const std::string& part, Found& found, EmbeddingCache& embeddings)
{
    StoryReader story(read_part, stream_part, part, found, embeddings);
    std::string error;
    if (!story.Read(error) && found.error.empty())
        found.error = error;
}

} // namespace

Found ReadWordPackage(const PackageReader& read_part, const PackageStreamer& stream_part)
{
    Found found;
    found.kind = ContainerKind::Docx;
    bool named = false;
    const std::string main = MainDocumentPart(read_part, "word/document.xml", &named);
    EmbeddingCache embeddings;
    StoryReader body(read_part, stream_part, main, found, embeddings);
    if (std::string error; !body.Read(error)) {
        // A package that neither names a main part nor has Word's usual one.
        if (body.missing() && !named)
            return {};
        found.error = error;
        return found;
    }
    // Another kind of package, such as a workbook.
    if (!body.word_document())
        return {};
    std::vector<std::string> stories;
    std::set<std::string, std::less<>> listed; // every section may name the same header
    const auto add = [&](const Relationship& relationship) {
        if (!relationship.external && listed.insert(relationship.target).second)
            stories.push_back(relationship.target);
    };
    for (const std::string_view kind : {"footnotes", "endnotes"}) {
        for (const std::string& id : body.relationships().order) {
            if (TypeIs(body.relationships().by_id.at(id), kind))
                add(body.relationships().by_id.at(id));
        }
    }
    for (const std::string& id : body.header_footer_ids()) {
        const auto relationship = body.relationships().by_id.find(id);
        if (relationship != body.relationships().by_id.end())
            add(relationship->second);
    }
    for (const std::string& part : stories)
        ReadStory(read_part, stream_part, part, found, embeddings);
    return found;
}

} // namespace tamblix::documents
