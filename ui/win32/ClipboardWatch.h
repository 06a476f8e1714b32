// The window's watch on the clipboard, while the user has it on: each text
// another program copies that is a formula as the equation editor copies it
// goes to the window, and what the window makes of it goes onto the clipboard
// in its place. The clipboard is read and written from the window's own
// thread, between messages: a change is checked once the message loop gets to
// it (a burst of changes costs one check, of the latest), and a clipboard that
// another program holds open is tried again on a timer, never waited for.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

class TClipboardWatch {
public:
    // Posted to the window for a pending check, and its retry timer's id: the
    // window must use neither for anything else.
    static constexpr UINT kCheckMessage = WM_APP + 1;
    static constexpr UINT_PTR kRetryTimer = 1;
    // How often, and how far apart, a held clipboard is tried before the
    // change is given up and the clipboard left as it is.
    static constexpr int kOpenAttempts = 10;
    static constexpr UINT kRetryMilliseconds = 20;

    TClipboardWatch() = default;
    TClipboardWatch(const TClipboardWatch&) = delete;
    TClipboardWatch& operator=(const TClipboardWatch&) = delete;
    ~TClipboardWatch() { Stop(); }

    // What the window makes of a copied formula: the text that replaces it on
    // the clipboard.
    std::function<std::wstring(const std::wstring& formula)> OnFormula;
    // Once the result is on the clipboard (or could not yet be put there):
    // the window shows it, however long that takes, without making the
    // user's paste wait.
    std::function<void(const std::wstring& formula, const std::wstring& result)> OnConverted;

    // Listens to the clipboard through window's messages and checks it at
    // once, so a formula copied just before counts.
    void Start(HWND window);
    // Listens no more and drops whatever was pending.
    void Stop();

    // The window's WM_CLIPBOARDUPDATE, WM_TIMER and kCheckMessage; true when
    // the message was the watch's.
    bool Handle(UINT message, WPARAM wparam);

private:
    struct TPendingWrite {
        DWORD sequence; // the clipboard's change that the result replaces
        std::wstring result;
        std::wstring original;
    };

    void Schedule();
    void Check();
    void Write(const TPendingWrite& write);

    HWND window_ = nullptr;
    bool checkPosted_ = false;
    int failedOpens_ = 0;
    // What the watch itself last put there, so that it never takes its own
    // result for a new copy.
    DWORD ownSequence_ = 0;
    std::wstring ownResult_;
    std::optional<TPendingWrite> pendingWrite_;
};
