#include "conversion.h"

#include "ascii_literal.h"

namespace tamblix {
namespace {

using detail::AsciiLiteral;

template <class Char>
struct Texts {
    static constexpr AsciiLiteral<Char, 7> user1{"\\user1"};
    static constexpr AsciiLiteral<Char, 7> user2{"\\user2"};
    static constexpr AsciiLiteral<Char, 3> openDisplay{"\\["};
    static constexpr AsciiLiteral<Char, 3> closeDisplay{"\\]"};
    static constexpr AsciiLiteral<Char, 19> beginEquation{"\\begin{equation}\r\n"};
    static constexpr AsciiLiteral<Char, 17> endEquation{"\r\n\\end{equation}"};
    static constexpr AsciiLiteral<Char, 3> doubleDollar{"$$"};
    static constexpr AsciiLiteral<Char, 2> dollar{"$"};
};

// One replace-all with an empty replacement: occurrences are found left to
// right without overlap in text as it stands, and what their removal brings
// together is not searched again.
template <class Char>
void AppendWithout(std::basic_string_view<Char> text, std::basic_string_view<Char> pattern,
                   std::basic_string<Char>& out)
{
    std::size_t from = 0;
    for (std::size_t hit = text.find(pattern); hit != std::basic_string_view<Char>::npos;
         hit = text.find(pattern, from)) {
        out.append(text.substr(from, hit - from));
        from = hit + pattern.size();
    }
    out.append(text.substr(from));
}

// Runs one removal pass over view, keeping the result in storage; a text
// without the pattern is left alone and costs no copy.
template <class Char>
void RemovePass(std::basic_string_view<Char>& view, std::basic_string_view<Char> pattern,
                std::basic_string<Char>& storage)
{
    if (view.find(pattern) == std::basic_string_view<Char>::npos)
        return;
    std::basic_string<Char> result;
    result.reserve(view.size());
    AppendWithout(view, pattern, result);
    storage = std::move(result);
    view = storage;
}

template <class Char>
std::basic_string<Char> ConvertFormulaImpl(std::basic_string_view<Char> text, WrapMode mode)
{
    using T = Texts<Char>;
    std::basic_string<Char> storage;
    std::basic_string_view<Char> view = text;
    RemovePass(view, T::user1.view(), storage);
    RemovePass(view, T::user2.view(), storage);

    storage = RemoveSurplusBraces(view);
    view = storage;
    RemovePass(view, T::openDisplay.view(), storage);

    std::basic_string_view<Char> before;
    std::basic_string_view<Char> after;
    switch (mode) {
    case WrapMode::wmEquation:
        before = T::beginEquation.view();
        after = T::endEquation.view();
        break;
    case WrapMode::wmDoubleDollar:
        before = after = T::doubleDollar.view();
        break;
    case WrapMode::wmDollar:
        before = after = T::dollar.view();
        break;
    case WrapMode::wmNone:
        break;
    }

    // The last pass writes straight into the wrapped result.
    std::basic_string<Char> result;
    result.reserve(before.size() + view.size() + after.size());
    result.append(before);
    AppendWithout(view, T::closeDisplay.view(), result);
    result.append(after);
    return result;
}

} // namespace

std::u16string ConvertFormula(std::u16string_view text, WrapMode mode)
{
    return ConvertFormulaImpl(text, mode);
}

std::string ConvertFormula(std::string_view text, WrapMode mode)
{
    return ConvertFormulaImpl(text, mode);
}

} // namespace tamblix
