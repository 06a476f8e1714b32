#include "UntMain.h"

#include "conversion.h"
#include "ui_UntMain.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

// True while Edit1 has been selected whole by a click and has not lost the
// focus since; the next click then places the caret.
bool EditAllSelected = false;

} // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    Button1 = ui->Button1;
    Memo1 = ui->Memo1;
    rbEq = ui->rbEq;
    rbSS = ui->rbSS;
    rbS = ui->rbS;
    rbNone = ui->rbNone;
    Panel1 = ui->Panel1;
    Panel2 = ui->Panel2;
    Panel3 = ui->Panel3;
    Panel4 = ui->Panel4;

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Edit1, &TEdit::clicked, this, &TForm1::Edit1Click);
    connect(Edit1, &TEdit::exited, this, &TForm1::Edit1Exit);
}

TForm1::~TForm1() = default;

// The handlers change the window through its controls and the unit's flag,
// which is why they are neither const nor static.
// NOLINTBEGIN(readability-make-member-function-const,readability-convert-member-functions-to-static)

void TForm1::Button1Click()
{
    using tamblix::WrapMode;
    const QString text = Edit1->text();
    WrapMode mode = WrapMode::wmNone;
    if (rbEq->isChecked())
        mode = WrapMode::wmEquation;
    else if (rbSS->isChecked())
        mode = WrapMode::wmDoubleDollar;
    else if (rbS->isChecked())
        mode = WrapMode::wmDollar;

    // UTF-16 both ways, copied unit for unit: UTF-8 would turn lone surrogates
    // into U+FFFD, and QString::fromUtf16 would drop a leading U+FEFF.
    const std::u16string result = tamblix::ConvertFormula(
        std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())),
        mode);
    Memo1->setPlainText(QStringView(result).toString());
    Memo1->selectAll();
    Memo1->setFocus();
}

void TForm1::Edit1Click()
{
    if (!EditAllSelected) {
        Edit1->selectAll();
        EditAllSelected = true;
    }
}

void TForm1::Edit1Exit()
{
    EditAllSelected = false;
}
// NOLINTEND(readability-make-member-function-const,readability-convert-member-functions-to-static)
