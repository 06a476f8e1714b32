#include "UntMain.h"

#include "DocumentText.h"
#include "FormTexts.h"
#include "Languages.h"
#include "conversion.h"
#include "office_math_docx.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// True while Edit1 has been selected whole by a click and has not lost the
// focus since; the next click then places the caret.
bool EditAllSelected = false;

constexpr int kDesignWidth = 710;
constexpr int kDesignHeight = 338;
constexpr int kFontPoints = 8;
constexpr const wchar_t* kFontFace = L"Tahoma";
constexpr const wchar_t* kFormClass = L"TamblixForm1";
constexpr int kFirstControlId = 100;

// A worker's TFileRead, posted to the form.
constexpr UINT kReadFinished = WM_APP + 2;
// The progress line appears only for a read that has taken this long.
constexpr UINT_PTR kProgressTimer = 2;
constexpr UINT kProgressDelayMs = 500;
constexpr UINT kProgressIntervalMs = 100;
// Long enough for any path Windows takes, in UTF-16 units.
constexpr DWORD kPathUnits = 32768;

// How a control takes its place inside its parent, as in the form designer:
// alTop, alBottom and alRight take a band off the parent's free area in
// description order (alBottom inside its left and right margins), alClient
// fills what is left inside its margins, alNone stays at its bounds measured
// from the parent's top left corner.
enum class TAlign { alNone, alTop, alBottom, alRight, alClient };

struct TBounds {
    int left, top, width, height;
};
struct TMargins {
    int left, top, right, bottom;
};

struct TControlDescription {
    HWND TForm1::*field;
    HWND TForm1::*parent; // nullptr: the form itself
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
    TAlign align;
    TBounds bounds; // at 96 dpi; alTop and alBottom use the height, alRight the width
    TMargins margins;
    std::u16string_view text;
    // A word, in the window's language, instead of text.
    std::u16string_view tamblix::form::LanguageTexts::*word;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kPanel = kChild | WS_CLIPCHILDREN;
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// One line, cut short with an ellipsis where it is too long; the control's
// text stays whole.
constexpr DWORD kStatus = kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS;
using Words = tamblix::form::LanguageTexts;
constexpr TMargins kNoMargins{0, 0, 0, 0};

// The form's description. Order is creation order, and so the tab order among
// the controls of one parent: CheckBox1's WS_GROUP ends the radio buttons'
// group. Memo1's text is joined from the instructions. StatusLine comes
// before Memo1 to take its band under it first; it is no tab stop.
// clang-format off
const std::array<TControlDescription, 13> kForm1{{
    {&TForm1::Panel1, nullptr, kPanelClass, kPanel, WS_EX_CONTROLPARENT,
        TAlign::alTop, {0, 0, 0, 66}, kNoMargins, {}, nullptr},
    {&TForm1::Edit1, &TForm1::Panel1, WC_EDITW,
        kChild | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
        TAlign::alClient, {}, {18, 18, 18, 5}, tamblix::form::kSampleFormula, nullptr},
    {&TForm1::Panel2, nullptr, kPanelClass, kPanel, WS_EX_CONTROLPARENT,
        TAlign::alTop, {0, 0, 0, 47}, kNoMargins, {}, nullptr},
    {&TForm1::rbEq, &TForm1::Panel2, WC_BUTTONW, kRadio | WS_GROUP, 0,
        TAlign::alNone, {19, 17, 113, 17}, kNoMargins, tamblix::form::kEquationCaption, nullptr},
    {&TForm1::rbNone, &TForm1::Panel2, WC_BUTTONW, kRadio, 0,
        TAlign::alNone, {305, 17, 50, 17}, kNoMargins, {}, &Words::noneCaption},
    {&TForm1::rbS, &TForm1::Panel2, WC_BUTTONW, kRadio, 0,
        TAlign::alNone, {233, 17, 50, 17}, kNoMargins, tamblix::form::kDollarCaption, nullptr},
    {&TForm1::rbSS, &TForm1::Panel2, WC_BUTTONW, kRadio, 0,
        TAlign::alNone, {154, 17, 57, 17}, kNoMargins, tamblix::form::kDoubleDollarCaption,
        nullptr},
    {&TForm1::CheckBox1, &TForm1::Panel2, WC_BUTTONW,
        kChild | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0,
        TAlign::alNone, {375, 17, 215, 17}, kNoMargins, {}, &Words::watchClipboardCaption},
    {&TForm1::Panel3, &TForm1::Panel2, kPanelClass, kPanel | WS_GROUP, WS_EX_CONTROLPARENT,
        TAlign::alRight, {0, 0, 102, 0}, kNoMargins, {}, nullptr},
    {&TForm1::Button1, &TForm1::Panel3, WC_BUTTONW,
        kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0,
        TAlign::alNone, {0, 13, 84, 28}, kNoMargins, {}, &Words::convertCaption},
    {&TForm1::Panel4, nullptr, kPanelClass, kPanel, WS_EX_CONTROLPARENT,
        TAlign::alClient, {}, kNoMargins, {}, nullptr},
    {&TForm1::StatusLine, &TForm1::Panel4, WC_STATICW, kStatus, 0,
        TAlign::alBottom, {0, 0, 0, 18}, {18, 0, 18, 0}, {}, nullptr},
    {&TForm1::Memo1, &TForm1::Panel4, WC_EDITW,
        kChild | WS_TABSTOP | WS_GROUP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
        WS_EX_CLIENTEDGE, TAlign::alClient, {}, {18, 8, 18, 0}, {}, nullptr},
}};
// clang-format on

std::wstring ToWide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

// The system's own words for an error, in the user's language.
std::wstring SystemMessage(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        text = L"Error " + std::to_wstring(error);
    return text;
}

std::wstring InstructionsText(const tamblix::form::LanguageTexts& texts)
{
    const std::vector<std::u16string> lines =
        tamblix::form::InstructionLines(texts, tamblix::form::FileDrops::Read);
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0)
            text += L"\r\n";
        text += ToWide(lines[i]);
    }
    // What the clipboard box converts, as the Qt window says it.
    return text + L"\r\n" + ToWide(texts.saveInstruction) + L"\r\n"
        + ToWide(texts.watchInstruction);
}

