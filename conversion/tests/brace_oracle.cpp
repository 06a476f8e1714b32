#include "brace_oracle.h"

#include <utility>

namespace tamblix::oracle {
namespace {

template <class Char>
bool IsLayoutSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// S is indexed from 1 here, as the positions are; At(S, k) is S[k].
template <class Char>
Char At(std::basic_string_view<Char> S, std::size_t k)
{
    return S[k - 1];
}

template <class Char>
bool ScriptReadsPair(std::basic_string_view<Char> S, std::size_t j, std::size_t i)
{
    Char before = ' ';
    for (std::size_t k = j - 1; k >= 1 && IsLayoutSpace(before); --k)
        before = At(S, k);
    Char after = ' ';
    for (std::size_t k = i + 1; k <= S.size() && IsLayoutSpace(after); ++k)
        after = At(S, k);
    return before == '_' || before == '^' || after == '_' || after == '^';
}

// Groups left directly between j and i once the braces already flagged for
// deletion are skipped. Everything between them lies in matched pairs.
template <class Char>
int StayingGroups(std::basic_string_view<Char> S, const std::vector<int>& DeleteFlags,
                  std::size_t j, std::size_t i)
{
    int depth = 0;
    int groups = 0;
    for (std::size_t k = j + 1; k < i; ++k) {
        if (DeleteFlags[k] == 1)
            continue;
        if (At(S, k) == '{') {
            if (depth == 0)
                ++groups;
            ++depth;
        } else if (At(S, k) == '}') {
            --depth;
        }
    }
    return groups;
}

// DeleteFlags of S, indexed from 1: 1 marks a surplus brace.
template <class Char>
std::vector<int> SurplusBraceFlags(std::basic_string_view<Char> S)
{
    const std::size_t N = S.size();
    std::vector<int> Marks(N + 1, 7);
    std::vector<int> DeleteFlags(N + 1, 0);
    std::basic_string<Char> Scratch =
        std::basic_string<Char>(1, Char('_')) + std::basic_string<Char>(S);

    for (std::size_t i = 1; i <= N; ++i) {
        if (Scratch[i] != '}')
            continue;
        for (std::size_t j = i; j >= 1; --j) {
            if (Scratch[j] != '{')
                continue;
            if (AllZeroBetween(Marks, j, i)) {
                const int groups = StayingGroups(S, DeleteFlags, j, i);
                const bool keep = groups >= 2 || (groups == 0 && ScriptReadsPair(S, j, i));
                if (!keep) {
                    DeleteFlags[j] = 1;
                    DeleteFlags[i] = 1;
                }
            }
            for (std::size_t k = j; k <= i; ++k) {
                Marks[k] = 0;
                Scratch[k] = '_';
            }
            break;
        }
    }
    return DeleteFlags;
}

template <class Char>
std::basic_string<Char> RemoveSurplusBracesImpl(std::basic_string_view<Char> S)
{
    const std::vector<int> DeleteFlags = SurplusBraceFlags(S);
    std::basic_string<Char> result;
    for (std::size_t k = 1; k <= S.size(); ++k) {
        if (DeleteFlags[k] != 1)
            result += At(S, k);
    }
    return result;
}

// A text on its way through the passes, each unit with the position in the
// input it came from, so that the lines can be told by the input's own breaks.
template <class Char>
struct Traced {
    std::basic_string<Char> text;
    std::vector<std::size_t> origin;

