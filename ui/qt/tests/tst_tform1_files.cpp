// Files read by the main window: dropped on it as the system delivers a drop
// (a drag entering the window at a point, then the drop), or chosen with
// Ctrl+O. What a file's bytes give is the documents library's business; these
// tests check that the window reads the file whole and off its own thread,
// shows what the library gives as DocumentText lays it out, keeps answering
// meanwhile, and cancels. Where a test needs a document with formulas, or a
// slow one, it puts its own conversion in place of the library's.
#include "DocumentText.h"
#include "FileReading.h"
#include "FormLanguage.h"
#include "UntMain.h"

#include "conversion.h"
#include "document_formulas.h"
#include "office_math.h"
#include "office_math_docx.h"
#include "word_document.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using tamblix::WrapMode;
using tamblix::documents::ContainerKind;
using tamblix::documents::DocumentFormulas;
using tamblix::documents::Formula;
using tamblix::documents::Progress;
Q_DECLARE_METATYPE(tamblix::WrapMode)

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string_view Units(const QString& text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// What the window must show for a file: the library's result, laid out.
tamblix::form::DocumentView expectedView(const QByteArray& bytes, const QString& name,
                                         WrapMode mode)
{
    const DocumentFormulas formulas = tamblix::documents::ConvertDocument(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), mode);
    return tamblix::form::ViewDocument(formulas, Units(name), UserTexts());
}

QString message(std::u16string_view pattern, const QString& name)
{
    const std::string file = tamblix::form::Utf8(Units(name));
    return FromUtf8(tamblix::form::FillIn(pattern, {{"file", file}}));
}

Formula converted(bool display, std::string latex)
{
    Formula formula;
    formula.display = display;
    formula.latex = std::move(latex);
    return formula;
}

// The real equation objects and documents, where the shared folder is.
QString fixture(const QString& path)
{
    return QStringLiteral(TAMBLIX_MTEF_FIXTURES "/") + path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read a fixture");
    return file.readAll();
}

// The version 5 equation objects, each an object's whole file.
std::vector<std::string> realObjects()
{
    const QDir folder(fixture(QStringLiteral("jure+mathtype_to_mathml/spec/fixtures/input")));
    std::vector<std::string> objects;
    for (const QString& name : folder.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name))
        objects.push_back(readAll(folder.filePath(name)).toStdString());
    return objects;
}

// Holds a read at one formula until the test has seen what it waits for, so
// that what the window shows never depends on how fast the machine reads. A
// cancel still ends the wait.
struct ReadGate {
    std::size_t at = static_cast<std::size_t>(-1);
    std::atomic<bool> open{false};

    bool pass(const Progress& progress, std::size_t done, std::size_t total) const
    {
        if (done == at) {
            while (!open) {
                if (!progress(done, total))
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return progress(done, total);
    }
};

// A conversion in the library's place, run on the reader's worker thread: it
// records what it was given and answers with a document of `count` formulas,
// taking `pause` over each, as a large document would.
struct FakeConversion {
    std::size_t count = 3;
    std::chrono::microseconds pause{0};
    ContainerKind kind = ContainerKind::Docx;

    std::atomic<std::size_t> reached{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> called{false};
    std::mutex mutex;
    QByteArray bytes;
    WrapMode mode = WrapMode::wmNone;

    DocumentFormulas operator()(std::string_view file, WrapMode wrap, const Progress& progress)
    {
        {
            const std::lock_guard lock(mutex);
            bytes = QByteArray(file.data(), static_cast<qsizetype>(file.size()));
            mode = wrap;
        }
        called = true;
        DocumentFormulas result;
        result.kind = kind;
        for (std::size_t i = 0; i < count; ++i) {
            reached = i;
            if (!progress(i, count)) {
                stopped = true;
                result.cancelled = true;
                return result;
            }
            std::this_thread::sleep_for(pause);
            result.formulas.push_back(converted(i % 2 == 0, "$x_{" + std::to_string(i) + "}$"));
        }
        progress(count, count);
        return result;
    }
};

} // namespace

// Qt Test calls every test function, tables included, as a slot of this object.
// NOLINTBEGIN(readability-convert-member-functions-to-static)
class TestTForm1Files : public QObject {
    Q_OBJECT

    QString writeFile(const QString& name, const QByteArray& bytes) const;
    bool drop(QWidget* over, QMimeData* data);
    bool dropFile(QWidget* over, const QString& path);
    std::shared_ptr<FakeConversion> fakeConversion();
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void verifyUntouched();
    void verifyMemo1AllSelectedAndFocused();

    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> folder;
    QString editBefore;
    QString memoBefore;

private slots:
    void init();
    void cleanup();

    void filesThatGiveNoFormula_data();
    void filesThatGiveNoFormula();
    void whatIsNoFileToRead_data();
    void whatIsNoFileToRead();
    void dropAnywhereOnTheWindow_data();
    void dropAnywhereOnTheWindow();
    void otherDragsStayWithTheControls();
    void documentFormulasFillMemo1_data();
    void documentFormulasFillMemo1();
    void equationShowsAsAConversionWould();
    void ctrlOOpensTheChosenFile();
    void largeDocumentKeepsTheWindowAnswering();
    void escCancels();
    void nextFileCancels();
    void statusLineFitsAndIsAnnounced();

    void realFilesGiveTheirFormulas_data();
    void realFilesGiveTheirFormulas();
    void unreadableFormulaKeepsItsPlace();
    void ctrlSSavesWordEquations_data();
    void ctrlSSavesWordEquations();
    void ctrlSSavesNothingItShouldNot();
    void droppedPresentationGivesItsSlidesFormulas();
    void refusedFileNamesWhatItSeemsToBe();
    void realLargeDocument();
};

void TestTForm1Files::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    form = std::make_unique<TForm1>();
    form->ChooseFile = [] {
        qFatal("the system's open dialog must not open in a test");
        return QString();
    };
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    editBefore = form->Edit1->text();
    memoBefore = form->Memo1->toPlainText();
}

void TestTForm1Files::cleanup()
{
    // The window waits for a read still running, which must not hang.
    form.reset();
    folder.reset();
}

QString TestTForm1Files::writeFile(const QString& name, const QByteArray& bytes) const
{
    QString path = folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return path;
}

// As the system delivers a drag and drop: to the window, at a point over the
// control, which the window hands to whatever takes drops there. Takes data.
bool TestTForm1Files::drop(QWidget* over, QMimeData* data)
{
    const std::unique_ptr<QMimeData> owned(data);
    const QPoint at = over->mapTo(form.get(), over->rect().center());
    QWindow* window = form->windowHandle();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return false;
    }
    QDropEvent dropped(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &dropped);
    return dropped.isAccepted();
}

