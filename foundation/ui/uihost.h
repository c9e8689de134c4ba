// What the guards and dialogs of the core need from the user interface, as small interfaces
// that the main window implements with Qt; without an implementation they do nothing.
#pragma once

#include <cstdint>
#include <string>

namespace vlm {

// Cursor codes as the editor's code names them (negative codes are the stock shapes).
enum CursorCode : int16_t {
  crDefault = 0,
  crArrow = -2,
  crHourGlass = -11,
};

// The program-wide screen cursor (overrides every window's own cursor while not crDefault).
class ScreenCursorHost {
public:
  virtual ~ScreenCursorHost() = default;
  virtual int16_t screenCursor() const = 0;
  virtual void setScreenCursor(int16_t cursor) = 0;
};

// A window or control whose caption and cursor a guard may change. Not owned by the guard.
class UiControl {
public:
  virtual ~UiControl() = default;
  virtual std::u16string caption() const = 0;
  virtual void setCaption(const std::u16string& text) = 0;
  virtual int16_t cursor() const = 0;
  virtual void setCursor(int16_t cursor) = 0;
};

// A status-bar item that can show a text. Not owned by the guard.
class UiStatusItem {
public:
  virtual ~UiStatusItem() = default;
  virtual void setCaption(const std::u16string& text) = 0;
};

// The screen-cursor host of the process; null (the default) makes screen-cursor changes no-ops.
// The main window installs itself once it exists and removes itself before it goes.
void setScreenCursorHost(ScreenCursorHost* host);
ScreenCursorHost* screenCursorHost();

} // namespace vlm
