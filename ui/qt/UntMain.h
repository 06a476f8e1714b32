// The main window, where the user's text meets the conversion: Button1Click
// hands the whole of Edit1 and the checked wrapping to ConvertFormula and puts
// the result into Memo1, selected and focused for copying. Edit1Click and
// Edit1Exit make the first click into Edit1 select its whole text.
#pragma once

#include "FormControls.h"

#include <memory>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class TForm1;
}

class TForm1 : public TForm {
    Q_OBJECT

public:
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
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;

private:
    void Button1Click();
    void Edit1Click();
    void Edit1Exit();

    std::unique_ptr<Ui::TForm1> ui;
};
