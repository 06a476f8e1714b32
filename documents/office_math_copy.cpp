// Copying an <m:oMath> element out of the part that holds it.
#include "office_math.h"

#include <algorithm>

namespace tamblix::documents {
namespace {

// Double quotes are escaped only for an attribute's value, which a bare one would end; the other
// three characters are escaped in text too.
void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

bool IsOfficeMath(const XmlName& name, std::string_view local)
{
    return name.local == local
        && (name.ns == kOfficeMathNamespace || name.ns == kOfficeMathStrictNamespace);
}

// A namespace's index in namespaces_ is its prefix number, so entries are only appended while a
// copy runs: the first namespace met gives n0, the second n1. insert returns the new element's
// position, which keeps the subtraction valid after the vector has grown. A name in no namespace
// is written bare.
void OfficeMathCopier::AppendName(const XmlName& name)
{
    if (!name.ns.empty()) {
        auto known = std::find(namespaces_.begin(), namespaces_.end(), name.ns);
        if (known == namespaces_.end())
            known = namespaces_.insert(known, std::string(name.ns));
        body_ += 'n';
        body_ += std::to_string(known - namespaces_.begin());
        body_ += ':';
    }
    body_ += name.local;
}

void OfficeMathCopier::Begin(const XmlToken& start)
{
    body_.clear();
    namespaces_.clear();
    depth_ = 0;
    Add(start);
}

bool OfficeMathCopier::Add(const XmlToken& token)
{
    switch (token.kind) {
    case XmlToken::Start:
        ++depth_;
        body_ += '<';
        AppendName(token.name);
        for (const XmlAttribute& attribute : token.attributes) {
            body_ += ' ';
            AppendName(attribute.name);
            body_ += "=\"";
            AppendEscaped(body_, attribute.value, true);
            body_ += '"';
        }
        body_ += '>';
        return false;
    case XmlToken::End:
        body_ += "</";
        AppendName(token.name);
        body_ += '>';
        // Begin's Start makes the depth 1, so a root with one child goes 1, 2, 1, 0 and the last
        // End returns true. The test before the decrement keeps a stray End at depth 0 from
        // wrapping the unsigned count.
        return depth_ > 0 && --depth_ == 0;
    case XmlToken::Text:
        AppendEscaped(body_, token.text, false);
        return false;
    default:
        // The part ended or failed inside the element: nothing more comes.
        depth_ = 0;
        return false;
    }
}

FoundEquation OfficeMathCopier::Take()
{
    // The declarations go on the root, after its name.
    std::string declarations;
    for (std::size_t i = 0; i < namespaces_.size(); ++i) {
        declarations += " xmlns:n" + std::to_string(i) + "=\"";
        AppendEscaped(declarations, namespaces_[i], true);
        declarations += '"';
    }
    // A space follows the root's name when it has attributes, otherwise ">". The declarations wait
    // until now because a deeper element may have added a namespace after the root was copied.
    const std::size_t root_name_end = body_.find_first_of(" >");
    FoundEquation equation;
    equation.omml = std::move(body_);
    if (root_name_end != std::string::npos)
        equation.omml.insert(root_name_end, declarations);
    equation.ole_class = std::string(kOfficeMathClass);
    body_.clear();
    namespaces_.clear();
    depth_ = 0;
    return equation;
}

} // namespace tamblix::documents
