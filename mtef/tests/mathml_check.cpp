#include "mathml_check.h"

#include "latex_parts.h"

#include <vector>

namespace tamblix::mtef::test {
namespace {

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == ':' || c == '_' || c == '.';
}

bool IsAlnum(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// The reference or entity at xml[at] ("&amp;"), its length or 0.
std::size_t Reference(std::string_view xml, std::size_t at)
{
    for (const std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (xml.substr(at, entity.size()) == entity)
            return entity.size();
    }
    if (xml.substr(at, 2) != "&#")
        return 0;
    const std::size_t end = xml.find(';', at);
    return end == std::string_view::npos ? 0 : end - at + 1;
}

char32_t Decode(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && at + k < text.size(); ++k)
        code = (code << 6) | (byte(at + k) & 0x3F);
    at += length;
    return code;
}

// The plain letter a mathematical alphanumeric or look-alike stands for, or 0.
char32_t PlainLetter(char32_t code)
{
    if (code >= 0x1D400 && code <= 0x1D6A3) {
        const char32_t index = (code - 0x1D400) % 52;
        return index < 26 ? U'A' + index : U'a' + (index - 26);
    }
    if (code >= 0xC0 && code <= 0xFF) { // LaTeX puts the accent on the plain letter
        constexpr std::string_view kLatin1 =
            "AAAAAA?CEEEEIIII?NOOOOO?OUUUUY??aaaaaa?ceeeeiiii?nooooo?ouuuuy?y";
        const char plain = kLatin1[code - 0xC0];
        return plain == '?' ? 0 : static_cast<char32_t>(plain);
    }
    if (code >= 0x1D7CE && code <= 0x1D7FF)
        return U'0' + (code - 0x1D7CE) % 10;
    static constexpr struct {
        char32_t code;
        char32_t letter;
    } kLookAlikes[] = {
        {0x2102, U'C'}, {0x210A, U'g'}, {0x210B, U'H'}, {0x210C, U'H'}, {0x210D, U'H'},
        {0x2110, U'I'}, {0x2111, U'I'}, {0x2112, U'L'}, {0x2115, U'N'}, {0x2119, U'P'},
        {0x211A, U'Q'}, {0x211B, U'R'}, {0x211C, U'R'}, {0x211D, U'R'}, {0x2124, U'Z'},
        {0x2128, U'Z'}, {0x212B, U'A'}, {0x212C, U'B'}, {0x212D, U'C'}, {0x212F, U'e'},
        {0x2130, U'E'}, {0x2131, U'F'}, {0x2133, U'M'}, {0x2134, U'o'}, {0x0391, U'A'},
        {0x0392, U'B'}, {0x0395, U'E'}, {0x0396, U'Z'}, {0x0397, U'H'}, {0x0399, U'I'},
        {0x039A, U'K'}, {0x039C, U'M'}, {0x039D, U'N'}, {0x039F, U'O'}, {0x03A1, U'P'},
        {0x03A4, U'T'}, {0x03A7, U'X'}, {0x03BF, U'o'},
    };
    for (const auto& alike : kLookAlikes) {
        if (alike.code == code)
            return alike.letter;
    }
    return 0;
}

// The group that opens at text[at] ("{...}"), skipped; at ends after it.
void SkipGroup(std::string_view text, std::size_t& at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at >= text.size() || text[at] != '{')
        return;
    int depth = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
            continue;
        }
        depth += text[at] == '{' ? 1 : text[at] == '}' ? -1 : 0;
        if (depth == 0) {
            ++at;
            return;
        }
    }
}

} // namespace

