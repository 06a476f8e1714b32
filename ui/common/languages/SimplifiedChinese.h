// The window as designed: Simplified Chinese, for every user who writes
// Chinese in Simplified characters (the mainland, Singapore, zh-Hans), and for
// Chinese that names no script or region.
#pragma once

#include "FormTexts.h"

#include <array>
#include <string_view>

namespace tamblix::form {

inline constexpr std::array<std::u16string_view, 5> kSimplifiedChineseInstructions{
    u"",
    u"删除从MathType中复制出来的LaTex格式文本多余的大括号，并且修改为",
    u"TeXworks、CTEX等LaTeX编辑器认可的格式。",
    u"",
    u"MathType中，\u201C剪切和复制预置\u201D放置到剪贴板的数据类型应选择\u201CAMSLaTeX\u201D。",
};

inline constexpr std::array<std::u16string_view, 11> kSimplifiedChineseFileKinds{
    u"文本",
    u"PDF文件",
    u"PNG图片",
    u"JPEG图片",
    u"GIF图片",
    u"BMP图片",
    u"TIFF图片",
    u"不是Word或PowerPoint文件的zip压缩包",
    u"损坏的zip压缩包",
    u"不是Word文档或公式对象的Office文件",
    u"二进制数据",
};

inline constexpr LanguageTexts kSimplifiedChinese{
    .language = u"zh",
    .script = u"Hans",
    .tag = u"zh-CN",
    .noneCaption = u"None",
    // "Modify".
    .convertCaption = u"修改",
    .watchClipboardCaption = u"自动转换剪贴板",
    .licence = u"MIT 许可证",
    .authors = u"Tamblix 作者",
    .instructions = kSimplifiedChineseInstructions,
    .inputName = u"输入公式",
    .inputDescription = u"粘贴从MathType复制的LaTeX公式，按Enter转换",
    .resultName = u"转换结果",
    .resultDescription = u"转换后的文本，转换后已全部选中，可直接复制",
    .dropInstruction =
        u"将Word文档或PowerPoint演示文稿（.docx、.doc、.rtf、.pptx）拖放到此处或按Ctrl+O，"
        u"即可取出其中的全部公式。",
    .watchInstruction =
        u"勾选\u201C自动转换剪贴板\u201D后，在MathType或Word中复制的公式无论预置如何都会自动转换，"
        u"结果放回剪贴板。",
    .formulaCount = u"{file}：{count} 个公式",
    .oneFormulaCount = u"{file}：1 个公式",
    .formulaUnreadable = u"第 {number} 个公式无法读取：{reason}",
    .formulaEmpty = u"第 {number} 个公式是空的（空白公式对象）",
    .restUnreadable = u"文件其余部分无法读取：{reason}",
    .readingFile = u"正在读取 {file}\u2026",
    .readingProgress = u"正在读取 {file}：{done} / {total} 个公式",
    .readingCancelled = u"已取消读取 {file}。",
    .notFormulaFile =
        u"{file} 不是Word、PowerPoint或RTF文档，也不是MathType公式或MathType EPS、WMF文件。",
    .unreadFile =
        u"{file} 似乎是{kind}，不是Word、PowerPoint或RTF文档，也不是MathType公式或MathType "
        u"EPS、WMF文件。",
    .fileKinds = kSimplifiedChineseFileKinds,
    .noFormulas = u"{file} 中没有MathType公式。",
    .fileUnreadable = u"无法读取 {file}：{reason}",
    .fileTooLarge = u"{file} 大于 {megabytes} MB，未读取。",
    .openTitle = u"打开文档或公式",
    .openFilter = u"文档和MathType公式",
    .allFilesFilter = u"所有文件",
    .openCaption = u"打开\u2026",
    .clipboardTaken = u"转换结果放到剪贴板之前，另一个程序已复制了内容；剪贴板保留该内容。",
    .copiedFormulaUnreadable = u"无法读取复制的公式：{reason}",
    .saveInstruction = u"读取.docx文档后，按Ctrl+S即可将其另存为用Word自带的可编辑公式"
                       u"代替MathType对象的文档。",
    .saveCaption = u"另存为含可编辑公式的Word文档",
    .saveTitle = u"另存为含可编辑公式的Word文档",
    .saveFilter = u"Word文档",
    .documentSaved = u"已保存 {file}，公式已换成Word公式（{count} 个）。",
    .savedUnreadable = u"已保存 {file}，公式已换成Word公式（{count} 个）；{unreadable} "
                       u"个对象无法读取，保持原样。",
    .saveFailed = u"无法保存 {file}：{reason}",
    .saveOverOriginal = u"{file} 是所读取的文档；请另选文件名以保留原文档。",
    .nothingToSave = u"没有可保存的内容：请先读取Word文档（.docx），再按Ctrl+S保存。",
    .statusName = u"状态",
};

} // namespace tamblix::form
