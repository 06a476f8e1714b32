/*
 * Replaces the equation objects of a Word package with Office Math and leaves other bytes as they
 * are. Rewrite loads the .rels parts first, finds the main document and the notes, headers and
 * footers it links to, and gives each to a StoryWriter. That scans the XML once, keeps stacks of
 * open paragraphs and runs, and turns runs that hold only readable equations into byte-range
 * edits, copied out whenever no paragraph is open. The writer also counts references by
 * relationship id, so links used only by replaced runs are cut from the story's .rels. Only after
 * the last story can unnamed parts be told, since stories may share a target.
 */
#include "office_math_rewrite.h"

#include "equation_paragraph.h"
#include "office_math.h"
#include "omml_writer.h"
#include "package_relationships.h"
#include "reader.h"
#include "readers.h"
#include "xml_scan.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace tamblix::documents {
namespace {

constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kR =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kRStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr std::string_view kO = "urn:schemas-microsoft-com:office:office";
constexpr std::string_view kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view kPackageRels =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kContentTypes =
    "http://schemas.openxmlformats.org/package/2006/content-types";

bool IsW(const XmlName& name, std::string_view local)
{
    return name.Is(kW, local);
}

// A presentation or a workbook names its own main part the same way; only a
// Word document's is ours to rewrite.
bool IsWordDocument(std::string_view xml)
{
    // The first start tag is the root element, and it alone decides; a part that ends or fails
    // before it is not a Word document.
    XmlScanner scanner(xml);
    for (;;) {
        const XmlToken& token = scanner.Next();
        if (token.kind == XmlToken::Start)
            return IsW(token.name, "document");
        if (token.kind == XmlToken::Finished || token.kind == XmlToken::Failed)
            return false;
    }
}

// Folds ASCII letters only, so the result does not depend on the locale and bytes of UTF-8
// sequences stay as they are.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return out;
}

// A byte range of a part and what goes there instead.
struct Edit {
    // The range is half open: begin is the first byte replaced, end the first byte kept. An empty
    // text simply cuts the range out.
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

// Builds the new text in one pass over the edits, sorted by begin. With "abcdef" and the edits
// [1,3) to "X" and [2,4) to "Y", it writes "a" and "X" and moves to 3; the second edit begins at
// 2, before that, and is skipped, so the result is "aXdef".
std::string Applied(std::string_view text, std::vector<Edit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        if (edit.begin < at)
            continue; // inside one already replaced
        out.append(text.substr(at, edit.begin - at));
        out += edit.text;
        at = edit.end;
    }
    out.append(text.substr(at));
    return out;
}

