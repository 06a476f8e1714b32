// TForm1 driven through real window messages, as the message loop of the
// program delivers them: keys go through the form's dialog handling, clicks to
// the control under the pointer.
#include "FormTexts.h"
#include "UntMain.h"
#include "conversion.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::wstring Wide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

std::wstring Converted(const std::wstring& text, tamblix::WrapMode mode)
{
    return Wide(tamblix::ConvertFormula(std::u16string(text.begin(), text.end()), mode));
}

std::wstring Text(HWND window)
{
    return WindowText(window);
}

// Where a control sits in its parent's client area.
RECT PlaceInParent(HWND control)
{
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::string Describe(const RECT& r)
{
    std::ostringstream text;
    text << "(" << r.left << ", " << r.top << ", " << r.right - r.left << " x " << r.bottom - r.top
         << ")";
    return text.str();
}

void SetClipboardText(const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

// The name or description of a window's own accessible object, as a screen
// reader asks for it; empty when there is none.
std::wstring AccessibleText(HWND window,
                            HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*))
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return {};
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::wstring result;
    if ((accessible->*get)(self, &text) == S_OK && text != nullptr)
        result.assign(text, SysStringLen(text));
    SysFreeString(text);
    accessible->Release();
    return result;
}

// What setting an annotation on a scratch window answers: S_OK where the
// system keeps annotations; Wine 8's oleacc answers E_NOTIMPL to every
// IAccPropServices call.
HRESULT TryAnnotation()
{
    IAccPropServices* services = nullptr;
    if (const HRESULT created =
            CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IAccPropServices, reinterpret_cast<void**>(&services));
        FAILED(created))
        return created;
    const HWND probe =
        CreateWindowExW(0, WC_STATICW, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const HRESULT set = services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT),
                                                 CHILDID_SELF, PROPID_ACC_NAME, L"probe");
    const MSAAPROPID name = PROPID_ACC_NAME;
    services->ClearHwndProps(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    DestroyWindow(probe);
    services->Release();
    return set;
}

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the program's thread: COM, apartment-threaded, before the window.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        form = std::make_unique<TForm1>(GetModuleHandleW(nullptr));
        ASSERT_NE(form->Handle(), nullptr) << "error " << GetLastError();
        ShowWindow(form->Handle(), SW_SHOW);
        SetForegroundWindow(form->Handle());
        Pump();
    }

    void TearDown() override
    {
        form.reset();
        Pump();
        CoUninitialize();
    }

    // Everything queued, through the same dispatch as the program's loop.
    void Pump()
    {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                DispatchFormMessage(form ? form->Handle() : nullptr, msg);
    }

    // A key press and release on the control with the focus; the modifiers
    // are held in the thread's keyboard state meanwhile.
    void Press(UINT key, bool shift = false, bool control = false)
    {
        BYTE state[256]{};
        GetKeyboardState(state);
        state[VK_SHIFT] = shift ? 0x80 : 0;
        state[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(state);
        const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
        const HWND target = GetFocus();
        PostMessageW(target, WM_KEYDOWN, key, 1 | (scan << 16));
        Pump();
        PostMessageW(GetFocus(), WM_KEYUP, key, 1 | (scan << 16) | (3U << 30));
        Pump();
        state[VK_SHIFT] = 0;
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
    }

    // A left click at a point of the control's client area.
    void Click(HWND control, int x = 4, int y = 4)
    {
        const LPARAM at = MAKELPARAM(x, y);
        PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(control, WM_LBUTTONUP, 0, at);
        Pump();
    }

    static std::pair<DWORD, DWORD> Selection(HWND edit)
    {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    static bool AllSelected(HWND edit)
    {
        const auto [start, end] = Selection(edit);
        return start == 0 && end == static_cast<DWORD>(GetWindowTextLengthW(edit));
    }

    static bool Checked(HWND radio)
    {
        return SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(Form1Test, ShowsTheTextsOfTheForm)
{
    // The instructions, one entry a line, joined by CR LF.
    std::wstring instructions = Wide(tamblix::form::kInstructions[0]);
    for (std::size_t i = 1; i < tamblix::form::kInstructions.size(); ++i) {
        instructions += L"\r\n";
        instructions += Wide(tamblix::form::kInstructions[i]);
    }
    const struct {
        const char* control;
        HWND window;
        std::wstring text;
    } cases[] = {
        {"form", form->Handle(), Wide(tamblix::form::kCaption)},
        {"Edit1", form->Edit1, Wide(tamblix::form::kSampleFormula)},
        {"rbEq", form->rbEq, Wide(tamblix::form::kEquationCaption)},
        {"rbSS", form->rbSS, Wide(tamblix::form::kDoubleDollarCaption)},
        {"rbS", form->rbS, Wide(tamblix::form::kDollarCaption)},
        {"rbNone", form->rbNone, Wide(tamblix::form::kNoneCaption)},
        {"Button1", form->Button1, Wide(tamblix::form::kConvertCaption)},
        {"Memo1", form->Memo1, instructions},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.window), c.text) << c.control;
    EXPECT_EQ(Text(form->Button1), L"\u4FEE\u6539");
}

// The text boxes have no labels; screen readers announce the shared texts.
TEST_F(Form1Test, TextBoxesHaveTheirAccessibleNamesAndDescriptions)
{
    const HRESULT annotation = TryAnnotation();
    if (annotation == E_NOTIMPL)
        GTEST_SKIP() << "Wine's oleacc does not implement IAccPropServices::SetHwndPropStr "
                        "(E_NOTIMPL), so no accessible name can be set here; checked on Windows";
    ASSERT_EQ(annotation, S_OK);
    const struct {
        const char* control;
        HWND window;
        std::u16string_view name, description;
    } cases[] = {
        {"Edit1", form->Edit1, tamblix::form::kInputName, tamblix::form::kInputDescription},
        {"Memo1", form->Memo1, tamblix::form::kResultName, tamblix::form::kResultDescription},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AccessibleText(c.window, &IAccessible::get_accName), Wide(c.name)) << c.control;
        EXPECT_EQ(AccessibleText(c.window, &IAccessible::get_accDescription), Wide(c.description))
            << c.control;
    }
}

TEST_F(Form1Test, EveryControlUsesTahoma8AndTheWindowHasItsIcon)
{
    for (HWND control : {form->Edit1, form->Memo1, form->rbEq, form->rbSS, form->rbS, form->rbNone,
                         form->Button1}) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW face{};
        GetObjectW(font, sizeof face, &face);
        EXPECT_STREQ(face.lfFaceName, L"Tahoma");
        EXPECT_EQ(face.lfHeight, -11);
        EXPECT_EQ(face.lfWeight, FW_NORMAL);
    }
    EXPECT_NE(GetClassLongPtrW(form->Handle(), GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(form->Handle(), GCLP_HICONSM), 0);
}

TEST_F(Form1Test, ControlStylesThatMatter)
{
    const auto style = [](HWND w) { return GetWindowLongPtrW(w, GWL_STYLE); };
    EXPECT_TRUE(style(form->Handle()) & WS_CLIPCHILDREN);
    EXPECT_EQ(style(form->Handle()) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(style(form->Button1) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // Memo1 wraps words and has no scroll bars; Enter is a line break there.
    EXPECT_TRUE(style(form->Memo1) & ES_MULTILINE);
    EXPECT_TRUE(style(form->Memo1) & ES_WANTRETURN);
    EXPECT_FALSE(style(form->Memo1) & (ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL));
    EXPECT_FALSE(style(form->Edit1) & ES_MULTILINE);
    EXPECT_TRUE(Checked(form->rbEq));
    EXPECT_FALSE(Checked(form->rbSS) || Checked(form->rbS) || Checked(form->rbNone));
}

// Design sizes at 96 dpi, then after the window has grown and shrunk.
TEST_F(Form1Test, LaysOutAtDesignSizeAndFollowsResizing)
{
    const auto clientOf = [](HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        return r;
    };
    const struct {
        int width, height;
    } sizes[] = {{710, 338}, {1000, 600}, {500, 200}};
    for (const auto& size : sizes) {
        RECT frame{0, 0, size.width, size.height};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(form->Handle(), GWL_STYLE)),
                           FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE)));
        SetWindowPos(form->Handle(), nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        ASSERT_EQ(clientOf(form->Handle()).right, size.width);
        ASSERT_EQ(clientOf(form->Handle()).bottom, size.height);
        const int w = size.width;
        const int h = size.height;
        const struct {
            const char* name;
            HWND control;
            RECT expected;
        } places[] = {
            {"Panel1", form->Panel1, {0, 0, w, 66}},
            {"Edit1", form->Edit1, {18, 18, w - 18, 61}},
            {"Panel2", form->Panel2, {0, 66, w, 113}},
            {"rbEq", form->rbEq, {19, 17, 132, 34}},
            {"rbSS", form->rbSS, {154, 17, 211, 34}},
            {"rbS", form->rbS, {233, 17, 283, 34}},
            {"rbNone", form->rbNone, {305, 17, 355, 34}},
            {"Panel3", form->Panel3, {w - 102, 0, w, 47}},
            {"Button1", form->Button1, {0, 13, 84, 41}},
            {"Panel4", form->Panel4, {0, 113, w, h}},
            {"Memo1", form->Memo1, {18, 8, w - 18, h - 113 - 18}},
        };
        for (const auto& p : places) {
            const RECT actual = PlaceInParent(p.control);
            EXPECT_TRUE(EqualRect(&actual, &p.expected))
                << p.name << " at " << w << " x " << h << ": " << Describe(actual) << ", expected "
                << Describe(p.expected);
        }
    }
}

