// The main window driven as a user drives it: real key and mouse events, real
// focus changes, and the clipboard where a user would use it or, with the
// watch ticked, where another program would.
//
// Every run speaks one language: TAMBLIX_TEST_LANGUAGE names the one the
// environment's locale variables must give by its tag ("en", "zh-CN",
// "zh-TW"); ctest runs it once for each.
#include "FormLanguage.h"
#include "UntMain.h"
#include "ui_UntMain.h"

#include "FormTexts.h"
#include "Languages.h"
#include "conversion.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <memory>
#include <string>
#include <string_view>

using tamblix::WrapMode;
Q_DECLARE_METATYPE(tamblix::WrapMode)

namespace {

// Where the focus was before a test of clicks into Edit1.
enum EditPrelude { AtStart, BackFromMemo1ByClick, BackFromRadioByBacktab, AfterConversion };

QString fromTexts(std::u16string_view text)
{
    return QStringView(text).toString();
}

const QString kSample = fromTexts(tamblix::form::kSampleFormula);

// A formula as the equation editor's translator copies it: its name line
// first, which tells the watch the text is the translator's.
QString fromMathType(const QString& formula)
{
    return QStringLiteral("%MathType!Translator!2!1!AMS LaTeX.tdl!AMS LaTeX!\n") + formula;
}

// The language this run must speak; the user's, when run by hand.
const tamblix::form::LanguageTexts& expectedTexts()
{
    const QString wanted = qEnvironmentVariable("TAMBLIX_TEST_LANGUAGE");
    if (wanted.isEmpty())
        return UserTexts();
    for (const tamblix::form::LanguageTexts* texts : tamblix::form::kLanguages) {
        if (fromTexts(texts->tag) == wanted)
            return *texts;
    }
    qFatal("TAMBLIX_TEST_LANGUAGE names no language of the window");
}

// The result box's first text, its lines joined with the plain-text box's
// line break: the window's, which reads files, or the designed one's.
QString instructions(const tamblix::form::LanguageTexts& texts = expectedTexts(),
                     tamblix::form::FileDrops drops = tamblix::form::FileDrops::Read)
{
    QStringList lines;
    for (const std::u16string& line : tamblix::form::InstructionLines(texts, drops))
        lines << fromTexts(line);
    // The window, which saves a .docx read with Word equations and whose
    // watch reads MathType's and Word's data, says so.
    if (drops == tamblix::form::FileDrops::Read)
        lines << fromTexts(texts.saveInstruction) << fromTexts(texts.watchInstruction);
    return lines.join(u'\n');
}

// The library's own result for a text, for cases too big to spell out.
QString converted(const QString& text, WrapMode mode)
{
    const std::u16string result = tamblix::ConvertFormula(
        std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())),
        mode);
    return QStringView(result).toString();
}

void click(QWidget* widget, QPoint pos = {})
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// On the box itself: the check box takes clicks on its indicator and caption
// only, not on the rest of its width.
void clickCheckBox(QCheckBox* box)
{
    click(box, QPoint(6, box->height() / 2));
}

// How a plain-text box holds a text: every CR LF, CR and LF is one line break.
QString asShown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace

// Qt Test calls every test function, tables included, as a slot of this object.
// NOLINTBEGIN(readability-convert-member-functions-to-static)
class TestTForm1 : public QObject {
    Q_OBJECT

    QWidget* control(const QString& name) const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void verifyResult(const QString& shown);
    void verifyMemo1AllSelected();
    void verifyWatchResult(const QString& input, const QString& shown);
    void tick();
    static void settle();

    std::unique_ptr<TForm1> form;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void userLanguage();
    void texts();
    void designTextsAreChinese();
    void qtOwnTextsSpeakTheLanguage();
    void resizing_data();
    void resizing();
    void nothingClipped();
    void tabOrder_data();
    void tabOrder();

    void keysThatConvert_data();
    void keysThatConvert();
    void keysThatDoNotConvert_data();
    void keysThatDoNotConvert();
    void modes_data();
    void modes();
    void nextConversionReplacesEverything();
    void copyCarriesPlatformLineBreaks();
    void pastedFormulaReachesConversionWhole_data();
    void pastedFormulaReachesConversionWhole();

    void editAtStartHasFocusAndAllSelected();
    void editClicks_data();
    void editClicks();
    void editEnteredByKeyboardSelectsAll_data();
    void editEnteredByKeyboardSelectsAll();
    void editKeepsCaretWhenWindowIsReactivated();

    void accessibleTexts();

    void watchOffLeavesClipboardAlone_data();
    void watchOffLeavesClipboardAlone();
    void watchConvertsCopiedFormula_data();
    void watchConvertsCopiedFormula();
    void watchLeavesOtherContentAlone_data();
    void watchLeavesOtherContentAlone();
    void watchIgnoresItsOwnResult();
    void tickingConvertsWhatIsThere();
    void watchNeverTakesTheFocus_data();
    void watchNeverTakesTheFocus();
    void watchCopiesWhatMemo1Copies_data();
    void watchCopiesWhatMemo1Copies();
    void burstEndsWithTheLastChange();
    void multiMegabyteFormula();
    void convertButtonNeverTouchesClipboard();
};

