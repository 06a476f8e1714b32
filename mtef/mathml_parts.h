// The pieces the MathML writer is made of, shared by its files: characters
// as leaves, the marks on them, and the writer that walks the tree.
#pragma once

#include "equation.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tamblix::mtef::mathml {

// The Unicode character MathML shows for a character of the tree: MathType's
// private-use codes and Symbol-font Greek resolved, a letter in the vector
// style bold; 0 when it shows nothing (control codes, zero-width spaces).
char32_t Shown(const Char& c);

// A space's width ("0.167em"), or empty when the character is no space.
std::string_view SpaceWidth(const Char& c);

// The element a lone character is: "mi", "mo" or "mn".
std::string_view LeafTag(const Char& c);

// Whether the character goes into an <mtext> run.
bool InText(const Char& c);
// A letter of a function's name ("sin") in the function style.
bool InFunctionName(const Char& c);
// A digit that makes a number with the digits around it.
bool IsDigit(const Char& c);

// code as XML character data: escaped where XML needs it; nothing for what
// XML 1.0 cannot hold.
void AppendEscaped(std::string& out, char32_t code);

// One embellishment (emb1DOT = 2 ...) as the tags put around the character's
// element; a strike is a combining mark on the character itself.
struct Mark {
    std::string_view open;
    std::string close;
    char32_t combining = 0;
};
Mark MarkOf(std::uint8_t embellishment);

// The accent an embellishment puts over (or under) a whole slot, for
// templates that accent more than one character; empty if none.
std::string_view AccentCharacter(std::uint8_t embellishment);

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    // Each writes exactly one element.
    void WriteNode(const Node& node);
    void WriteSlot(const Node* node);
    void WriteItems(std::span<const Node> items);
    // Any number of elements, one for each group of items.
    void WriteRow(std::span<const Node> items);

    std::string& out() { return out_; }

    // The equation's own style definitions, which user styles follow.
    void UseCharStyles(const std::map<std::uint16_t, std::uint8_t>& styles)
    {
        char_styles_ = &styles;
    }

private:
    // The character style (CharStyle bits) a user or explicit style is
    // defined with, -1 for the others.
    int DefinedCharStyle(std::uint16_t typeface) const;
    void WritePile(const Pile& pile);
    void WriteMatrix(const Matrix& matrix);
    void WriteChar(const Char& c);
    void WriteRun(std::span<const Node> items);

    std::string& out_;
    int depth_ = 0;
    const std::map<std::uint16_t, std::uint8_t>* char_styles_ = nullptr;
};

// One template as exactly one element, its slots written by writer. Scripts
// that attach to the item before or after them are the row's work.
void WriteTemplate(const Template& tmpl, Writer& writer);

bool IsScript(const Template& tmpl);
bool ScriptPrecedes(const Template& tmpl);
// The sub- and superscript of a script template, each one element; absent
// ones as <mrow/>. Which of them it shows: 1 sub, 2 sup, 3 both.
int ScriptParts(const Template& tmpl);
void WriteScriptSlots(const Template& tmpl, Writer& writer, int parts);

bool IsEmpty(const Node* node);

} // namespace tamblix::mtef::mathml
