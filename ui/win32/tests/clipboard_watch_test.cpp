// CheckBox1's clipboard watch through the real clipboard: the test copies as
// another program would (SetClipboardData), and a listener of its own on the
// same thread tells when the change has been announced to the window.
#include "Form1Fixture.h"

#include <commctrl.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

using tamblix::WrapMode;

constexpr const wchar_t* kTranslator = L"%MathType!Translator!2!1!AMS LaTeX.tdl!AMS LaTeX!";
constexpr const wchar_t* kDataBlock = L"% MathType!MTEF!2!1!+-\n"
                                      L"% feaagKart1ev2aaatCvAUfeBSjuyZL2yd9gzLbvyNv2CaerbuLwBLn\n"
                                      L"% hiov2DGi1BTfMBaeXatLxBI9gBaerbd9wDYLwzYbItLDharqqtubsr\n";
constexpr const wchar_t* kEnd = L"% MathType!End!2!1!";

// The line breaks of a text as another program may give them.
std::wstring WithBreaks(std::wstring text, const std::wstring& lineBreak)
{
    for (std::size_t at = text.find(L'\n'); at != std::wstring::npos;
         at = text.find(L'\n', at + lineBreak.size())) {
        text.replace(at, 1, lineBreak);
    }
    return text;
}

class ClipboardWatchTest : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        if (HasFatalFailure())
            return;
        WNDCLASSEXW listener{};
        listener.cbSize = sizeof listener;
        listener.lpfnWndProc = ListenerProc;
        listener.hInstance = GetModuleHandleW(nullptr);
        listener.lpszClassName = L"TamblixTestClipboardListener";
        RegisterClassExW(&listener);
        listener_ = CreateWindowExW(0, listener.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, listener.hInstance, nullptr);
        ASSERT_NE(listener_, nullptr);
        ASSERT_TRUE(AddClipboardFormatListener(listener_));
        Copy(L"before the test");
    }

    void TearDown() override
    {
        if (listener_ != nullptr)
            DestroyWindow(listener_);
        Form1Test::TearDown();
    }

    // Copies as another program does, then lets the window do what it does.
    void Copy(const std::wstring& text)
    {
        SetClipboardText(text);
        Settle();
    }

    void Tick()
    {
        Click(form->CheckBox1);
        ASSERT_TRUE(Checked(form->CheckBox1));
        Settle();
    }

    // Until the last change is announced and the window has been idle for a
    // while: longer than its retries are apart, so none is left pending.
    void Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const DWORD wanted = GetClipboardSequenceNumber();
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 150, QS_ALLINPUT) == WAIT_TIMEOUT
                && announced_ == wanted)
                return;
            Pump();
        }
        ADD_FAILURE() << "the window did not settle";
    }

    void PumpFor(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Pump();
        }
    }

    // The window converted formula with mode: Edit1 holds it, Memo1 the result
    // all selected, and the clipboard Memo1's text.
    void ExpectConverted(const std::wstring& formula, WrapMode mode)
    {
        EXPECT_EQ(Text(form->Edit1), formula);
        EXPECT_EQ(Text(form->Memo1), Converted(formula, mode));
        EXPECT_TRUE(AllSelected(form->Memo1));
        EXPECT_EQ(GetClipboardText(), Text(form->Memo1));
    }

    // The window left text on the clipboard and its own boxes as they were.
    void ExpectUntouched(const std::wstring& text, const std::wstring& edit1,
                         const std::wstring& memo1)
    {
        EXPECT_EQ(GetClipboardText(), text);
        EXPECT_EQ(Text(form->Edit1), edit1);
        EXPECT_EQ(Text(form->Memo1), memo1);
    }

    static LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_CLIPBOARDUPDATE)
            announced_ = GetClipboardSequenceNumber();
        return DefWindowProcW(window, message, wparam, lparam);
    }

    static inline DWORD announced_ = 0;
    HWND listener_ = nullptr;
};

