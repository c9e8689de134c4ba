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

// The main window installs itself once it exists and removes itself (null) before it goes.
void setErrorBoxHost(ErrorBoxHost* host);
ErrorBoxHost* errorBoxHost();
// Shows the box through the host, or writes caption and text to standard error without one.
void showErrorBox(const std::u16string& text, const std::u16string& caption);

} // namespace vlm