TEST_F(Form1Test, DpiChangeTakesTheSuggestedRectangleAndScalesLayoutAndFont)
{
    RECT suggested{40, 30, 40 + 1100, 30 + 560};
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    EXPECT_TRUE(EqualRect(&window, &suggested)) << Describe(window);

    RECT client{};
    GetClientRect(form->Handle(), &client);
    const int w = client.right;
    const int h = client.bottom;
    const struct {
        const char* name;
        HWND control;
        RECT expected;
    } places[] = {
        {"Panel1", form->Panel1, {0, 0, w, 99}},
        {"Edit1", form->Edit1, {27, 27, w - 27, 91}},
        {"rbSS", form->rbSS, {231, 26, 317, 51}},
        {"Panel3", form->Panel3, {w - 153, 0, w, 71}},
        {"Button1", form->Button1, {0, 20, 126, 62}},
        {"Memo1", form->Memo1, {27, 12, w - 27, h - 170 - 27}},
    };
    for (const auto& p : places) {
        const RECT actual = PlaceInParent(p.control);
        EXPECT_TRUE(EqualRect(&actual, &p.expected))
            << p.name << ": " << Describe(actual) << ", expected " << Describe(p.expected);
    }
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form->Memo1, WM_GETFONT, 0, 0)), sizeof face,
               &face);
    EXPECT_EQ(face.lfHeight, -16);
}