int ControlId(std::size_t index)
{
    return kFirstControlId + static_cast<int>(index);
}

std::u16string Units(const std::wstring& text)
{
    return {text.begin(), text.end()};
}

// UTF-8 with LF line breaks as an edit box holds text: UTF-16, CR LF.
std::wstring BoxText(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    std::wstring text;
    text.reserve(wide.size() + wide.size() / 16);
    for (const wchar_t unit : wide) {
        if (unit == L'\n')
            text += L'\r';
        text += unit;
    }
    return text;
}

// The last part of a path, as the messages name the file.
std::wstring FileName(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

class THandle {
public:
    explicit THandle(HANDLE handle) : handle_(handle) {}
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The whole of a file, at most limit bytes; 0, or the system's error
// (ERROR_FILE_TOO_LARGE past the limit).
DWORD ReadWhole(const std::wstring& path, std::uint64_t limit, std::string& bytes)
{
    const THandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (file.Get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.Get(), &size))
        return GetLastError();
    if (static_cast<std::uint64_t>(size.QuadPart) > limit)
        return ERROR_FILE_TOO_LARGE;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD got = 0;
        const auto want =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1U << 24));
        if (!ReadFile(file.Get(), bytes.data() + filled, want, &got, nullptr))
            return GetLastError();
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return 0;
}

// Whole or not at all: into a file of its own beside the target, which then
// takes the target's place; 0, or the system's error.
DWORD WriteWhole(const std::wstring& target, const std::string& bytes)
{
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : target.substr(0, slash + 1);
    std::wstring part(MAX_PATH + 1, L'\0');
    if (GetTempFileNameW(folder.c_str(), L"tbx", 0, part.data()) == 0)
        return GetLastError();
    part.resize(part.find(L'\0'));
    DWORD error = 0;
    {
        const THandle file(CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Get() == INVALID_HANDLE_VALUE)
            return GetLastError();
        std::size_t written = 0;
        while (error == 0 && written < bytes.size()) {
            DWORD put = 0;
            const auto want =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1U << 24));
            if (!WriteFile(file.Get(), bytes.data() + written, want, &put, nullptr) || put == 0)
                error = GetLastError();
            written += put;
        }
        if (error == 0 && !FlushFileBuffers(file.Get()))
            error = GetLastError();
    }
    if (error == 0
        && !MoveFileExW(part.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0)
        DeleteFileW(part.c_str());
    return error;
}

