// The window's texts, the one source for every front end: each window shows
// these, and each front end's tests check that its form says the same.
// UTF-16, as every toolkit here holds its text.
//
// Texts that are LaTeX or a name read the same in every language and live
// here; the words live in one file a language under languages/, gathered in
// Languages.h, which also picks the user's.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::form {

inline constexpr std::u16string_view kCaption = u"Tamblix";
inline constexpr std::u16string_view kSampleFormula = u"\\[\\sqrt {{b^2} - 4ac} \\]";

// Added to a document's name for the copy saved with Word's own equations:
// "thesis (Office Math).docx".
inline constexpr std::u16string_view kOfficeMathSuffix = u" (Office Math)";

// The wrapping choices that are LaTeX, in their left-to-right order in the
// window; the fourth, "None", is a word (LanguageTexts::noneCaption).
inline constexpr std::u16string_view kEquationCaption = u"\\begin{equation}";
inline constexpr std::u16string_view kDoubleDollarCaption = u"$$";
inline constexpr std::u16string_view kDollarCaption = u"$";

// Every text of the window that is a word, in one language.
struct LanguageTexts {
    // The BCP 47 primary language subtag this language answers to ("en", "zh").
    std::u16string_view language;
    // The ISO 15924 script its texts are written in, where the language is
    // written in more than one ("Hans", "Hant"); empty where any will do.
    std::u16string_view script;
    // The full BCP 47 tag of the texts themselves, for a document that states
    // its language ("zh-CN": Simplified Chinese glyphs, "zh-TW": Traditional).
    std::u16string_view tag;

    std::u16string_view noneCaption;
    // The convert button.
    std::u16string_view convertCaption;
    // The check box that has the window convert what is copied from MathType.
    std::u16string_view watchClipboardCaption;

    // The credit line, the first line of the result box's first text, is
    // "Tamblix <version> · <licence> · <authors>".
    std::u16string_view licence;
    std::u16string_view authors;
    // The lines after the credit line.
    std::span<const std::u16string_view> instructions;

    // What screen readers announce for the two text boxes.
    std::u16string_view inputName;
    std::u16string_view inputDescription;
    std::u16string_view resultName;
    std::u16string_view resultDescription;

    // A window that reads files (see FileDrops) tells it in one more line of
    // the instructions.
    std::u16string_view dropInstruction;
    // A window whose clipboard watch reads MathType's and Word's own data
    // says what the check box does in one more line.
    std::u16string_view watchInstruction;

    // What a window that reads files says of them (DocumentText.h fills these
    // in): {file} is the file's name, {count}, {number}, {done}, {total} and
    // {megabytes} are numbers, {reason} says why in the reader's words.
    std::u16string_view formulaCount;      // "{file}: {count} formulas"
    std::u16string_view oneFormulaCount;   // the same for one formula
    std::u16string_view formulaUnreadable; // "formula {number} could not be read: {reason}"
    std::u16string_view formulaEmpty;      // a blank object: "formula {number} is empty"
    std::u16string_view restUnreadable;    // the file breaks off after its last formula shown
    std::u16string_view readingFile;       // before the count of formulas is known
    std::u16string_view readingProgress;   // "Reading {file}: {done} of {total} formulas"
    std::u16string_view readingCancelled;
    std::u16string_view notFormulaFile; // text: neither a document nor an equation
    // Neither text nor a document nor an equation: "{file} seems to be {kind}";
    // {kind} is one of fileKinds, in the order of documents::UnreadKind.
    std::u16string_view unreadFile;
    std::span<const std::u16string_view> fileKinds;
    std::u16string_view noFormulas;     // a document without MathType formulas
    std::u16string_view fileUnreadable; // "{file} could not be read: {reason}"
    std::u16string_view fileTooLarge;   // larger than {megabytes} MB
    // The open dialog: its title, and the name of its filter of the files read.
    std::u16string_view openTitle;
    std::u16string_view openFilter;
    std::u16string_view allFilesFilter;
    // The button that opens a file, where a window has one (the web page,
    // for keyboards and phones, which cannot drop a file).
    std::u16string_view openCaption;
    // What the clipboard watch says when the clipboard did not take its
    // result (another program copied first), and when MathType's or Word's
    // data could not be read ({reason} in the reader's words).
    std::u16string_view clipboardTaken;
    std::u16string_view copiedFormulaUnreadable;
    // A .docx read can be saved again with Word's own equations in place of
    // its MathType objects: saveInstruction is the line of the instructions
    // of a window that does so (Ctrl+S), saveCaption the page's button, and
    // saveTitle and saveFilter name the save dialog and its filter. {file} is
    // the saved file's name, {count} and {unreadable} numbers of objects.
    std::u16string_view saveInstruction;
    std::u16string_view saveCaption;
    std::u16string_view saveTitle;
    std::u16string_view saveFilter;
    std::u16string_view documentSaved;    // every object became a Word equation
    std::u16string_view savedUnreadable;  // {unreadable} objects stay as they were
    std::u16string_view saveFailed;       // "{file} could not be saved: {reason}"
    std::u16string_view saveOverOriginal; // the name chosen is the document read
    std::u16string_view nothingToSave;    // no .docx read yet
    // What screen readers announce for the line of messages and progress.
    std::u16string_view statusName;
};

// Whether a window reads files dropped on it or opened with Ctrl+O.
enum class FileDrops { Ignored, Read };

// The program's version as the version resource gives it ("1.0.0.0").
std::u16string_view Version();

// The result box's first text, one entry a line, the credit line first; each
// front end joins the lines with its own line break. A window that reads
// files adds the line that says so; the designed window does not.
std::vector<std::u16string> InstructionLines(const LanguageTexts& texts,
                                             FileDrops drops = FileDrops::Ignored);

} // namespace tamblix::form
