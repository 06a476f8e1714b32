// English, for every user whose language the program does not speak.
#pragma once

#include "FormTexts.h"

#include <array>
#include <string_view>

namespace tamblix::form {

inline constexpr std::array<std::u16string_view, 5> kEnglishInstructions{
    u"",
    u"Deletes the surplus braces from LaTeX copied out of MathType and turns it into",
    u"the form that LaTeX editors such as TeXworks and CTEX accept.",
    u"",
    u"In MathType, set Cut and Copy Preferences to put \u201CAMSLaTeX\u201D on the clipboard.",
};

inline constexpr std::array<std::u16string_view, 11> kEnglishFileKinds{
    u"text",           u"a PDF file",
    u"a PNG picture",  u"a JPEG picture",
    u"a GIF picture",  u"a BMP picture",
    u"a TIFF picture", u"a zip that is no Word or PowerPoint file",
    u"a damaged zip",  u"an Office file that is no Word document or equation object",
    u"binary data",
};

inline constexpr LanguageTexts kEnglish{
    .language = u"en",
    .script = u"",
    .tag = u"en",
    .noneCaption = u"None",
    .convertCaption = u"Convert",
    .watchClipboardCaption = u"Convert clipboard automatically",
    .licence = u"MIT License",
    .authors = u"by the Tamblix authors",
    .instructions = kEnglishInstructions,
    .inputName = u"Formula",
    .inputDescription = u"Paste a LaTeX formula copied from MathType and press Enter to convert it",
    .resultName = u"Result",
    .resultDescription =
        u"The converted text, all of it selected after a conversion, ready to copy",
    .dropInstruction =
        u"Drop a Word document or a PowerPoint presentation (.docx, .doc, .rtf, .pptx) here or "
        u"press Ctrl+O to get all its formulas.",
    .watchInstruction =
        u"Ticked, \u201CConvert clipboard automatically\u201D converts each formula copied in "
        u"MathType or Word, whatever the preference, and puts the result on the clipboard.",
    .formulaCount = u"{file}: {count} formulas",
    .oneFormulaCount = u"{file}: 1 formula",
    .formulaUnreadable = u"formula {number} could not be read: {reason}",
    .formulaEmpty = u"formula {number} is empty (a blank equation object)",
    .restUnreadable = u"the rest of the file could not be read: {reason}",
    .readingFile = u"Reading {file}\u2026",
    .readingProgress = u"Reading {file}: {done} of {total} formulas",
    .readingCancelled = u"Reading {file} was cancelled.",
    .notFormulaFile =
        u"{file} is neither a Word, PowerPoint or RTF document nor a MathType equation, EPS or "
        u"WMF file.",
    .unreadFile =
        u"{file} seems to be {kind}, neither a Word, PowerPoint or RTF document nor a MathType "
        u"equation, EPS or WMF file.",
    .fileKinds = kEnglishFileKinds,
    .noFormulas = u"{file} holds no MathType formulas.",
    .fileUnreadable = u"{file} could not be read: {reason}",
    .fileTooLarge = u"{file} is larger than {megabytes} MB and was not read.",
    .openTitle = u"Open a document or a formula",
    .openFilter = u"Documents and MathType formulas",
    .allFilesFilter = u"All files",
    .openCaption = u"Open\u2026",
    .clipboardTaken =
        u"Another program copied before the result reached the clipboard; the clipboard "
        u"keeps that copy.",
    .copiedFormulaUnreadable = u"The formula copied could not be read: {reason}",
    .saveInstruction = u"After a .docx was read, Ctrl+S saves it with Word\u2019s own editable "
                       u"equations in place of the MathType objects.",
    .saveCaption = u"Save as Word with editable equations",
    .saveTitle = u"Save as Word with editable equations",
    .saveFilter = u"Word document",
    .documentSaved = u"Saved {file} with Word equations ({count} replaced).",
    .savedUnreadable = u"Saved {file} with Word equations ({count} replaced); {unreadable} "
                       u"objects could not be read and stay as they were.",
    .saveFailed = u"{file} could not be saved: {reason}",
    .saveOverOriginal = u"{file} is the document read; choose another name to keep it.",
    .nothingToSave = u"Nothing to save: read a Word document (.docx) first, then Ctrl+S saves it "
                     u"with Word equations.",
    .statusName = u"Status",
};

} // namespace tamblix::form