// As file managers offer a file: its address, as an address and as text.
bool TestTForm1Files::dropFile(QWidget* over, const QString& path)
{
    auto* data = new QMimeData;
    const QUrl url = QUrl::fromLocalFile(path);
    data->setUrls({url});
    data->setText(url.toString());
    return drop(over, data);
}

std::shared_ptr<FakeConversion> TestTForm1Files::fakeConversion()
{
    auto fake = std::make_shared<FakeConversion>();
    form->Reader->convert = [fake](std::string_view file, WrapMode mode, const Progress& progress) {
        return (*fake)(file, mode, progress);
    };
    return fake;
}

void TestTForm1Files::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(form->windowHandle(), key, modifiers);
}

void TestTForm1Files::verifyUntouched()
{
    QCOMPARE(form->Edit1->text(), editBefore);
    QCOMPARE(form->Memo1->toPlainText(), memoBefore);
}

void TestTForm1Files::verifyMemo1AllSelectedAndFocused()
{
    const QTextCursor cursor = form->Memo1->textCursor();
    QCOMPARE(cursor.selectionStart(), 0);
    QCOMPARE(cursor.selectionEnd(), form->Memo1->document()->characterCount() - 1);
    QVERIFY(form->Memo1->hasFocus());
}

void TestTForm1Files::filesThatGiveNoFormula_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain text") << "notes.txt" << QByteArray("\\[x^2\\] is a formula\n");
    QTest::newRow("PNG image") << "figure.png" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    QTest::newRow("empty file") << "empty.docx" << QByteArray();
    QTest::newRow("corrupt .docx")
        << "thesis.docx" << QByteArray("PK\x03\x04\x14\0\0\0garbage", 15);
    QTest::newRow("corrupt .doc") << "thesis.doc"
                                  << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0", 11);
    QTest::newRow("corrupt .rtf") << "paper.rtf" << QByteArray("{\\rtf1 {\\object");
    QTest::newRow("truncated MathType EPS") << "eq.eps" << QByteArray("%!PS-Adobe-3.0 EPSF");
}

// The status line says why, in the user's language; Edit1 and Memo1 stay.
void TestTForm1Files::filesThatGiveNoFormula()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const tamblix::form::DocumentView view = expectedView(bytes, name, WrapMode::wmEquation);
    if (view.result)
        QSKIP("the library now finds a formula in this file");
    QVERIFY(dropFile(form->Memo1, writeFile(name, bytes)));
    QTRY_COMPARE(form->StatusLine->toolTip(), FromUtf8(view.status));
    QVERIFY(form->StatusLine->toolTip().contains(name));
    verifyUntouched();
    QVERIFY(form->Edit1->hasFocus());
}

