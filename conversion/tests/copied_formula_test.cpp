#include "conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tamblix {
namespace {

struct Case {
    const char* name;
    std::string_view text;
    bool formula;
};

TEST(LooksLikeCopiedFormula, TakesTheEditorsShapesAndNothingElse)
{
    const std::string_view mtef = "% MathType!MTEF!2!1!+-\r\n"
                                  "% feaahqart1ev3aaatCvAUfeBSjuyZL2yd9gzLbvyNv2CaerbuLwBLn\r\n";
    const std::string_view end = "% MathType!End!2!1!";
    const std::string block = std::string(mtef) + "\\[x = 1\\]\r\n" + std::string(end);
    const std::string blockLf =
        "% MathType!MTEF!2!1!+-\n% data\n\\[\\frac{a}{b}\\]\n% MathType!End!2!1!\n";
    const std::vector<Case> cases{
        {"bare", "\\[\\sqrt {{b^2} - 4ac} \\]", true},
        {"translator_line", "%MathType!Translator!2!1!AMS LaTeX.tdl!AMS LaTeX!\r\n\\[x\\]", true},
        {"data_block_and_end_crlf", block, true},
        {"data_block_and_end_lf_trailing_break", blockLf, true},
        {"trailing_crlf", "\\[x\\]\r\n", true},
        {"surrounding_blanks", " \t\n\\[x\\] \n ", true},
        {"indented_comment_line", "  % note\n\\[x\\]", true},
        {"delimiters_on_own_lines", "\\[\r\nx\r\n\\]\r\n", true},
        {"empty_formula", "\\[\\]", true},
        {"empty", "", false},
        {"blank", " \r\n\t", false},
        {"only_comments", "% a\n% b\n", false},
        {"plain_text", "Hello, world", false},
        {"converted_dollar", "$x$", false},
        {"converted_equation", "\\begin{equation}\r\nx\r\n\\end{equation}", false},
        {"inline_math", "\\(x\\)", false},
        {"text_before", "see \\[x\\]", false},
        {"text_after", "\\[x\\] and more", false},
        {"comment_after_closing", "\\[x\\] % note", false},
        {"too_short_to_hold_both", "\\[]", false},
        {"line_break_command_is_no_delimiter", "\\\\[x\\]", false},
        {"percent_not_at_line_start_is_content", "x % c\n\\[x\\]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksLikeCopiedFormula(c.text), c.formula);
        EXPECT_EQ(LooksLikeCopiedFormula(std::u16string(c.text.begin(), c.text.end())), c.formula);
    }
}

} // namespace
} // namespace tamblix