namespace {

// The attributes of the tag whose name ends at xml[k]: name="value", the
// value without '<'. Where the tag ends ('>' or "/>"), or npos with problem set.
std::size_t TagEnd(std::string_view xml, std::size_t k, std::string& problem)
{
    for (;;) {
        while (k < xml.size() && xml[k] == ' ')
            ++k;
        if (k >= xml.size()) {
            problem = "an unended tag";
            return std::string_view::npos;
        }
        if (xml[k] == '>' || xml.substr(k, 2) == "/>")
            return k;
        const std::size_t attribute = k;
        while (k < xml.size() && IsNameChar(xml[k]))
            ++k;
        const std::size_t end = xml.find('"', k + 2);
        if (k == attribute || xml.substr(k, 2) != "=\"" || end == std::string_view::npos
            || xml.substr(k + 2, end - k - 2).find('<') != std::string_view::npos) {
            problem = "a malformed attribute at " + std::to_string(attribute);
            return std::string_view::npos;
        }
        k = end + 1;
    }
}

// The tag at xml[at] read onto open; at moves past it. Empty, or what is wrong.
std::string ReadTag(std::string_view xml, std::size_t& at, std::vector<std::string_view>& open,
                    bool& rooted)
{
    const bool closing = xml.substr(at, 2) == "</";
    std::size_t k = at + (closing ? 2 : 1);
    const std::size_t name_start = k;
    while (k < xml.size() && IsNameChar(xml[k]))
        ++k;
    const std::string_view name = xml.substr(name_start, k - name_start);
    const std::string where = " at " + std::to_string(at);
    if (name.empty())
        return "a tag without a name" + where;
    if (closing) {
        if (open.empty() || open.back() != name)
            return "</" + std::string(name) + "> closes nothing open" + where;
        if (k >= xml.size() || xml[k] != '>')
            return "an unended closing tag" + where;
        open.pop_back();
        at = k + 1;
        return {};
    }
    if (open.empty() && rooted)
        return "a second root element" + where;
    rooted = true;
    std::string problem;
    k = TagEnd(xml, k, problem);
    if (k == std::string_view::npos)
        return problem + where;
    if (xml[k] == '/') {
        at = k + 2;
    } else {
        open.push_back(name);
        at = k + 1;
    }
    return {};
}

} // namespace

std::string XmlProblem(std::string_view xml)
{
    std::vector<std::string_view> open;
    bool rooted = false;
    std::size_t at = 0;
    while (at < xml.size()) {
        const char c = xml[at];
        if (c == '<') {
            if (std::string problem = ReadTag(xml, at, open, rooted); !problem.empty())
                return problem;
            continue;
        }
        if (c == '>')
            return "a bare '>' at " + std::to_string(at);
        if (open.empty())
            return "text outside the element at " + std::to_string(at);
        const std::size_t length = c == '&' ? Reference(xml, at) : 1;
        if (length == 0)
            return "a bare '&' at " + std::to_string(at);
        at += length;
    }
    if (!open.empty())
        return "<" + std::string(open.back()) + "> is never closed";
    return rooted ? "" : "no element";
}

std::string MathmlLetters(std::string_view mathml)
{
    std::string letters;
    bool in_tag = false;
    std::size_t at = 0;
    while (at < mathml.size()) {
        const char c = mathml[at];
        if (c == '<' || c == '>') {
            in_tag = c == '<';
            ++at;
            continue;
        }
        if (c == '&') { // only XML's own entities: no letters
            at = mathml.find(';', at) + 1;
            continue;
        }
        const char32_t code = Decode(mathml, at);
        if (in_tag)
            continue;
        const char32_t plain = PlainLetter(code);
        if (IsAlnum(code) || plain != 0)
            letters += static_cast<char>(plain != 0 ? plain : code);
    }
    return letters;
}

namespace {

// What follows a control word and shows no letter of the formula: an
// environment's name and an array's columns, \vphantom's copy, a dimension.
void SkipArguments(std::string_view word, std::string_view latex, std::size_t& at)
{
    const auto skip_while = [&](std::string_view chars) {
        while (at < latex.size() && chars.find(latex[at]) != std::string_view::npos)
            ++at;
    };
    if (word == "begin" || word == "end" || word == "vphantom") {
        const bool array = word == "begin" && latex.substr(at, 7) == "{array}";
        SkipGroup(latex, at);
        if (array)
            SkipGroup(latex, at);
    } else if (word == "kern" || word == "mkern" || word == "raise" || word == "lower") {
        skip_while(" ");
        skip_while("-.0123456789abcdefghijklmnopqrstuvwxyz");
    } else if (word == "mathchar") {
        skip_while("'0123456789");
    }
}

bool IsLatexLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string LatexLetters(std::string_view latex)
{
    std::string letters;
    std::size_t at = 0;
    while (at < latex.size()) {
        if (latex[at] != '\\') {
            const char32_t code = Decode(latex, at);
            const char32_t plain = PlainLetter(code);
            if (IsAlnum(code) || plain != 0)
                letters += static_cast<char>(plain != 0 ? plain : code);
            continue;
        }
        std::size_t end = at + 1;
        while (end < latex.size() && IsLatexLetter(latex[end]))
            ++end;
        const std::string_view word = latex.substr(at + 1, end - at - 1);
        at = word.empty() ? end + 1 : end; // "\," "\{": one character
        if (word == "bmod")
            letters += "mod";
        else if (word == "Re" || word == "Im") // the fraktur letters MathML shows
            letters += word[0];
        else if (!word.empty() && !latex::KnownFunction(word).empty())
            letters += word;
        else
            SkipArguments(word, latex, at);
    }
    return letters;
}

} // namespace tamblix::mtef::test