    void add(const Traced& from, std::size_t k)
    {
        text += from.text[k];
        origin.push_back(from.origin[k]);
    }
};

template <class Char>
Traced<Char> ReplaceAll(const Traced<Char>& from, std::string_view pattern)
{
    const std::basic_string<Char> wide(pattern.begin(), pattern.end());
    const std::basic_string_view<Char> text = from.text;
    Traced<Char> result;
    std::size_t k = 0;
    while (k < text.size()) {
        if (text.substr(k, wide.size()) == wide) {
            k += wide.size();
        } else {
            result.add(from, k);
            ++k;
        }
    }
    return result;
}

template <class Char>
Traced<Char> RemoveSurplusBraces(const Traced<Char>& from)
{
    const std::vector<int> DeleteFlags = SurplusBraceFlags<Char>(from.text);
    Traced<Char> result;
    for (std::size_t k = 1; k <= from.text.size(); ++k) {
        if (DeleteFlags[k] != 1)
            result.add(from, k - 1);
    }
    return result;
}

template <class Char>
bool IsLineBreak(Char c)
{
    return c == '\r' || c == '\n';
}

// The line number of every input position; a line break belongs to the line
// it ends, and CR LF is one line break.
template <class Char>
std::vector<std::size_t> LineOf(std::basic_string_view<Char> Input)
{
    std::vector<std::size_t> lines(Input.size());
    std::size_t line = 0;
    for (std::size_t k = 0; k < Input.size(); ++k) {
        lines[k] = line;
        const bool crBeforeLf = Input[k] == '\r' && k + 1 < Input.size() && Input[k + 1] == '\n';
        if (IsLineBreak(Input[k]) && !crBeforeLf)
            ++line;
    }
    return lines;
}

// A line that held more than spaces and tabs in the input and holds no more in
// text goes, with its own line break; the last line takes the line break of
// the line kept before it instead.
template <class Char>
void DeleteEmptiedLines(std::basic_string_view<Char> Input, Traced<Char>& text)
{
    const std::vector<std::size_t> lines = LineOf(Input);
    const std::size_t lastLine =
        lines.empty() ? 0 : lines.back() + (IsLineBreak(Input.back()) ? 1 : 0);
    std::vector<bool> held(lastLine + 1, false);
    std::vector<bool> holds(lastLine + 1, false);
    for (std::size_t k = 0; k < Input.size(); ++k) {
        if (!IsLayoutSpace(Input[k]))
            held[lines[k]] = true;
    }
    for (std::size_t k = 0; k < text.text.size(); ++k) {
        if (!IsLayoutSpace(text.text[k]))
            holds[lines[text.origin[k]]] = true;
    }
    Traced<Char> kept;
    for (std::size_t k = 0; k < text.text.size(); ++k) {
        const std::size_t line = lines[text.origin[k]];
        if (!held[line] || holds[line])
            kept.add(text, k);
    }
    if (held[lastLine] && !holds[lastLine] && !kept.text.empty()) {
        const std::size_t lastKept = lines[kept.origin.back()];
        while (!kept.text.empty() && lines[kept.origin.back()] == lastKept
               && IsLineBreak(kept.text.back())) {
            kept.text.pop_back();
            kept.origin.pop_back();
        }
    }
    text = std::move(kept);
}

template <class Char>
std::basic_string<Char> Widen(std::string_view ascii)
{
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// The whitespace run at one edge goes when it holds a line break.
template <class Char>
void DropEdgeRunWithLineBreak(std::basic_string<Char>& text, bool atStart)
{
    const std::basic_string<Char> space = Widen<Char>(" \t\r\n");
    const std::size_t edge = atStart ? text.find_first_not_of(space) : text.find_last_not_of(space);
    const std::size_t runStart =
        atStart ? 0 : (edge == std::basic_string<Char>::npos ? 0 : edge + 1);
    const std::size_t runEnd =
        atStart ? (edge == std::basic_string<Char>::npos ? text.size() : edge) : text.size();
    const std::basic_string<Char> run = text.substr(runStart, runEnd - runStart);
    if (run.find_first_of(Widen<Char>("\r\n")) != std::basic_string<Char>::npos)
        text.erase(runStart, runEnd - runStart);
}

// Reads the last line from its start: a backslash escapes the unit after it,
// and the first unescaped "%" starts a comment.
template <class Char>
bool LastLineHasComment(const std::basic_string<Char>& text)
{
    const std::size_t lineBreak = text.find_last_of(Widen<Char>("\r\n"));
    const std::size_t lineStart = lineBreak == std::basic_string<Char>::npos ? 0 : lineBreak + 1;
    for (std::size_t k = lineStart; k < text.size(); ++k) {
        if (text[k] == Char('\\'))
            ++k;
        else if (text[k] == Char('%'))
            return true;
    }
    return false;
}

template <class Char>
std::basic_string<Char> ConvertFormulaImpl(std::basic_string_view<Char> Input, WrapMode Mode)
{
    Traced<Char> traced;
    for (std::size_t k = 0; k < Input.size(); ++k) {
        traced.text += Input[k];
        traced.origin.push_back(k);
    }
    traced = ReplaceAll(traced, "\\user1");
    traced = ReplaceAll(traced, "\\user2");
    traced = RemoveSurplusBraces(traced);
    traced = ReplaceAll(traced, "\\[");
    traced = ReplaceAll(traced, "\\]");
    DeleteEmptiedLines(Input, traced);
    std::basic_string<Char> text = std::move(traced.text);
    if (Mode == WrapMode::wmNone)
        return text;

    DropEdgeRunWithLineBreak(text, true);
    DropEdgeRunWithLineBreak(text, false);
    const std::basic_string<Char> closingLine =
        LastLineHasComment(text) ? Widen<Char>("\r\n") : std::basic_string<Char>();
    switch (Mode) {
    case WrapMode::wmEquation:
        return Widen<Char>("\\begin{equation}\r\n") + text + Widen<Char>("\r\n\\end{equation}");
    case WrapMode::wmDoubleDollar:
        return Widen<Char>("$$") + text + closingLine + Widen<Char>("$$");
    case WrapMode::wmDollar:
        return Widen<Char>("$") + text + closingLine + Widen<Char>("$");
    case WrapMode::wmNone:
        break;
    }
    return text;
}

} // namespace

bool AllZeroBetween(const std::vector<int>& Marks, std::size_t From, std::size_t To)
{
    if (To - 1 < From + 1)
        return true;
    for (std::size_t k = From + 1; k <= To - 1; ++k) {
        if (Marks[k] != 0)
            return false;
    }
    return true;
}

std::u16string RemoveSurplusBraces(std::u16string_view S)
{
    return RemoveSurplusBracesImpl(S);
}

std::string RemoveSurplusBraces(std::string_view S)
{
    return RemoveSurplusBracesImpl(S);
}

std::u16string ConvertFormula(std::u16string_view Input, WrapMode Mode)
{
    return ConvertFormulaImpl(Input, Mode);
}

std::string ConvertFormula(std::string_view Input, WrapMode Mode)
{
    return ConvertFormulaImpl(Input, Mode);
}

} // namespace tamblix::oracle
