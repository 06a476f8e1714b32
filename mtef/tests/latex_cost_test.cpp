// What writing costs, counted in bytes allocated rather than timed: marks on
// one character and scripts in one line once rebuilt or rescanned everything
// before them, quadratic in their number (80,000 marks took seconds).
#include "latex_cases.h"
#include "latex_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocated{0};
} // namespace

// Every allocation of this test program is counted.
void* operator new(std::size_t size)
{
    g_allocated += size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) // NOLINT(cppcoreguidelines-no-malloc)
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p); // NOLINT(cppcoreguidelines-no-malloc)
}

void operator delete(void* p, std::size_t /*size*/) noexcept
{
    std::free(p); // NOLINT(cppcoreguidelines-no-malloc)
}

namespace tamblix::mtef {
namespace {

using test::Ch;
using test::Eq;
using test::Row;
using test::Slot;
using test::Tmpl;

// Enough that the quadratic writer took seconds (80,000 marks: 14.6 s).
constexpr std::size_t kCount = 20'000;

// The LaTeX of equation, and the bytes allocated to write it.
std::string Written(const Equation& equation, std::size_t& allocated)
{
    const std::size_t before = g_allocated;
    std::string latex = WriteLatex(equation);
    allocated = g_allocated - before;
    return latex;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size()
        && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(LatexCost, MarksOnOneCharacterCostTheirOwnLength)
{
    std::vector<std::uint8_t> marks(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
        marks[i] = i % 2 == 0 ? 2 : 17; // dot, bar, dot, ...
    const Equation eq = Eq(Row({Ch('x', fnVariable, marks)}));
    std::size_t allocated = 0;
    const std::string latex = Written(eq, allocated);
    EXPECT_EQ(latex.rfind("\\bar {\\dot {\\bar {", 0), 0U);
    EXPECT_EQ(latex.find('x'), latex.find("{\\bar {\\dot x}}") + 12);
    EXPECT_TRUE(EndsWith(latex, "x" + std::string(kCount - 1, '}')));
    EXPECT_EQ(latex.size(), 7 * kCount - 1);
    EXPECT_LT(allocated, 32 * latex.size());
}

TEST(LatexCost, PrimesOnOneCharacterCostTheirOwnLength)
{
    const Equation eq = Eq(Row({Ch('f', fnVariable, std::vector<std::uint8_t>(kCount, 5))}));
    std::size_t allocated = 0;
    const std::string latex = Written(eq, allocated);
    EXPECT_EQ(latex, "f" + std::string(kCount, '\''));
    EXPECT_LT(allocated, 16 * latex.size());
}

TEST(LatexCost, ScriptsInOneLineCostTheirOwnLength)
{
    Line line = Row({Ch('x')});
    for (std::size_t i = 0; i < kCount; ++i)
        line.items.push_back(Tmpl(28, 0, {Slot(Line{}), Slot(U"2")}));
    std::size_t allocated = 0;
    const std::string latex = Written(Eq(std::move(line)), allocated);
    EXPECT_EQ(
        latex, std::string(kCount, '{') + "x" + [] {
            std::string scripts;
            for (std::size_t i = 0; i < kCount; ++i)
                scripts += "^2}";
            return scripts;
        }());
    EXPECT_LT(allocated, 1000 * kCount);
}

TEST(LatexCost, ScriptsOnNestedBracketsCostTheirOwnLength)
{
    Line line;
    for (std::size_t i = 0; i < kCount; ++i)
        line.items.push_back(Ch('(', fnSymbol));
    line.items.push_back(Ch('x'));
    for (std::size_t i = 0; i < kCount; ++i) {
        line.items.push_back(Ch(')', fnSymbol));
        line.items.push_back(Tmpl(28, 0, {Slot(Line{}), Slot(U"2")}));
    }
    std::size_t allocated = 0;
    const std::string latex = Written(Eq(std::move(line)), allocated);
    EXPECT_EQ(latex.rfind("{{({{({{(", 0), 0U);
    EXPECT_EQ(latex.find('x'), latex.find("{{({{(x)}^2})}^2}") + 6);
    EXPECT_TRUE(EndsWith(latex, ")}^2})}^2}"));
    EXPECT_EQ(latex.size(), 8 * kCount + 1);
    EXPECT_LT(allocated, 1000 * kCount);
}

} // namespace
} // namespace tamblix::mtef