void TestTForm1::initTestCase()
{
    // As the program starts: Qt's own texts in the window's language.
    InstallQtTranslation(UserTexts());
}

void TestTForm1::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestTForm1::cleanup()
{
    // The click flag lives as long as the program; leaving Edit1 resets it for
    // the next test's fresh window.
    if (form->isActiveWindow())
        click(form->Memo1->viewport());
    form.reset();
}

QWidget* TestTForm1::control(const QString& name) const
{
    auto* widget = form->findChild<QWidget*>(name);
    Q_ASSERT(widget);
    return widget;
}

// Through the window, so the key goes wherever the focus really is.
void TestTForm1::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(form->windowHandle(), key, modifiers);
}

void TestTForm1::verifyResult(const QString& shown)
{
    QCOMPARE(form->Memo1->toPlainText(), shown);
    QVERIFY(form->Memo1->hasFocus());
    verifyMemo1AllSelected();
}

void TestTForm1::verifyMemo1AllSelected()
{
    const QTextCursor cursor = form->Memo1->textCursor();
    QCOMPARE(cursor.selectionStart(), 0);
    QCOMPARE(cursor.selectionEnd(), form->Memo1->document()->characterCount() - 1);
}

// A copied formula went into Edit1, its result into Memo1, all selected, and
// onto the clipboard in Memo1's own line breaks.
void TestTForm1::verifyWatchResult(const QString& input, const QString& shown)
{
    QTRY_COMPARE(form->Memo1->toPlainText(), shown);
    QCOMPARE(form->Edit1->text(), input);
    verifyMemo1AllSelected();
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
}

// As a user ticks the box from the start: Tab, Tab, Space from Edit1.
void TestTForm1::tick()
{
    QVERIFY(form->Edit1->hasFocus());
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    QVERIFY(form->CheckBox1->hasFocus());
    key(Qt::Key_Space);
    QVERIFY(form->CheckBox1->isChecked());
    settle();
}

// Lets every pending clipboard read run: the window reads on a zero-time timer.
void TestTForm1::settle()
{
    QTest::qWait(50);
}

void TestTForm1::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // in the parent, at 96 dpi
    QTest::addColumn<QString>("parent");

    QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 710, 66) << "TForm1";
    QTest::newRow("Edit1") << "Edit1" << QRect(18, 18, 674, 43) << "Panel1";
    QTest::newRow("Panel2") << "Panel2" << QRect(0, 66, 710, 47) << "TForm1";
    QTest::newRow("rbEq") << "rbEq" << QRect(19, 17, 113, 17) << "Panel2";
    QTest::newRow("rbSS") << "rbSS" << QRect(154, 17, 57, 17) << "Panel2";
    QTest::newRow("rbS") << "rbS" << QRect(233, 17, 50, 17) << "Panel2";
    QTest::newRow("rbNone") << "rbNone" << QRect(305, 17, 50, 17) << "Panel2";
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(375, 17, 215, 17) << "Panel2";
    QTest::newRow("Panel3") << "Panel3" << QRect(608, 0, 102, 47) << "Panel2";
    QTest::newRow("Button1") << "Button1" << QRect(0, 13, 84, 28) << "Panel3";
    QTest::newRow("Panel4") << "Panel4" << QRect(0, 113, 710, 225) << "TForm1";
    QTest::newRow("Memo1") << "Memo1" << QRect(18, 8, 674, 199) << "Panel4";
    QTest::newRow("StatusLine") << "StatusLine" << QRect(18, 207, 674, 18) << "Panel4";
}

void TestTForm1::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, parent);

    QCOMPARE(form->size(), QSize(710, 338));
    const QWidget* widget = control(name);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), geometry.topLeft());
    // A stand-in font wider than Tahoma would widen a radio button's or the
    // check box's caption and move no control (nothingClipped fails on it).
    const bool captionSized = qobject_cast<const QRadioButton*>(widget) != nullptr
        || qobject_cast<const QCheckBox*>(widget) != nullptr;
    QCOMPARE(widget->size(),
             captionSized ? geometry.size().expandedTo(widget->sizeHint()) : geometry.size());

    // Every control shows the window's font, Tahoma at 8 points or its stand-in.
    QCOMPARE(widget->font(), form->font());
    QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form->font().pointSizeF(), 8.0);
    QCOMPARE(QFontInfo(widget->font()).pixelSize(), 11);
}

void TestTForm1::userLanguage()
{
    // The locale variables, as Qt reads them, reach the choice of language.
    if (qEnvironmentVariableIsEmpty("TAMBLIX_TEST_LANGUAGE"))
        QSKIP("TAMBLIX_TEST_LANGUAGE is not set: no language to expect");
    QCOMPARE(fromTexts(UserTexts().tag), qEnvironmentVariable("TAMBLIX_TEST_LANGUAGE"));
}

