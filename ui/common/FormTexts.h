// The window's texts, the one source for every front end: each window shows
// these, and each front end's tests check that its form says the same.
// UTF-16, as every toolkit here holds its text.
#pragma once

#include <array>
#include <string_view>

namespace tamblix::form {

inline constexpr std::u16string_view kCaption = u"Tamblix";
inline constexpr std::u16string_view kSampleFormula = u"\\[\\sqrt {{b^2} - 4ac} \\]";

// The wrapping choices, in their left-to-right order in the window.
inline constexpr std::u16string_view kEquationCaption = u"\\begin{equation}";
inline constexpr std::u16string_view kDoubleDollarCaption = u"$$";
inline constexpr std::u16string_view kDollarCaption = u"$";
inline constexpr std::u16string_view kNoneCaption = u"None";

// "Modify": the convert button.
inline constexpr std::u16string_view kConvertCaption = u"修改";

// The result box's first text, one entry a line; each front end joins the lines
// with its own line break.
inline constexpr std::array<std::u16string_view, 6> kInstructions{
    u"Tamblix · https://github.com/tamblix/tamblix · by the Tamblix authors",
    u"",
    u"删除从MathType中复制出来的LaTex格式文本多余的大括号，并且修改为",
    u"TeXworks、CTEX等LaTeX编辑器认可的格式。",
    u"",
    u"MathType中，\u201C剪切和复制预置\u201D放置到剪贴板的数据类型应选择\u201CAMSLaTeX\u201D。",
};

// What screen readers announce for the two text boxes.
inline constexpr std::u16string_view kInputName = u"输入公式";
inline constexpr std::u16string_view kInputDescription =
    u"粘贴从MathType复制的LaTeX公式，按Enter转换";
inline constexpr std::u16string_view kResultName = u"转换结果";
inline constexpr std::u16string_view kResultDescription =
    u"转换后的文本，转换后已全部选中，可直接复制";

} // namespace tamblix::form