void TestTForm1Files::whatIsNoFileToRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a file gone before the drop") << "missing";
    QTest::newRow("a file over the size limit") << "large";
}

// Never read: the status line says why, and nothing else changes.
void TestTForm1Files::whatIsNoFileToRead()
{
    QFETCH(QString, kind);
    const tamblix::form::LanguageTexts& texts = UserTexts();
    QString path = folder->filePath(QStringLiteral("thesis.docx"));
    QString status;
    if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("thesis.docx")));
        status = message(texts.notFormulaFile, QStringLiteral("thesis.docx"));
    } else if (kind == QStringLiteral("missing")) {
        status = FromUtf8(
            tamblix::form::FillIn(texts.fileUnreadable, {{"file", "thesis.docx"}, {"reason", ""}}));
    } else {
        // Sparse: the size is there without the bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize((TFileReader::kMaxMegabytes << 20) + 1));
        status = FromUtf8(tamblix::form::FillIn(
            texts.fileTooLarge,
            {{"file", "thesis.docx"},
             {"megabytes", tamblix::form::GroupedNumber(TFileReader::kMaxMegabytes)}}));
    }
    auto fake = fakeConversion();
    QVERIFY(dropFile(form->rbEq, path));
    QTRY_VERIFY(!form->Reader->Busy());
    QTRY_VERIFY2(form->StatusLine->toolTip().startsWith(status),
                 qPrintable(form->StatusLine->toolTip()));
    QVERIFY(!fake->called);
    verifyUntouched();
}

void TestTForm1Files::dropAnywhereOnTheWindow_data()
{
    QTest::addColumn<QString>("over");
    QTest::newRow("Edit1, which takes dropped text") << "Edit1";
    QTest::newRow("Memo1, which takes dropped text") << "Memo1";
    QTest::newRow("a radio button") << "rbS";
    QTest::newRow("the convert button") << "Button1";
    QTest::newRow("the status line") << "StatusLine";
    QTest::newRow("the panel of the wrapping choices") << "Panel2";
}

void TestTForm1Files::dropAnywhereOnTheWindow()
{
    QFETCH(QString, over);
    auto fake = fakeConversion();
    const QByteArray bytes("PK\x03\x04 a document", 16);
    auto* control = form->findChild<QWidget*>(over);
    QVERIFY(control);

    QVERIFY(dropFile(control, writeFile(QStringLiteral("a b.docx"), bytes)));
    QTRY_VERIFY(form->Memo1->toPlainText().startsWith(QStringLiteral("% a b.docx")));
    QCOMPARE(form->Edit1->text(), editBefore);
    const std::lock_guard lock(fake->mutex);
    QCOMPARE(fake->bytes, bytes);
}

// Text, and addresses of what is no local file, still go into the box they
// are dropped on.
void TestTForm1Files::otherDragsStayWithTheControls()
{
    auto fake = fakeConversion();
    auto* text = new QMimeData;
    text->setText(QStringLiteral("{y}"));
    QVERIFY(drop(form->Edit1, text));
    QVERIFY(form->Edit1->text().contains(QStringLiteral("{y}")));

    auto* web = new QMimeData;
    web->setUrls({QUrl(QStringLiteral("https://example.org/thesis.docx"))});
    web->setText(QStringLiteral("https://example.org/thesis.docx"));
    QVERIFY(drop(form->Memo1, web));
    QVERIFY(form->Memo1->toPlainText().contains(QStringLiteral("https://example.org/thesis.docx")));

    auto* elsewhere = new QMimeData;
    elsewhere->setUrls({QUrl(QStringLiteral("https://example.org/thesis.docx"))});
    QVERIFY(!drop(form->rbEq, elsewhere));
    QTest::qWait(50);
    QVERIFY(!fake->called);
    QCOMPARE(form->StatusLine->toolTip(), QString());
}

void TestTForm1Files::documentFormulasFillMemo1_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<WrapMode>("mode");
    QTest::newRow("equation") << "rbEq" << WrapMode::wmEquation;
    QTest::newRow("$$") << "rbSS" << WrapMode::wmDoubleDollar;
    QTest::newRow("$") << "rbS" << WrapMode::wmDollar;
    QTest::newRow("None") << "rbNone" << WrapMode::wmNone;
}

