#include "xml_scan.h"

#include "utf8.h"

#include <algorithm>
#include <cstdint>

namespace tamblix::documents {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::size_t kMaxNamespaces = 4096;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameEnd(char c)
{
    return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'';
}

bool IsDeclaration(std::string_view qname)
{
    return qname == "xmlns" || qname.starts_with("xmlns:");
}

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#65" or "#x41", without the "&" and ";".
bool DecodeCharacterReference(std::string_view name, std::string& out)
{
    const bool hex = name.size() >= 2 && name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8)
        return false;
    std::uint32_t cp = 0;
    for (const char c : digits) {
        const int value = DigitValue(c, hex);
        if (value < 0)
            return false;
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    AppendUtf8(out, cp);
    return true;
}

bool DecodeReference(std::string_view name, std::string& out)
{
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, character] : kNamed) {
        if (name == entity) {
            out += character;
            return true;
        }
    }
    return name.starts_with('#') && DecodeCharacterReference(name, out);
}

} // namespace

bool DecodeXmlEntities(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        out.append(text.substr(at, amp - at));
        if (amp == std::string_view::npos)
            break;
        const std::size_t semi = text.find(';', amp);
        if (semi == std::string_view::npos || semi - amp > 12
            || !DecodeReference(text.substr(amp + 1, semi - amp - 1), out))
            return false;
        at = semi + 1;
    }
    return true;
}

const XmlAttribute* XmlToken::Find(std::string_view uri, std::string_view local) const
{
    for (const XmlAttribute& attribute : attributes) {
        if (attribute.name.Is(uri, local))
            return &attribute;
    }
    return nullptr;
}

XmlScanner::XmlScanner(std::string_view xml) : xml_(xml)
{
    if (xml_.starts_with("\xEF\xBB\xBF"))
        at_ = 3;
}

XmlScanner::XmlScanner(PartStream& source, std::size_t chunk)
    : source_(&source), chunk_(std::max<std::size_t>(chunk, 1)), final_(false)
{
    // Enough for a byte-order mark to be seen whole.
    while (!final_ && xml_.size() < 3)
        Refill();
    if (xml_.starts_with("\xEF\xBB\xBF"))
        at_ = 3;
}

bool XmlScanner::Refill()
{
    // What is read already goes, but for the token being read; at least as
    // much again as that is read, so that a long token is read again only
    // a few times over.
    const std::size_t kept = xml_.size() - at_;
    const std::size_t wanted = std::max(chunk_, kept);
    if (kept + wanted > window_capacity_) {
        const std::size_t capacity = std::max(kept + wanted, 2 * window_capacity_);
        // Not cleared: each byte is written before it is read.
        auto grown = std::unique_ptr<char[]>(new char[capacity]);
        std::copy_n(xml_.data() + at_, kept, grown.get());
        window_ = std::move(grown);
        window_capacity_ = capacity;
    } else if (at_ > 0) {
        std::copy_n(xml_.data() + at_, kept, window_.get());
    }
    base_ += at_;
    begin_ = begin_ >= at_ ? begin_ - at_ : 0;
    at_ = 0;
    std::size_t size = kept;
    while (size < kept + wanted) {
        const std::size_t got = source_->Read(window_.get() + size, window_capacity_ - size);
        if (got == 0) {
            final_ = true;
            break;
        }
        size += got;
    }
    xml_ = std::string_view(window_.get(), size);
    return size > kept;
}

void XmlScanner::ResetToken()
{
    for (XmlAttribute& attribute : token_.attributes) {
        if (spare_.size() < kMaxAttributes)
            spare_.push_back(std::move(attribute.value));
    }
    token_.attributes.clear();
    token_.text.clear();
    token_.kind = XmlToken::Finished;
    token_.name = {};
    token_.empty_element = false;
}

std::string XmlScanner::TakeSpare()
{
    if (spare_.empty())
        return {};
    std::string value = std::move(spare_.back());
    spare_.pop_back();
    return value;
}

bool XmlScanner::Short(std::string reason)
{
    if (final_)
        return Fail(std::move(reason));
    starved_ = true;
    return false;
}

bool XmlScanner::Fail(std::string reason)
{
    error_ = std::move(reason) + " (at byte " + std::to_string(base_ + at_) + ")";
    token_ = XmlToken{};
    token_.kind = XmlToken::Failed;
    return false;
}

bool XmlScanner::Intern(std::string uri, std::string_view& out)
{
    auto known = uris_.find(uri);
    if (known == uris_.end()) {
        if (uris_.size() >= kMaxNamespaces)
            return false;
        known = uris_.insert(std::move(uri)).first;
    }
    out = *known;
    return true;
}

bool XmlScanner::Resolve(std::string_view qname, bool is_attribute, XmlName& out) const
{
    const std::size_t colon = qname.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? "" : qname.substr(0, colon);
    out.local = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    out.ns = {};
    if (prefix.empty() && is_attribute)
        return true;
    if (prefix == "xml") {
        out.ns = kXmlNamespace;
        return true;
    }
    // The innermost declaration of the prefix is the one in force.
    const std::vector<std::string_view>* uris = Bound(prefix);
    if (uris != nullptr && !uris->empty()) {
        out.ns = uris->back();
        return true;
    }
    return prefix.empty();
}

