// The floor that tamblix.exe's start-up is measured against: a plain Win32
// window with the same controls, texts (in the user's language), font and
// manifest, and nothing else (no conversion, no handlers, no clipboard watch,
// no layout on resize or DPI change).
#include "FormTexts.h"
#include "Languages.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::wstring Wide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct Control {
    const wchar_t* windowClass;
    std::wstring text;
    DWORD style;
    DWORD exStyle;
    RECT place; // left, top, width, height in the client area
};

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    using namespace tamblix::form;
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BareProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"BareForm";
    RegisterClassExW(&windowClass);

    RECT frame{0, 0, 710, 338};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND form = CreateWindowExW(0, L"BareForm", Wide(kCaption).c_str(),
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, instance, nullptr);
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"Tahoma");

    // The user's languages as the window reads them.
    ULONG count = 0;
    ULONG size = 0;
    std::wstring names;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size != 0) {
        names.resize(size);
        GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size);
    }
    std::vector<std::u16string> tags;
    for (const wchar_t* name = names.c_str(); *name != L'\0'; name += tags.back().size() + 1)
        tags.emplace_back(name, name + std::wcslen(name));
    const std::vector<std::u16string_view> preferred(tags.begin(), tags.end());
    const LanguageTexts& texts = TextsForLanguages(preferred);

    std::wstring instructions;
    const std::vector<std::u16string> lines = InstructionLines(texts);
    for (std::size_t i = 0; i < lines.size(); ++i)
        instructions += (i == 0 ? L"" : L"\r\n") + Wide(lines[i]);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const Control controls[] = {
        {L"EDIT",
         Wide(kSampleFormula),
         child | WS_TABSTOP | ES_AUTOHSCROLL,
         WS_EX_CLIENTEDGE,
         {18, 18, 674, 43}},
        {L"BUTTON",
         Wide(kEquationCaption),
         child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
         0,
         {19, 83, 113, 17}},
        {L"BUTTON", Wide(texts.noneCaption), child | BS_AUTORADIOBUTTON, 0, {305, 83, 50, 17}},
        {L"BUTTON", Wide(kDollarCaption), child | BS_AUTORADIOBUTTON, 0, {233, 83, 50, 17}},
        {L"BUTTON", Wide(kDoubleDollarCaption), child | BS_AUTORADIOBUTTON, 0, {154, 83, 57, 17}},
        {L"BUTTON",
         Wide(texts.watchClipboardCaption),
         child | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX,
         0,
         {375, 83, 215, 17}},
        {L"BUTTON",
         Wide(texts.convertCaption),
         child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
         0,
         {608, 79, 84, 28}},
        {L"EDIT",
         instructions,
         child | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
         WS_EX_CLIENTEDGE,
         {18, 121, 674, 199}},
    };
    HWND handles[std::size(controls)] = {};
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const Control& c = controls[i];
        handles[i] = CreateWindowExW(c.exStyle, c.windowClass, c.text.c_str(), c.style,
                                     c.place.left, c.place.top, c.place.right, c.place.bottom, form,
                                     nullptr, instance, nullptr);
        SendMessageW(handles[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SendMessageW(handles[1], BM_SETCHECK, BST_CHECKED, 0); // \begin{equation}

    ShowWindow(form, show);
    UpdateWindow(form);
    SetFocus(handles[0]);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(form, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(font);
    return static_cast<int>(message.wParam);
}