void TestTForm1::texts()
{
    using namespace tamblix::form;
    const LanguageTexts& words = expectedTexts();
    QCOMPARE(form->windowTitle(), fromTexts(kCaption));
    QVERIFY(form->windowIcon().availableSizes().contains(QSize(48, 48)));
    QCOMPARE(form->Edit1->text(), kSample);
    QCOMPARE(form->Memo1->toPlainText(), instructions(words));
    QCOMPARE(form->Memo1->document()->blockCount(), 9);
    QVERIFY(form->Memo1->toPlainText().startsWith(QStringLiteral("Tamblix 1.0.0.0 \u00B7 ")));
    QCOMPARE(form->Button1->text(), fromTexts(words.convertCaption));
    QCOMPARE(form->CheckBox1->text(), fromTexts(words.watchClipboardCaption));
    QVERIFY(!form->CheckBox1->isChecked());
    QCOMPARE(form->Edit1->accessibleName(), fromTexts(words.inputName));
    QCOMPARE(form->Edit1->accessibleDescription(), fromTexts(words.inputDescription));
    QCOMPARE(form->Memo1->accessibleName(), fromTexts(words.resultName));
    QCOMPARE(form->Memo1->accessibleDescription(), fromTexts(words.resultDescription));
    QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(form->Button1->isDefault());

    const QList<QRadioButton*> radios{form->rbEq, form->rbSS, form->rbS, form->rbNone};
    const QStringList captions{fromTexts(kEquationCaption), fromTexts(kDoubleDollarCaption),
                               fromTexts(kDollarCaption), fromTexts(words.noneCaption)};
    for (qsizetype i = 0; i < radios.size(); ++i) {
        QCOMPARE(radios[i]->text(), captions[i]);
        QCOMPARE(radios[i]->isChecked(), radios[i] == form->rbEq);
    }
}

void TestTForm1::designTextsAreChinese()
{
    // The form file as designed, before the window puts in the user's language.
    using namespace tamblix::form;
    QWidget designed;
    Ui::TForm1 ui;
    ui.setupUi(&designed);
    QCOMPARE(ui.Button1->text(), fromTexts(kSimplifiedChinese.convertCaption));
    QCOMPARE(ui.rbNone->text(), fromTexts(kSimplifiedChinese.noneCaption));
    QCOMPARE(ui.CheckBox1->text(), fromTexts(kSimplifiedChinese.watchClipboardCaption));
    QCOMPARE(ui.Memo1->toPlainText(), instructions(kSimplifiedChinese, FileDrops::Ignored));
    QCOMPARE(ui.Edit1->accessibleName(), fromTexts(kSimplifiedChinese.inputName));
    QCOMPARE(ui.Edit1->accessibleDescription(), fromTexts(kSimplifiedChinese.inputDescription));
    QCOMPARE(ui.Memo1->accessibleName(), fromTexts(kSimplifiedChinese.resultName));
    QCOMPARE(ui.Memo1->accessibleDescription(), fromTexts(kSimplifiedChinese.resultDescription));
    QCOMPARE(ui.rbEq->text(), fromTexts(kEquationCaption));
    QCOMPARE(ui.Edit1->text(), kSample);
}

void TestTForm1::qtOwnTextsSpeakTheLanguage()
{
    // The line edits' context menu, as Qt's translation gives it, in the
    // texts' own script.
    const std::u16string_view tag = expectedTexts().tag;
    const std::unique_ptr<QMenu> menu(form->Edit1->createStandardContextMenu());
    QStringList actions;
    for (const QAction* action : menu->actions())
        actions << action->text();
    const QString shown = actions.join(u' ');
    QStringList words{QStringLiteral("&Undo"), QStringLiteral("&Copy"), QStringLiteral("&Paste")};
    if (tag == u"zh-CN")
        words = QStringList{QStringLiteral("撤消"), QStringLiteral("复制"), QStringLiteral("粘贴")};
    else if (tag == u"zh-TW")
        words = QStringList{QStringLiteral("復原"), QStringLiteral("複製"), QStringLiteral("貼上")};
    for (const QString& word : words)
        QVERIFY2(shown.contains(word), qPrintable(shown));
}

void TestTForm1::resizing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("width"); // what the window takes
    QTest::newRow("wider and taller") << QSize(1000, 600) << 1000;
    QTest::newRow("narrower and shorter") << QSize(700, 250) << 700;
    // The wrap row needs 692 pixels: the columns, the check box, Panel3.
    QTest::newRow("narrower than the wrap row") << QSize(600, 250) << 692;
}

void TestTForm1::resizing()
{
    QFETCH(QSize, size);
    QFETCH(int, width);
    const int w = width;
    const int h = size.height();

    form->resize(size);
    QTRY_COMPARE(form->Panel4->geometry(), QRect(0, 113, w, h - 113));
    QCOMPARE(form->Panel1->geometry(), QRect(0, 0, w, 66));
    QCOMPARE(form->Panel2->geometry(), QRect(0, 66, w, 47));
    QCOMPARE(form->Edit1->geometry(), QRect(18, 18, w - 36, 43));
    QCOMPARE(form->Memo1->geometry(), QRect(18, 8, w - 36, h - 113 - 26));
    QCOMPARE(form->StatusLine->geometry(), QRect(18, h - 113 - 18, w - 36, 18));
    QCOMPARE(form->Panel3->geometry(), QRect(w - 102, 0, 102, 47));
    QCOMPARE(form->Button1->geometry(), QRect(0, 13, 84, 28));
    QCOMPARE(form->rbEq->pos(), QPoint(19, 17));
    QCOMPARE(form->rbSS->pos(), QPoint(154, 17));
    QCOMPARE(form->rbS->pos(), QPoint(233, 17));
    QCOMPARE(form->rbNone->pos(), QPoint(305, 17));
    QCOMPARE(form->CheckBox1->pos(), QPoint(375, 17));
}

