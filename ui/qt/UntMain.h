// The main window, where the user's text meets the conversion: Button1Click
// hands the whole of Edit1 and the checked wrapping to ConvertFormula and puts
// the result into Memo1, selected and focused for copying. Edit1Click and
// Edit1Exit make the first click into Edit1 select its whole text.
//
// While CheckBox1 is ticked, the clipboard feeds the same conversion: a
// formula another program copies goes into Edit1, its result into Memo1 and
// back onto the clipboard, without the window taking the focus. Unticked, the
// window never reads or writes the clipboard.
#pragma once

#include "FormControls.h"

#include <QString>

#include <memory>

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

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

    std::unique_ptr<Ui::TForm1> ui;
    // One pending read of the clipboard however many changes come in a burst.
    QTimer* clipboardTimer = nullptr;
    // What the window last put on the clipboard, so it never converts its own.
    QString lastWritten;
};
