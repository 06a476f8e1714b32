// The library against the literal model, and UTF-8 against UTF-16, on many
// seeded random texts made of the characters the rules care about.
#include "brace_oracle.h"
#include "conversion.h"
#include "unit_encoding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace tamblix {
namespace {

struct Token {
    std::string_view utf8;
    std::u16string_view utf16;
};

// Whole patterns are in the mix too, so that the passes find something often,
// and lines that hold nothing else, so that lines are emptied often.
constexpr std::array<Token, 32> kAlphabet{{
    {"{", u"{"},
    {"{", u"{"},
    {"{", u"{"},
    {"}", u"}"},
    {"}", u"}"},
    {"}", u"}"},
    {"\\", u"\\"},
    {"[", u"["},
    {"]", u"]"},
    {"u", u"u"},
    {"s", u"s"},
    {"e", u"e"},
    {"r", u"r"},
    {"1", u"1"},
    {"2", u"2"},
    {"_", u"_"},
    {"^", u"^"},
    {" ", u" "},
    {"\r", u"\r"},
    {"\n", u"\n"},
    {"\t", u"\t"},
    {"%", u"%"},
    {"\xce\xb1", u"\u03b1"},
    {"\\user1", u"\\user1"},
    {"\\[", u"\\["},
    {"\\]", u"\\]"},
    {"\r\n\\[\r\n", u"\r\n\\[\r\n"},
    {"\n\\]\n", u"\n\\]\n"},
    {"\r\\] \n", u"\r\\] \n"},
    {"\n{{}}\t\r", u"\n{{}}\t\r"},
    {"\r\\user2\r\n", u"\r\\user2\r\n"},
    {"\r\n", u"\r\n"},
}};

constexpr std::array<WrapMode, 4> kModes{WrapMode::wmEquation, WrapMode::wmDoubleDollar,
                                         WrapMode::wmDollar, WrapMode::wmNone};

struct RandomText {
    std::string utf8;
    std::u16string utf16;
};

RandomText MakeText(std::mt19937& engine, std::size_t maxTokens)
{
    RandomText text;
    const std::size_t tokens = engine() % (maxTokens + 1);
    for (std::size_t k = 0; k < tokens; ++k) {
        const Token& token = kAlphabet[engine() % kAlphabet.size()];
        text.utf8 += token.utf8;
        text.utf16 += token.utf16;
    }
    return text;
}

void ExpectAgreement(const RandomText& text)
{
    SCOPED_TRACE("input: " + text.utf8);
    const std::u16string braces = RemoveSurplusBraces(text.utf16);
    ASSERT_EQ(braces, oracle::RemoveSurplusBraces(text.utf16));
    ASSERT_EQ(RemoveSurplusBraces(text.utf8), testing_support::Utf8PerUnit(braces));
    for (const WrapMode mode : kModes) {
        const std::u16string converted = ConvertFormula(text.utf16, mode);
        ASSERT_EQ(converted, oracle::ConvertFormula(text.utf16, mode));
        ASSERT_EQ(ConvertFormula(text.utf8, mode), testing_support::Utf8PerUnit(converted));
        ASSERT_EQ(oracle::ConvertFormula(text.utf8, mode), testing_support::Utf8PerUnit(converted));
        ASSERT_EQ(ConvertFormula(std::u16string(text.utf16), mode), converted);
        ASSERT_EQ(ConvertFormula(std::string(text.utf8), mode),
                  testing_support::Utf8PerUnit(converted));
    }
}

TEST(Differential, ShortTextsAgreeWithTheModel)
{
    std::mt19937 engine(20261215);
    for (int round = 0; round < 30000; ++round)
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(MakeText(engine, 24)));
}

TEST(Differential, LongerTextsAgreeWithTheModel)
{
    std::mt19937 engine(7);
    for (int round = 0; round < 1500; ++round)
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(MakeText(engine, 400)));
}

TEST(OracleModel, AllZeroBetweenReadsOnlyTheInnerPositions)
{
    const std::vector<int> marks{7, 7, 0, 0, 7};
    EXPECT_TRUE(oracle::AllZeroBetween(marks, 1, 2));  // nothing between
    EXPECT_TRUE(oracle::AllZeroBetween(marks, 1, 4));  // 2 and 3 are zero
    EXPECT_FALSE(oracle::AllZeroBetween(marks, 0, 4)); // 1 is not
}

} // namespace
} // namespace tamblix
