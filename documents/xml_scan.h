// A small streaming XML tokenizer for the parts of a Word package: start and
// end tags with their attributes (namespace prefixes resolved), text with
// entities decoded. No DTD, no external anything; nesting depth is bounded
// and tags must match, so malformed XML stops with a reason.
#pragma once

#include "part_stream.h"

#include <array>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tamblix::documents {

struct XmlName {
    std::string_view ns; // the namespace URI, empty when none
    std::string_view local;
    bool Is(std::string_view uri, std::string_view name) const
    {
        return ns == uri && local == name;
    }
};

struct XmlAttribute {
    XmlName name;
    std::string value; // entities decoded
};

struct XmlToken {
    enum Kind { Start, End, Text, Finished, Failed };
    Kind kind = Finished;
    XmlName name;                         // Start and End
    std::vector<XmlAttribute> attributes; // Start
    std::string text;                     // Text
    bool empty_element = false;           // Start of <a/>: an End follows at once
    const XmlAttribute* Find(std::string_view uri, std::string_view local) const;
};

class XmlScanner {
public:
    static constexpr std::size_t kMaxDepth = 512;
    static constexpr std::size_t kMaxAttributes = 256;
    static constexpr std::size_t kMaxBindings = 512; // namespace declarations in force
    // What is read from a source at a time.
    static constexpr std::size_t kChunk = std::size_t{64} << 10;

    explicit XmlScanner(std::string_view xml);
    // The XML read from source as it is scanned: only the token being read
    // and a chunk ahead are held, however large the part. A fault of the
    // source ends the XML where it struck; the caller asks source why.
    explicit XmlScanner(PartStream& source, std::size_t chunk = kChunk);
    // Its look-ups point into its own tables.
    XmlScanner(const XmlScanner&) = delete;
    XmlScanner& operator=(const XmlScanner&) = delete;

    // The next token; Finished at the end of the document, Failed (with
    // error()) when the XML is malformed, and both repeat after that.
    const XmlToken& Next();
    const std::string& error() const { return error_; }
    std::size_t depth() const { return open_.size(); }
    // Where the last tag read starts and where it ends (one past its ">"),
    // in bytes from the start of the XML: what a writer copies around. Not
    // kept for text.
    std::size_t tag_begin() const { return base_ + begin_; }
    std::size_t tag_end() const { return base_ + at_; }

private:
    struct Open {
        std::size_t name_at; // its qualified name in open_names_
        std::size_t name_size;
        std::size_t bindings; // namespace bindings before this element's own
    };

    // Hashes a prefix as a std::string and as a view alike, so that a name
    // is looked up without a copy.
    struct PrefixHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view prefix) const
        {
            return std::hash<std::string_view>{}(prefix);
        }
    };

    struct RawAttribute {
        std::string_view qname;
        std::string value;
    };

    bool Fail(std::string reason);
    // A fault that more of the source may yet mend (the window ends inside
    // a token): the window grows and the token is read again, or it is a
    // fault after all at the source's end.
    bool Short(std::string reason);
    bool NextToken();
    bool Refill();
    std::string_view OpenName(const Open& open) const
    {
        return std::string_view(open_names_).substr(open.name_at, open.name_size);
    }
    // The token emptied for the next, its buffers kept: a part of many
    // elements is scanned without an allocation for each.
    void ResetToken();
    std::string TakeSpare();
    bool ReadTag();
    bool ReadCdata();
    bool ReadEndTag(std::string_view qname, std::size_t at);
    bool ReadAttributes(std::size_t& at, std::vector<RawAttribute>& raw, bool& empty);
    bool ReadAttribute(std::size_t& at, std::vector<RawAttribute>& raw);
    bool OpenElement(std::string_view qname, std::vector<RawAttribute>& raw, bool empty);
    void CloseElement();
    bool AtEnd();
    void SkipSpace(std::size_t& at) const;
    bool ReadText();
    bool SkipSpecial(); // comments, processing instructions, CDATA
    bool Resolve(std::string_view qname, bool is_attribute, XmlName& out) const;
    // The URIs prefix has been bound to, innermost last; null when never.
    const std::vector<std::string_view>* Bound(std::string_view prefix) const;
    bool Intern(std::string uri, std::string_view& out);

    std::string_view xml_; // the whole XML, or the window on a source
    PartStream* source_ = nullptr;
    std::size_t chunk_ = 0;
    std::unique_ptr<char[]> window_;
    std::size_t window_capacity_ = 0;
    std::size_t base_ = 0;   // where the window starts in the XML
    bool final_ = true;      // nothing more comes after xml_
    bool starved_ = false;   // the token read needs more of the source
    std::string open_names_; // the open elements' qualified names, end to end
    std::size_t at_ = 0;
    std::size_t begin_ = 0;
    XmlToken token_;
    std::vector<RawAttribute> raw_;
    std::vector<std::string> spare_; // attribute values' buffers to use again
    std::string error_;
    std::vector<Open> open_;
    std::set<std::string, std::less<>> uris_; // stable homes for the URIs names point into
    // Each binding in force, as the list of its prefix's URIs it was pushed on.
    std::vector<std::vector<std::string_view>*> bindings_;
    // The URIs each prefix is bound to, innermost last: a name is resolved
    // in one look-up however many declarations are in force.
    // Keys are owned: a prefix outlives the window it was read from.
    std::unordered_map<std::string, std::vector<std::string_view>, PrefixHash, std::equal_to<>>
        in_force_;
    // The prefixes last looked up, keys of in_force_, whose entries are never
    // removed.
    mutable std::array<std::pair<std::string_view, const std::vector<std::string_view>*>, 4>
        recent_{};
    mutable std::size_t next_recent_ = 0;
    bool pending_end_ = false;
    bool seen_root_ = false;
    bool done_ = false;
};

// Decodes the five named entities and character references; false when text
// holds an unknown or malformed one.
bool DecodeXmlEntities(std::string_view text, std::string& out);

} // namespace tamblix::documents
