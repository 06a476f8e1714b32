#include "UntMain.h"

#include "ClipboardFormula.h"
#include "DocumentText.h"
#include "FileReading.h"
#include "FormLanguage.h"
#include "FormTexts.h"
#include "X11Clipboard.h"
#include "office_math_docx.h"
#include "ui_UntMain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStringList>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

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

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first local file a drag carries; empty when it carries none.
QString DraggedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

// Exactly what Ctrl+A Ctrl+C in Memo1 would copy as text, were text shown there.
QString AsMemo1Copies(const QString& text)
{
    QTextDocument document;
    document.setPlainText(text);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    return QTextDocumentFragment(all).toPlainText();
}

// An X11 read gives up after this long; the next copy is read afresh.
constexpr int kClipboardReadTimeoutMs = 1500;
constexpr int kClipboardReadThreads = 4;

// The progress line appears only for a read that has taken this long.
constexpr int kProgressDelayMs = 500;
constexpr int kProgressIntervalMs = 100;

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
    StatusLine = ui->StatusLine;
    SetTexts(UserTexts());

    clipboardTimer = new QTimer(this);
    clipboardTimer->setSingleShot(true);
    clipboardTimer->setInterval(0);
    clipboardPool = new QThreadPool(this);
    clipboardPool->setMaxThreadCount(kClipboardReadThreads);
    // On X11 the X server alone knows whether a write took: it refuses one
    // that comes after another program's copy, while Qt believes it owns the
    // clipboard all the same. Nor may a write replace a copy made since the read.
    WriteClipboard = [this](const QString& text) {
        const auto write = [&text] { QGuiApplication::clipboard()->setText(text); };
        if (!IsX11()) {
            write();
            return true;
        }
        return WriteX11ClipboardIfOwner(readOwner, write);
    };

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Edit1, &TEdit::clicked, this, &TForm1::Edit1Click);
    connect(Edit1, &TEdit::exited, this, &TForm1::Edit1Exit);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    connect(clipboardTimer, &QTimer::timeout, this, &TForm1::ConvertClipboard);

    // Files dropped on the window itself, and on the two text boxes, which
    // would otherwise take a file's address as text.
    setAcceptDrops(true);
    Edit1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);
    StatusLine->installEventFilter(this);

    Reader = new TFileReader(this);
    connect(Reader, &TFileReader::finished, this, &TForm1::ReadFinished);
    progressTimer = new QTimer(this);
    connect(progressTimer, &QTimer::timeout, this, &TForm1::ShowProgress);
    // Esc means something only while a file is being read.
    cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelShortcut->setEnabled(false);
    connect(cancelShortcut, &QShortcut::activated, this, &TForm1::CancelReading);
    auto* openShortcut = new QShortcut(QKeySequence::Open, this);
    connect(openShortcut, &QShortcut::activated, this, &TForm1::OpenClick);
    ChooseFile = [this] {
        const QString documents = Text(language->openFilter)
            + QStringLiteral(" (*.docx *.doc *.pptx *.rtf *.eps *.wmf *.bin)");
        const QString all = Text(language->allFilesFilter) + QStringLiteral(" (*)");
        return QFileDialog::getOpenFileName(this, Text(language->openTitle), QString(),
                                            documents + QStringLiteral(";;") + all);
    };
    auto* saveShortcut = new QShortcut(QKeySequence::Save, this);
    connect(saveShortcut, &QShortcut::activated, this, &TForm1::SaveClick);
    ChooseSaveFile = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, Text(language->saveTitle), proposed,
                                            Text(language->saveFilter)
                                                + QStringLiteral(" (*.docx)"));
    };
}

TForm1::~TForm1()
{
    // A read still running would answer a window that is gone.
    clipboardPool->waitForDone();
}

// The handlers change the window through its controls and the unit's flag,
// which is why they are neither const nor static.
// NOLINTBEGIN(readability-make-member-function-const,readability-convert-member-functions-to-static)

// The form file keeps the designed Chinese; the user's language replaces
// every word of it here.
void TForm1::SetTexts(const tamblix::form::LanguageTexts& texts)
{
    language = &texts;
    Button1->setText(Text(texts.convertCaption));
    rbNone->setText(Text(texts.noneCaption));
    CheckBox1->setText(Text(texts.watchClipboardCaption));
    QStringList lines;
    for (const std::u16string& line :
         tamblix::form::InstructionLines(texts, tamblix::form::FileDrops::Read))
        lines << Text(line);
    lines << Text(texts.saveInstruction);
    lines << Text(texts.watchInstruction);
    Memo1->setPlainText(lines.join(u'\n'));
    Edit1->setAccessibleName(Text(texts.inputName));
    Edit1->setAccessibleDescription(Text(texts.inputDescription));
    Memo1->setAccessibleName(Text(texts.resultName));
    Memo1->setAccessibleDescription(Text(texts.resultDescription));
    StatusLine->setAccessibleName(Text(texts.statusName));
}