// Every formula in Memo1 as DocumentText lays them out, the wrapping the
// radio buttons say handed to the conversion, Memo1 ready to copy.
void TestTForm1Files::documentFormulasFillMemo1()
{
    QFETCH(QString, radio);
    QFETCH(WrapMode, mode);
    auto fake = fakeConversion();
    fake->count = 12;
    QTest::mouseClick(form->findChild<QRadioButton*>(radio), Qt::LeftButton);

    QVERIFY(dropFile(form->Panel2, writeFile(QStringLiteral("thesis.docx"), "PK\x03\x04")));
    QTRY_VERIFY(!form->Reader->Busy());
    QCOMPARE(fake->mode, mode);

    DocumentFormulas expected;
    expected.kind = ContainerKind::Docx;
    for (std::size_t i = 0; i < 12; ++i)
        expected.formulas.push_back(converted(i % 2 == 0, "$x_{" + std::to_string(i) + "}$"));
    const auto view = tamblix::form::ViewDocument(expected, u"thesis.docx", UserTexts());
    QCOMPARE(form->Memo1->toPlainText(), FromUtf8(*view.result));
    QCOMPARE(form->StatusLine->toolTip(), FromUtf8(view.status));
    QCOMPARE(form->Edit1->text(), editBefore);
    verifyMemo1AllSelectedAndFocused();
}

// An equation object's formula reaches Memo1 as Enter would put it there.
void TestTForm1Files::equationShowsAsAConversionWould()
{
    form->Reader->convert = [](std::string_view, WrapMode mode, const Progress&) {
        DocumentFormulas result;
        result.kind = ContainerKind::EquationObject;
        result.formulas.push_back(converted(
            true, tamblix::ConvertFormula(std::string_view("\\[\\sqrt {{b^2} - 4ac} \\]"), mode)));
        return result;
    };
    QVERIFY(dropFile(form->Edit1, writeFile(QStringLiteral("oleObject1.bin"), "\xD0\xCF")));
    QTRY_VERIFY(!form->Reader->Busy());
    const QString fromFile = form->Memo1->toPlainText();
    verifyMemo1AllSelectedAndFocused();

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(form->Memo1->toPlainText(), fromFile);
}

void TestTForm1Files::ctrlOOpensTheChosenFile()
{
    auto fake = fakeConversion();
    int asked = 0;
    QString chosen;
    form->ChooseFile = [&] {
        ++asked;
        return chosen;
    };

    // The dialog cancelled: nothing read, nothing changed.
    key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QTest::qWait(50);
    QVERIFY(!fake->called);
    verifyUntouched();

    // From Memo1 as from Edit1: the shortcut is the window's.
    QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton);
    chosen = writeFile(QStringLiteral("chosen.docx"), "PK\x03\x04 chosen");
    key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(asked, 2);
    QTRY_VERIFY(form->Memo1->toPlainText().startsWith(QStringLiteral("% chosen.docx")));
    const std::lock_guard lock(fake->mutex);
    QCOMPARE(fake->bytes, QByteArray("PK\x03\x04 chosen"));
}

