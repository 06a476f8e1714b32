// The main window driven as a user drives it: real key and mouse events, real
// focus changes, and the clipboard only where a user would use it.
#include "UntMain.h"

#include "FormTexts.h"
#include "conversion.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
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

// The window's texts as every front end shows them, the instructions' lines
// joined with the plain-text box's line break.
const QString kSample = fromTexts(tamblix::form::kSampleFormula);

QString instructions()
{
    QStringList lines;
    for (const std::u16string_view line : tamblix::form::kInstructions)
        lines << fromTexts(line);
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

// How a plain-text box holds a text: every CR LF, CR and LF is one line break.
void click(QWidget* widget, QPoint pos = {})
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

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

    std::unique_ptr<TForm1> form;

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void texts();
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
};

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
    const QTextCursor cursor = form->Memo1->textCursor();
    QCOMPARE(cursor.selectionStart(), 0);
    QCOMPARE(cursor.selectionEnd(), form->Memo1->document()->characterCount() - 1);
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
    QTest::newRow("Panel3") << "Panel3" << QRect(608, 0, 102, 47) << "Panel2";
    QTest::newRow("Button1") << "Button1" << QRect(0, 13, 84, 28) << "Panel3";
    QTest::newRow("Panel4") << "Panel4" << QRect(0, 113, 710, 225) << "TForm1";
    QTest::newRow("Memo1") << "Memo1" << QRect(18, 8, 674, 199) << "Panel4";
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
    // A stand-in font wider than Tahoma widens a radio button's caption; it
    // moves no button.
    const bool radio = qobject_cast<const QRadioButton*>(widget) != nullptr;
    QCOMPARE(widget->size(),
             radio ? geometry.size().expandedTo(widget->sizeHint()) : geometry.size());

    // Every control shows the window's font, Tahoma at 8 points or its stand-in.
    QCOMPARE(widget->font(), form->font());
    QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form->font().pointSizeF(), 8.0);
    QCOMPARE(QFontInfo(widget->font()).pixelSize(), 11);
}

void TestTForm1::texts()
{
    using namespace tamblix::form;
    QCOMPARE(form->windowTitle(), fromTexts(kCaption));
    QVERIFY(form->windowIcon().availableSizes().contains(QSize(48, 48)));
    QCOMPARE(form->Edit1->text(), kSample);
    QCOMPARE(form->Memo1->toPlainText(), instructions());
    QCOMPARE(form->Memo1->document()->blockCount(), 6);
    QCOMPARE(form->Button1->text(), fromTexts(kConvertCaption));
    QCOMPARE(form->Edit1->accessibleName(), fromTexts(kInputName));
    QCOMPARE(form->Edit1->accessibleDescription(), fromTexts(kInputDescription));
    QCOMPARE(form->Memo1->accessibleName(), fromTexts(kResultName));
    QCOMPARE(form->Memo1->accessibleDescription(), fromTexts(kResultDescription));
    QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(form->Button1->isDefault());

    const QList<QRadioButton*> radios{form->rbEq, form->rbSS, form->rbS, form->rbNone};
    const QStringList captions{fromTexts(kEquationCaption), fromTexts(kDoubleDollarCaption),
                               fromTexts(kDollarCaption), fromTexts(kNoneCaption)};
    for (qsizetype i = 0; i < radios.size(); ++i) {
        QCOMPARE(radios[i]->text(), captions[i]);
        QCOMPARE(radios[i]->isChecked(), radios[i] == form->rbEq);
    }
}

void TestTForm1::resizing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wider and taller") << QSize(1000, 600);
    QTest::newRow("narrower and shorter") << QSize(600, 250);
}

void TestTForm1::resizing()
{
    QFETCH(QSize, size);
    const int w = size.width();
    const int h = size.height();

    form->resize(size);
    QTRY_COMPARE(form->Panel4->geometry(), QRect(0, 113, w, h - 113));
    QCOMPARE(form->Panel1->geometry(), QRect(0, 0, w, 66));
    QCOMPARE(form->Panel2->geometry(), QRect(0, 66, w, 47));
    QCOMPARE(form->Edit1->geometry(), QRect(18, 18, w - 36, 43));
    QCOMPARE(form->Memo1->geometry(), QRect(18, 8, w - 36, h - 113 - 26));
    QCOMPARE(form->Panel3->geometry(), QRect(w - 102, 0, 102, 47));
    QCOMPARE(form->Button1->geometry(), QRect(0, 13, 84, 28));
    QCOMPARE(form->rbEq->pos(), QPoint(19, 17));
    QCOMPARE(form->rbSS->pos(), QPoint(154, 17));
    QCOMPARE(form->rbS->pos(), QPoint(233, 17));
    QCOMPARE(form->rbNone->pos(), QPoint(305, 17));
}

void TestTForm1::nothingClipped()
{
    // Guards the second run of this test at QT_SCALE_FACTOR=2 against running
    // unscaled.
    QCOMPARE(form->devicePixelRatioF(),
             qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());

    const QList<QWidget*> captioned{form->rbEq, form->rbSS, form->rbS, form->rbNone, form->Button1};
    for (const QWidget* widget : captioned) {
        QVERIFY2(widget->sizeHint().width() <= widget->width()
                     && widget->sizeHint().height() <= widget->height(),
                 qPrintable(widget->objectName()));
    }
    QVERIFY(form->Edit1->minimumSizeHint().height() <= form->Edit1->height());

    // Without scroll bars, text below the box's edge could not be seen at all.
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
                                  << QStringList{"rbEq", "Button1", "Memo1", "Edit1"};
    QTest::newRow("Backtab at start")
        << QString() << true << QStringList{"Memo1", "Button1", "rbEq", "Edit1"};
    QTest::newRow("Tab after choosing $")
        << "rbS" << false << QStringList{"rbS", "Button1", "Memo1", "Edit1"};
    QTest::newRow("Backtab after choosing None")
        << "rbNone" << true << QStringList{"Memo1", "Button1", "rbNone", "Edit1"};
}

void TestTForm1::tabOrder()
{
    QFETCH(QString, chosen);
    QFETCH(bool, backwards);
    QFETCH(QStringList, visits);

    // The declared chain, checked or not.
    QStringList chain;
    for (QWidget* w = form->Edit1; chain.size() < 7; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus)
            chain << w->objectName();
    }
    QCOMPARE(chain, (QStringList{"Edit1", "rbEq", "rbNone", "rbS", "rbSS", "Button1", "Memo1"}));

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
    QTest::newRow("Return on Button1")
        << QString() << 2 << int(Qt::Key_Return) << Qt::KeyboardModifiers() << equation;
    QTest::newRow("Space on Button1")
        << QString() << 2 << int(Qt::Key_Space) << Qt::KeyboardModifiers() << equation;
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

    QTest::newRow("Return in Memo1") << 3 << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in Memo1") << 3 << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape in Edit1") << 0 << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on rbEq") << 1 << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on Button1") << 2 << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape in Memo1") << 3 << int(Qt::Key_Escape) << false;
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

// NOLINTEND(readability-convert-member-functions-to-static)

QTEST_MAIN(TestTForm1)
#include "tst_tform1.moc"