tamblix::WrapMode TForm1::CheckedMode() const
{
    using tamblix::WrapMode;
    if (rbEq->isChecked())
        return WrapMode::wmEquation;
    if (rbSS->isChecked())
        return WrapMode::wmDoubleDollar;
    if (rbS->isChecked())
        return WrapMode::wmDollar;
    return WrapMode::wmNone;
}

void TForm1::ConvertEdit1()
{
    const std::u16string result = tamblix::ConvertFormula(Units(Edit1->text()), CheckedMode());
    Memo1->setPlainText(Text(result));
    Memo1->selectAll();
    // A message about an earlier file would now speak of something else.
    if (!Reader->Busy())
        ShowStatus({});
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

// On X11 on a worker thread, which answers through the event loop; elsewhere
// Qt's clipboard answers at once.
void TForm1::ConvertClipboard()
{
    const std::uint64_t serial = ++clipboardSerial;
    if (!IsX11()) {
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        if (offered != nullptr)
            ClipboardRead(serial, ContentOf(*offered));
        return;
    }
    auto* watcher = new QFutureWatcher<X11ClipboardRead>(this);
    connect(watcher, &QFutureWatcher<X11ClipboardRead>::finished, this, [this, watcher, serial] {
        const X11ClipboardRead read = watcher->result();
        watcher->deleteLater();
        ClipboardRead(serial, read.content, read.owner);
    });
    watcher->setFuture(
        QtConcurrent::run(clipboardPool, [] { return ReadX11Clipboard(kClipboardReadTimeoutMs); }));
}

void TForm1::ClipboardRead(std::uint64_t serial, const ClipboardContent& content,
                           std::uint32_t owner)
{
    // A newer read is under way, or the window wrote since this one began.
    if (serial != clipboardSerial || !CheckBox1->isChecked())
        return;
    // The window's own result, back as the clipboard's change.
    if (!content.mathTypeEf && !content.embedSource && content.text == lastWritten)
        return;
    const CopiedFormula formula = FormulaOf(content);
    if (!formula.found()) {
        if (!formula.error.isEmpty())
            ShowStatus(FromUtf8(
                tamblix::form::FillIn(language->copiedFormulaUnreadable,
                                      {{"reason", tamblix::form::Utf8(Units(formula.error))}})));
        return;
    }

    const std::u16string result = tamblix::ConvertFormula(Units(formula.latex), CheckedMode());
    const QString written = AsMemo1Copies(Text(result));
    ++clipboardSerial;
    lastWritten = written;
    readOwner = owner;
    if (!WriteClipboard(written)) {
        // The other program's copy stays, and so does everything shown.
        ShowStatus(Text(language->clipboardTaken));
        return;
    }
    // No focus change and no raising: the user stays where they are.
    Edit1->setText(formula.latex);
    Memo1->setPlainText(Text(result));
    Memo1->selectAll();
    if (!Reader->Busy())
        ShowStatus({});
}

void TForm1::OpenClick()
{
    const QString path = ChooseFile();
    if (!path.isEmpty())
        ReadFile(path);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!TakeFileDrop(event))
        TForm::dragEnterEvent(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (!TakeFileDrop(event))
        TForm::dragMoveEvent(event);
}

void TForm1::dropEvent(QDropEvent* event)
{
    if (!TakeFileDrop(event))
        TForm::dropEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (TakeFileDrop(static_cast<QDropEvent*>(event)))
            return true;
        break;
    case QEvent::Resize:
        if (watched == StatusLine)
            FitStatus();
        break;
    default:
        break;
    }
    return TForm::eventFilter(watched, event);
}

bool TForm1::TakeFileDrop(QDropEvent* event)
{
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty())
        return false;
    // The file is read, never moved.
    if (event->possibleActions().testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
    if (event->type() == QEvent::Drop)
        ReadFile(path);
    return true;
}

void TForm1::ReadFile(const QString& path)
{
    readingName = QFileInfo(path).fileName();
    savablePath.clear();
    ShowStatus({});
    Reader->Start(path, CheckedMode());
    cancelShortcut->setEnabled(true);
    progressTimer->start(kProgressDelayMs);
}

void TForm1::CancelReading()
{
    if (!Reader->Busy())
        return;
    Reader->Cancel();
    progressTimer->stop();
    cancelShortcut->setEnabled(false);
    ShowStatus(FromUtf8(tamblix::form::FillIn(
        language->readingCancelled, {{"file", tamblix::form::Utf8(Units(readingName))}})));
}

