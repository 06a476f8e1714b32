// The window under test, driven through real window messages as the
// program's message loop delivers them: keys go through the form's dialog
// handling, clicks to the control under the pointer.
#pragma once

#include "FormTexts.h"
#include "Languages.h"
#include "UntMain.h"
#include "conversion.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline std::wstring Wide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

inline std::wstring Converted(const std::wstring& text, tamblix::WrapMode mode)
{
    return Wide(tamblix::ConvertFormula(std::u16string(text.begin(), text.end()), mode));
}

inline std::wstring Text(HWND window)
{
    return WindowText(window);
}

// Where a control sits in its parent's client area.
inline RECT PlaceInParent(HWND control)
{
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

inline std::string Describe(const RECT& r)
{
    std::ostringstream text;
    text << "(" << r.left << ", " << r.top << ", " << r.right - r.left << " x " << r.bottom - r.top
         << ")";
    return text.str();
}

// As another program copies: a new clipboard owned by no window.
inline void SetClipboardText(const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, GlobalText(text));
    CloseClipboard();
}

// The clipboard's text; nothing when it holds none or cannot be opened.
inline std::optional<std::wstring> GetClipboardText()
{
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::wstring> text = ClipboardText();
    CloseClipboard();
    return text;
}

// The texts the window must speak: those of the language the test run names
// by its tag in TAMBLIX_TEST_LANGUAGE ("en", "zh-CN", "zh-TW"), so that a run
// under a Chinese UI language fails when the window speaks English, or the
// other script; without it, the user's.
inline const tamblix::form::LanguageTexts& ExpectedTexts()
{
    const char* language = std::getenv("TAMBLIX_TEST_LANGUAGE");
    if (language == nullptr)
        return UserLanguageTexts();
    const std::u16string name(language, language + std::strlen(language));
    for (const tamblix::form::LanguageTexts* texts : tamblix::form::kLanguages) {
        if (texts->tag == name)
            return *texts;
    }
    ADD_FAILURE() << "no language " << language;
    return *tamblix::form::kLanguages.front();
}

// Memo1's first text: the instructions, with the lines about files, saving and the
// clipboard box, one entry a line, joined by CR LF.
inline std::wstring InstructionsText(const tamblix::form::LanguageTexts& texts)
{
    const std::vector<std::u16string> lines =
        tamblix::form::InstructionLines(texts, tamblix::form::FileDrops::Read);
    std::wstring text = Wide(lines.at(0));
    for (std::size_t i = 1; i < lines.size(); ++i)
        text += L"\r\n" + Wide(lines[i]);
    return text + L"\r\n" + Wide(texts.saveInstruction) + L"\r\n" + Wide(texts.watchInstruction);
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
