// An equation as MathType's binary format describes it, after reading and
// before translating: the one shape every format version is read into, so
// that one translator serves them all.
//
// Codes and numbers are those of the format's version 5: a reader of an older
// version maps its typefaces, characters and templates (with their slot order)
// onto these. What LaTeX cannot show (nudges, sizes, colours, rulers, fonts
// once resolved) is not kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace tamblix::mtef {

// MathType's styles, numbered as version 5 numbers them (records store them
// plus 128). Other values are kept as they come: a user-defined style.
enum Typeface : std::uint16_t {
    fnText = 1,
    fnFunction = 2,
    fnVariable = 3,
    fnLcGreek = 4,
    fnUcGreek = 5,
    fnSymbol = 6,
    fnVector = 7,
    fnNumber = 8,
    fnUser1 = 9,
    fnUser2 = 10,
    fnMtExtra = 11,
    fnTextFe = 12,
    fnExpand = 22,
    fnMarker = 23,
    fnSpace = 24,
};

// A style's character style, as the equation defines it (bits).
enum CharStyle : std::uint8_t {
    csBold = 1,
    csItalic = 2,
};

struct Node;

// A row of objects: a slot of a template, a line of a pile, a matrix cell.
// An empty slot (the format's "null line") has no items.
struct Line {
    std::vector<Node> items;
};

struct Char {
    std::uint16_t typeface = fnVariable;
    // Unicode, with MathType's own private-use codes (MTCode) where it has
    // them. A reader resolves 8-bit font positions to this where it can.
    char32_t code = 0;
    // Version 5's embellishment numbers (emb1DOT = 2, ...), innermost first.
    std::vector<std::uint8_t> embellishments;
};

// Templates MathType has none for, numbered past its own (0-37): what Word's
// own equations need. Each has one slot.
enum ExtraSelector : std::uint8_t {
    tmxGROUP = 64,   // the slot as one group, such as a script's base of several items
    tmxPHANTOM = 65, // variation 0 \phantom, 1 \hphantom, 2 \vphantom, 3 \smash
    tmxACCENT = 66,  // the variation is an embellishment number, put over the whole slot
};

// Embellishments MathType has none for, numbered past its own.
enum ExtraEmbellishment : std::uint8_t {
    embxACUTE = 64,
    embxGRAVE,
    embxBREVE,
    embxCHECK,
    embxRING,
};

struct Template {
    std::uint8_t selector = 0;   // 0-37, or an ExtraSelector
    std::uint16_t variation = 0; // the variation bits as version 5 has them
    std::uint8_t options = 0;    // template-specific options byte
    // The subobjects in version 5's order for this selector: usually Lines,
    // and Chars where the format puts a character (fences, big operators).
    std::vector<Node> slots;
};

struct Pile {
    std::uint8_t halign = 1; // 1 left, 2 center, 3 right, 4 relational, 5 decimal
    std::uint8_t valign = 0;
    std::vector<Line> lines;
};

struct Matrix {
    std::uint8_t valign = 0;
    std::uint8_t h_just = 0; // column alignment, as Pile::halign
    std::uint8_t v_just = 0;
    std::uint8_t rows = 0;
    std::uint8_t cols = 0;
    // Partition line styles, two bits each, rows + 1 and cols + 1 of them
    // (0 none, 1 solid, 2 dashed, 3 dotted).
    std::vector<std::uint8_t> row_parts;
    std::vector<std::uint8_t> col_parts;
    std::vector<Line> cells; // row by row
};

struct Node {
    std::variant<Line, Char, Template, Pile, Matrix> value;
};

struct Equation {
    int version = 0;  // the format's version: 2, 3, 4 or 5
    int platform = 0; // 0 Macintosh, 1 Windows
    // The top level: usually one Line or one Pile.
    std::vector<Node> objects;
    // The character style (CharStyle bits) of each style the equation
    // defines, by typeface: a numbered style (fnUser1 ...) as its preferences
    // define it, or an explicit one (0x10000 - n for the nth font style
    // definition). A style it does not define is absent.
    std::map<std::uint16_t, std::uint8_t> char_styles;
};

// What a reader gives: the equation, or an error saying what is wrong and
// where ("record 7 at byte 112: ..."); never both.
struct Parsed {
    Equation equation;
    std::string error;
    // Read whole but holding nothing: MathType's default object, nothing typed.
    bool blank = false;
};

// Readers never recurse deeper than this, whatever the input claims.
inline constexpr int kMaxNesting = 200;

} // namespace tamblix::mtef