TEST_F(ClipboardWatchTest, ConvertsEveryShapeOfACopiedFormulaWithEveryWrapping)
{
    const std::wstring formula =
        L"\\[{{x_{1}}} = \\frac{{ - b \\pm \\sqrt {{b^2} - 4ac} }}{{2a}}\\]";
    const std::wstring translator = kTranslator;
    const std::wstring data = kDataBlock;
    const std::wstring end = kEnd;
    const struct {
        const char* name;
        std::wstring text;
    } shapes[] = {
        {"bare", formula},
        {"translator_crlf", WithBreaks(translator + L"\n" + formula, L"\r\n")},
        {"translator_lf_trailing_break", translator + L"\n" + formula + L"\n"},
        {"data_block_crlf", WithBreaks(translator + L"\n" + data + formula + L"\n" + end, L"\r\n")},
        {"data_block_lf_trailing_break", data + formula + L"\n" + end + L"\n"},
        {"bare_trailing_crlf", formula + L"\r\n"},
    };
    const struct {
        const char* name;
        HWND radio;
        WrapMode mode;
    } wrappings[] = {{"rbEq", form->rbEq, WrapMode::wmEquation},
                     {"rbSS", form->rbSS, WrapMode::wmDoubleDollar},
                     {"rbS", form->rbS, WrapMode::wmDollar},
                     {"rbNone", form->rbNone, WrapMode::wmNone}};
    Tick();
    for (const auto& wrapping : wrappings) {
        Click(wrapping.radio);
        for (const auto& shape : shapes) {
            SCOPED_TRACE(testing::Message() << shape.name << " with " << wrapping.name);
            Copy(shape.text);
            ExpectConverted(shape.text, wrapping.mode);
        }
    }
}

// The way a benchmark drives the window: from the start, Tab Tab Space.
TEST_F(ClipboardWatchTest, TabTabSpaceTicksTheBoxFromTheStart)
{
    ASSERT_EQ(GetFocus(), form->Edit1);
    Press(VK_TAB);
    Press(VK_TAB);
    Press(VK_SPACE);
    EXPECT_TRUE(Checked(form->CheckBox1));
    Settle();
    Copy(L"\\[{{a}}\\]");
    ExpectConverted(L"\\[{{a}}\\]", WrapMode::wmEquation);
}

TEST_F(ClipboardWatchTest, UntickedTheWindowNeverTouchesTheClipboard)
{
    const std::wstring sample = Text(form->Edit1);
    const std::wstring instructions = Text(form->Memo1);
    const std::wstring formula = L"\\[{{a}}\\]";
    Copy(formula);
    ExpectUntouched(formula, sample, instructions);

    // Ticked and unticked again: the watch stops with the box.
    Tick();
    Click(form->CheckBox1);
    ASSERT_FALSE(Checked(form->CheckBox1));
    Copy(L"\\[{{b}}\\]");
    EXPECT_EQ(GetClipboardText(), L"\\[{{b}}\\]");
    EXPECT_EQ(Text(form->Edit1), formula);

    // Ctrl+V is the user's own paste, and stays as pasted.
    SetFocus(form->Edit1);
    Press('V', false, true);
    EXPECT_EQ(Text(form->Edit1), L"\\[{{b}}\\]");
    EXPECT_EQ(GetClipboardText(), L"\\[{{b}}\\]");
}

TEST_F(ClipboardWatchTest, LeavesOtherTextsAndItsOwnResultAlone)
{
    Tick();
    const std::wstring sample = Text(form->Edit1);
    const std::wstring instructions = Text(form->Memo1);
    const struct {
        const char* name;
        std::wstring text;
    } others[] = {
        {"plain_latex", L"x^{2} + {{y}}"},
        {"opening_delimiter_only", L"\\[x^{2}"},
        {"delimiters_inside_prose", L"see \\[x\\] here"},
        {"inline_math", L"\\(x\\)"},
        {"comment_lines_only", WithBreaks(std::wstring(kTranslator) + L"\n" + kEnd, L"\r\n")},
        {"text_after_the_end", L"\\[x\\]\nmore"},
        {"empty", L""},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        Copy(other.text);
        ExpectUntouched(other.text, sample, instructions);
    }

    // Something that is not text at all.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const UINT format = RegisterClipboardFormatW(L"Tamblix test data");
    SetClipboardData(format, GlobalText(L"\\[x\\]"));
    CloseClipboard();
    Settle();
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(Text(form->Edit1), sample);

    // A formula whose result is a formula again: the window's own write, and
    // the same result copied again, are not converted a second time.
    Click(form->rbNone);
    const std::wstring formula = L"\\[\\\\[[x\\\\]]\\]";
    ASSERT_EQ(Converted(formula, WrapMode::wmNone), L"\\[x\\]");
    Copy(formula);
    ExpectConverted(formula, WrapMode::wmNone);
    Copy(L"\\[x\\]");
    ExpectUntouched(L"\\[x\\]", formula, L"\\[x\\]");
}

