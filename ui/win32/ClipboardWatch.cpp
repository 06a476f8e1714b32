#include "ClipboardWatch.h"

#include "FormControls.h"
#include "conversion.h"

#include <utility>

namespace {

bool IsCopiedFormula(const std::wstring& text)
{
    // Unit for unit: wchar_t and char16_t are both UTF-16 here.
    return tamblix::LooksLikeCopiedFormula(std::u16string(text.begin(), text.end()));
}

} // namespace

void TClipboardWatch::Start(HWND window)
{
    if (window_ != nullptr)
        return;
    if (!AddClipboardFormatListener(window))
        return;
    window_ = window;
    Schedule();
}

void TClipboardWatch::Stop()
{
    if (window_ == nullptr)
        return;
    RemoveClipboardFormatListener(window_);
    KillTimer(window_, kRetryTimer);
    window_ = nullptr;
    failedOpens_ = 0;
    pendingWrite_.reset();
}

bool TClipboardWatch::Handle(UINT message, WPARAM wparam)
{
    switch (message) {
    case WM_CLIPBOARDUPDATE:
        Schedule();
        return true;
    case kCheckMessage:
        checkPosted_ = false;
        Check();
        return true;
    case WM_TIMER:
        if (wparam != kRetryTimer)
            return false;
        if (window_ != nullptr)
            KillTimer(window_, kRetryTimer);
        Check();
        return true;
    default:
        return false;
    }
}

// One posted check for any number of changes: it reads the clipboard as it is
// by then, and a change after it has begun posts the next one.
void TClipboardWatch::Schedule()
{
    if (window_ != nullptr && !checkPosted_)
        checkPosted_ = PostMessageW(window_, kCheckMessage, 0, 0) != FALSE;
}

// Reads, and once the window has converted, writes, then lets the window show
// the result: the clipboard open only for the moment each takes, so neither
// the conversion nor the showing holds it.
void TClipboardWatch::Check()
{
    if (window_ == nullptr)
        return;
    if (!OpenClipboard(window_)) {
        if (++failedOpens_ < kOpenAttempts) {
            SetTimer(window_, kRetryTimer, kRetryMilliseconds, nullptr);
        } else {
            failedOpens_ = 0;
            pendingWrite_.reset();
        }
        return;
    }
    failedOpens_ = 0;
    KillTimer(window_, kRetryTimer);
    const DWORD sequence = GetClipboardSequenceNumber();

    if (std::optional<TPendingWrite> write = std::exchange(pendingWrite_, std::nullopt)) {
        if (write->sequence == sequence) {
            Write(*write);
            return;
        }
        // Something newer came meanwhile: that one counts instead, checked
        // after the window has shown this one.
        CloseClipboard();
        Schedule();
        return;
    }
    if (sequence == ownSequence_) {
        CloseClipboard();
        return;
    }
    std::optional<std::wstring> text = ClipboardText();
    // Rendering a text that was promised, not placed, may count as a change.
    const DWORD read = GetClipboardSequenceNumber();
    CloseClipboard();
    if (!text || *text == ownResult_ || !IsCopiedFormula(*text) || !OnFormula)
        return;
    const std::wstring result = OnFormula(*text);
    if (window_ == nullptr)
        return;
    pendingWrite_ = TPendingWrite{read, result, *text};
    Check();
    if (OnConverted)
        OnConverted(*text, result);
}

// With the clipboard open. Both texts are in their blocks before the
// clipboard is emptied, so it is never left empty or half written.
void TClipboardWatch::Write(const TPendingWrite& write)
{
    HGLOBAL result = GlobalText(write.result);
    HGLOBAL original = GlobalText(write.original);
    bool written = false;
    if (result != nullptr && original != nullptr && EmptyClipboard()) {
        if (SetClipboardData(CF_UNICODETEXT, result) != nullptr) {
            result = nullptr; // the clipboard's now
            written = true;
        } else if (SetClipboardData(CF_UNICODETEXT, original) != nullptr) {
            original = nullptr;
        }
    }
    CloseClipboard();
    if (result != nullptr)
        GlobalFree(result);
    if (original != nullptr)
        GlobalFree(original);
    // The original put back is the watch's own change too.
    ownSequence_ = GetClipboardSequenceNumber();
    if (written)
        ownResult_ = write.result;
}