void TForm1::ShowProgress()
{
    progressTimer->setInterval(kProgressIntervalMs);
    ShowStatus(FromUtf8(tamblix::form::ProgressText(Units(readingName), Reader->Done(),
                                                    Reader->Total(), *language)));
}

void TForm1::ReadFinished(const FileRead& read)
{
    progressTimer->stop();
    cancelShortcut->setEnabled(false);
    const std::string name = tamblix::form::Utf8(Units(readingName));
    if (!read.ioError.isEmpty()) {
        const std::string reason = read.ioError.toStdString();
        ShowStatus(FromUtf8(
            tamblix::form::FillIn(language->fileUnreadable, {{"file", name}, {"reason", reason}})));
        return;
    }
    if (read.tooLarge) {
        const std::string limit = tamblix::form::GroupedNumber(TFileReader::kMaxMegabytes);
        ShowStatus(FromUtf8(
            tamblix::form::FillIn(language->fileTooLarge, {{"file", name}, {"megabytes", limit}})));
        return;
    }
    if (read.formulas.kind == tamblix::documents::ContainerKind::Docx
        && read.formulas.error.empty())
        savablePath = read.path;
    const tamblix::form::DocumentView view =
        tamblix::form::ViewDocument(read.formulas, Units(readingName), *language);
    if (view.result) {
        Memo1->setPlainText(FromUtf8(*view.result));
        Memo1->selectAll();
        Memo1->setFocus();
    }
    ShowStatus(FromUtf8(view.status));
}

void TForm1::SaveClick()
{
    if (savablePath.isEmpty()) {
        ShowStatus(Text(language->nothingToSave));
        return;
    }
    const QFileInfo original(savablePath);
    const QString proposed =
        original.dir().filePath(original.completeBaseName() + Text(tamblix::form::kOfficeMathSuffix)
                                + QStringLiteral(".docx"));
    const QString target = ChooseSaveFile(proposed);
    if (!target.isEmpty())
        SaveOfficeMath(target);
}

// On the window's thread: writing back takes about as long as reading the
// formulas did, and the user waits for the file anyway.
void TForm1::SaveOfficeMath(const QString& target)
{
    const std::string name = tamblix::form::Utf8(Units(QFileInfo(target).fileName()));
    const auto failed = [&](const std::string& reason) {
        ShowStatus(FromUtf8(
            tamblix::form::FillIn(language->saveFailed, {{"file", name}, {"reason", reason}})));
    };
    const QFileInfo chosen(target);
    if (chosen.exists()
        && chosen.canonicalFilePath() == QFileInfo(savablePath).canonicalFilePath()) {
        ShowStatus(FromUtf8(tamblix::form::FillIn(language->saveOverOriginal, {{"file", name}})));
        return;
    }
    QFile in(savablePath);
    if (in.size() > (TFileReader::kMaxMegabytes << 20)) {
        ShowStatus(FromUtf8(tamblix::form::FillIn(
            language->fileTooLarge,
            {{"file", tamblix::form::Utf8(Units(QFileInfo(savablePath).fileName()))},
             {"megabytes", tamblix::form::GroupedNumber(TFileReader::kMaxMegabytes)}})));
        return;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        failed(in.errorString().toStdString());
        return;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    const tamblix::documents::OfficeMathDocument written = tamblix::documents::WriteBackOfficeMath(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!written.ok()) {
        failed(written.error);
        return;
    }
    // A file half written would pass for the document; QSaveFile leaves the
    // target as it was unless every byte got there.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(written.docx.data(), static_cast<qint64>(written.docx.size()))
            != static_cast<qint64>(written.docx.size())
        || !out.commit()) {
        failed(out.errorString().toStdString());
        return;
    }
    const std::string count = tamblix::form::GroupedNumber(written.replaced);
    if (written.unreadable.empty()) {
        ShowStatus(FromUtf8(
            tamblix::form::FillIn(language->documentSaved, {{"file", name}, {"count", count}})));
        return;
    }
    ShowStatus(FromUtf8(tamblix::form::FillIn(
        language->savedUnreadable,
        {{"file", name},
         {"count", count},
         {"unreadable", tamblix::form::GroupedNumber(written.unreadable.size())}})));
}

void TForm1::ShowStatus(const QString& text)
{
    statusText = text;
    StatusLine->setToolTip(text);
    StatusLine->setAccessibleDescription(text);
    FitStatus();
}

// One line, shortened at its end where the window is too narrow for it; the
// tooltip keeps the whole.
void TForm1::FitStatus()
{
    StatusLine->setText(
        StatusLine->fontMetrics().elidedText(statusText, Qt::ElideRight, StatusLine->width()));
}

// NOLINTEND(readability-make-member-function-const,readability-convert-member-functions-to-static)
