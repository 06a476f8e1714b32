#include "FormTexts.h"
#include "conversion.h"
#include "web_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using tamblix::WrapMode;

// What the page does: reserve, write the units, convert, read the result.
std::u16string Convert(std::u16string_view text, std::uint32_t mode)
{
    char16_t* input = tamblix_reserve(static_cast<std::uint32_t>(text.size()));
    std::copy(text.begin(), text.end(), input);
    const std::uint32_t length = tamblix_convert(mode);
    EXPECT_EQ(length, tamblix_result_length());
    return {tamblix_result(), length};
}

struct ModeCase {
    const char* name;
    std::uint32_t mode;
    WrapMode expected;
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c)
{
    return os << c.name;
}

std::string CaseName(const testing::TestParamInfo<ModeCase>& info)
{
    return info.param.name;
}

class ModeNumbers : public testing::TestWithParam<ModeCase> {};

// Markers, braces, delimiters, a lone surrogate and a NUL: every unit the
// page hands over reaches the library.
TEST_P(ModeNumbers, MapToTheWindowsWrapping)
{
    const std::u16string text(u"\\[x_{{1}}\\user1\xD800\0{}\\]", 17);
    EXPECT_EQ(Convert(text, GetParam().mode), tamblix::ConvertFormula(text, GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Page, ModeNumbers,
                         testing::Values(ModeCase{"Equation", 0, WrapMode::wmEquation},
                                         ModeCase{"DoubleDollar", 1, WrapMode::wmDoubleDollar},
                                         ModeCase{"Dollar", 2, WrapMode::wmDollar},
                                         ModeCase{"None", 3, WrapMode::wmNone},
                                         ModeCase{"UnknownFallsBackToNone", 4, WrapMode::wmNone},
                                         ModeCase{"LargestFallsBackToNone", UINT32_MAX,
                                                  WrapMode::wmNone}),
                         CaseName);

TEST(Buffers, AShorterInputLeavesNothingOfTheLongerOneBefore)
{
    EXPECT_EQ(Convert(u"{{abcdefgh}}", 3), u"{abcdefgh}");
    EXPECT_EQ(Convert(u"{{a}}", 3), u"{a}");
    EXPECT_EQ(Convert(u"", 2), u"$$");
}

TEST(Texts, BlockNamesEveryTextOfTheWindowOnce)
{
    namespace form = tamblix::form;
    const std::u16string_view block(tamblix_texts(), tamblix_texts_length());
    std::map<std::u16string_view, std::u16string_view> texts;
    for (std::size_t start = 0; start < block.size();) {
        const std::size_t end = block.find(u'\0', start);
        ASSERT_NE(end, std::u16string_view::npos) << "last entry not ended";
        const std::u16string_view entry = block.substr(start, end - start);
        const std::size_t tab = entry.find(u'\t');
        ASSERT_NE(tab, std::u16string_view::npos);
        EXPECT_TRUE(texts.emplace(entry.substr(0, tab), entry.substr(tab + 1)).second);
        start = end + 1;
    }

    std::u16string instructions;
    for (const std::u16string_view line : form::kInstructions)
        instructions.append(line).append(1, u'\n');
    instructions.pop_back();

    const std::map<std::u16string_view, std::u16string_view> expected{
        {u"caption", form::kCaption},
        {u"sample", form::kSampleFormula},
        {u"equation", form::kEquationCaption},
        {u"doubleDollar", form::kDoubleDollarCaption},
        {u"dollar", form::kDollarCaption},
        {u"none", form::kNoneCaption},
        {u"convert", form::kConvertCaption},
        {u"inputName", form::kInputName},
        {u"inputDescription", form::kInputDescription},
        {u"resultName", form::kResultName},
        {u"resultDescription", form::kResultDescription},
        {u"instructions", instructions},
    };
    EXPECT_EQ(texts, expected);
}

} // namespace