void TestTForm1::nothingClipped()
{
    // Guards the second run of this test at QT_SCALE_FACTOR=2 against running
    // unscaled.
    QCOMPARE(form->devicePixelRatioF(),
             qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());

    // Each caption within its control, by the style's own measure and by the
    // font's: the indicator and its gap beside a radio button's or the check
    // box's text, the bevel around the button's. A wider caption widens its
    // control (layout), so the controls of the row must not run into each
    // other or past Panel3, where the button sits.
    const QList<QAbstractButton*> captioned{form->rbEq,   form->rbSS,      form->rbS,
                                            form->rbNone, form->CheckBox1, form->Button1};
    for (const QAbstractButton* button : captioned) {
        // Held here: qPrintable's pointer dies with its statement.
        const QByteArray nameBytes = button->objectName().toLocal8Bit();
        const char* name = nameBytes.constData();
        QVERIFY2(button->sizeHint().width() <= button->width()
                     && button->sizeHint().height() <= button->height(),
                 name);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QRadioButton*>(button) != nullptr)
            contents = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<const QCheckBox*>(button) != nullptr)
            contents = QStyle::SE_CheckBoxContents;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        const QFontMetrics metrics(button->font());
        QVERIFY2(metrics.horizontalAdvance(button->text()) <= room.width(), name);
        QVERIFY2(metrics.height() <= room.height(), name);
    }
    const QList<QWidget*> row{form->rbEq,   form->rbSS,      form->rbS,
                              form->rbNone, form->CheckBox1, form->Panel3};
    for (qsizetype i = 1; i < row.size(); ++i)
        QVERIFY2(row[i - 1]->geometry().right() < row[i]->x(), qPrintable(row[i]->objectName()));
    // The check box keeps its designed width: its caption must fit it.
    QCOMPARE(form->CheckBox1->width(), 215);
    QVERIFY(form->Edit1->minimumSizeHint().height() <= form->Edit1->height());

    // Without scroll bars, text below the box's edge could not be seen at all:
    // the instructions, wrapped at Memo1's width, must end inside it.
    QCOMPARE(form->Memo1->toPlainText(), instructions());
    QTextCursor end(form->Memo1->document());
    end.movePosition(QTextCursor::End);
    QVERIFY(form->Memo1->cursorRect(end).bottom() < form->Memo1->viewport()->height());
}

void TestTForm1::tabOrder_data()
{
    QTest::addColumn<QString>("chosen"); // radio button clicked first, if any
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("visits");

    // Only the checked radio button is a tab stop.
    QTest::newRow("Tab at start") << QString() << false
                                  << QStringList{"rbEq", "CheckBox1", "Button1", "Memo1", "Edit1"};
    QTest::newRow("Backtab at start")
        << QString() << true << QStringList{"Memo1", "Button1", "CheckBox1", "rbEq", "Edit1"};
    QTest::newRow("Tab after choosing $")
        << "rbS" << false << QStringList{"rbS", "CheckBox1", "Button1", "Memo1", "Edit1"};
    QTest::newRow("Backtab after choosing None")
        << "rbNone" << true << QStringList{"Memo1", "Button1", "CheckBox1", "rbNone", "Edit1"};
}

void TestTForm1::tabOrder()
{
    QFETCH(QString, chosen);
    QFETCH(bool, backwards);
    QFETCH(QStringList, visits);

    // The declared chain, checked or not.
    QStringList chain;
    for (QWidget* w = form->Edit1; chain.size() < 8; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus)
            chain << w->objectName();
    }
    QCOMPARE(
        chain,
        (QStringList{"Edit1", "rbEq", "rbNone", "rbS", "rbSS", "CheckBox1", "Button1", "Memo1"}));

    if (!chosen.isEmpty()) {
        click(control(chosen));
        click(form->Edit1);
    }
    QVERIFY(form->Edit1->hasFocus());
    QStringList visited;
    for (qsizetype i = 0; i < visits.size(); ++i) {
        key(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
            backwards ? Qt::ShiftModifier : Qt::NoModifier);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, visits);
}

void TestTForm1::keysThatConvert_data()
{
    QTest::addColumn<QString>("chosen"); // radio button clicked first, if any
    QTest::addColumn<int>("tabs");       // from Edit1 to the control that gets the key
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("shown");

    const QString equation =
        QStringLiteral("\\begin{equation}\n\\sqrt {{b^2} - 4ac} \n\\end{equation}");
    QTest::newRow("Return in Edit1")
        << QString() << 0 << int(Qt::Key_Return) << Qt::KeyboardModifiers() << equation;
    QTest::newRow("keypad Enter in Edit1") << QString() << 0 << int(Qt::Key_Enter)
                                           << Qt::KeyboardModifiers(Qt::KeypadModifier) << equation;
    QTest::newRow("Return on rbEq")
        << QString() << 1 << int(Qt::Key_Return) << Qt::KeyboardModifiers() << equation;
    QTest::newRow("Return on rbSS after choosing it")
        << "rbSS" << 1 << int(Qt::Key_Return) << Qt::KeyboardModifiers()
        << QStringLiteral("$$\\sqrt {{b^2} - 4ac} $$");
    QTest::newRow("Return on CheckBox1")
        << QString() << 2 << int(Qt::Key_Return) << Qt::KeyboardModifiers() << equation;
    QTest::newRow("Return on Button1")
        << QString() << 3 << int(Qt::Key_Return) << Qt::KeyboardModifiers() << equation;
    QTest::newRow("Space on Button1")
        << QString() << 3 << int(Qt::Key_Space) << Qt::KeyboardModifiers() << equation;
}

