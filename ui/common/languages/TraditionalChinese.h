// Traditional Chinese, in Taiwan's words, for every user who writes Chinese in
// Traditional characters (Taiwan, Hong Kong, Macau, or zh-Hant).
#pragma once

#include "FormTexts.h"

#include <array>
#include <string_view>

namespace tamblix::form {

inline constexpr std::array<std::u16string_view, 5> kTraditionalChineseInstructions{
    u"",
    u"刪除從MathType中複製出來的LaTeX格式文字多餘的大括號，並且修改為",
    u"TeXworks、CTEX等LaTeX編輯器認可的格式。",
    u"",
    u"在MathType中，「剪下和複製偏好設定」放到剪貼簿的資料類型應選擇「AMSLaTeX」。",
};

inline constexpr std::array<std::u16string_view, 11> kTraditionalChineseFileKinds{
    u"文字",
    u"PDF檔案",
    u"PNG圖片",
    u"JPEG圖片",
    u"GIF圖片",
    u"BMP圖片",
    u"TIFF圖片",
    u"不是Word或PowerPoint檔案的zip壓縮檔",
    u"損毀的zip壓縮檔",
    u"不是Word文件或公式物件的Office檔案",
    u"二進位資料",
};

inline constexpr LanguageTexts kTraditionalChinese{
    .language = u"zh",
    .script = u"Hant",
    .tag = u"zh-TW",
    // As the designed Simplified window has it.
    .noneCaption = u"None",
    // "Modify", as in the Simplified window.
    .convertCaption = u"修改",
    .watchClipboardCaption = u"自動轉換剪貼簿",
    .licence = u"MIT 授權條款",
    .authors = u"Tamblix 作者",
    .instructions = kTraditionalChineseInstructions,
    .inputName = u"輸入公式",
    .inputDescription = u"貼上從MathType複製的LaTeX公式，按Enter轉換",
    .resultName = u"轉換結果",
    .resultDescription = u"轉換後的文字，轉換後已全部選取，可直接複製",
    .dropInstruction =
        u"將Word文件或PowerPoint簡報（.docx、.doc、.rtf、.pptx）拖放到此處或按Ctrl+O，"
        u"即可取出其中的全部公式。",
    .watchInstruction =
        u"勾選「自動轉換剪貼簿」後，在MathType或Word中複製的公式無論偏好設定如何都會自動轉換，"
        u"結果放回剪貼簿。",
    .formulaCount = u"{file}：{count} 個公式",
    .oneFormulaCount = u"{file}：1 個公式",
    .formulaUnreadable = u"第 {number} 個公式無法讀取：{reason}",
    .formulaEmpty = u"第 {number} 個公式是空的（空白公式物件）",
    .restUnreadable = u"檔案其餘部分無法讀取：{reason}",
    .readingFile = u"正在讀取 {file}\u2026",
    .readingProgress = u"正在讀取 {file}：{done} / {total} 個公式",
    .readingCancelled = u"已取消讀取 {file}。",
    .notFormulaFile =
        u"{file} 不是Word、PowerPoint或RTF文件，也不是MathType公式或MathType EPS、WMF檔案。",
    .unreadFile =
        u"{file} 似乎是{kind}，不是Word、PowerPoint或RTF文件，也不是MathType公式或MathType "
        u"EPS、WMF檔案。",
    .fileKinds = kTraditionalChineseFileKinds,
    .noFormulas = u"{file} 中沒有MathType公式。",
    .fileUnreadable = u"無法讀取 {file}：{reason}",
    .fileTooLarge = u"{file} 大於 {megabytes} MB，未讀取。",
    .openTitle = u"開啟文件或公式",
    .openFilter = u"文件和MathType公式",
    .allFilesFilter = u"所有檔案",
    .openCaption = u"開啟\u2026",
    .clipboardTaken = u"轉換結果放到剪貼簿之前，另一個程式已複製了內容；剪貼簿保留該內容。",
    .copiedFormulaUnreadable = u"無法讀取複製的公式：{reason}",
    .saveInstruction = u"讀取.docx文件後，按Ctrl+S即可將其另存為用Word內建的可編輯方程式"
                       u"取代MathType物件的文件。",
    .saveCaption = u"另存為含可編輯方程式的Word文件",
    .saveTitle = u"另存為含可編輯方程式的Word文件",
    .saveFilter = u"Word文件",
    .documentSaved = u"已儲存 {file}，公式已換成Word方程式（{count} 個）。",
    .savedUnreadable = u"已儲存 {file}，公式已換成Word方程式（{count} 個）；{unreadable} "
                       u"個物件無法讀取，保持原樣。",
    .saveFailed = u"無法儲存 {file}：{reason}",
    .saveOverOriginal = u"{file} 是所讀取的文件；請另選檔名以保留原文件。",
    .nothingToSave = u"沒有可儲存的內容：請先讀取Word文件（.docx），再按Ctrl+S儲存。",
    .statusName = u"狀態",
};

} // namespace tamblix::form
