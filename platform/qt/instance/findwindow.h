// Finding another process's window by class and title, and handing it a text (client side).
// Plain blocking socket calls: usable before any event loop runs and from any thread.
#pragma once

#include <QString>

namespace vlm {

// A window found in another (or this) process: the path of its socket. Empty = none found.
struct WindowRef {
  QString socketPath;
  explicit operator bool() const { return !socketPath.isEmpty(); }
};

// The first live window of class className (null: any class) titled title (null: any title),
// in file-name order. Stale sockets met on the way are removed. Both null finds nothing.
WindowRef FindWindowW(const char16_t* className, const char16_t* title);

enum class HandOverResult {
  Delivered,     // the receiver acknowledged that it took the text over
  Refused,       // the receiver answered but would not take it (for example it is closing)
  NotDelivered,  // no answer: window gone, another user's socket, timeout, text too long
};

// Sends text to the window and waits up to timeoutMs for its acknowledgement.
HandOverResult sendToWindow(const WindowRef& window, const QString& text, int timeoutMs = 5000);

} // namespace vlm
