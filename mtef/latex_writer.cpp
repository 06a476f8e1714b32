#include "latex_writer.h"

#include "latex_parts.h"

#include <algorithm>

namespace tamblix::mtef {
namespace latex {
namespace {

// Deeper than any reader builds; only a tree made by hand gets here, and it
// is cut rather than overflowing the stack.
constexpr int kMaxDepth = 4 * kMaxNesting;

bool IsAsciiLetter(char32_t code)
{
    return (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z');
}

bool InText(const Char& c)
{
    if (!c.embellishments.empty())
        return false;
    return NeedsText(c.code) || (c.typeface == fnText && FitsText(c.code));
}

bool InFunctionName(const Char& c)
{
    return c.typeface == fnFunction && c.embellishments.empty() && IsAsciiLetter(c.code);
}

const Char* AsChar(const Node& node)
{
    return std::get_if<Char>(&node.value);
}

// A run of text-style characters, one \text{} each stretch; a character whose
// text form is a control word stands in a \text{} of its own, so that no
// letter after it can join its name.
void WriteTextRun(const std::vector<Node>& items, std::size_t& i, std::vector<std::string>& pieces)
{
    std::string run;
    auto flush = [&] {
        if (!run.empty())
            pieces.push_back("\\text{" + run + "}");
        run.clear();
    };
    for (; i < items.size(); ++i) {
        const Char* c = AsChar(items[i]);
        if (c == nullptr || !InText(*c))
            break;
        const std::string text = TextCharacter(c->code);
        if (text.size() > 2 && text[0] == '\\' && text[1] == 't') {
            flush();
            pieces.push_back("\\text{" + text + "}");
        } else {
            run += text;
        }
    }
    flush();
    --i;
}

// Letters in the function style: "\sin " where LaTeX knows the name.
void WriteFunctionName(const std::vector<Node>& items, std::size_t& i,
                       std::vector<std::string>& pieces)
{
    std::string name;
    for (; i < items.size(); ++i) {
        const Char* c = AsChar(items[i]);
        if (c == nullptr || !InFunctionName(*c))
            break;
        name += static_cast<char>(c->code);
    }
    --i;
    if (std::string known = KnownFunction(name); !known.empty())
        pieces.push_back(std::move(known));
    else if (name.size() == 1)
        pieces.push_back("{\\rm{" + name + "}}");
    else
        pieces.push_back("\\operatorname{" + name + "}");
}

bool IsPrime(char32_t code)
{
    return (code >= 0x2032 && code <= 0x2034) || code == U'"';
}

// A character's primes, "'" each ("\prime " in a superscript); "\"" typed in
// math is a double prime.
std::string PrimeCharacter(char32_t code, bool superscript)
{
    const int count = code == U'"' ? 2 : static_cast<int>(code - 0x2031);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += superscript ? "\\prime " : "'";
    return text;
}

bool IsBoldable(const Char& c)
{
    return c.typeface == fnVector && (IsAsciiLetter(c.code) || (c.code >= U'0' && c.code <= U'9'));
}

bool OnlyPrimes(const std::vector<std::uint8_t>& embellishments)
{
    return std::all_of(embellishments.begin(), embellishments.end(),
                       [](std::uint8_t e) { return PrimeCount(e) != 0; });
}

// An accent or other mark over or through the character: as a script's base
// it is braced, "{{\tilde x}_k}", so that the script does not go on the
// letter under the accent.
bool Marked(const Char& c)
{
    return !OnlyPrimes(c.embellishments);
}

std::string WriteChar(const Char& c, bool superscript)
{
    MathChar math = IsPrime(c.code) && c.typeface != fnText
        ? MathChar{PrimeCharacter(c.code, superscript), Spacing::Ordinary}
        : MathCharacter(c.code, c.typeface);
    std::string text = std::move(math.text);
    if (c.typeface == fnVector && !text.empty()) {
        if (IsAsciiLetter(c.code) || (c.code >= U'0' && c.code <= U'9'))
            text = "{\\bf{" + text + "}}";
        else if (text[0] == '\\' && math.spacing == Spacing::Ordinary)
            text = "{\\boldsymbol{" + text + "}}";
    }
    text = Embellish(std::move(text), c.embellishments, superscript);
    if (math.spacing == Spacing::Operator)
        return " " + text + " ";
    return text;
}

// A run of letters (and digits) in one style as one group: "{\bf{Ax}}" for
// the vector style, "{\rm{kg}}" for a user style defined upright; primes on
// its last character follow the run.
template <class InRun>
std::string StyledRun(const std::vector<Node>& items, std::size_t& i, const std::string& command,
                      bool superscript, InRun in_run)
{
    std::string run;
    std::vector<std::uint8_t> primes;
    for (; i < items.size(); ++i) {
        const Char* c = AsChar(items[i]);
        if (c == nullptr || !in_run(*c) || !OnlyPrimes(c->embellishments))
            break;
        run += static_cast<char>(c->code);
        if (!c->embellishments.empty()) {
            primes = c->embellishments;
            ++i;
            break;
        }
    }
    --i;
    if (!command.empty())
        run = "{" + command + "{" + run + "}}";
    return Embellish(std::move(run), primes, superscript);
}

// The command a user style's definition asks for, "" for italic.
std::string StyleCommand(int char_style)
{
    switch (char_style & (csBold | csItalic)) {
    case 0:
        return "\\rm";
    case csBold:
        return "\\bf";
    case csBold | csItalic:
        return "\\boldsymbol";
    default:
        return {};
    }
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool Unescaped(std::string_view text, std::size_t i)
{
    return i == 0 || text[i - 1] != '\\';
}

// Where the group that ends text opens, or npos if its braces do not pair.
std::size_t GroupStart(std::string_view text)
{
    int depth = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == '}' && Unescaped(text, i))
            ++depth;
        else if (text[i] == '{' && Unescaped(text, i))
            --depth;
        if (depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// Where the last item of text starts: a group, a control word or a character.
std::size_t LastItemStart(std::string_view text)
{
    if (text.back() == '}')
        return GroupStart(text);
    std::size_t start = text.size();
    while (start > 0 && IsLetter(text[start - 1]))
        --start;
    if (start < text.size() && start > 0 && text[start - 1] == '\\')
        return start - 1;
    return text.size() - 1;
}

// Whether text ends with a script ("x^2", "\limits_b^{c}"): another script
// on it would be a double one. A prime is not one: "f'^2" reads as one script.
bool EndsWithScript(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return false;
    std::size_t start = LastItemStart(text);
    if (start == std::string_view::npos)
        return false;
    while (start > 0 && text[start - 1] == ' ')
        --start;
    return start > 0 && (text[start - 1] == '^' || text[start - 1] == '_')
        && Unescaped(text, start - 1);
}

bool EndsWithControlWord(std::string_view text)
{
    std::size_t word = text.size();
    while (word > 0 && IsLetter(text[word - 1]))
        --word;
    return word > 0 && word < text.size() && text[word - 1] == '\\';
}

std::string ArrayLines(const std::string& columns, const std::vector<std::string>& rows,
                       const std::string& before_first, const std::vector<std::string>& after)
{
    std::string text = "\\begin{array}{" + columns + "}\n" + before_first;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A blank line would end the paragraph inside the math; "{}" is left
        // out by the conversion, and the line with it.
        text += rows[r].find_first_not_of(' ') == std::string::npos ? "{}" : rows[r];
        const bool last = r + 1 == rows.size();
        if (!last || !after[r].empty())
            text += "\\\\";
        if (!after[r].empty())
            text += " " + after[r];
        text += "\n";
    }
    return text + "\\end{array}";
}

char Column(std::uint8_t align)
{
    switch (align) {
    case 2:
        return 'c';
    case 3:
    case 5:
        return 'r';
    default:
        return 'l';
    }
}

// A partition line's style: 0 none; solid, dashed and dotted are all drawn
// solid, the only line an array draws.
std::uint8_t Partition(const std::vector<std::uint8_t>& parts, std::size_t index)
{
    return index < parts.size() ? static_cast<std::uint8_t>(parts[index] & 3) : 0;
}

bool IsDigit(const Node& node)
{
    const Char* c = AsChar(node);
    return c != nullptr && c->code >= U'0' && c->code <= U'9' && c->embellishments.empty()
        && c->typeface != fnText && c->typeface != fnVector;
}

// A digit, or a decimal point between digits: part of a number, which a
// script takes whole as its base ("{90^ \\circ }").
bool InNumber(const std::vector<Node>& items, std::size_t i)
{
    if (IsDigit(items[i]))
        return true;
    const Char* c = AsChar(items[i]);
    return c != nullptr && c->code == U'.' && c->embellishments.empty() && i > 0
        && i + 1 < items.size() && IsDigit(items[i - 1]) && IsDigit(items[i + 1]);
}

// One piece of a line as written, with what a script on it needs to know,
// so that no script reads or copies what it scripts.
struct Piece {
    std::string text;
    std::size_t open = 0;  // "{" to write before text: groups that start here
    std::size_t first = 0; // the piece where the item that ends here starts
    bool scripted = false; // ends with the group of a script put on it here
    bool marked = false;   // a character under an accent
};

// The pieces of one line as they are written: a script takes the last item
// as its base, an item being one piece or a bracketed group of them. A base
// is wrapped by counting braces before its first piece and appending to its
// last, so scripts cost their own length however many there are.
class Pieces {
public:
    // A prime is a superscript: after an item that ends in one, it is grouped
    // to be one of its own.
    void Add(std::string&& text, bool marked = false)
    {
        if (!text.empty() && text[0] == '\'' && !items_.empty()) {
            const Piece& last = items_.back();
            // Primes right after primes join them; after a space, or after a
            // script, they would be a second superscript.
            if (EndsWithScript(last)
                || (last.text.ends_with(' ') && Trimmed(last.text).ends_with('\'')))
                text = "{" + text + "}";
        }
        Push(std::move(text)).marked = marked;
    }

    // A bracket typed as a character: a closing one that pairs with an
    // opening one in this line makes the group one item.
    void AddBracket(std::string text, char32_t code)
    {
        const bool opening = code == U'(' || code == U'[';
        const char32_t pair = code == U')' ? U'(' : U'[';
        Piece& piece = Push(std::move(text));
        if (opening) {
            open_brackets_.emplace_back(items_.size() - 1, code);
        } else if (!open_brackets_.empty() && open_brackets_.back().second == pair) {
            piece.first = open_brackets_.back().first;
            bracket_group_ = items_.size();
            open_brackets_.pop_back();
        }
    }

    // The column mark of an aligned pile: no group may span it.
    void AddAlignment()
    {
        Push("&");
        open_brackets_.clear();
    }

    void AddDigit(char digit)
    {
        if (number_end_ != 0 && number_end_ == items_.size())
            items_.back().text += digit;
        else
            Push(std::string(1, digit));
        number_end_ = items_.size();
    }

    void AddScripts(const std::string& scripts, bool before)
    {
        if (before) {
            Push("{}" + scripts);
            return;
        }
        if (items_.empty() || items_.back().text == "&")
            Push({});
        Piece& last = items_.back();
        Piece& base = items_[last.first];
        std::size_t braces = 1;
        if (bracket_group_ == items_.size()) {
            // "{{(x - x_0)}^2}": the group braced, then the script with it.
            braces = 2;
            last.text += '}';
        } else if (last.first == items_.size() - 1 && base.open == 0 && !base.scripted) {
            TrimBase(base);
            if (base.marked || EndsWithScript(base) || PrimeBeforeScripts(base, scripts)) {
                braces = 2;
                last.text += '}';
            }
        }
        base.open += braces;
        last.text += scripts;
        last.text += '}';
        last.scripted = true;
        number_end_ = 0;
        bracket_group_ = 0;
    }

    // Room for a line's pieces, one an item at most.
    void Reserve(std::size_t items) { items_.reserve(items); }

    std::string Text(std::string text) const
    {
        std::size_t size = text.size();
        for (const Piece& piece : items_)
            size += piece.open + piece.text.size();
        text.reserve(size);
        for (const Piece& piece : items_) {
            text.append(piece.open, '{');
            text += piece.text;
        }
        return text;
    }

private:
    Piece& Push(std::string text)
    {
        items_.push_back({std::move(text), 0, items_.size(), false, false});
        bracket_group_ = 0;
        return items_.back();
    }

    // A base with its script is a group: what follows it is not on the script.
    static bool EndsWithScript(const Piece& piece)
    {
        return !piece.scripted && latex::EndsWithScript(piece.text);
    }

    // A base without the spaces around it, but for the one that ends a
    // control word ("{\\alpha _1}").
    static void TrimBase(Piece& base)
    {
        if (base.text.empty() || (base.text.front() != ' ' && base.text.back() != ' '))
            return;
        const bool spaced = base.text.back() == ' ';
        base.text = Trimmed(base.text);
        if (spaced && EndsWithControlWord(base.text))
            base.text += ' ';
    }

    // "f'^2" is one superscript, but "f'_1^2" would be two.
    static bool PrimeBeforeScripts(const Piece& base, const std::string& scripts)
    {
        return Trimmed(base.text).ends_with('\'') && scripts.starts_with("_")
            && scripts.find('^') != std::string::npos;
    }

    std::vector<Piece> items_;
    std::vector<std::pair<std::size_t, char32_t>> open_brackets_;
    std::size_t number_end_ = 0;    // items_.size() just after a number being read, or 0
    std::size_t bracket_group_ = 0; // items_.size() just after a closing bracket that pairs
};

bool NextInText(const std::vector<Node>& items, std::size_t i)
{
    const Char* next = i + 1 < items.size() ? AsChar(items[i + 1]) : nullptr;
    return next != nullptr && InText(*next);
}

bool IsBracket(const Char& c)
{
    return (c.code == U'(' || c.code == U')' || c.code == U'[' || c.code == U']')
        && c.embellishments.empty();
}

// The character at items[i], with those after it that join it: the rest of
// a number, a text run, a function name or a bold run; i ends on the last
// one taken.
void WriteCharItem(const std::vector<Node>& items, std::size_t& i, Pieces& pieces,
                   const Writer& writer)
{
    const Char& c = std::get<Char>(items[i].value);
    if (c.typeface == fnMarker)
        return; // an alignment mark: nothing to show
    const bool superscript = writer.InSuperscript();
    // Italic letters stay letters of their own, as the variable style's.
    const int defined = writer.DefinedCharStyle(c.typeface);
    const std::string style = defined >= 0 ? StyleCommand(defined) : std::string();
    std::vector<std::string> run;
    if (InNumber(items, i))
        pieces.AddDigit(static_cast<char>(c.code));
    else if (InText(c) && IsBracket(c) && !NextInText(items, i))
        pieces.AddBracket("\\text{" + TextCharacter(c.code) + "}", c.code); // a text run of its own
    else if (InText(c))
        WriteTextRun(items, i, run);
    else if (InFunctionName(c))
        WriteFunctionName(items, i, run);
    else if (IsBoldable(c) && OnlyPrimes(c.embellishments))
        pieces.Add(StyledRun(items, i, "\\bf", superscript, IsBoldable));
    else if (!style.empty() && IsAsciiLetter(c.code) && OnlyPrimes(c.embellishments))
        pieces.Add(StyledRun(items, i, style, superscript, [&c](const Char& next) {
            return next.typeface == c.typeface && IsAsciiLetter(next.code);
        }));
    else if (IsBracket(c) && c.typeface != fnVector)
        pieces.AddBracket(WriteChar(c, superscript), c.code);
    else
        pieces.Add(WriteChar(c, superscript), Marked(c));
    for (std::string& piece : run)
        pieces.Add(std::move(piece));
}

// "*{20}{c}" as the translator writes it, or one letter a column with the
// partition lines between them.
std::string MatrixColumns(const Matrix& matrix, std::size_t cols)
{
    // MathType's default (1) is centred, as its translator writes it.
    const char column = matrix.h_just == 3 || matrix.h_just == 5 ? 'r' : 'c';
    std::string lined;
    for (std::size_t c = 0; c <= cols; ++c) {
        if (Partition(matrix.col_parts, c) != 0)
            lined += '|';
        if (c < cols)
            lined += column;
    }
    if (lined.size() == cols)
        return std::string("*{20}{") + column + "}";
    return lined;
}

} // namespace

std::string Writer::WriteLine(const Line& line, bool alignAtRelation)
{
    if (depth_ >= kMaxDepth)
        return {};
    ++depth_;
    Pieces pieces;
    bool aligned = !alignAtRelation;
    const std::vector<Node>& items = line.items;
    pieces.Reserve(items.size() + (aligned ? 0 : 1));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Node& node = items[i];
        const Template* tmpl = std::get_if<Template>(&node.value);
        if (const Char* c = AsChar(node)) {
            if (!aligned && IsRelation(c->code) && c->typeface != fnMarker) {
                pieces.AddAlignment();
                aligned = true;
            }
            WriteCharItem(items, i, pieces, *this);
        } else if (tmpl != nullptr && IsScript(*tmpl)) {
            pieces.AddScripts(WriteScripts(*tmpl, *this), ScriptPrecedes(*tmpl));
        } else {
            std::string text = WriteNode(node);
            // "\sqrt x " under a script: "{{\sqrt x}^2}", as an accented letter.
            const std::size_t last = text.find_last_not_of(' ');
            const bool bare = tmpl != nullptr && IsAccentLike(*tmpl) && last != std::string::npos
                && text[last] != '}';
            pieces.Add(std::move(text), bare);
        }
    }
    std::string text = pieces.Text(aligned ? "" : "&");
    --depth_;
    return text;
}

int Writer::DefinedCharStyle(std::uint16_t typeface) const
{
    if (char_styles_ == nullptr
        || (typeface != fnUser1 && typeface != fnUser2 && typeface < 0x8000))
        return -1;
    const auto found = char_styles_->find(typeface);
    return found == char_styles_->end() ? -1 : found->second;
}

std::string Writer::WriteNode(const Node& node)
{
    if (depth_ >= kMaxDepth)
        return {};
    ++depth_;
    std::string text;
    if (const Line* line = std::get_if<Line>(&node.value))
        text = WriteLine(*line);
    else if (std::holds_alternative<Char>(node.value))
        text = WriteLine(Line{{node}});
    else if (const Template* t = std::get_if<Template>(&node.value))
        text = WriteTemplate(*t, *this);
    else if (const Pile* pile = std::get_if<Pile>(&node.value))
        text = WritePile(*pile);
    else if (const Matrix* matrix = std::get_if<Matrix>(&node.value))
        text = WriteMatrix(*matrix);
    --depth_;
    return text;
}

std::string Writer::WritePile(const Pile& pile)
{
    const bool relational = pile.halign == 4;
    std::vector<std::string> rows;
    for (const Line& line : pile.lines)
        rows.push_back(WriteLine(line, relational));
    const std::string columns = relational ? "rl" : std::string(1, Column(pile.halign));
    return ArrayLines(columns, rows, "", std::vector<std::string>(rows.size()));
}

std::string Writer::WriteMatrix(const Matrix& matrix)
{
    const std::size_t cols = std::max<std::size_t>(matrix.cols, 1);
    const std::size_t rows_count = (matrix.cells.size() + cols - 1) / cols;
    std::vector<std::string> rows;
    std::vector<std::string> after;
    for (std::size_t r = 0; r < rows_count; ++r) {
        std::string row;
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t index = r * cols + c;
            const std::string cell =
                index < matrix.cells.size() ? WriteLine(matrix.cells[index]) : std::string();
            if (c > 0)
                row += '&';
            row += IsSingleToken(cell) || cell.empty() ? cell : "{" + cell + "}";
        }
        rows.push_back(row);
        after.emplace_back(Partition(matrix.row_parts, r + 1) != 0 ? "\\hline" : "");
    }
    const std::string first = Partition(matrix.row_parts, 0) != 0 ? "\\hline\n" : "";
    return ArrayLines(MatrixColumns(matrix, cols), rows, first, after);
}

} // namespace latex

std::string WriteLatex(const Equation& equation)
{
    latex::Writer writer;
    writer.UseCharStyles(equation.char_styles);
    std::string text;
    for (const Node& node : equation.objects)
        text += writer.WriteNode(node);
    return text;
}

} // namespace tamblix::mtef