// Whether two paths name one file, however spelt.
bool SameFile(const std::wstring& one, const std::wstring& other)
{
    const auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
        const THandle file(CreateFileW(path.c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
        return file.Get() != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.Get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return identity(one, a) && identity(other, b)
        && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
        && a.nFileIndexLow == b.nFileIndexLow;
}

} // namespace

const tamblix::form::LanguageTexts& UserLanguageTexts()
{
    // A list of names, each ended by a NUL, the list by one more.
    ULONG count = 0;
    ULONG size = 0;
    std::wstring names;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size != 0) {
        names.resize(size);
        if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
            names.clear();
    }
    std::vector<std::u16string> tags;
    for (std::size_t start = 0; start < names.size() && names[start] != L'\0';) {
        const std::size_t end = std::min(names.find(L'\0', start), names.size());
        tags.emplace_back(names.begin() + static_cast<std::ptrdiff_t>(start),
                          names.begin() + static_cast<std::ptrdiff_t>(end));
        start = end + 1;
    }
    const std::vector<std::u16string_view> preferred(tags.begin(), tags.end());
    return tamblix::form::TextsForLanguages(preferred);
}

TForm1::TForm1(HINSTANCE instance) : TForm1(instance, UserLanguageTexts()) {}

TForm1::TForm1(HINSTANCE instance, const tamblix::form::LanguageTexts& texts) : texts_(texts)
{
    RegisterPanelClass(instance);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = Proc;
    form.hInstance = instance;
    form.hIcon = LoadIconW(instance, L"MAINICON");
    form.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);

    // Without WS_CLIPCHILDREN the children vanish when the window grows.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    CreateWindowExW(exStyle, kFormClass, ToWide(tamblix::form::kCaption).c_str(), style,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                    instance, this);
    if (handle_ == nullptr)
        return;

    dpi_ = GetDpiForWindow(handle_);
    font_.Create(kFontFace, kFontPoints, dpi_);
    CreateControls(instance);
    focused_ = Edit1;
    // Dropped anywhere: the system hands a drop to the nearest window that
    // takes files, from the control under the pointer up; only the form does.
    DragAcceptFiles(handle_, TRUE);
    ChooseFile = [this] { return ChooseFileWithDialog(); };
    ChooseSaveFile = [this](const std::wstring& proposed) {
        return ChooseSaveFileWithDialog(proposed);
    };

    RECT frame{0, 0, MulDiv(kDesignWidth, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI),
               MulDiv(kDesignHeight, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut();
}

TForm1::~TForm1()
{
    if (handle_ != nullptr)
        DestroyWindow(handle_);
}

void TForm1::CreateControls(HINSTANCE instance)
{
    for (std::size_t i = 0; i < kForm1.size(); ++i) {
        const TControlDescription& control = kForm1[i];
        HWND parent = control.parent == nullptr ? handle_ : this->*control.parent;
        const std::wstring text = control.field == &TForm1::Memo1 ? InstructionsText(texts_)
            : control.word != nullptr                             ? ToWide(texts_.*control.word)
                                                                  : ToWide(control.text);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a child's menu handle is its id
        const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(i)));
        this->*control.field =
            CreateWindowExW(control.exStyle, control.windowClass, text.c_str(), control.style, 0, 0,
                            0, 0, parent, id, instance, nullptr);
    }
    // Nothing the user pastes or types is cut off at 32,767 characters.
    SendMessageW(Edit1, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(rbEq, BM_SETCHECK, BST_CHECKED, 0);
    UpdateRadioTabStops();
    ApplyFont();

    edit1Events_.OnClick = [this] { Edit1Click(); };
    edit1Events_.OnExit = [this] { Edit1Exit(); };
    edit1Events_.Attach(Edit1);
    LeaveTabToTheForm(Memo1);
    WrapAtSpaces(Memo1);
    // The result goes onto the clipboard before Memo1 shows it, and is
    // exactly the text Memo1 then holds: Ctrl+A Ctrl+C there copies the same.
    clipboardWatch_.OnFormula = [this](const std::wstring& formula) { return Convert(formula); };
    clipboardWatch_.OnConverted = [this](const std::wstring& formula, const std::wstring& result) {
        SetWindowTextW(Edit1, formula.c_str());
        ShowResult(result);
        ShowWatchMessage({});
    };
    clipboardWatch_.OnNotWritten = [this] { ShowWatchMessage(ToWide(texts_.clipboardTaken)); };
    clipboardWatch_.OnUnreadable = [this](const std::wstring& reason) {
        std::wstring text = ToWide(texts_.copiedFormulaUnreadable);
        const std::wstring field = L"{reason}";
        if (const std::size_t at = text.find(field); at != std::wstring::npos)
            text.replace(at, field.size(), reason);
        ShowWatchMessage(text);
    };

    // The text boxes have no labels to take a name from.
    accessibleTexts_.Set(Edit1, ToWide(texts_.inputName), ToWide(texts_.inputDescription));
    accessibleTexts_.Set(Memo1, ToWide(texts_.resultName), ToWide(texts_.resultDescription));
    ShowStatus(L"");
}