TEST_F(ClipboardWatchTest, TickingConvertsWhatIsAlreadyThere)
{
    const std::wstring formula = std::wstring(kTranslator) + L"\r\n\\[{{a^2}}\\]";
    Copy(formula);
    EXPECT_EQ(GetClipboardText(), formula);
    Tick();
    ExpectConverted(formula, WrapMode::wmEquation);
}

// The user stays where they are: the focus stays in its control, in this
// window or in another one, which stays the active one.
TEST_F(ClipboardWatchTest, ConvertsWithoutTakingTheFocus)
{
    Tick();
    SetFocus(form->Edit1);
    Copy(L"\\[{{a}}\\]");
    ExpectConverted(L"\\[{{a}}\\]", WrapMode::wmEquation);
    EXPECT_EQ(GetFocus(), form->Edit1);

    const HWND other = CreateWindowExW(0, L"EDIT", L"another program", WS_OVERLAPPEDWINDOW, 0, 0,
                                       200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ShowWindow(other, SW_SHOW);
    SetForegroundWindow(other);
    SetFocus(other);
    Pump();
    ASSERT_EQ(GetForegroundWindow(), other);
    Copy(L"\\[{{b}}\\]");
    ExpectConverted(L"\\[{{b}}\\]", WrapMode::wmEquation);
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    DestroyWindow(other);
}

// Whoever pastes as soon as the window has converted gets the result, even
// while Memo1 is still taking it; and it is what Memo1 then holds, for a
// formula of many lines too.
TEST_F(ClipboardWatchTest, TheResultIsOnTheClipboardBeforeMemo1ShowsIt)
{
    struct Seen {
        std::optional<std::wstring> clipboard;
        bool shown = false;
    } seen;
    const auto memoProc = [](HWND memo, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR /*id*/,
                             DWORD_PTR data) -> LRESULT {
        auto* state = reinterpret_cast<Seen*>(data);
        const auto* text = reinterpret_cast<const wchar_t*>(lparam);
        if (!state->shown && (message == WM_SETTEXT || message == EM_REPLACESEL) && text != nullptr
            && *text != L'\0') {
            state->shown = true;
            state->clipboard = GetClipboardText();
        }
        return DefSubclassProc(memo, message, wparam, lparam);
    };
    ASSERT_TRUE(SetWindowSubclass(form->Memo1, memoProc, 1, reinterpret_cast<DWORD_PTR>(&seen)));
    Tick();
    std::wstring formula = L"\\[";
    while (formula.size() < 30000)
        formula += L"{{x_{1}}} + \\frac{{a}}{{b}} ";
    formula += L"\\]";
    for (const std::wstring& copied : {std::wstring(L"\\[{{a}}\\]"), formula}) {
        seen = Seen{};
        Copy(copied);
        ExpectConverted(copied, WrapMode::wmEquation);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.clipboard, Converted(copied, WrapMode::wmEquation));
    }
    RemoveWindowSubclass(form->Memo1, memoProc, 1);
}

// Another program holds the clipboard open (here another thread, which is the
// same to the clipboard) while the change is announced.
class HeldClipboard {
public:
    explicit HeldClipboard(std::chrono::milliseconds time)
        : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), holder_([this, time] {
              if (OpenClipboard(nullptr)) {
                  SetEvent(opened_);
                  std::this_thread::sleep_for(time);
                  CloseClipboard();
              }
          })
    {
        WaitForSingleObject(opened_, 5000);
    }
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;
    ~HeldClipboard()
    {
        holder_.join();
        CloseHandle(opened_);
    }

