// The pieces the LaTeX writer is made of, shared by its files: the character
// table, the templates, and the walk over lines, piles and matrices.
#pragma once

#include "equation.h"

#include <cstdint>
#include <map>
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

// base with its embellishments (emb1DOT = 2 ..., innermost first) applied.
// Each mark adds its own text around the base without copying it, so that
// any number of marks costs their own length. A prime in a superscript is
// "\\prime": "'" there would be raised a second time.
std::string Embellish(std::string base, const std::vector<std::uint8_t>& embellishments,
                      bool superscript);

// A prime mark (emb1PRIME, emb2PRIME, emb3PRIME): how many primes, else 0.
int PrimeCount(std::uint8_t embellishment);

// Whether text is one token that a script or accent may take without braces:
// one letter or digit, or one control word that TeX reads as one character
// (Greek letters, \infty ...), spaces around it aside.
bool IsSingleToken(std::string_view text);

// text without the spaces around it.
std::string Trimmed(std::string_view text);

// "\\sqrt x" for one token, "\\sqrt {x + 1}" otherwise: the translator braces
// the argument of a fence, root, bar or accent only when it has to.
std::string Argument(const std::string& text);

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

    // Whether what is written now stands in a superscript, where a prime is
    // "\\prime". Returns the state it replaces.
    bool SetSuperscript(bool superscript)
    {
        const bool was = superscript_;
        superscript_ = superscript;
        return was;
    }
    bool InSuperscript() const { return superscript_; }

    // The equation's own style definitions, which user styles follow.
    void UseCharStyles(const std::map<std::uint16_t, std::uint8_t>& styles)
    {
        char_styles_ = &styles;
    }
    // The character style defined for a user or explicit style, -1 for one
    // the translator writes by its own rules.
    int DefinedCharStyle(std::uint16_t typeface) const;

private:
    int depth_ = 0;
    bool superscript_ = false;
    const std::map<std::uint16_t, std::uint8_t>* char_styles_ = nullptr;
};

// One template, its slots written by writer. Scripts that attach to the
// item before them are handled by the line; this writes everything else.
std::string WriteTemplate(const Template& tmpl, Writer& writer);

// A subscript, superscript or both, as "_{a}^{b}", empty slots left out.
std::string WriteScripts(const Template& tmpl, Writer& writer);

bool IsScript(const Template& tmpl);
// A root, bar or accent over a slot: one whose single-token argument goes
// unbraced, and which is then braced as a script's base.
bool IsAccentLike(const Template& tmpl);
bool ScriptPrecedes(const Template& tmpl);

} // namespace tamblix::mtef::latex