struct PartLink {
    std::string id;
    // A type with no slash is kept whole, because rfind gives npos and npos + 1 wraps to 0.
    std::string type;   // the last segment of its type: "oleObject", "image"
    std::string target; // a part name, when internal
    bool external = false;
    // The bytes of the whole Relationship element in its .rels part, so that WriteStory can cut it
    // out without touching its neighbours.
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Appends the relationships of one .rels part in document order; source is the part that internal
// targets are relative to. On malformed XML it returns false, with those read so far still in out.
bool ReadRelationships(std::string_view source, std::string_view xml, std::vector<PartLink>& out)
{
    XmlScanner scanner(xml);
    std::size_t start = 0;
    for (;;) {
        const XmlToken& token = scanner.Next();
        if (token.kind == XmlToken::Finished)
            return true;
        if (token.kind == XmlToken::Failed)
            return false;
        if (!token.name.Is(kPackageRels, "Relationship"))
            continue;
        if (token.kind == XmlToken::Start) {
            // The element's range is known only at its end tag, so the start is kept until then;
            // this covers an element written with a separate closing tag as well.
            start = scanner.tag_begin();
            PartLink relationship;
            const XmlAttribute* id = token.Find({}, "Id");
            const XmlAttribute* target = token.Find({}, "Target");
            const XmlAttribute* type = token.Find({}, "Type");
            const XmlAttribute* mode = token.Find({}, "TargetMode");
            relationship.id = id != nullptr ? id->value : "";
            // Only the type's last segment ("oleObject") is asked for.
            if (type != nullptr)
                relationship.type = type->value.substr(type->value.rfind('/') + 1);
            // An outside target is kept as written, since it is not a part name and must not be
            // resolved against the source's folder.
            relationship.external = mode != nullptr && mode->value == "External";
            if (target != nullptr)
                relationship.target =
                    relationship.external ? target->value : ResolveTarget(source, target->value);
            out.push_back(std::move(relationship));
        } else if (token.kind == XmlToken::End && !out.empty()) {
            out.back().begin = start;
            out.back().end = scanner.tag_end();
        }
    }
}

bool KindIs(const PartLink& relationship, std::string_view kind)
{
    return relationship.type == kind;
}

// One equation object met in a story.
struct Object {
    std::string where;  // for the message when it stays
    bool again = false; // a second copy of an object already counted
    std::string error;  // why it cannot be replaced; empty when it can
    mtef::Equation equation;
};

class Rewrite;

// Rewrites one story part: each run that holds nothing but equation objects
// becomes their Office Math.
class StoryWriter {
public:
    // The map points into rels, so that list must not change until Write has returned. When two
    // relationships share an id, emplace keeps the first.
    StoryWriter(Rewrite& package, std::string part, const std::vector<PartLink>& rels)
        : package_(package), part_(std::move(part))
    {
        for (const PartLink& relationship : rels)
            relationships_.emplace(relationship.id, &relationship);
    }
    // The part written back to the package's parts as it is written
    // (changed stays false when nothing in it was replaced); false with
    // error when it cannot be read.
    bool Write(std::string_view xml, bool& changed, std::string& error);
    // Counts objects, not runs, and leaves out the copies met in later branches of an
    // mc:AlternateContent.
    std::size_t replaced = 0;
    std::vector<std::string> unreadable;
    // The relationships the part no longer uses: every reference to them
    // was in a replaced run.
    std::set<std::string> UnusedIds() const
    {
        std::set<std::string> unused;
        // With two references to an id and only one of them in a replaced run, all is 2 and
        // removed is 1, so the relationship stays. An id the scan never met has no entry here and
        // stays too, as with parts that are found by type alone.
        for (const auto& [id, count] : references_) {
            if (count.removed == count.all)
                unused.insert(id);
        }
        return unused;
    }

private:
    // Runs nest, because a run can hold a text box with paragraphs and runs of its own; hence
    // runs_ is a stack and the innermost run is at its back.
    struct Run {
        std::size_t begin = 0;
        std::vector<Object> objects;
        bool other = false;           // text or anything else beside the objects
        std::vector<std::string> ids; // relationships referred to inside it
    };
    // A replaceable run waiting for its paragraph to end. Whether its equation is displayed or
    // inline depends on what else the paragraph holds, which may come after the run.
    struct Pending {
        Edit edit;
        std::vector<Object> objects;
        std::vector<std::string> ids;
    };
    struct Paragraph {
        ParagraphNotes notes;
        std::vector<Pending> pending;
    };
    // An mc:AlternateContent: its branches hold the same content twice over
    // (a text box as DrawingML and as VML), each written back alike.
    struct Alternative {
        std::size_t begin = 0;
        bool later_branch = false; // past the first branch: its objects are seen again
    };

    void OnRoot(std::string_view tag);
    bool OnStart(const XmlToken& token, std::size_t begin, std::size_t end);
    void OnText(const std::string& text);
    bool OnEnd(const XmlName& name, std::size_t end);
    void OnObject(const XmlToken& token, std::string_view prog_id);
    void EndRun(std::size_t end);
    void EndParagraph();
    void Leave(std::vector<Object>& objects, const std::string& why);
    // Writes out what is final: every edit so far, once no paragraph is open
    // (one inside a text box ends before the paragraph that holds it).
    bool Flush();