void TestTForm1::keysThatConvert()
{
    QFETCH(QString, chosen);
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, shown);

    if (!chosen.isEmpty()) {
        click(control(chosen));
        click(form->Edit1);
    }
    for (int i = 0; i < tabs; ++i)
        this->key(Qt::Key_Tab);
    this->key(Qt::Key(key), modifiers);

    verifyResult(shown);
    QCOMPARE(form->Edit1->text(), kSample);
}

void TestTForm1::keysThatDoNotConvert_data()
{
    QTest::addColumn<int>("tabs"); // from Edit1 to the control that gets the key
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("lineBreak"); // Memo1 gets a line break at its caret

    QTest::newRow("Return in Memo1") << 4 << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in Memo1") << 4 << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape in Edit1") << 0 << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on rbEq") << 1 << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on CheckBox1") << 2 << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on Button1") << 3 << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape in Memo1") << 4 << int(Qt::Key_Escape) << false;
}

void TestTForm1::keysThatDoNotConvert()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(bool, lineBreak);

    for (int i = 0; i < tabs; ++i)
        this->key(Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    const int caret = form->Memo1->textCursor().position();
    this->key(Qt::Key(key));

    QVERIFY(form->isVisible());
    QCOMPARE(QApplication::focusWidget(), focused);
    const QString expected = lineBreak ? instructions().insert(caret, u'\n') : instructions();
    QCOMPARE(form->Memo1->toPlainText(), expected);
    QCOMPARE(form->Edit1->text(), kSample);
}

void TestTForm1::modes_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");

    const QString formula = QStringLiteral(R"(\sqrt {{b^2} - 4ac} )");
    QTest::newRow("sample, equation")
        << "rbEq" << kSample << "\\begin{equation}\n" + formula + "\n\\end{equation}";
    QTest::newRow("sample, $$") << "rbSS" << kSample << "$$" + formula + "$$";
    QTest::newRow("sample, $") << "rbS" << kSample << "$" + formula + "$";
    QTest::newRow("sample, None") << "rbNone" << kSample << formula;
    QTest::newRow("empty, equation")
        << "rbEq" << QString() << QStringLiteral("\\begin{equation}\n\n\\end{equation}");
    QTest::newRow("empty, $$") << "rbSS" << QString() << QStringLiteral("$$$$");
    QTest::newRow("empty, $") << "rbS" << QString() << QStringLiteral("$$");
    QTest::newRow("empty, None") << "rbNone" << QString() << QString();
}

void TestTForm1::modes()
{
    QFETCH(QString, radio);
    QFETCH(QString, input);
    QFETCH(QString, shown);

    click(form->Edit1); // selects all, so typing replaces the sample
    if (input.isEmpty())
        key(Qt::Key_Delete);
    else
        QTest::keyClicks(form->Edit1, input);
    QCOMPARE(form->Edit1->text(), input);

    click(control(radio));
    click(form->Button1);

    verifyResult(shown);
    const QList<QRadioButton*> radios{form->rbEq, form->rbSS, form->rbS, form->rbNone};
    for (const QRadioButton* rb : radios)
        QCOMPARE(rb->isChecked(), rb->objectName() == radio);
}

void TestTForm1::nextConversionReplacesEverything()
{
    key(Qt::Key_Return);
    click(form->Memo1->viewport());
    QTest::keyClicks(form->Memo1, QStringLiteral("typed by the user"));
    QVERIFY(form->Memo1->toPlainText().contains(QStringLiteral("typed by the user")));

    click(form->rbNone);
    click(form->Button1);
    verifyResult(QStringLiteral(R"(\sqrt {{b^2} - 4ac} )"));
}

void TestTForm1::copyCarriesPlatformLineBreaks()
{
    key(Qt::Key_Return);
    key(Qt::Key_C, Qt::ControlModifier);
    // Qt's clipboard text uses LF; on Windows Qt itself gives the system CR LF,
    // as every native text box does.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("\\begin{equation}\n\\sqrt {{b^2} - 4ac} \n\\end{equation}"));
}