LRESULT CALLBACK TForm1::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->handle_ = nullptr;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return form->Handle(message, wparam, lparam);
}

LRESULT TForm1::Handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (clipboardWatch_.Handle(message, wparam))
        return 0;
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wparam), HIWORD(wparam));
        return 0;
    case kFormKeyDown:
        return FormKeyDown(wparam) ? 1 : 0;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wparam));
        return 0;
    case kReadFinished:
        if (std::unique_ptr<TFileRead> read = Reader.Take(lparam))
            ReadFinished(std::move(read));
        return 0;
    case WM_TIMER:
        if (wparam != kProgressTimer)
            return DefWindowProcW(handle_, message, wparam, lparam);
        ShowProgress();
        return 0;
    case DM_GETDEFID:
        return MAKELRESULT(GetDlgCtrlID(Button1), DC_HASDEFID);
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wparam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        if (focused_ != nullptr)
            SetFocus(focused_);
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
        return 0;
    case WM_DESTROY:
        // The children are still there; they go after this.
        accessibleTexts_.Clear();
        clipboardWatch_.Stop();
        // No worker posts after this; what they posted before goes unread.
        Reader.Stop();
        KillTimer(handle_, kProgressTimer);
        for (MSG read{}; PeekMessageW(&read, handle_, kReadFinished, kReadFinished, PM_REMOVE);)
            static_cast<void>(Reader.Take(read.lParam));
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(handle_, message, wparam, lparam);
    }
}

void TForm1::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return;
    // Esc (IDCANCEL) and an Enter without a default button (IDOK) do nothing:
    // unlike a dialog, the window has no cancel to perform.
    if (id == GetDlgCtrlID(Button1)) {
        Button1Click();
    } else if (id == GetDlgCtrlID(CheckBox1)) {
        CheckBox1Click();
    } else if (id == GetDlgCtrlID(rbEq) || id == GetDlgCtrlID(rbSS) || id == GetDlgCtrlID(rbS)
               || id == GetDlgCtrlID(rbNone)) {
        UpdateRadioTabStops();
    }
}

// A top-level window that is not a dialog gives the focus back to nobody when
// it is activated again; it is remembered here, as a dialog does.
void TForm1::OnActivate(bool active)
{
    if (!active) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle_, focus))
            focused_ = focus;
        return;
    }
    if (focused_ != nullptr && IsWindow(focused_))
        SetFocus(focused_);
}

void TForm1::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    font_.Create(kFontFace, kFontPoints, dpi_);
    ApplyFont();
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut();
}

void TForm1::ApplyFont()
{
    for (const TControlDescription& control : kForm1)
        SendMessageW(this->*control.field, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()),
                     TRUE);
}