// 100 MB on disk and 5,000 formulas taking a few seconds: the window keeps
// handling events and its timers keep firing, and the status line shows the
// count as it grows.
void TestTForm1Files::largeDocumentKeepsTheWindowAnswering()
{
    auto fake = fakeConversion();
    fake->count = 5000;
    fake->pause = std::chrono::microseconds(400);
    QByteArray bytes(qsizetype{100} << 20, 'x');
    bytes.replace(0, 4, "PK\x03\x04");
    const QString path = writeFile(QStringLiteral("big.docx"), bytes);

    QTimer ticking;
    ticking.setInterval(20);
    const QSignalSpy ticks(&ticking, &QTimer::timeout);
    ticking.start();
    QVERIFY(dropFile(form->Memo1, path));
    QVERIFY(form->Reader->Busy());
    QStringList shown;
    while (form->Reader->Busy()) {
        QTest::qWait(20);
        if (shown.isEmpty() || shown.last() != form->StatusLine->toolTip())
            shown << form->StatusLine->toolTip();
        QVERIFY2(ticks.count() < 10'000, "the read never ends");
    }
    // Nothing shown for the first half second; then the count.
    QCOMPARE(shown.first(), QString());
    QSet<QString> counts;
    for (std::size_t done = 0; done <= 5000; ++done)
        counts << FromUtf8(tamblix::form::ProgressText(u"big.docx", done, 5000, UserTexts()));
    QVERIFY2(QSet<QString>(shown.begin(), shown.end()).intersect(counts).size() >= 2,
             qPrintable(shown.join(u'\n')));
    QVERIFY(ticks.count() >= 50);

    QVERIFY(form->Memo1->toPlainText().startsWith(
        FromUtf8("% "
                 + tamblix::form::FillIn(UserTexts().formulaCount,
                                         {{"file", "big.docx"}, {"count", "5,000"}}))));
    const std::lock_guard lock(fake->mutex);
    QCOMPARE(fake->bytes.size(), bytes.size());
}

void TestTForm1Files::escCancels()
{
    auto fake = fakeConversion();
    fake->count = 5000;
    fake->pause = std::chrono::milliseconds(2);
    QVERIFY(dropFile(form->Memo1, writeFile(QStringLiteral("big.docx"), "PK\x03\x04")));
    QTRY_VERIFY(fake->reached > 10);

    key(Qt::Key_Escape);
    QVERIFY(!form->Reader->Busy());
    QCOMPARE(form->StatusLine->toolTip(),
             message(UserTexts().readingCancelled, QStringLiteral("big.docx")));
    QTRY_VERIFY(fake->stopped);
    QVERIFY(fake->reached < 5000);
    QTest::qWait(100);
    verifyUntouched();

    // Esc again, nothing being read, is the keys' own again.
    key(Qt::Key_Escape);
    QCOMPARE(form->StatusLine->toolTip(),
             message(UserTexts().readingCancelled, QStringLiteral("big.docx")));
}

void TestTForm1Files::nextFileCancels()
{
    auto fake = fakeConversion();
    fake->count = 5000;
    fake->pause = std::chrono::milliseconds(2);
    QVERIFY(dropFile(form->Memo1, writeFile(QStringLiteral("big.docx"), "PK\x03\x04")));
    QTRY_VERIFY(fake->reached > 10);

    form->Reader->convert = [](std::string_view file, WrapMode mode, const Progress& progress) {
        return tamblix::documents::ConvertDocument(file, mode, progress);
    };
    const QString notes = QStringLiteral("notes.txt");
    QVERIFY(dropFile(form->Edit1, writeFile(notes, "plain words")));
    QTRY_COMPARE(form->StatusLine->toolTip(), message(UserTexts().notFormulaFile, notes));
    QTRY_VERIFY(fake->stopped);
    QTest::qWait(100);
    verifyUntouched();
    QCOMPARE(form->StatusLine->toolTip(), message(UserTexts().notFormulaFile, notes));
}

// The status line sits in Memo1's panel below it, in the window's font,
// and a message longer than it is shortened, never widening the window.
void TestTForm1Files::statusLineFitsAndIsAnnounced()
{
    QLabel* line = form->StatusLine;
    QCOMPARE(line->parentWidget(), form->Panel4);
    QCOMPARE(line->geometry(), QRect(18, 207, 674, 18));
    QVERIFY(line->fontMetrics().height() <= line->height());
    QCOMPARE(line->accessibleName(), FromUtf8(tamblix::form::Utf8(UserTexts().statusName)));
    QCOMPARE(line->text(), QString());

    const QString name = QString(240, u'n') + QStringLiteral(".txt");
    QVERIFY(dropFile(form->Memo1, writeFile(name, "words")));
    QTRY_COMPARE(line->toolTip(), message(UserTexts().notFormulaFile, name));
    QCOMPARE(line->accessibleDescription(), line->toolTip());
    QVERIFY(line->text().size() < line->toolTip().size());
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
    QCOMPARE(form->size(), QSize(710, 338));

    // A conversion clears a message about a file.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(line->text(), QString());
}

void TestTForm1Files::realFilesGiveTheirFormulas_data()
{
    QTest::addColumn<QString>("path"); // in the fixtures folder
    QTest::addColumn<bool>("document");

    const QString v5 = QStringLiteral("jure+mathtype_to_mathml/spec/fixtures/input/");
    const QString jure = QStringLiteral("jure+mathtype/spec/fixtures/input/");
    const QString rtf2latex = QStringLiteral("c00kiemon5ter+rtf2latex2e/test/");
    QTest::newRow("equation object, version 5") << v5 + "280.bin" << false;
    QTest::newRow("equation object, version 3") << jure + "mathtype3/frac.bin" << false;
    QTest::newRow("equation object, .eqn") << rtf2latex + "testeqn01.eqn" << false;
    QTest::newRow("MathType EPS") << jure + "mathtype5/eps-equation1.eps" << false;
    QTest::newRow("RTF document") << rtf2latex + "twoEqn.rtf" << true;
    QTest::newRow("RTF document of several versions") << rtf2latex + "science.rtf" << true;
}

// Real files through the real readers: what the library gives, as DocumentText
// lays it out; an equation's formula alone, wrapped as the radio buttons say.
void TestTForm1Files::realFilesGiveTheirFormulas()
{
    QFETCH(QString, path);
    QFETCH(bool, document);
    if (!QFile::exists(fixture(path)))
        QSKIP("the shared fixtures folder is not there");
    const QByteArray bytes = readAll(fixture(path));
    const QString name = QFileInfo(path).fileName();
    const tamblix::form::DocumentView view = expectedView(bytes, name, WrapMode::wmEquation);
    QVERIFY2(view.result, view.status.c_str());

    QVERIFY(dropFile(form->Edit1, writeFile(name, bytes)));
    QTRY_VERIFY(!form->Reader->Busy());
    QCOMPARE(form->Memo1->toPlainText(), FromUtf8(*view.result));
    QCOMPARE(form->StatusLine->toolTip(), FromUtf8(view.status));
    const QString start =
        document ? QStringLiteral("% ") + name : QStringLiteral("\\begin{equation}\n");
    QVERIFY(form->Memo1->toPlainText().startsWith(start));
    QCOMPARE(form->Edit1->text(), editBefore);
    verifyMemo1AllSelectedAndFocused();
}

void TestTForm1Files::unreadableFormulaKeepsItsPlace()
{
    const std::vector<std::string> objects = realObjects();
    if (objects.empty())
        QSKIP("the shared fixtures folder is not there");
    std::string broken = objects[0];
    broken.resize(broken.size() / 2);
    const std::string docx =
        tamblix::testing::BuildWordDocument({objects[0], broken, objects[1]}, 3);
    QVERIFY(dropFile(form->Memo1,
                     writeFile(QStringLiteral("thesis.docx"), QByteArray::fromStdString(docx))));
    QTRY_VERIFY(!form->Reader->Busy());

    const QStringList lines = form->Memo1->toPlainText().split(u'\n');
    const QString header =
        FromUtf8("% "
                 + tamblix::form::FillIn(UserTexts().formulaCount,
                                         {{"file", "thesis.docx"}, {"count", "3"}}));
    QCOMPARE(lines.first(), header);
    const std::u16string_view pattern = UserTexts().formulaUnreadable;
    const QString unreadable = FromUtf8(
        "% "
        + tamblix::form::FillIn(pattern.substr(0, pattern.find(u"{reason}")), {{"number", "2"}}));
    QCOMPARE(lines.filter(QStringLiteral("% ")).size(), 2);
    QVERIFY2(lines.filter(QStringLiteral("% ")).last().startsWith(unreadable),
             qPrintable(lines.join(u'\n')));
    const auto view = expectedView(QByteArray::fromStdString(docx), QStringLiteral("thesis.docx"),
                                   WrapMode::wmEquation);
    QCOMPARE(form->Memo1->toPlainText(), FromUtf8(*view.result));
    verifyMemo1AllSelectedAndFocused();
}

void TestTForm1Files::ctrlSSavesWordEquations_data()
{
    QTest::addColumn<bool>("oneBroken");
    QTest::newRow("every object read") << false;
    QTest::newRow("one object unreadable") << true;
}

// The document dropped, saved beside itself as the library writes it back:
// read again, its formulas are Word equations but for the object that could
// not be read.
void TestTForm1Files::ctrlSSavesWordEquations()
{
    QFETCH(bool, oneBroken);
    const std::vector<std::string> objects = realObjects();
    if (objects.size() < 3)
        QSKIP("the shared fixtures folder is not there");
    std::string middle = objects[1];
    if (oneBroken)
        middle.resize(middle.size() / 2);
    const QByteArray docx = QByteArray::fromStdString(
        tamblix::testing::BuildWordDocument({objects[0], middle, objects[2]}, 3));
    const QString original = writeFile(QStringLiteral("thesis.docx"), docx);
    QVERIFY(dropFile(form->Memo1, original));
    QTRY_VERIFY(!form->Reader->Busy());

    QString proposed;
    form->ChooseSaveFile = [&](const QString& path) {
        proposed = path;
        return path;
    };
    key(Qt::Key_S, Qt::ControlModifier);
    const QString saved = folder->filePath(QStringLiteral("thesis (Office Math).docx"));
    QCOMPARE(proposed, saved);
    QCOMPARE(readAll(original), docx);

    const auto expected = tamblix::documents::WriteBackOfficeMath(docx.toStdString());
    QVERIFY(expected.ok());
    QVERIFY(QFileInfo::exists(saved));
    const QByteArray written = readAll(saved);
    QCOMPARE(written, QByteArray::fromStdString(expected.docx));
    const DocumentFormulas again =
        tamblix::documents::ConvertDocument(written.toStdString(), WrapMode::wmNone);
    QCOMPARE(again.kind, ContainerKind::Docx);
    // Word's own equations read as formulas too, each at its object's place.
    QCOMPARE(again.formulas.size(), 3U);
    QStringList kinds;
    for (const Formula& formula : again.formulas)
        kinds << QString::fromStdString(formula.ole_class);
    const QString officeMath =
        QString::fromStdString(std::string(tamblix::documents::kOfficeMathClass));
    QCOMPARE(kinds.count(officeMath), oneBroken ? 2 : 3);
    QCOMPARE(again.formulas[1].ole_class == tamblix::documents::kOfficeMathClass, !oneBroken);

    const std::string file = "thesis (Office Math).docx";
    const std::string status = oneBroken
        ? tamblix::form::FillIn(UserTexts().savedUnreadable,
                                {{"file", file}, {"count", "2"}, {"unreadable", "1"}})
        : tamblix::form::FillIn(UserTexts().documentSaved, {{"file", file}, {"count", "3"}});
    QCOMPARE(form->StatusLine->toolTip(), FromUtf8(status));
}

// Nothing read, another kind of file read, the dialog cancelled, the original
// chosen, a document the writer refuses: no file written, and the status says why.
void TestTForm1Files::ctrlSSavesNothingItShouldNot()
{
    int asked = 0;
    QString chosen;
    form->ChooseSaveFile = [&](const QString&) {
        ++asked;
        return chosen;
    };
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 0);
    QCOMPARE(form->StatusLine->toolTip(), FromUtf8(tamblix::form::Utf8(UserTexts().nothingToSave)));

    auto fake = fakeConversion();
    fake->kind = ContainerKind::Pptx;
    QVERIFY(dropFile(form->Memo1, writeFile(QStringLiteral("slides.pptx"), "PK\x03\x04")));
    QTRY_VERIFY(!form->Reader->Busy());
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 0);
    QCOMPARE(form->StatusLine->toolTip(), FromUtf8(tamblix::form::Utf8(UserTexts().nothingToSave)));

    fake->kind = ContainerKind::Docx;
    const QByteArray bytes("PK\x03\x04 not a whole zip");
    const QString original = writeFile(QStringLiteral("thesis.docx"), bytes);
    QVERIFY(dropFile(form->Memo1, original));
    QTRY_VERIFY(!form->Reader->Busy());
    const QString readStatus = form->StatusLine->toolTip();
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QCOMPARE(form->StatusLine->toolTip(), readStatus);

    chosen = original;
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(
        form->StatusLine->toolTip(),
        FromUtf8(tamblix::form::FillIn(UserTexts().saveOverOriginal, {{"file", "thesis.docx"}})));
    QCOMPARE(readAll(original), bytes);

    // The library refuses what is no zip; the window says so and writes nothing.
    chosen = folder->filePath(QStringLiteral("thesis (Office Math).docx"));
    key(Qt::Key_S, Qt::ControlModifier);
    const std::u16string_view failed = UserTexts().saveFailed;
    const QString prefix = FromUtf8(tamblix::form::FillIn(
        failed.substr(0, failed.find(u"{reason}")), {{"file", "thesis (Office Math).docx"}}));
    QVERIFY2(form->StatusLine->toolTip().startsWith(prefix),
             qPrintable(form->StatusLine->toolTip()));
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files).size(), 2);
}

