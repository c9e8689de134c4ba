// Plain error message boxes (error icon, OK button, owned by the application window) for the
// foundation's own failures, such as a settings file that cannot be written. The main window
// implements the interface with Qt; without a host the text goes to standard error.
#pragma once

#include <string>

namespace vlm {

class ErrorBoxHost {
public:
  virtual ~ErrorBoxHost() = default;
  virtual void showErrorBox(const std::u16string& text, const std::u16string& caption) = 0;
};

// The program installs a host once it can show dialogs and removes it (null) before they go.
void setErrorBoxHost(ErrorBoxHost* host);
ErrorBoxHost* errorBoxHost();
// Shows the box through the host, or writes caption and text to standard error without one.
void showErrorBox(const std::u16string& text, const std::u16string& caption);
// As showErrorBox, but without a host the box is also kept and shown by the next host installed,
// for problems found before the window exists (the settings are read before it is made).
void showErrorBoxNowOrLater(const std::u16string& text, const std::u16string& caption);

} // namespace vlm