private:
    HANDLE opened_;
    std::thread holder_;
};

TEST_F(ClipboardWatchTest, AHeldClipboardIsTriedAgainAndConvertedOnceReleased)
{
    Tick();
    const std::wstring formula = L"\\[{{c}}\\]";
    SetClipboardText(formula);
    {
        const HeldClipboard held(std::chrono::milliseconds(120));
        PumpFor(std::chrono::milliseconds(60));
        EXPECT_NE(Text(form->Edit1), formula) << "the clipboard was open to someone else";
    }
    Settle();
    ExpectConverted(formula, WrapMode::wmEquation);
}

TEST_F(ClipboardWatchTest, AClipboardNeverReleasedIsLeftAsItWas)
{
    Tick();
    const std::wstring sample = Text(form->Edit1);
    const std::wstring instructions = Text(form->Memo1);
    const std::wstring formula = L"\\[{{d}}\\]";
    SetClipboardText(formula);
    {
        // Far longer than the window tries.
        const auto tries = TClipboardWatch::kOpenAttempts * TClipboardWatch::kRetryMilliseconds;
        const HeldClipboard held(std::chrono::milliseconds(4 * tries));
        PumpFor(std::chrono::milliseconds(3 * tries));
    }
    Settle();
    ExpectUntouched(formula, sample, instructions);
}

// Hundreds of changes in a row, some of them announced while others are still
// being made: the last one is the one converted.
TEST_F(ClipboardWatchTest, ABurstEndsWithTheLastFormulaConverted)
{
    Tick();
    Click(form->rbS);
    std::wstring last;
    for (int i = 0; i < 300; ++i) {
        last = L"\\[{{x_" + std::to_wstring(i) + L"}}\\]";
        SetClipboardText(last);
        if (i % 7 == 0)
            Pump();
    }
    Settle();
    ExpectConverted(last, WrapMode::wmDollar);
    EXPECT_EQ(GetClipboardText(), L"${x_299}$");
}

} // namespace

// A measurement, run by hand (--gtest_also_run_disabled_tests): how long a
// formula of TAMBLIX_LARGE_UNITS units (2,000,000 unless set) takes from the
// copy to the converted text on the clipboard and the window idle again (the
// test runs on the window's thread), and how much of it is Edit1 and Memo1
// taking their texts.
TEST_F(ClipboardWatchTest, DISABLED_MeasureALargeFormula)
{
    const char* units = std::getenv("TAMBLIX_LARGE_UNITS");
    const std::size_t size = units != nullptr ? std::stoul(units) : 2000000;
    std::wstring formula = L"\\[";
    while (formula.size() < size - 2)
        formula += L"{{x_{1}}} + \\user1{\\frac{{a}}{{b}}} ";
    formula.resize(size - 2);
    formula += L"\\]";
    Tick();
    Click(form->rbNone);
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    const auto start = Clock::now();
    SetClipboardText(formula);
    while (GetClipboardText() == formula)
        PumpFor(std::chrono::milliseconds(1));
    const auto converted = Clock::now();
    EXPECT_EQ(GetClipboardText(), Converted(formula, WrapMode::wmNone));

    const auto conversionStart = Clock::now();
    const std::wstring result = Converted(formula, WrapMode::wmNone);
    const auto conversionEnd = Clock::now();
    SetWindowTextW(form->Edit1, formula.c_str());
    const auto edit1 = Clock::now();
    SetMemoText(form->Memo1, result);
    const auto memo1 = Clock::now();
    std::printf("%zu units: copy to converted clipboard %lld ms; of it the conversion %lld ms, "
                "Edit1 %lld ms, Memo1 %lld ms\n",
                size, static_cast<long long>(ms(converted - start)),
                static_cast<long long>(ms(conversionEnd - conversionStart)),
                static_cast<long long>(ms(edit1 - conversionEnd)),
                static_cast<long long>(ms(memo1 - edit1)));
}
