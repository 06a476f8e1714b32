// The main window, where the user's text meets the conversion: Button1Click
// hands the whole of Edit1 and the checked wrapping to ConvertFormula and puts
// the result into Memo1, selected and focused for copying. Edit1Click and
// Edit1Exit make the first click into Edit1 select its whole text. While
// CheckBox1 is ticked, a formula that another program copies is converted the
// same way, goes back onto the clipboard in its place (TClipboardWatch), and
// then into Edit1 and Memo1 (without the focus). The controls, their places at
// 96 dpi and their texts come from the form's description in UntMain.cpp, its
// words in the user's language from ui/common; WM_SIZE and WM_DPICHANGED lay
// them out again.
//
// A file dropped anywhere on the window, or chosen with Ctrl+O, is read for
// its MathType formulas away from the window's thread (TFileReader): a
// document's formulas all go into Memo1, an equation's one formula as a
// conversion puts it there. StatusLine, under Memo1, tells the count, the
// progress of a long read (which Esc or the next file cancels), or why a file
// gave nothing, and Memo1 then stays as it was.
//
// After a .docx was read, Ctrl+S saves it again with Word's own equations in
// place of its MathType objects: beside it, never over it, whole or not at all.
#pragma once

#include "ClipboardWatch.h"
#include "FileReading.h"
#include "FormControls.h"

#include <windows.h>
// After windows.h: HDROP.
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>

namespace tamblix::form {
struct LanguageTexts;
}

// The texts of the first of the user's preferred UI languages that the
// window speaks (English when none).
const tamblix::form::LanguageTexts& UserLanguageTexts();

class TForm1 {
public:
    // Creates the window and its controls, not yet shown, in the user's
    // language or in the one given.
    explicit TForm1(HINSTANCE instance);
    TForm1(HINSTANCE instance, const tamblix::form::LanguageTexts& texts);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1();

    HWND Handle() const { return handle_; }

    // The controls, bound by name from the form's description; the window
    // owns them.
    HWND Edit1 = nullptr;
    HWND Button1 = nullptr;
    HWND Memo1 = nullptr;
    HWND rbEq = nullptr;
    HWND rbSS = nullptr;
    HWND rbS = nullptr;
    HWND rbNone = nullptr;
    HWND CheckBox1 = nullptr;
    HWND Panel1 = nullptr;
    HWND Panel2 = nullptr;
    HWND Panel3 = nullptr;
    HWND Panel4 = nullptr;
    HWND StatusLine = nullptr;

    // The file reader, whose conversion tests may replace.
    TFileReader Reader;
    // Asks the user for a file to read; the system's open dialog unless a test
    // puts in its own. An empty path reads nothing.
    std::function<std::wstring()> ChooseFile;
    // Asks where to save a .docx read with Word's own equations, proposing a
    // path; the system's save dialog unless a test puts in its own. An empty
    // path saves nothing.
    std::function<std::wstring(const std::wstring& proposed)> ChooseSaveFile;
    // Where the clipboard watch has said something (a result it could not
    // write, data it could not read): the status line, once it has spoken.
    HWND WatchMessage = nullptr;

private:
    void Button1Click();
    void Edit1Click();
    void Edit1Exit();
    void CheckBox1Click();

    // text converted with the checked wrapping, as Memo1 will hold it.
    std::wstring Convert(const std::wstring& text) const;
    void ShowResult(const std::wstring& result);
    tamblix::WrapMode CheckedMode() const;

    // A key pressed anywhere on the window, before the control with the
    // focus sees it; true when the window took it.
    bool FormKeyDown(WPARAM key);
    void OpenClick();
    std::wstring ChooseFileWithDialog();
    std::wstring ChooseSaveFileWithDialog(const std::wstring& proposed);
    void SaveClick();
    void SaveOfficeMath(const std::wstring& target);
    void OnDropFiles(HDROP drop);
    void ReadFile(const std::wstring& path);
    bool CancelReading();
    void ShowProgress();
    void ReadFinished(std::unique_ptr<TFileRead> read);
    void ShowStatus(const std::wstring& text);
    void ShowWatchMessage(const std::wstring& text);

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    void CreateControls(HINSTANCE instance);
    void OnCommand(int id, int code);
    void OnActivate(bool active);
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void ApplyFont();
    void LayOut();
    void UpdateRadioTabStops();

    const tamblix::form::LanguageTexts& texts_;
    HWND handle_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    TFont font_;
    TEdit edit1Events_;
    TAccessibleTexts accessibleTexts_;
    TClipboardWatch clipboardWatch_;
    HWND focused_ = nullptr; // the control to give the focus back to on activation
    // The name of the file being read, as the messages show it.
    std::wstring readingName_;
    // The .docx last read, which Ctrl+S writes back; empty when there is none.
    std::wstring savablePath_;
};
