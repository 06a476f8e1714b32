// A small streaming XML tokenizer for the parts of a Word package: start and
// end tags with their attributes (namespace prefixes resolved), text with
// entities decoded. No DTD, no external anything; nesting depth is bounded
// and tags must match, so malformed XML stops with a reason.
#pragma once

#include <cstddef>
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

    explicit XmlScanner(std::string_view xml);

    // The next token; Finished at the end of the document, Failed (with
    // error()) when the XML is malformed, and both repeat after that.
    const XmlToken& Next();
    const std::string& error() const { return error_; }
    std::size_t depth() const { return open_.size(); }
    // Where the last tag read starts and where it ends (one past its ">"),
    // in bytes: what a writer copies around. Not kept for text.
    std::size_t tag_begin() const { return begin_; }
    std::size_t tag_end() const { return at_; }

private:
    struct Open {
        std::string_view qname;
        std::size_t bindings; // namespace bindings before this element's own
    };

    struct RawAttribute {
        std::string_view qname;
        std::string value;
    };

    bool Fail(std::string reason);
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
    bool Intern(std::string uri, std::string_view& out);

    std::string_view xml_;
    std::size_t at_ = 0;
    std::size_t begin_ = 0;
    XmlToken token_;
    std::vector<RawAttribute> raw_;
    std::vector<std::string> spare_; // attribute values' buffers to use again
    std::string error_;
    std::vector<Open> open_;
    std::set<std::string, std::less<>> uris_; // stable homes for the URIs names point into
    std::vector<std::pair<std::string_view, std::string_view>> bindings_; // prefix -> URI
    // The URIs each prefix is bound to, innermost last: a name is resolved
    // in one look-up however many declarations are in force.
    std::unordered_map<std::string_view, std::vector<std::string_view>> in_force_;
    bool pending_end_ = false;
    bool seen_root_ = false;
    bool done_ = false;
};

// Decodes the five named entities and character references; false when text
// holds an unknown or malformed one.
bool DecodeXmlEntities(std::string_view text, std::string& out);

} // namespace tamblix::documents