TEST_F(Form1Test, StartsInEdit1WithItsWholeTextSelected)
{
    EXPECT_EQ(GetFocus(), form->Edit1);
    EXPECT_TRUE(AllSelected(form->Edit1));
}

TEST_F(Form1Test, TabVisitsEdit1TheCheckedRadioButton1Memo1)
{
    const struct {
        const char* name;
        HWND expected;
    } tabOrder[] = {{"rbEq", form->rbEq},
                    {"Button1", form->Button1},
                    {"Memo1", form->Memo1},
                    {"Edit1", form->Edit1}};
    for (const auto& stop : tabOrder) {
        Press(VK_TAB);
        EXPECT_EQ(GetFocus(), stop.expected) << stop.name;
    }
    // Coming back by Tab selects Edit1 whole, as every keyboard entry does.
    EXPECT_TRUE(AllSelected(form->Edit1));

    // Only the checked radio button is a tab stop.
    Click(form->rbS);
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), form->Button1);
    Press(VK_TAB, true);
    EXPECT_EQ(GetFocus(), form->rbS);
    for (HWND radio : {form->rbEq, form->rbSS, form->rbNone})
        EXPECT_FALSE(GetWindowLongPtrW(radio, GWL_STYLE) & WS_TABSTOP);
}

// The arrow keys walk the group in tab order, checking as they go: one
// exclusive group, one checked button at a time.
TEST_F(Form1Test, ArrowKeysMoveTheCheckInTabOrder)
{
    SetFocus(form->rbEq);
    const HWND order[] = {form->rbNone, form->rbS, form->rbSS, form->rbEq};
    for (HWND next : order) {
        Press(VK_DOWN);
        EXPECT_EQ(GetFocus(), next);
        for (HWND radio : {form->rbEq, form->rbSS, form->rbS, form->rbNone})
            EXPECT_EQ(Checked(radio), radio == next);
    }
}