void TestTForm1::pastedFormulaReachesConversionWhole_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<WrapMode>("mode");

    QString huge = QStringLiteral(R"(\[)");
    while (huge.size() < 200'000)
        huge += QStringLiteral(R"({{x_{1}}^{2}} + {\user1 y} - )");
    huge.truncate(200'000);
    QTest::newRow("200,000 characters, past the line edit's default limit")
        << huge << "rbEq" << WrapMode::wmEquation;
    QTest::newRow("CR LF and LF line breaks")
        << QStringLiteral("\\[\r\n{{a}}\r\n+ {b}\n- c\n\\]") << "rbSS" << WrapMode::wmDoubleDollar;
    QTest::newRow("lone surrogates, which UTF-8 would replace")
        << QStringView(u"x^{\xD800}{{y}}\xDC00").toString() << "rbS" << WrapMode::wmDollar;
    QTest::newRow("leading U+FEFF, which a UTF-16 decoder would drop")
        << QStringView(u"\xFEFF{{a}}").toString() << "rbNone" << WrapMode::wmNone;
}

void TestTForm1::pastedFormulaReachesConversionWhole()
{
    QFETCH(QString, formula);
    QFETCH(QString, radio);
    QFETCH(WrapMode, mode);

    QGuiApplication::clipboard()->setText(formula);
    click(control(radio));
    click(form->Edit1);
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->Edit1->text(), formula);
    key(Qt::Key_Return);

    verifyResult(asShown(converted(formula, mode)));
    // The program leaves the clipboard to the user.
    QCOMPARE(QGuiApplication::clipboard()->text(), formula);
}

void TestTForm1::editAtStartHasFocusAndAllSelected()
{
    QVERIFY(form->Edit1->hasFocus());
    QCOMPARE(form->Edit1->selectedText(), kSample);
}

void TestTForm1::editClicks_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("at start, Edit1 already focused") << int(AtStart);
    QTest::newRow("back from Memo1 by a click") << int(BackFromMemo1ByClick);
    QTest::newRow("back from rbEq by Backtab") << int(BackFromRadioByBacktab);
    QTest::newRow("after a conversion") << int(AfterConversion);
}

void TestTForm1::editClicks()
{
    QFETCH(int, before);
    TEdit* edit = form->Edit1;
    const QPoint left(12, edit->height() / 2);
    const QPoint middle(edit->width() / 8, edit->height() / 2);

    // Each way ends before the first click into Edit1 since it was entered;
    // clicks made before leaving it must not count.
    switch (before) {
    case BackFromMemo1ByClick:
        click(edit);
        click(edit, left);
        click(form->Memo1->viewport());
        break;
    case BackFromRadioByBacktab:
        click(edit);
        click(edit, left);
        key(Qt::Key_Tab);
        QVERIFY(form->rbEq->hasFocus());
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case AfterConversion:
        key(Qt::Key_Return);
        break;
    default:
        break;
    }

    click(edit, middle);
    QCOMPARE(edit->selectedText(), kSample);
    QVERIFY(edit->hasFocus());

    click(edit, left);
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(edit->cursorPosition(), edit->cursorPositionAt(left));

    click(edit, middle);
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(edit->cursorPosition(), edit->cursorPositionAt(middle));
}

void TestTForm1::editEnteredByKeyboardSelectsAll_data()
{
    QTest::addColumn<bool>("fromMemo1"); // else back from rbEq
    QTest::newRow("Tab from Memo1") << true;
    QTest::newRow("Backtab from rbEq") << false;
}

void TestTForm1::editEnteredByKeyboardSelectsAll()
{
    QFETCH(bool, fromMemo1);
    TEdit* edit = form->Edit1;

    click(edit);
    click(edit, QPoint(12, edit->height() / 2)); // caret, nothing selected
    QVERIFY(!edit->hasSelectedText());
    if (fromMemo1) {
        click(form->Memo1->viewport());
        key(Qt::Key_Tab);
    } else {
        key(Qt::Key_Tab);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
    }
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), kSample);
}

void TestTForm1::editKeepsCaretWhenWindowIsReactivated()
{
    TEdit* edit = form->Edit1;
    const QPoint left(12, edit->height() / 2);
    click(edit);
    click(edit, left);
    const int caret = edit->cursorPosition();

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    // The user never left the box: no selection, and the next click still
    // places the caret.
    QVERIFY(edit->hasFocus());
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(edit->cursorPosition(), caret);
    const QPoint middle(edit->width() / 8, edit->height() / 2);
    click(edit, middle);
    QVERIFY(!edit->hasSelectedText());
}

void TestTForm1::accessibleTexts()
{
    const QList<QWidget*> boxes{form->Edit1, form->Memo1};
    QStringList names;
    for (QWidget* box : boxes) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        const QString name = iface->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(box->objectName()));
        QVERIFY2(!iface->text(QAccessible::Description).isEmpty(), qPrintable(box->objectName()));
        names << name;
    }
    QCOMPARE_NE(names[0], names[1]);
}

void TestTForm1::watchOffLeavesClipboardAlone_data()
{
    QTest::addColumn<bool>("tickedBefore"); // ticked and unticked again first
    QTest::newRow("never ticked") << false;
    QTest::newRow("ticked, then unticked") << true;
}

