// The main window, where the user's text meets the conversion: Button1Click
// hands the whole of Edit1 and the checked wrapping to ConvertFormula and puts
// the result into Memo1, selected and focused for copying. Edit1Click and
// Edit1Exit make the first click into Edit1 select its whole text.
//
// While CheckBox1 is ticked, the clipboard feeds the same conversion: a
// formula copied in MathType or Word (see ClipboardFormula.h) is converted and
// its result put back onto the clipboard, without the window taking the
// focus; once it is there, the formula goes into Edit1 and the result into
// Memo1. Should another program copy first, StatusLine says so and the
// clipboard keeps that copy. On X11 the clipboard is read on a worker thread
// with an X connection of its own, so an owner that never answers cannot
// stall the window. Unticked, the window never reads or writes the clipboard.
//
// A file dropped anywhere on the window, or chosen with Ctrl+O, is read for
// its MathType formulas away from the window's thread: a document's formulas
// all go into Memo1, an equation's one formula as a conversion puts it there.
// StatusLine tells the count, the progress of a long read (which Esc or the
// next file cancels), or why a file gave nothing, and Memo1 then stays as it was.
//
// After a .docx was read, Ctrl+S saves it again with Word's own equations in
// place of its MathType objects: beside it, never over it, whole or not at all.
#pragma once

#include "FormControls.h"
#include "conversion.h"

#include <QString>

#include <cstdint>

#include <functional>
#include <memory>

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShortcut;
class QThreadPool;
class QTimer;
class TFileReader;
struct ClipboardContent;
struct FileRead;

namespace Ui {
class TForm1;
}

namespace tamblix::form {
struct LanguageTexts;
}

class TForm1 : public TForm {
    Q_OBJECT

public:
    // Speaks the first of the user's languages that the window speaks (see
    // UserTexts in FormLanguage.h).
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, bound by object name from UntMain.ui; the window owns them.
    TEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QRadioButton* rbEq = nullptr;
    QRadioButton* rbSS = nullptr;
    QRadioButton* rbS = nullptr;
    QRadioButton* rbNone = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* StatusLine = nullptr;

    // The file reader, whose conversion tests may replace.
    TFileReader* Reader = nullptr;
    // Asks the user for a file to read; the system's open dialog unless a test
    // puts in its own. An empty path reads nothing.
    std::function<QString()> ChooseFile;
    // Asks the user where to save the document written back, proposing a
    // path; the system's save dialog unless a test puts in its own. An empty
    // path saves nothing.
    std::function<QString(const QString& proposed)> ChooseSaveFile;
    // Puts the watch's result on the clipboard; false when the clipboard did
    // not take it (on X11: another program owns it now). Tests may put in their own.
    std::function<bool(const QString&)> WriteClipboard;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Button1Click();
    void Edit1Click();
    void Edit1Exit();
    void CheckBox1Click();
    void ClipboardChange();

    void SetTexts(const tamblix::form::LanguageTexts& texts);
    // Edit1 through the checked wrapping into Memo1, all of it selected.
    void ConvertEdit1();
    void ConvertClipboard();
    // owner: on X11 the clipboard's owner when the read began.
    void ClipboardRead(std::uint64_t serial, const ClipboardContent& content,
                       std::uint32_t owner = 0);
    tamblix::WrapMode CheckedMode() const;

    void OpenClick();
    // Takes a drag or drop of a local file, wherever on the window; false for
    // anything else, which the controls handle as they always have.
    bool TakeFileDrop(QDropEvent* event);
    void ReadFile(const QString& path);
    void SaveClick();
    void SaveOfficeMath(const QString& target);
    void CancelReading();
    void ShowProgress();
    void ReadFinished(const FileRead& read);
    void ShowStatus(const QString& text);
    void FitStatus();

    std::unique_ptr<Ui::TForm1> ui;
    // One pending read of the clipboard however many changes come in a burst.
    QTimer* clipboardTimer = nullptr;
    // What the window last put on the clipboard, so it never converts its own.
    QString lastWritten;
    // Counts the window's reads and writes of the clipboard: a read answers
    // only if nothing was read or written since it began.
    std::uint64_t clipboardSerial = 0;
    // The clipboard's owner when the read being answered began (X11).
    std::uint32_t readOwner = 0;
    // The X11 reads, each bounded in time; a few at once, so that an owner
    // that never answers does not hold up the next copy's read.
    QThreadPool* clipboardPool = nullptr;

    const tamblix::form::LanguageTexts* language = nullptr;
    // The name of the file being read, as the messages show it.
    QString readingName;
    // Shows the progress once a read has taken half a second, then keeps it
    // current.
    QTimer* progressTimer = nullptr;
    QShortcut* cancelShortcut = nullptr;
    // The .docx last read, which Ctrl+S writes back; empty when there is none.
    QString savablePath;
    // StatusLine's whole text, which the line itself may show shortened.
    QString statusText;
};