TEST_F(Form1Test, ModeOfTheCheckedRadioButton)
{
    using tamblix::WrapMode;
    const std::wstring sample = Wide(tamblix::form::kSampleFormula);
    const struct {
        const char* name;
        HWND radio;
        std::wstring expected;
    } cases[] = {
        {"rbSS", form->rbSS, L"$$\\sqrt {{b^2} - 4ac} $$"},
        {"rbS", form->rbS, L"$\\sqrt {{b^2} - 4ac} $"},
        {"rbNone", form->rbNone, L"\\sqrt {{b^2} - 4ac} "},
        {"rbEq", form->rbEq, L"\\begin{equation}\r\n\\sqrt {{b^2} - 4ac} \r\n\\end{equation}"},
    };
    for (const auto& c : cases) {
        Click(c.radio);
        Click(form->Button1);
        EXPECT_EQ(Text(form->Memo1), c.expected) << c.name;
        EXPECT_EQ(Text(form->Edit1), sample) << c.name;
        EXPECT_EQ(GetFocus(), form->Memo1) << c.name;
        EXPECT_TRUE(AllSelected(form->Memo1)) << c.name;
    }
    SetWindowTextW(form->Edit1, L"");
    Click(form->rbSS);
    Click(form->Button1);
    EXPECT_EQ(Text(form->Memo1), L"$$$$");
}

TEST_F(Form1Test, EnterInEdit1ConvertsEnterInMemo1BreaksTheLine)
{
    Press(VK_RETURN);
    const std::wstring converted =
        Converted(Wide(tamblix::form::kSampleFormula), tamblix::WrapMode::wmEquation);
    EXPECT_EQ(Text(form->Memo1), converted);
    EXPECT_EQ(GetFocus(), form->Memo1);
    EXPECT_TRUE(AllSelected(form->Memo1));

    SetWindowTextW(form->Memo1, L"ab");
    SendMessageW(form->Memo1, EM_SETSEL, 1, 1);
    Press(VK_RETURN);
    EXPECT_EQ(Text(form->Memo1), L"a\r\nb");
    EXPECT_EQ(GetFocus(), form->Memo1);
}

TEST_F(Form1Test, EscDoesNothing)
{
    for (HWND control : {form->Edit1, form->Memo1, form->rbEq, form->Button1}) {
        SetFocus(control);
        Press(VK_ESCAPE);
        Pump();
        EXPECT_TRUE(IsWindow(form->Handle()));
        for (HWND window : {form->Panel1, form->Panel2, form->Panel3, form->Panel4, control})
            EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetFocus(), control);
    }
    EXPECT_EQ(Text(form->Edit1), Wide(tamblix::form::kSampleFormula));
}

TEST_F(Form1Test, FirstClickSelectsAllSecondPlacesTheCaret)
{
    // Right after start Edit1 has the focus; the first click still selects all.
    Click(form->Edit1, 30);
    EXPECT_TRUE(AllSelected(form->Edit1));
    Click(form->Edit1, 30);
    const auto [start, end] = Selection(form->Edit1);
    EXPECT_EQ(start, end);
    EXPECT_GT(start, 0U);

    // Away and back by the mouse: the next click selects all again.
    Click(form->Memo1);
    EXPECT_EQ(GetFocus(), form->Memo1);
    Click(form->Edit1, 30);
    EXPECT_TRUE(AllSelected(form->Edit1));
}

TEST_F(Form1Test, PasteIntoEdit1TakesTheWholeText)
{
    const std::wstring clip = L"% MathType comment\r\n\\[x\\]\nnext";
    SetClipboardText(clip);
    SetWindowTextW(form->Edit1, L"");
    SetFocus(form->Edit1);
    Press('V', false, true);
    EXPECT_EQ(Text(form->Edit1), clip);
}

// Over the edit controls' default limit of 32,767 characters, unit for unit.
TEST_F(Form1Test, KeepsLongTextLoneSurrogatesAndLineBreaks)
{
    std::wstring longText;
    while (longText.size() < 200000)
        longText += L"{x^{2}}\\user1 ";
    longText.resize(200000);
    SetClipboardText(longText);
    SetWindowTextW(form->Edit1, L"");
    SetFocus(form->Edit1);
    Press('V', false, true);
    ASSERT_EQ(Text(form->Edit1).size(), longText.size());
    Click(form->rbNone);
    // Wine's word-wrapped edit control takes about half a minute for this.
    Click(form->Button1);
    EXPECT_EQ(Text(form->Memo1), Converted(longText, tamblix::WrapMode::wmNone));

    const std::wstring odd = L"\xD800{a}\r\nb\nc\rd\xDC00\xDBFF\\[e\\]";
    SetWindowTextW(form->Edit1, odd.c_str());
    Click(form->rbEq);
    Click(form->Button1);
    EXPECT_EQ(Text(form->Memo1), Converted(odd, tamblix::WrapMode::wmEquation));
    EXPECT_EQ(Text(form->Memo1),
              L"\\begin{equation}\r\n\xD800{a}\r\nb\nc\rd\xDC00\xDBFF"
              L"e\r\n\\end{equation}");
}

} // namespace