void TestTForm1::watchOffLeavesClipboardAlone()
{
    QFETCH(bool, tickedBefore);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("not a formula"));
    if (tickedBefore) {
        clickCheckBox(form->CheckBox1);
        QVERIFY(form->CheckBox1->isChecked());
        clickCheckBox(form->CheckBox1);
        QVERIFY(!form->CheckBox1->isChecked());
        click(form->Edit1);
    }
    const QString memo = form->Memo1->toPlainText();
    const QString edit = form->Edit1->text();

    const QString formula = fromMathType(QStringLiteral("\\[{x_1}^{2} + {{y}}\\]"));
    clipboard->setText(formula);
    settle();
    QCOMPARE(clipboard->text(), formula);
    QCOMPARE(form->Edit1->text(), edit);
    QCOMPARE(form->Memo1->toPlainText(), memo);
}

void TestTForm1::watchConvertsCopiedFormula_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("input");

    // The shapes in which the equation editor copies a formula.
    const QString translator = QStringLiteral("%MathType!Translator!2!1!AMS LaTeX.tdl!AMS LaTeX!");
    const QStringList dataBlock{
        QStringLiteral("% MathType!MTEF!2!1!+-"),
        QStringLiteral("% feaagKart1ev2aaatCvAUfeBSjuyZL2yd9gzLbvyNv2CaerbuLwBLn"),
        QStringLiteral("% hiov2DGi1BTfMBaeXatLxBI9gBaerbd9wDYLwzYbItLDharqqtubsr"),
    };
    const QString end = QStringLiteral("% MathType!End!2!1!");
    const QString formula = QStringLiteral("\\[\\frac{{{q_a}{P_a}}}{2} + {x_1}\\user1\\]");
    const QList<std::pair<const char*, QString>> shapes{
        {"translator line, LF", translator + "\n" + formula},
        {"translator line, CR LF", translator + "\r\n" + formula},
        {"data block and End line, LF", dataBlock.join(u'\n') + "\n" + formula + "\n" + end + "\n"},
        {"data block and End line, CR LF",
         dataBlock.join(QStringLiteral("\r\n")) + "\r\n" + formula + "\r\n" + end + "\r\n"},
        {"trailing line break", translator + "\n" + formula + "\r\n"},
    };
    const QList<std::pair<const char*, const char*>> radios{
        {"equation", "rbEq"}, {"$$", "rbSS"}, {"$", "rbS"}, {"None", "rbNone"}};
    for (const auto& [shape, input] : shapes) {
        for (const auto& [mode, radio] : radios)
            QTest::addRow("%s, %s", shape, mode) << radio << input;
    }
}

void TestTForm1::watchConvertsCopiedFormula()
{
    QFETCH(QString, radio);
    QFETCH(QString, input);
    static const QHash<QString, WrapMode> modes{{"rbEq", WrapMode::wmEquation},
                                                {"rbSS", WrapMode::wmDoubleDollar},
                                                {"rbS", WrapMode::wmDollar},
                                                {"rbNone", WrapMode::wmNone}};

    click(control(radio));
    click(form->Edit1);
    tick();
    QGuiApplication::clipboard()->setText(input);
    verifyWatchResult(input, asShown(converted(input, modes.value(radio))));
    QVERIFY(form->CheckBox1->hasFocus());
}

void TestTForm1::watchLeavesOtherContentAlone_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("content");

    const QString text = QStringLiteral("text/plain");
    QTest::newRow("plain words") << text << QByteArray("x squared");
    QTest::newRow("LaTeX without the delimiters") << text << QByteArray("{x^{2}}");
    QTest::newRow("inline math") << text << QByteArray("$x^2$");
    QTest::newRow("opening delimiter only") << text << QByteArray("\\[x^2");
    QTest::newRow("text after the closing delimiter") << text << QByteArray("\\[x\\] and y");
    QTest::newRow("comment lines only") << text << QByteArray("% MathType!End!2!1!\n");
    // The user's own LaTeX, from any other program.
    QTest::newRow("formula without the translator's lines") << text << kSample.toUtf8();
    QTest::newRow("formula with a comment of the user's")
        << text << QByteArray("% my note\n\\[{{x}}\\]\n");
    QTest::newRow("empty text") << text << QByteArray();
    QTest::newRow("rich text without plain text")
        << QStringLiteral("text/html") << QByteArray("<p>\\[x^2\\]</p>");
    QTest::newRow("files") << QStringLiteral("text/uri-list")
                           << QByteArray("file:///tmp/%5C%5Bx%5C%5D\r\n");
}

void TestTForm1::watchLeavesOtherContentAlone()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, content);

    tick();
    const QString memo = form->Memo1->toPlainText();
    auto* data = new QMimeData;
    data->setData(format, content);
    QGuiApplication::clipboard()->setMimeData(data);
    settle();
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{format});
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(format), content);
    QCOMPARE(form->Edit1->text(), kSample);
    QCOMPARE(form->Memo1->toPlainText(), memo);
}

void TestTForm1::watchIgnoresItsOwnResult()
{
    // Converted without a wrapper, this formula gives another formula; taking
    // its own result for a new copy, the window would convert it again.
    const QString input = fromMathType(QStringLiteral(R"(\[\\[[x\\]]\])"));
    const QString result = fromMathType(QStringLiteral(R"(\[x\])"));
    QCOMPARE(converted(input, WrapMode::wmNone), result);

    click(form->rbNone);
    click(form->Edit1);
    tick();
    QGuiApplication::clipboard()->setText(input);
    verifyWatchResult(input, result);
    settle();
    QCOMPARE(form->Memo1->toPlainText(), result);
    QCOMPARE(QGuiApplication::clipboard()->text(), result);
}