    // A view of the caller's bytes; offsets in runs, edits and copied_ count from its start.
    std::string_view xml_;
    int in_text_ = 0;
    // Everything in xml_ before this offset has been written to out_ or replaced.
    std::size_t copied_ = 0;
    // Offset just past the root's start tag; 0 means that no element has been seen yet.
    std::size_t root_end_ = 0;
    bool declare_math_ = false;
    // Stays null until the first edit is written, so a story with nothing to replace never starts
    // a new part. Write takes "changed" from it.
    std::unique_ptr<RewrittenPart> out_;
    struct References {
        std::size_t all = 0;
        std::size_t removed = 0; // in replaced runs
    };
    std::map<std::string, References, std::less<>> references_; // by relationship id

    Rewrite& package_;
    std::string part_;
    std::map<std::string, const PartLink*, std::less<>> relationships_; // by id
    std::vector<Run> runs_;
    std::vector<Paragraph> paragraphs_;
    std::vector<Alternative> alternatives_;
    std::vector<Edit> edits_;
    // Numbers the objects in messages. Later branches do not advance it, so a copy has the number
    // of the last object counted.
    std::size_t objects_seen_ = 0;
    bool math_ok_ = true; // the root binds m: to the math namespace, or can
};

class Rewrite {
public:
    explicit Rewrite(PackageParts& parts) : parts_(parts) {}
    OfficeMathRewrite Write();

    // The object's equation. Not kept once written: a document's trees
    // together would outweigh it.
    Object Read(const std::string& target)
    {
        Object object;
        std::string bytes;
        // Each failure names the part, and the equation is filled in only when the bytes were
        // read, equation data was found in them and that data was parsed or is blank.
        if (!parts_.Has(target)) {
            object.error = target + ": missing from the package";
        } else if (std::string error; !parts_.Read(target, bytes, error)) {
            object.error = target + ": " + error;
        } else {
            const FoundEquation found = ReadEquationObject(bytes);
            if (!found.error.empty()) {
                object.error = target + ": " + found.error;
            } else {
                mtef::Parsed parsed = mtef::ReadMtef(found.mtef);
                // A blank object (nothing typed) becomes an empty equation,
                // as Word shows one: nothing is lost.
                if (!parsed.error.empty() && !parsed.blank)
                    object.error = target + ": " + parsed.error;
                else
                    object.equation = std::move(parsed.equation);
            }
        }
        return object;
    }

    std::unique_ptr<RewrittenPart> Start(std::string_view name) { return parts_.Rewrite(name); }

private:
    bool ReadAllRelationships(std::string& error);
    std::vector<std::string> Stories();
    bool WriteStory(const std::string& story, bool main, OfficeMathRewrite& result);
    std::set<std::string, std::less<>> Orphans();
    bool DropContentTypes(const std::set<std::string, std::less<>>& dropped, std::string& error);

    bool Part(std::string_view name, std::string& out, std::string& error)
    {
        if (!parts_.Has(name)) {
            error = std::string(name) + ": missing from the package";
            return false;
        }
        return parts_.Read(name, out, error);
    }

    // A part replaced whole.
    bool Replace(std::string_view name, std::string_view bytes, std::string& error)
    {
        const std::unique_ptr<RewrittenPart> part = parts_.Rewrite(name);
        if (part->Add(bytes) && part->Finish())
            return true;
        error = std::string(name) + ": could not be compressed";
        return false;
    }

