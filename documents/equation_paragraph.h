// Whether an equation object stands alone in its paragraph: the rule the
// .docx and RTF readers share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::documents {

// The paragraph's own text (of Word's text runs or RTF's body text) holds
// nothing but spaces, tabs and at most one equation number such as "(1)",
// "(2.3a)" or "[4]".
bool OnlyEquationNumber(std::string_view text);

// What a reader notes of one paragraph while it reads it.
struct ParagraphNotes {
    std::size_t first_object = 0; // index of its first equation in Found::equations
    std::size_t objects = 0;      // equations in it
    bool other_content = false;   // something other than text: another kind of object
    std::string text;
    // Word's own equations of an m:oMathPara in it, by index in Found::equations.
    std::vector<std::size_t> math_paragraph;

    // At most this much text is kept: past it the paragraph is not a number.
    static constexpr std::size_t kMaxText = 64;
    void AddText(std::string_view more)
    {
        if (text.size() <= kMaxText)
            text.append(more.substr(0, kMaxText + 1 - text.size()));
    }
    bool Display() const
    {
        return objects == 1 && math_paragraph.empty() && !other_content && OnlyEquationNumber(text);
    }
    // Whether its m:oMathPara's equations are shown apart: nothing else is there.
    bool MathDisplay() const
    {
        return !math_paragraph.empty() && objects == 0 && !other_content
            && OnlyEquationNumber(text);
    }
};

} // namespace tamblix::documents