void TestTForm1::tickingConvertsWhatIsThere()
{
    const QString formula = fromMathType(QStringLiteral("\\[{{a}}^{2}\\]\n"));
    QGuiApplication::clipboard()->setText(formula);
    settle();
    QCOMPARE(form->Memo1->toPlainText(), instructions());

    tick();
    verifyWatchResult(formula, asShown(converted(formula, WrapMode::wmEquation)));
    QVERIFY(form->CheckBox1->hasFocus());
}

void TestTForm1::watchNeverTakesTheFocus_data()
{
    QTest::addColumn<bool>("otherWindow"); // else rbEq of this window
    QTest::newRow("another window is active") << true;
    QTest::newRow("the focus is on rbEq") << false;
}

void TestTForm1::watchNeverTakesTheFocus()
{
    QFETCH(bool, otherWindow);
    tick();
    QWidget other;
    QLineEdit box(&other);
    QWidget* focused = &box;
    if (otherWindow) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        box.setFocus();
    } else {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        focused = form->rbEq;
    }
    QCOMPARE(QApplication::focusWidget(), focused);

    const QString formula = fromMathType(QStringLiteral("\\[{{x}}\\]"));
    QGuiApplication::clipboard()->setText(formula);
    verifyWatchResult(formula, asShown(converted(formula, WrapMode::wmEquation)));
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(QApplication::activeWindow(), otherWindow ? &other : form.get());
}

void TestTForm1::watchCopiesWhatMemo1Copies_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("radio");

    QTest::newRow("CR LF inside, equation wrapper's CR LF")
        << QStringLiteral("\\[a\r\n+ b\r\n\\]") << "rbEq";
    QTest::newRow("LF inside, no wrapper") << QStringLiteral("\\[a\n+\n b\\]") << "rbNone";
    QTest::newRow("lone CR") << QStringLiteral("\\[a\r+ b\\]") << "rbS";
    QTest::newRow("paragraph and line separators")
        << QStringView(u"\\[a\u2029b\u2028c\\]").toString() << "rbSS";
    QTest::newRow("no-break space and tab")
        << QStringView(u"\\[a\u00A0b\tc\\]").toString() << "rbNone";
}

void TestTForm1::watchCopiesWhatMemo1Copies()
{
    QFETCH(QString, input);
    QFETCH(QString, radio);
    input = fromMathType(input);

    click(control(radio));
    click(form->Edit1);
    tick();
    QGuiApplication::clipboard()->setText(input);
    QTRY_COMPARE(form->Edit1->text(), input);
    settle();
    const QString written = QGuiApplication::clipboard()->text();

    // What the user gets with Ctrl+A Ctrl+C in Memo1, the watch off.
    clickCheckBox(form->CheckBox1);
    QVERIFY(!form->CheckBox1->isChecked());
    click(form->Memo1->viewport());
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(written, QGuiApplication::clipboard()->text());
    QVERIFY(!written.contains(u'\r'));
}

void TestTForm1::burstEndsWithTheLastChange()
{
    tick();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QSignalSpy changes(clipboard, &QClipboard::dataChanged);
    const int burst = 500;
    QString last;
    for (int i = 0; i < burst; ++i) {
        last = fromMathType(QStringLiteral("\\[{x_{%1}}\\]").arg(i));
        clipboard->setText(last);
    }
    verifyWatchResult(last, asShown(converted(last, WrapMode::wmEquation)));
    settle();
    // One read, one write: the burst's changes and the window's own.
    QCOMPARE(changes.count(), burst + 1);
}

void TestTForm1::multiMegabyteFormula()
{
    QString huge = QStringLiteral("% MathType!MTEF!2!1!+-\r\n\\[");
    while (huge.size() < qsizetype{4} * 1024 * 1024)
        huge += QStringLiteral("{{x_{1}}^{2}} + {\\user1 y} - \\frac{{{q_a}{P_a}}}{2}\r\n");
    huge += QStringLiteral("\\]\r\n% MathType!End!2!1!\r\n");

    click(form->rbSS);
    click(form->Edit1);
    tick();
    QGuiApplication::clipboard()->setText(huge);
    QTRY_COMPARE_WITH_TIMEOUT(form->Edit1->text().size(), huge.size(), 60'000);
    verifyWatchResult(huge, asShown(converted(huge, WrapMode::wmDoubleDollar)));
}

void TestTForm1::convertButtonNeverTouchesClipboard()
{
    tick();
    const QString other = QStringLiteral("copied elsewhere");
    QGuiApplication::clipboard()->setText(other);
    settle();
    click(form->Edit1);
    key(Qt::Key_Return);
    verifyResult(QStringLiteral("\\begin{equation}\n\\sqrt {{b^2} - 4ac} \n\\end{equation}"));
    settle();
    QCOMPARE(QGuiApplication::clipboard()->text(), other);
}

// NOLINTEND(readability-convert-member-functions-to-static)

QTEST_MAIN(TestTForm1)
#include "tst_tform1.moc"