// A .pptx of real objects: its slides' formulas in reading order, as the
// library gives them.
void TestTForm1Files::droppedPresentationGivesItsSlidesFormulas()
{
    const QString lower =
        fixture(QStringLiteral("jure+mathtype_to_mathml/spec/fixtures/input/280.bin"));
    const QString upper =
        fixture(QStringLiteral("jure+mathtype/spec/fixtures/input/mathtype3/frac.bin"));
    if (!QFile::exists(lower) || !QFile::exists(upper))
        QSKIP("the shared fixtures folder is not there");
    namespace t = tamblix::documents::testing;
    const std::string slide =
        t::Slide(t::SlideObject("rId1", 0, 2000000) + t::SlideObject("rId2", 0, 1000000));
    const auto bytesOf = [](const QString& path) { return readAll(path).toStdString(); };
    const std::string pptx = t::BuildZip({
        {"_rels/.rels", t::PresentationRelationships()},
        {"ppt/presentation.xml", t::Presentation({"rId1"})},
        {"ppt/_rels/presentation.xml.rels",
         t::Relationships({{"rId1", "slide slides/slide1.xml"}})},
        {"ppt/slides/slide1.xml", slide, true},
        {"ppt/slides/_rels/slide1.xml.rels",
         t::Relationships({{"rId1", "oleObject ../embeddings/oleObject1.bin"},
                           {"rId2", "oleObject ../embeddings/oleObject2.bin"}})},
        {"ppt/embeddings/oleObject1.bin", bytesOf(lower)},
        {"ppt/embeddings/oleObject2.bin", bytesOf(upper)},
    });
    const QByteArray bytes(pptx.data(), static_cast<qsizetype>(pptx.size()));
    const tamblix::form::DocumentView view =
        expectedView(bytes, QStringLiteral("lecture.pptx"), WrapMode::wmEquation);
    QVERIFY2(view.result, view.status.c_str());

    QVERIFY(dropFile(form->Memo1, writeFile(QStringLiteral("lecture.pptx"), bytes)));
    QTRY_VERIFY(!form->Reader->Busy());
    QCOMPARE(form->Memo1->toPlainText(), FromUtf8(*view.result));
    QCOMPARE(form->StatusLine->toolTip(), FromUtf8(view.status));
    // The upper object first, although written second.
    const QString upperAlone = FromUtf8(
        *expectedView(readAll(upper), QStringLiteral("u.bin"), WrapMode::wmEquation).result);
    QVERIFY(
        form->Memo1->toPlainText().indexOf(upperAlone)
        < form->Memo1->toPlainText().indexOf(FromUtf8(
            *expectedView(readAll(lower), QStringLiteral("l.bin"), WrapMode::wmEquation).result)));
    verifyMemo1AllSelectedAndFocused();
}