    PackageParts& parts_;
    // Looking up a part without a .rels part through operator[] gives an empty list, which callers
    // treat as no relationships.
    std::map<std::string, std::vector<PartLink>, std::less<>> rels_; // by .rels part
    // Candidates only: a target here may still be named by another relationship, which Orphans
    // checks at the end.
    std::set<std::string, std::less<>> maybe_orphans_; // targets of relationships removed
};

// Reports the objects of a run that stays. An object's own error goes before the general reason,
// and later copies are passed over so that one object gives one message.
void StoryWriter::Leave(std::vector<Object>& objects, const std::string& why)
{
    for (Object& object : objects)
        if (!object.again)
            unreadable.push_back(object.where + ": " + (object.error.empty() ? why : object.error));
}

void StoryWriter::OnObject(const XmlToken& token, std::string_view prog_id)
{
    // True as soon as one enclosing mc:AlternateContent is past its first branch, even if the
    // innermost one is still in its own first branch.
    const bool again = std::any_of(alternatives_.begin(), alternatives_.end(),
                                   [](const Alternative& a) { return a.later_branch; });
    // The same object in another branch of a run's own alternatives: the run
    // is written back once.
    if (again && !runs_.empty() && runs_.back().begin < alternatives_.back().begin)
        return;
    if (!again)
        ++objects_seen_;
    // An object named as something else is ordinary content: it keeps its run from being replaced
    // and its paragraph from being a lone equation. One with no name at all is judged by its data
    // further down.
    const bool named = IsEquationClass(prog_id);
    if (!named && !prog_id.empty()) {
        if (!runs_.empty())
            runs_.back().other = true;
        if (!paragraphs_.empty())
            paragraphs_.back().notes.other_content = true;
        return;
    }
    const XmlAttribute* id = token.Find(kR, "id");
    if (id == nullptr)
        id = token.Find(kRStrict, "id");
    Object object;
    object.where = part_ + ", equation object " + std::to_string(objects_seen_);
    object.again = again;
    const auto found = id != nullptr ? relationships_.find(id->value) : relationships_.end();
    const PartLink* relationship = found != relationships_.end() ? found->second : nullptr;
    if (relationship == nullptr) {
        object.error = "its relationship is missing";
    } else if (relationship->external) {
        object.error = "linked to an outside file, not embedded";
    } else {
        // Read gives back a fresh Object, so the place and the copy mark are put back after it.
        const std::string where = object.where;
        object = package_.Read(relationship->target);
        object.where = where;
        object.again = again;
    }
    if (!named && !object.error.empty()) {
        // Not named an equation and not one by its data: some other object.
        if (!runs_.empty())
            runs_.back().other = true;
        return;
    }
    // With no open run there is no byte range to replace, so the object can only be reported.
    if (runs_.empty()) {
        unreadable.push_back(object.where + ": not in a run");
        return;
    }
    runs_.back().objects.push_back(std::move(object));
}

// Decides what becomes of the innermost run, where end is the offset just past its closing tag. A
// run with objects is either queued with its paragraph or left with a reason for each object; a
// run without any just passes on what it held.
void StoryWriter::EndRun(std::size_t end)
{
    Run run = std::move(runs_.back());
    runs_.pop_back();
    // Hands the ids to the enclosing run: if that run is replaced, the references nested in it go
    // with it and must be counted as removed.
    const auto keep_ids = [&] {
        if (runs_.empty())
            return;
        for (std::string& id : run.ids)
            runs_.back().ids.push_back(std::move(id));
    };
    // Text inside a text box marks the run around it as well, so an object beside the box does not
    // cause that run, text and all, to be replaced.
    if (run.objects.empty()) {
        if (run.other && !runs_.empty())
            runs_.back().other = true;
        keep_ids();
        return;
    }
    const bool readable = std::all_of(run.objects.begin(), run.objects.end(),
                                      [](const Object& o) { return o.error.empty(); });
    // Replacing a run removes everything in it, so one unreadable object or any other content
    // keeps the whole run, even where its other objects could be read.
    if (paragraphs_.empty() || !readable || run.other || !math_ok_) {
        Leave(run.objects,
              !math_ok_ ? "the part binds the prefix m: to something else"
                        : "it shares its run with other content");
        keep_ids();
        return;
    }
    Paragraph& paragraph = paragraphs_.back();
    paragraph.notes.objects += run.objects.size();
    paragraph.pending.push_back(
        {Edit{run.begin, end, {}}, std::move(run.objects), std::move(run.ids)});
}

// Settles the equations of the innermost paragraph, now that all its content is known. One object
// with at most an equation number beside it is written as a display equation; with two objects in
// the paragraph, both are written inline.
void StoryWriter::EndParagraph()
{
    Paragraph paragraph = std::move(paragraphs_.back());
    paragraphs_.pop_back();
    const bool display = paragraph.notes.objects == 1 && !paragraph.notes.other_content
        && OnlyEquationNumber(paragraph.notes.text);
    // The objects of one run are joined in their order into a single replacement for that run.
    for (Pending& pending : paragraph.pending) {
        for (const Object& object : pending.objects)
            pending.edit.text += mtef::WriteOfficeMath(object.equation, {display, false});
        replaced +=
            static_cast<std::size_t>(std::count_if(pending.objects.begin(), pending.objects.end(),
                                                   [](const Object& o) { return !o.again; }));
        // Counted only here, where the run is sure to be replaced; UnusedIds compares this with
        // the total for the id.
        for (const std::string& id : pending.ids)
            ++references_[id].removed;
        edits_.push_back(std::move(pending.edit));
    }
}

bool StoryWriter::Flush()
{
    // An open paragraph may still add an edit that begins before those already here, and bytes
    // once written out cannot be taken back.
    if (edits_.empty() || !paragraphs_.empty())
        return true;
    // Edits arrive in the order paragraphs close. If an outer paragraph has a run at 100 and a
    // text box with a run at 350, the inner edit is added first, yet the one at 100 must be
    // written first.
    std::sort(edits_.begin(), edits_.end(),
              [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    if (!out_) {
        out_ = package_.Start(part_);
        if (declare_math_) {
            // The declaration goes just before the ">" or "/>" that ends the root tag. For
            // "<w:document>" at offset 0 the end is 12 and the place is 11; for "<w:document/>"
            // the end is 13 and the place is again 11.
            const std::size_t at = root_end_ - (xml_[root_end_ - 2] == '/' ? 2 : 1);
            // The results of these two calls are not looked at, because Finish returns false when
            // a piece could not be taken.
            out_->Add(xml_.substr(0, at));
            out_->Add(" xmlns:m=\"" + std::string(kOfficeMathNamespace) + "\"");
            copied_ = at;
        }
    }
    bool ok = true;
    for (const Edit& edit : edits_) {
        // This range lies inside one already replaced, so there is nothing of it left to copy.
        if (edit.begin < copied_)
            continue;
        ok = out_->Add(xml_.substr(copied_, edit.begin - copied_)) && out_->Add(edit.text) && ok;
        copied_ = edit.end;
    }
    edits_.clear();
    return ok;
}

// Only text within w:t counts, so white space between tags and field codes do not make a run or
// paragraph mixed. The text goes to the innermost open paragraph and run.
void StoryWriter::OnText(const std::string& text)
{
    if (in_text_ == 0 || paragraphs_.empty())
        return;
    paragraphs_.back().notes.AddText(text);
    if (!runs_.empty())
        runs_.back().other = true;
}

void StoryWriter::OnRoot(std::string_view tag)
{
    // The "=" is part of the search so that xmlns:mc does not match. The 9 skipped below is these
    // eight characters and the opening quote.
    const std::size_t m = tag.find("xmlns:m=");
    if (m == std::string_view::npos)
        declare_math_ = true;
    else
        math_ok_ = tag.substr(m + 9).starts_with(kOfficeMathNamespace);
    // The scan matches elements by namespace, whatever their prefix, but replacement text is
    // written with fixed prefixes; so no object is replaced unless w: is bound to the main
    // namespace on the root.
    const std::size_t w = tag.find("xmlns:w=");
    math_ok_ = math_ok_ && w != std::string_view::npos && tag.substr(w + 9).starts_with(kW);
}

// Whether the element's content is to be passed over (Word's own equations).
bool StoryWriter::OnStart(const XmlToken& token, std::size_t begin, std::size_t end)
{
    // Runs for the first element only, before any object can be met, so math_ok_ is settled by the
    // time a run ends.
    if (root_end_ == 0) {
        root_end_ = end;
        OnRoot(xml_.substr(begin, end - begin));
    }
    // References are counted on elements of all kinds, such as the picture of an object's preview.
    // One outside a run adds to the total but can never be removed, so its relationship stays.
    for (const XmlAttribute& attribute : token.attributes) {
        if (attribute.name.ns != kR && attribute.name.ns != kRStrict)
            continue;
        ++references_[attribute.value].all;
        if (!runs_.empty())
            runs_.back().ids.push_back(attribute.value);
    }
    const XmlName& name = token.name;
    if (IsW(name, "p")) {
        paragraphs_.emplace_back();
    } else if (IsW(name, "r")) {
        runs_.push_back(Run{begin, {}, false, {}});
    } else if (IsW(name, "t")) {
        ++in_text_;
    } else if (IsOfficeMath(name) || IsOfficeMath(name, "oMathPara")) {
        // An m:oMathPara is passed over without marking the paragraph as having other content.
        if (!paragraphs_.empty() && IsOfficeMath(name))
            paragraphs_.back().notes.other_content = true;
        // An empty element has no content to skip.
        return !token.empty_element;
    } else if (name.Is(kO, "OLEObject")) {
        const XmlAttribute* prog_id = token.Find({}, "ProgID");
        OnObject(token, prog_id != nullptr ? prog_id->value : "");
    } else if (IsW(name, "objectEmbed")) {
        // This newer form of an embedded object has its attributes in the w: namespace, while
        // o:OLEObject has a ProgID without one.
        const XmlAttribute* prog_id = token.Find(kW, "progId");
        OnObject(token, prog_id != nullptr ? prog_id->value : "");
    } else if (name.Is(kMc, "AlternateContent")) {
        // The offset lets OnObject tell whether a run began before these alternatives or inside
        // them.
        alternatives_.push_back({begin, false});
    }
    return false;
}

// Returns false only when finished edits could not be written. The first mc:Choice or mc:Fallback
// to close marks its alternatives, so that objects in the branches after it count as copies.
bool StoryWriter::OnEnd(const XmlName& name, std::size_t end)
{
    if (IsW(name, "p") && !paragraphs_.empty()) {
        EndParagraph();
        return Flush();
    }
    if (IsW(name, "r") && !runs_.empty())
        EndRun(end);
    else if (IsW(name, "t"))
        in_text_ = std::max(0, in_text_ - 1);
    else if (name.Is(kMc, "AlternateContent") && !alternatives_.empty())
        alternatives_.pop_back();
    else if ((name.Is(kMc, "Fallback") || name.Is(kMc, "Choice")) && !alternatives_.empty())
        alternatives_.back().later_branch = true;
    return true;
}

// Drives the scan and then copies the rest of the part. An error can come after pieces were
// already handed out, so the new part is whole only when this returns true.
bool StoryWriter::Write(std::string_view xml, bool& changed, std::string& error)
{
    xml_ = xml;
    XmlScanner scanner(xml);
    constexpr auto kNotSkipping = static_cast<std::size_t>(-1);
    std::size_t skip_until = kNotSkipping;
    bool compressed = true;
    for (const XmlToken* token = &scanner.Next(); token->kind != XmlToken::Finished && compressed;
         token = &scanner.Next()) {
        if (token->kind == XmlToken::Failed) {
            error = part_ + ": " + scanner.error();
            return false;
        }
        // A start tag's depth includes the element itself. For an equation opened at depth 5,
        // skip_until becomes 4, and the end tag that brings the depth back to 4 ends the skipping;
        // end tags of elements within it are still deeper.
        const std::size_t depth = scanner.depth();
        if (skip_until != kNotSkipping) {
            // Inside Word's own equation: only its end matters.
            if (token->kind == XmlToken::End && depth <= skip_until)
                skip_until = kNotSkipping;
        } else if (token->kind == XmlToken::Text) {
            OnText(token->text);
        } else if (token->kind == XmlToken::Start) {
            if (OnStart(*token, scanner.tag_begin(), scanner.tag_end()))
                skip_until = depth - 1;
        } else {
            compressed = OnEnd(token->name, scanner.tag_end());
        }
    }
    if (compressed && Flush()) {
        changed = out_ != nullptr;
        if (!changed || (out_->Add(xml.substr(copied_)) && out_->Finish()))
            return true;
    }
    error = part_ + ": could not be compressed";
    return false;
}

// Gives "rels" for "word/_rels/document.xml.rels" and nothing for "a.b/c", where the only dot
// belongs to a folder. Lower case, so that extensions compare without regard to case.
std::string Extension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return Lower(name.substr(dot + 1));
}

bool Rewrite::ReadAllRelationships(std::string& error)
{
    for (const std::string_view name : parts_.Names()) {
        if (!name.ends_with(".rels"))
            continue;
        // "word/_rels/document.xml.rels" belongs to "word/document.xml".
        std::string source(name.substr(0, name.size() - 5));
        const std::size_t folder = source.rfind("_rels/");
        if (folder == std::string::npos)
            continue;
        // The "_rels/" taken out is 6 characters long. For "_rels/.rels" nothing is left, and the
        // empty source stands for the package root.
        source.erase(folder, 6);
        std::string xml;
        if (!Part(name, xml, error))
            return false;
        // One malformed .rels part stops the whole rewrite: without its links, a part still in use
        // could look like one that nothing names.
        if (!ReadRelationships(source, xml, rels_[std::string(name)])) {
            error = std::string(name) + ": malformed relationships";
            return false;
        }
    }
    return true;
}

// The main document, then its notes, headers and footers.
std::vector<std::string> Rewrite::Stories()
{
    std::string main;
    for (const PartLink& r : rels_["_rels/.rels"]) {
        if (KindIs(r, "officeDocument") && !r.external && main.empty())
            main = r.target;
    }
    // An empty list tells Write that there is no main document.
    if (main.empty() || !parts_.Has(main))
        return {};
    std::vector<std::string> stories{main};
    for (const PartLink& r : rels_[RelationshipsPartOf(main)]) {
        const bool story = KindIs(r, "footnotes") || KindIs(r, "endnotes") || KindIs(r, "header")
            || KindIs(r, "footer");
        // Two relationships may name the same header or footer; listing it once keeps it from
        // being rewritten twice.
        if (story && !r.external
            && std::find(stories.begin(), stories.end(), r.target) == stories.end())
            stories.push_back(r.target);
    }
    return stories;
}

bool Rewrite::WriteStory(const std::string& story, bool main, OfficeMathRewrite& result)
{
    std::string xml;
    if (!Part(story, xml, result.error))
        return false;
    // Checked before a StoryWriter is made, so a package of another kind is refused with no part
    // changed.
    if (main && !IsWordDocument(xml)) {
        result.error = "no Word document in the package";
        return false;
    }
    const std::string rels_name = RelationshipsPartOf(story);
    StoryWriter writer(*this, story, rels_[rels_name]);
    bool part_changed = false;
    if (!writer.Write(xml, part_changed, result.error))
        return false;
    result.replaced += writer.replaced;
    for (std::string& why : writer.unreadable)
        result.unreadable.push_back(std::move(why));
    if (!part_changed)
        return true;
    // Frees the old text early. The writer still has a view of it, so after this only members that
    // do not read the text, such as UnusedIds, may be used.
    xml = std::string();
    // The relationships only the replaced objects used.
    const std::set<std::string> unused = writer.UnusedIds();
    std::vector<Edit> removed;
    auto& list = rels_[rels_name];
    // Taking the link out of rels_ as well as the file matters: Orphans reads rels_, and a link
    // left there would keep its target in the package.
    const auto gone = std::remove_if(list.begin(), list.end(), [&](const PartLink& link) {
        if (!unused.contains(link.id))
            return false;
        removed.push_back(Edit{link.begin, link.end, {}});
        if (!link.external)
            maybe_orphans_.insert(link.target);
        return true;
    });
    list.erase(gone, list.end());
    if (!removed.empty()) {
        // Read again rather than kept: most are never changed.
        std::string rels_xml;
        // The offsets were taken from these same bytes when the relationships were loaded, and
        // this .rels part has not been replaced since.
        if (!Part(rels_name, rels_xml, result.error)
            || !Replace(rels_name, Applied(rels_xml, std::move(removed)), result.error))
            return false;
    }
    return true;
}

// The parts no relationship names any more, with their own relationships.
std::set<std::string, std::less<>> Rewrite::Orphans()
{
    std::set<std::string, std::less<>> named;
    for (const auto& [name, list] : rels_) {
        for (const PartLink& link : list) {
            if (!link.external)
                named.insert(link.target);
        }
    }
    std::set<std::string, std::less<>> dropped;
    for (const std::string& part : maybe_orphans_) {
        // A picture shared with a header that still uses it is named by the header's own
        // relationships and so is kept.
        if (named.contains(part) || !parts_.Has(part))
            continue;
        dropped.insert(part);
        if (parts_.Has(RelationshipsPartOf(part)))
            dropped.insert(RelationshipsPartOf(part));
    }
    return dropped;
}

// [Content_Types].xml without the overrides of dropped parts and the
// defaults of extensions no part has any more.
bool Rewrite::DropContentTypes(const std::set<std::string, std::less<>>& dropped,
                               std::string& error)
{
    constexpr std::string_view kName = "[Content_Types].xml";
    std::string types;
    if (!Part(kName, types, error))
        return false;
    std::set<std::string, std::less<>> extensions_left;
    // If the last ".bin" entry is among those dropped, "bin" is not collected and its Default
    // goes; one remaining ".bin" part is enough to keep it.
    for (const std::string_view name : parts_.Names()) {
        if (!dropped.contains(name))
            extensions_left.insert(Extension(name));
    }
    std::set<std::string, std::less<>> dropped_names;
    for (const std::string& part : dropped)
        dropped_names.insert(Lower(part));
    // Override names start with a slash and entry names do not, so it is removed first; both sides
    // are in lower case because part names compare without regard to case.
    const auto drops = [&](const XmlToken& token) {
        if (token.name.Is(kContentTypes, "Override")) {
            const XmlAttribute* part = token.Find({}, "PartName");
            return part != nullptr
                && dropped_names.contains(Lower(
                    std::string_view(part->value).substr(part->value.starts_with('/') ? 1 : 0)));
        }
        const XmlAttribute* extension = token.Find({}, "Extension");
        return token.name.Is(kContentTypes, "Default") && extension != nullptr
            && !extensions_left.contains(Lower(extension->value));
    };
    std::vector<Edit> edits;
    XmlScanner scanner(types);
    std::size_t start = 0;
    // Set at a start tag and used at the next end tag, which gives the whole element's range even
    // when it has a separate closing tag.
    bool drop = false;
    for (const XmlToken* token = &scanner.Next(); token->kind != XmlToken::Finished;
         token = &scanner.Next()) {
        if (token->kind == XmlToken::Failed) {
            error = std::string(kName) + ": " + scanner.error();
            return false;
        }
        if (token->kind == XmlToken::Start) {
            start = scanner.tag_begin();
            drop = drops(*token);
        } else if (token->kind == XmlToken::End && drop) {
            edits.push_back(Edit{start, scanner.tag_end(), {}});
            drop = false;
        }
    }
    // With nothing to cut, the part is left as it was and not written anew.
    return edits.empty() || Replace(kName, Applied(types, std::move(edits)), error);
}

OfficeMathRewrite Rewrite::Write()
{
    OfficeMathRewrite result;
    if (!ReadAllRelationships(result.error))
        return result;
    const std::vector<std::string> stories = Stories();
    if (stories.empty()) {
        result.error = "no Word document in the package";
        return result;
    }
    for (const std::string& story : stories) {
        // The main document is known by its place at the front of the list, so only that story has
        // its root checked. The first failure ends the work.
        if (!WriteStory(story, &story == &stories.front(), result))
            return result;
    }
    result.dropped = Orphans();
    // Its return value is not needed, because a failure puts its reason in result.error, which is
    // what ok() looks at.
    if (!result.dropped.empty())
        DropContentTypes(result.dropped, result.error);
    return result;
}

} // namespace

// Parts are handed over while the work goes on, so some may have been given before a later one
// fails; the caller has to check ok() before using them.
OfficeMathRewrite RewriteOfficeMath(PackageParts& parts)
{
    Rewrite rewrite(parts);
    return rewrite.Write();
}

} // namespace tamblix::documents