const std::vector<std::string_view>* XmlScanner::Bound(std::string_view prefix) const
{
    // A part uses a handful of prefixes over and over: the last few found
    // are compared before the table is hashed into.
    for (const auto& [known, uris] : recent_) {
        if (uris != nullptr && known == prefix)
            return uris;
    }
    const auto bound = in_force_.find(prefix);
    if (bound == in_force_.end())
        return nullptr;
    recent_[next_recent_] = {bound->first, &bound->second};
    next_recent_ = (next_recent_ + 1) % recent_.size();
    return &bound->second;
}

bool XmlScanner::SkipSpecial()
{
    const std::string_view rest = xml_.substr(at_);
    std::string_view close;
    if (rest.starts_with("<!--"))
        close = "-->";
    else if (rest.starts_with("<?"))
        close = "?>";
    else if (rest.size() < 9) // perhaps "<!--" or "<![CDATA[" cut short
        return Short("document type declarations and other markup are not allowed");
    else
        return Fail("document type declarations and other markup are not allowed");
    const std::size_t end = xml_.find(close, at_ + 2);
    if (end == std::string_view::npos)
        return Short("unterminated comment or processing instruction");
    at_ = end + close.size();
    return true;
}

bool XmlScanner::ReadText()
{
    const std::size_t end = std::min(xml_.find('<', at_), xml_.size());
    const std::string_view raw = xml_.substr(at_, end - at_);
    // Text is read at once, up to a tag, not to where the window ends: so is
    // a fault in it told at the same byte.
    if (end == xml_.size() && !final_)
        return Short("");
    if (open_.empty()) {
        if (!std::all_of(raw.begin(), raw.end(), IsSpace))
            return Fail("text outside the root element");
        at_ = end;
        return true;
    }
    ResetToken();
    token_.kind = XmlToken::Text;
    if (!DecodeXmlEntities(raw, token_.text))
        return Fail("a malformed or unknown entity");
    at_ = end;
    return true;
}

bool XmlScanner::ReadCdata()
{
    const std::size_t end = xml_.find("]]>", at_);
    if (end == std::string_view::npos && !open_.empty())
        return Short("misplaced or unterminated CDATA section");
    if (end == std::string_view::npos || open_.empty())
        return Fail("misplaced or unterminated CDATA section");
    ResetToken();
    token_.kind = XmlToken::Text;
    token_.text = std::string(xml_.substr(at_ + 9, end - at_ - 9));
    at_ = end + 3;
    return true;
}

void XmlScanner::SkipSpace(std::size_t& at) const
{
    while (at < xml_.size() && IsSpace(xml_[at]))
        ++at;
}

bool XmlScanner::ReadEndTag(std::string_view qname, std::size_t at)
{
    if (at >= xml_.size())
        return Short("a malformed end tag");
    if (xml_[at] != '>')
        return Fail("a malformed end tag");
    if (open_.empty() || OpenName(open_.back()) != qname)
        return Fail("end tag </" + std::string(qname.substr(0, 100)) + "> does not match");
    at_ = at + 1;
    ResetToken();
    token_.kind = XmlToken::End;
    Resolve(qname, false, token_.name);
    CloseElement();
    return true;
}

void XmlScanner::CloseElement()
{
    while (bindings_.size() > open_.back().bindings) {
        bindings_.back()->pop_back();
        bindings_.pop_back();
    }
    open_names_.resize(open_.back().name_at);
    open_.pop_back();
}

bool XmlScanner::ReadAttribute(std::size_t& at, std::vector<RawAttribute>& raw)
{
    const std::size_t start = at;
    while (at < xml_.size() && !IsNameEnd(xml_[at]))
        ++at;
    const std::string_view name = xml_.substr(start, at - start);
    SkipSpace(at);
    if (at >= xml_.size())
        return Short("a malformed attribute");
    if (name.empty() || xml_[at] != '=')
        return Fail("a malformed attribute");
    ++at;
    SkipSpace(at);
    if (at >= xml_.size())
        return Short("an attribute value without quotes");
    if (xml_[at] != '"' && xml_[at] != '\'')
        return Fail("an attribute value without quotes");
    const std::size_t value_end = xml_.find(xml_[at], at + 1);
    if (value_end == std::string_view::npos)
        return Short("an unterminated attribute value");
    const std::string_view value = xml_.substr(at + 1, value_end - at - 1);
    if (value.find('<') != std::string_view::npos)
        return Fail("'<' in an attribute value");
    if (raw.size() >= kMaxAttributes)
        return Fail("too many attributes");
    raw.push_back({name, TakeSpare()});
    if (!DecodeXmlEntities(value, raw.back().value))
        return Fail("a malformed or unknown entity");
    at = value_end + 1;
    if (at < xml_.size() && !IsSpace(xml_[at]) && xml_[at] != '>' && xml_[at] != '/')
        return Fail("attributes not separated by space");
    SkipSpace(at);
    return true;
}

