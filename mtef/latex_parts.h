// The pieces the LaTeX writer is made of, shared by its files: the character
// table, the templates, and the walk over lines, piles and matrices.
#pragma once

#include "equation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::mtef::latex {

// How the translator spaces a character: binary operators and relations get a
// space on each side (" + ", " = "), everything else none.
enum class Spacing { Ordinary, Operator };

struct MathChar {
    std::string text;
    Spacing spacing = Spacing::Ordinary;
};

// A character in math mode. Control words end with a space, as the
// translator writes them ("\alpha "); a character with no command stays
// itself, in UTF-8.
MathChar MathCharacter(char32_t code, std::uint16_t typeface);

// A Latin letter in a Greek style is the Symbol font's position for the
// Greek letter, where a reader left it unresolved.
char32_t SymbolFontGreek(char32_t code);

// A relation ("=", "\\le", arrows), where a relationally aligned pile lines
// its rows up.
bool IsRelation(char32_t code);

// Whether the character can go inside \text{} as it is (after escaping).
bool FitsText(char32_t code);
// The character inside \text{}: escaped where LaTeX would read it otherwise.
std::string TextCharacter(char32_t code);
// CJK and other scripts that only text mode shows.
bool NeedsText(char32_t code);

// "\sin " for the names LaTeX knows as operators, empty otherwise.
std::string KnownFunction(std::string_view name);

// base with one embellishment (emb1DOT = 2 ...) applied.
std::string Embellish(const std::string& base, std::uint8_t embellishment);

// Whether text is one token that a script or accent may take without braces:
// one letter or digit, or one control word that TeX reads as one character
// (Greek letters, \infty ...), spaces around it aside.
bool IsSingleToken(std::string_view text);

// The translator's argument: never empty, since a deleted empty pair would
// leave a command without its argument.
std::string Arg(std::string text);

class Writer {
public:
    // alignAtRelation puts "&" before the line's first relation (or at its
    // start if it has none), for piles aligned at their relations.
    std::string WriteLine(const Line& line, bool alignAtRelation = false);
    std::string WriteNode(const Node& node);
    std::string WritePile(const Pile& pile);
    std::string WriteMatrix(const Matrix& matrix);

private:
    int depth_ = 0;
};

// One template, its slots written by writer. Scripts that attach to the
// item before them are handled by the line; this writes everything else.
std::string WriteTemplate(const Template& tmpl, Writer& writer);

// A subscript, superscript or both, as "_{a}^{b}", empty slots left out.
std::string WriteScripts(const Template& tmpl, Writer& writer);

bool IsScript(const Template& tmpl);
bool ScriptPrecedes(const Template& tmpl);

} // namespace tamblix::mtef::latex
