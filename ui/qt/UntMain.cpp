#include "UntMain.h"

#include "FormLanguage.h"
#include "FormTexts.h"
#include "conversion.h"
#include "ui_UntMain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStringView>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

// True while Edit1 has been selected whole by a click and has not lost the
// focus since; the next click then places the caret.
bool EditAllSelected = false;

// UTF-16 both ways, copied unit for unit: UTF-8 would turn lone surrogates
// into U+FFFD, and QString::fromUtf16 would drop a leading U+FEFF.
std::u16string_view Units(const QString& text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

QString Text(std::u16string_view text)
{
    return QStringView(text).toString();
}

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
    CheckBox1 = ui->CheckBox1;
    Panel1 = ui->Panel1;
    Panel2 = ui->Panel2;
    Panel3 = ui->Panel3;
    Panel4 = ui->Panel4;
    SetTexts(UserTexts());

    clipboardTimer = new QTimer(this);
    clipboardTimer->setSingleShot(true);
    clipboardTimer->setInterval(0);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Edit1, &TEdit::clicked, this, &TForm1::Edit1Click);
    connect(Edit1, &TEdit::exited, this, &TForm1::Edit1Exit);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    connect(clipboardTimer, &QTimer::timeout, this, &TForm1::ConvertClipboard);
}

TForm1::~TForm1() = default;

// The handlers change the window through its controls and the unit's flag,
// which is why they are neither const nor static.
// NOLINTBEGIN(readability-make-member-function-const,readability-convert-member-functions-to-static)

// The form file keeps the designed Chinese; the user's language replaces
// every word of it here.
void TForm1::SetTexts(const tamblix::form::LanguageTexts& texts)
{
    Button1->setText(Text(texts.convertCaption));
    rbNone->setText(Text(texts.noneCaption));
    CheckBox1->setText(Text(texts.watchClipboardCaption));
    QStringList lines;
    for (const std::u16string& line : tamblix::form::InstructionLines(texts))
        lines << Text(line);
    Memo1->setPlainText(lines.join(u'\n'));
    Edit1->setAccessibleName(Text(texts.inputName));
    Edit1->setAccessibleDescription(Text(texts.inputDescription));
    Memo1->setAccessibleName(Text(texts.resultName));
    Memo1->setAccessibleDescription(Text(texts.resultDescription));
}

void TForm1::ConvertEdit1()
{
    using tamblix::WrapMode;
    WrapMode mode = WrapMode::wmNone;
    if (rbEq->isChecked())
        mode = WrapMode::wmEquation;
    else if (rbSS->isChecked())
        mode = WrapMode::wmDoubleDollar;
    else if (rbS->isChecked())
        mode = WrapMode::wmDollar;

    const std::u16string result = tamblix::ConvertFormula(Units(Edit1->text()), mode);
    Memo1->setPlainText(Text(result));
    Memo1->selectAll();
}

void TForm1::Button1Click()
{
    ConvertEdit1();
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

// Listening only while ticked: unticked, the window leaves the clipboard to
// the user alone. Ticking looks at once, so a formula copied just before counts.
void TForm1::CheckBox1Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (CheckBox1->isChecked()) {
        connect(clipboard, &QClipboard::dataChanged, this, &TForm1::ClipboardChange,
                Qt::UniqueConnection);
        clipboardTimer->start();
    } else {
        disconnect(clipboard, &QClipboard::dataChanged, this, &TForm1::ClipboardChange);
        clipboardTimer->stop();
    }
}

// A burst of changes restarts the one pending read, which then sees the last.
void TForm1::ClipboardChange()
{
    clipboardTimer->start();
}

void TForm1::ConvertClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // On X11 Qt knows its own selection; elsewhere the text tells.
    if (clipboard->ownsClipboard())
        return;
    const QMimeData* content = clipboard->mimeData();
    if (content == nullptr || !content->hasText())
        return;
    const QString text = content->text();
    if (text == lastWritten || !tamblix::LooksLikeCopiedFormula(Units(text)))
        return;

    // No focus change and no raising: the user stays where they are.
    Edit1->setText(text);
    ConvertEdit1();
    // Exactly what Ctrl+A Ctrl+C in Memo1 would copy as text.
    lastWritten = QTextDocumentFragment(Memo1->textCursor()).toPlainText();
    clipboard->setText(lastWritten);
}

// NOLINTEND(readability-make-member-function-const,readability-convert-member-functions-to-static)