void TForm1::LayOut()
{
    const auto scale = [this](int size) {
        return MulDiv(size, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
    };
    // What is still free inside each control, for the controls it holds.
    std::array<RECT, kForm1.size()> free{};
    RECT formFree{};
    GetClientRect(handle_, &formFree);

    HDWP moves = BeginDeferWindowPos(static_cast<int>(kForm1.size()));
    for (std::size_t i = 0; i < kForm1.size(); ++i) {
        const TControlDescription& control = kForm1[i];
        RECT* area = &formFree;
        for (std::size_t p = 0; p < i && control.parent != nullptr; ++p)
            if (kForm1[p].field == control.parent)
                area = &free[p];

        RECT place{};
        switch (control.align) {
        case TAlign::alTop:
            place = {area->left, area->top, area->right,
                     std::min(area->bottom, area->top + scale(control.bounds.height))};
            area->top = place.bottom;
            break;
        case TAlign::alBottom:
            place = {area->left + scale(control.margins.left),
                     std::max(area->top, area->bottom - scale(control.bounds.height)),
                     area->right - scale(control.margins.right), area->bottom};
            place.right = std::max(place.left, place.right);
            area->bottom = place.top;
            break;
        case TAlign::alRight:
            place = {std::max(area->left, area->right - scale(control.bounds.width)), area->top,
                     area->right, area->bottom};
            area->right = place.left;
            break;
        case TAlign::alClient:
            place = {area->left + scale(control.margins.left),
                     area->top + scale(control.margins.top),
                     area->right - scale(control.margins.right),
                     area->bottom - scale(control.margins.bottom)};
            place.right = std::max(place.left, place.right);
            place.bottom = std::max(place.top, place.bottom);
            break;
        case TAlign::alNone:
            place = {scale(control.bounds.left), scale(control.bounds.top),
                     scale(control.bounds.left + control.bounds.width),
                     scale(control.bounds.top + control.bounds.height)};
            break;
        }
        // Children are placed in their parent's coordinates, which start at 0, 0.
        free[i] = {0, 0, place.right - place.left, place.bottom - place.top};
        moves = DeferWindowPos(moves, this->*control.field, nullptr, place.left, place.top,
                               place.right - place.left, place.bottom - place.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EndDeferWindowPos(moves);
}

// Of an exclusive group, only the checked button is a tab stop; the arrow
// keys move within the group.
void TForm1::UpdateRadioTabStops()
{
    for (HWND radio : {rbEq, rbNone, rbS, rbSS}) {
        const LONG_PTR style = GetWindowLongPtrW(radio, GWL_STYLE);
        const bool checked = SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SetWindowLongPtrW(radio, GWL_STYLE,
                          checked ? (style | WS_TABSTOP)
                                  : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
    }
}

void TForm1::Button1Click()
{
    ShowResult(Convert(WindowText(Edit1)));
    SetFocus(Memo1);
}

tamblix::WrapMode TForm1::CheckedMode() const
{
    using tamblix::WrapMode;
    if (SendMessageW(rbEq, BM_GETCHECK, 0, 0) == BST_CHECKED)
        return WrapMode::wmEquation;
    if (SendMessageW(rbSS, BM_GETCHECK, 0, 0) == BST_CHECKED)
        return WrapMode::wmDoubleDollar;
    if (SendMessageW(rbS, BM_GETCHECK, 0, 0) == BST_CHECKED)
        return WrapMode::wmDollar;
    return WrapMode::wmNone;
}

std::wstring TForm1::Convert(const std::wstring& text) const
{
    // Copied unit for unit both ways: wchar_t and char16_t are both UTF-16
    // here, and nothing is transcoded, so lone surrogates and every line
    // break survive. An edit box's text ends at its first NUL.
    const std::u16string result =
        tamblix::ConvertFormula(std::u16string(text.begin(), text.end()), CheckedMode());
    return ToWide(std::u16string_view(result).substr(0, result.find(u'\0')));
}

void TForm1::ShowResult(const std::wstring& result)
{
    SetMemoText(Memo1, result);
    SendMessageW(Memo1, EM_SETSEL, 0, -1);
    // A message about an earlier file would now speak of something else.
    if (!Reader.Busy())
        ShowStatus(L"");
}

// Nothing is kept: the box starts unticked every time.
void TForm1::CheckBox1Click()
{
    if (SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        clipboardWatch_.Stop();
        return;
    }
    if (clipboardWatch_.Start(handle_))
        return;
    // The box says what the window does: it does not watch.
    const DWORD error = GetLastError();
    SendMessageW(CheckBox1, BM_SETCHECK, BST_UNCHECKED, 0);
    ShowWatchMessage(SystemMessage(error));
}

// The watch speaks through the status line under Memo1, as reading a file does.
void TForm1::ShowWatchMessage(const std::wstring& text)
{
    WatchMessage = StatusLine;
    ShowStatus(text);
}

void TForm1::Edit1Click()
{
    if (!EditAllSelected) {
        SendMessageW(Edit1, EM_SETSEL, 0, -1);
        EditAllSelected = true;
    }
}

void TForm1::Edit1Exit()
{
    EditAllSelected = false;
}

// Esc means something only while a file is being read.
bool TForm1::FormKeyDown(WPARAM key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (key == 'O' && control && !shift && !alt) {
        OpenClick();
        return true;
    }
    if (key == 'S' && control && !shift && !alt) {
        SaveClick();
        return true;
    }
    if (key == VK_ESCAPE && !control && !shift && !alt)
        return CancelReading();
    return false;
}

void TForm1::OpenClick()
{
    const std::wstring path = ChooseFile ? ChooseFile() : std::wstring();
    if (!path.empty())
        ReadFile(path);
}

std::wstring TForm1::ChooseFileWithDialog()
{
    const std::wstring documents = ToWide(texts_.openFilter);
    const std::wstring all = ToWide(texts_.allFilesFilter);
    constexpr std::wstring_view kPatterns = L"*.docx;*.doc;*.pptx;*.rtf;*.eps;*.wmf;*.bin";
    std::wstring filter = documents + L" (" + std::wstring(kPatterns) + L")";
    filter += L'\0';
    filter += kPatterns;
    filter += L'\0';
    filter += all + L" (*.*)";
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    const std::wstring title = ToWide(texts_.openTitle);
    std::wstring path(kPathUnits, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = handle_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathUnits;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY
        | OFN_DONTADDTORECENT;
    if (!GetOpenFileNameW(&dialog))
        return {};
    path.resize(path.find(L'\0'));
    return path;
}

std::wstring TForm1::ChooseSaveFileWithDialog(const std::wstring& proposed)
{
    std::wstring filter = ToWide(texts_.saveFilter) + L" (*.docx)";
    filter += L'\0';
    filter += L"*.docx";
    filter += L'\0';
    const std::wstring title = ToWide(texts_.saveTitle);
    std::wstring path(kPathUnits, L'\0');
    path.replace(0, std::min<std::size_t>(proposed.size(), kPathUnits - 1), proposed);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = handle_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathUnits;
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = L"docx";
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY
        | OFN_DONTADDTORECENT;
    if (!GetSaveFileNameW(&dialog))
        return {};
    path.resize(path.find(L'\0'));
    return path;
}

void TForm1::SaveClick()
{
    if (savablePath_.empty()) {
        ShowStatus(ToWide(texts_.nothingToSave));
        return;
    }
    const std::wstring name = FileName(savablePath_);
    const std::size_t dot = name.find_last_of(L'.');
    const std::wstring proposed = savablePath_.substr(0, savablePath_.size() - name.size())
        + name.substr(0, dot) + ToWide(tamblix::form::kOfficeMathSuffix) + L".docx";
    const std::wstring target = ChooseSaveFile ? ChooseSaveFile(proposed) : std::wstring();
    if (!target.empty())
        SaveOfficeMath(target);
}

// On the window's thread: writing back takes about as long as reading the
// formulas did, and the user waits for the file anyway.
void TForm1::SaveOfficeMath(const std::wstring& target)
{
    const std::string name = tamblix::form::Utf8(Units(FileName(target)));
    const auto failed = [&](const std::string& reason) {
        ShowStatus(BoxText(
            tamblix::form::FillIn(texts_.saveFailed, {{"file", name}, {"reason", reason}})));
    };
    if (SameFile(target, savablePath_)) {
        ShowStatus(BoxText(tamblix::form::FillIn(texts_.saveOverOriginal, {{"file", name}})));
        return;
    }
    std::string bytes;
    if (const DWORD error = ReadWhole(savablePath_, TFileReader::kMaxMegabytes << 20, bytes)) {
        failed(tamblix::form::Utf8(Units(SystemMessage(error))));
        return;
    }
    const tamblix::documents::OfficeMathDocument written =
        tamblix::documents::WriteBackOfficeMath(bytes);
    if (!written.ok()) {
        failed(written.error);
        return;
    }
    if (const DWORD error = WriteWhole(target, written.docx)) {
        failed(tamblix::form::Utf8(Units(SystemMessage(error))));
        return;
    }
    const std::string count = tamblix::form::GroupedNumber(written.replaced);
    if (written.unreadable.empty()) {
        ShowStatus(BoxText(
            tamblix::form::FillIn(texts_.documentSaved, {{"file", name}, {"count", count}})));
        return;
    }
    ShowStatus(BoxText(tamblix::form::FillIn(
        texts_.savedUnreadable,
        {{"file", name},
         {"count", count},
         {"unreadable", tamblix::form::GroupedNumber(written.unreadable.size())}})));
}

// The first file of a drop, as the Qt window takes the first local file.
void TForm1::OnDropFiles(HDROP drop)
{
    std::wstring path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        path.resize(length + 1);
        path.resize(DragQueryFileW(drop, 0, path.data(), length + 1));
    }
    DragFinish(drop);
    if (!path.empty())
        ReadFile(path);
}

void TForm1::ReadFile(const std::wstring& path)
{
    readingName_ = FileName(path);
    savablePath_.clear();
    ShowStatus(L"");
    Reader.Start(path, CheckedMode(), handle_, kReadFinished);
    SetTimer(handle_, kProgressTimer, kProgressDelayMs, nullptr);
}

bool TForm1::CancelReading()
{
    if (!Reader.Busy())
        return false;
    Reader.Cancel();
    KillTimer(handle_, kProgressTimer);
    ShowStatus(BoxText(tamblix::form::FillIn(
        texts_.readingCancelled, {{"file", tamblix::form::Utf8(Units(readingName_))}})));
    return true;
}

void TForm1::ShowProgress()
{
    SetTimer(handle_, kProgressTimer, kProgressIntervalMs, nullptr);
    ShowStatus(BoxText(
        tamblix::form::ProgressText(Units(readingName_), Reader.Done(), Reader.Total(), texts_)));
}

void TForm1::ReadFinished(std::unique_ptr<TFileRead> read)
{
    KillTimer(handle_, kProgressTimer);
    const std::string name = tamblix::form::Utf8(Units(readingName_));
    if (!read->ioError.empty()) {
        const std::string reason = tamblix::form::Utf8(Units(read->ioError));
        ShowStatus(BoxText(
            tamblix::form::FillIn(texts_.fileUnreadable, {{"file", name}, {"reason", reason}})));
        return;
    }
    if (read->tooLarge) {
        const std::string limit = tamblix::form::GroupedNumber(TFileReader::kMaxMegabytes);
        ShowStatus(BoxText(
            tamblix::form::FillIn(texts_.fileTooLarge, {{"file", name}, {"megabytes", limit}})));
        return;
    }
    if (read->formulas.kind == tamblix::documents::ContainerKind::Docx
        && read->formulas.error.empty())
        savablePath_ = read->path;
    const tamblix::form::DocumentView view =
        tamblix::form::ViewDocument(read->formulas, Units(readingName_), texts_);
    // Memo1 first: the status line then tells of what it holds.
    if (view.result) {
        SetMemoText(Memo1, BoxText(*view.result));
        SendMessageW(Memo1, EM_SETSEL, 0, -1);
        SetFocus(Memo1);
    }
    ShowStatus(BoxText(view.status));
}

// The whole text is the control's, for screen readers too; the line itself
// may show it shortened.
void TForm1::ShowStatus(const std::wstring& text)
{
    SetWindowTextW(StatusLine, text.c_str());
    accessibleTexts_.Set(StatusLine, ToWide(texts_.statusName), text);
}