// Neither text nor a file the window reads: the status line names what it
// seems to be, in the user's language; nothing else changes.
void TestTForm1Files::refusedFileNamesWhatItSeemsToBe()
{
    const tamblix::form::LanguageTexts& texts = UserTexts();
    QVERIFY(dropFile(form->Memo1,
                     writeFile(QStringLiteral("paper.pdf"), QByteArray("%PDF-1.7\n%\xe2\xe3\n"))));
    const std::string kind = tamblix::form::Utf8(
        texts.fileKinds[static_cast<std::size_t>(tamblix::documents::UnreadKind::Pdf)]);
    QTRY_COMPARE(
        form->StatusLine->toolTip(),
        FromUtf8(tamblix::form::FillIn(texts.unreadFile, {{"file", "paper.pdf"}, {"kind", kind}})));
    verifyUntouched();
}

// 100 MB, 5,000 real formulas through the real readers: the window answers
// throughout, shows the count growing, and gives every formula; a second
// read of it is cancelled with Esc and leaves the first one's result.
void TestTForm1Files::realLargeDocument()
{
    const std::vector<std::string> objects = realObjects();
    if (objects.empty())
        QSKIP("the shared fixtures folder is not there");
    std::string docx = tamblix::testing::BuildWordDocument(objects, 5000);
    const std::size_t size = std::size_t{100} << 20;
    docx = tamblix::testing::BuildWordDocument(objects, 5000, size - std::min(size, docx.size()));
    const QString path = writeFile(QStringLiteral("thesis.docx"), QByteArray::fromStdString(docx));
    QVERIFY(QFileInfo(path).size() >= qint64{100} << 20);

    // Held halfway until the count has shown, however fast the machine reads.
    auto gate = std::make_shared<ReadGate>();
    gate->at = 2500;
    form->Reader->convert = [gate](std::string_view file, WrapMode mode, const Progress& progress) {
        return tamblix::documents::ConvertDocument(
            file, mode,
            [&](std::size_t done, std::size_t total) { return gate->pass(progress, done, total); });
    };

    QTimer ticking;
    ticking.setInterval(20);
    const QSignalSpy ticks(&ticking, &QTimer::timeout);
    ticking.start();
    QVERIFY(dropFile(form->Memo1, path));
    QStringList shown;
    while (form->Reader->Busy()) {
        QTest::qWait(20);
        if (shown.isEmpty() || shown.last() != form->StatusLine->toolTip())
            shown << form->StatusLine->toolTip();
        if (!shown.last().isEmpty())
            gate->open = true;
        QVERIFY2(ticks.count() < 30'000, "the read never ends");
    }
    const QString header =
        FromUtf8("% "
                 + tamblix::form::FillIn(UserTexts().formulaCount,
                                         {{"file", "thesis.docx"}, {"count", "5,000"}}));
    const QString result = form->Memo1->toPlainText();
    QVERIFY2(result.startsWith(header + u'\n'), qPrintable(form->StatusLine->toolTip()));
    // Every real object reads: the count's line is the only comment.
    const QStringList comments =
        result.split(u'\n').filter(QRegularExpression(QStringLiteral("^% ")));
    QVERIFY2(comments.size() == 1, qPrintable(comments.mid(0, 3).join(u'\n')));
    QVERIFY(ticks.count() >= 10);
    QVERIFY2(shown.size() >= 3, qPrintable(shown.join(u'\n')));

    // Held again, so that Esc finds it still reading.
    gate->open = false;
    QVERIFY(dropFile(form->Memo1, path));
    QTRY_VERIFY_WITH_TIMEOUT(form->StatusLine->toolTip() != QString(), 60'000);
    key(Qt::Key_Escape);
    QCOMPARE(form->StatusLine->toolTip(),
             message(UserTexts().readingCancelled, QStringLiteral("thesis.docx")));
    QTest::qWait(200);
    QCOMPARE(form->Memo1->toPlainText(), result);
}

// NOLINTEND(readability-convert-member-functions-to-static)

QTEST_MAIN(TestTForm1Files)
#include "tst_tform1_files.moc"
