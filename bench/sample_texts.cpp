#include "sample_texts.h"

#include <array>
#include <string_view>

namespace tamblix::bench {
namespace {

// Written in the editor's own style: doubled braces, empty script slots,
// display delimiters and CR LF between formulas.
constexpr std::array<std::string_view, 8> kFormulas{
    "\\[x = \\frac{{ - b \\pm \\sqrt {{b^2} - 4ac} }}{{2a}}\\]",
    "\\[\\frac{{{q_{atm}}{P_{atm}}}}{{0.622 + 0.378{q_{atm}}}}\\]",
    "\\[\\oint\\limits_{} {F(z)\\,dz}  = 2\\pi i\\sum\\limits_{k = 1}^n {{\\mathop{\\rm "
    "Res}\\nolimits} (f,{z_k})} \\]",
    "\\[{}_{92}^{238}{\\rm{U}} \\to {}_{90}^{234}{\\rm{Th}} + {}_2^4{\\rm{He}}\\]",
    "\\[{\\left( {1 + \\frac{1}{n}} \\right)^n} \\to e\\]",
    "\\[\\int_0^\\infty  {{e^{ - {x^2}}}dx}  = \\frac{{\\sqrt \\pi  }}{2}\\]",
    "\\[\\left[ "
    "{\\begin{array}{*{20}{c}}{{a_{11}}}&{{a_{12}}}\\\\{{a_{21}}}&{{a_{22}}}\\end{array}} "
    "\\right]\\]",
    "\\[{S_{uc}}^{} \\uparrow  = \\sum\\limits_{i = 1}^{{N_{\\rm{c}}}} {{\\lambda _i}{{\\left\\| "
    "{{\\bf{x}}_i} \\right\\|}^2}} \\]",
};

} // namespace

std::string TypicalFormula()
{
    return std::string(kFormulas[0]);
}

std::string RealisticText(std::size_t size)
{
    std::string text;
    text.reserve(size + 256);
    for (std::size_t k = 0; text.size() < size; ++k) {
        text += kFormulas[k % kFormulas.size()];
        text += "\r\n";
    }
    text.resize(size);
    return text;
}

std::string RealisticOwnLinesText(std::size_t size)
{
    std::string text;
    text.reserve(size + 256);
    for (std::size_t k = 0; text.size() < size; ++k) {
        const std::string_view formula = kFormulas[k % kFormulas.size()];
        // Every formula above is "\[" body "\]".
        text += "\\[\r\n";
        text += formula.substr(2, formula.size() - 4);
        text += "\r\n\\]\r\n";
    }
    text.resize(size);
    return text;
}

std::string PathologicalText(Shape shape, std::size_t size)
{
    std::string text;
    text.reserve(size);
    auto repeat = [&](std::string_view unit) {
        while (text.size() + unit.size() <= size)
            text += unit;
        text.append(size - text.size(), ' ');
    };
    switch (shape) {
    case Shape::OpenThenCloses:
        text.assign(1, '{').append(size - 1, '}');
        break;
    case Shape::OpensThenCloses:
        text.assign(size / 2, '{').append(size - size / 2, '}');
        break;
    case Shape::EmptyPairs:
        repeat("{}");
        break;
    case Shape::Markers:
        repeat("\\user1");
        break;
    case Shape::Delimiters:
        repeat("\\[");
        break;
    case Shape::DeepNesting:
        text.assign((size - 1) / 2, '{').append(1, 'x').append(size - 1 - (size - 1) / 2, '}');
        break;
    }
    return text;
}

std::u16string Widen(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace tamblix::bench