bool XmlScanner::ReadAttributes(std::size_t& at, std::vector<RawAttribute>& raw, bool& empty)
{
    for (;;) {
        if (at >= xml_.size())
            return Short("a tag runs to the end of the file");
        if (xml_[at] == '>') {
            ++at;
            return true;
        }
        if (xml_[at] == '/') {
            if (at + 1 >= xml_.size())
                return Short("a malformed empty-element tag");
            if (xml_[at + 1] != '>')
                return Fail("a malformed empty-element tag");
            at += 2;
            empty = true;
            return true;
        }
        if (!ReadAttribute(at, raw))
            return false;
    }
}

bool XmlScanner::OpenElement(std::string_view qname, std::vector<RawAttribute>& raw, bool empty)
{
    open_.push_back({open_names_.size(), qname.size(), bindings_.size()});
    open_names_.append(qname);
    for (RawAttribute& attribute : raw) {
        if (!IsDeclaration(attribute.qname))
            continue;
        const std::string_view prefix = attribute.qname.size() > 5 ? attribute.qname.substr(6) : "";
        std::string_view uri;
        if (!Intern(std::move(attribute.value), uri))
            return Fail("too many namespaces");
        if (bindings_.size() >= kMaxBindings)
            return Fail("too many namespace declarations in force");
        auto bound = in_force_.find(prefix);
        if (bound == in_force_.end())
            bound = in_force_.emplace(std::string(prefix), std::vector<std::string_view>()).first;
        bound->second.push_back(uri);
        bindings_.push_back(&bound->second);
    }
    ResetToken();
    token_.kind = XmlToken::Start;
    token_.empty_element = empty;
    if (!Resolve(qname, false, token_.name))
        return Fail("an undeclared namespace prefix in <" + std::string(qname.substr(0, 100))
                    + ">");
    for (RawAttribute& attribute : raw) {
        if (IsDeclaration(attribute.qname))
            continue;
        XmlAttribute resolved;
        if (!Resolve(attribute.qname, true, resolved.name))
            return Fail("an undeclared namespace prefix in an attribute");
        resolved.value = std::move(attribute.value);
        token_.attributes.push_back(std::move(resolved));
    }
    seen_root_ = true;
    pending_end_ = empty;
    return true;
}

bool XmlScanner::ReadTag()
{
    if (xml_.substr(at_).starts_with("<![CDATA["))
        return ReadCdata();
    const bool closing = at_ + 1 < xml_.size() && xml_[at_ + 1] == '/';
    std::size_t at = at_ + (closing ? 2 : 1);
    const std::size_t name_start = at;
    while (at < xml_.size() && !IsNameEnd(xml_[at]))
        ++at;
    const std::string_view qname = xml_.substr(name_start, at - name_start);
    if (at >= xml_.size())
        return Short("the XML ends inside a tag");
    if (qname.empty())
        return Fail("a tag without a name");
    SkipSpace(at);
    if (closing)
        return ReadEndTag(qname, at);
    if (open_.empty() && seen_root_)
        return Fail("a second root element");
    if (open_.size() >= kMaxDepth)
        return Fail("elements nested deeper than " + std::to_string(kMaxDepth));
    raw_.clear();
    bool empty = false;
    if (!ReadAttributes(at, raw_, empty) || !OpenElement(qname, raw_, empty))
        return false;
    at_ = at;
    return true;
}

bool XmlScanner::AtEnd()
{
    if (!open_.empty())
        return Fail("the XML ends inside <" + std::string(OpenName(open_.back()).substr(0, 100))
                    + ">");
    if (!seen_root_)
        return Fail("no root element");
    ResetToken();
    done_ = true;
    return true;
}

const XmlToken& XmlScanner::Next()
{
    for (;;) {
        starved_ = false;
        NextToken();
        if (!starved_)
            return token_;
        Refill();
    }
}

bool XmlScanner::NextToken()
{
    if (token_.kind == XmlToken::Failed || done_)
        return true;
    if (pending_end_) {
        // The End of an empty element: its Start is still in token_.
        pending_end_ = false;
        begin_ = at_;
        const XmlName name = token_.name;
        ResetToken();
        token_.kind = XmlToken::End;
        token_.name = name;
        CloseElement();
        return true;
    }
    for (;;) {
        if (at_ >= xml_.size())
            return final_ ? AtEnd() : Short("");
        if (xml_[at_] != '<') {
            // Text between elements is a token; before and after the root, skipped.
            if (!ReadText() || !open_.empty())
                return true;
            continue;
        }
        const bool special = at_ + 1 < xml_.size() && (xml_[at_ + 1] == '!' || xml_[at_ + 1] == '?')
            && !xml_.substr(at_).starts_with("<![CDATA[");
        if (!special) {
            begin_ = at_;
            return ReadTag();
        }
        if (!SkipSpecial())
            return false;
    }
}

} // namespace tamblix::documents
