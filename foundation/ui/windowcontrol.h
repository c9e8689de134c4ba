// Scope guard for long operations: remembers the screen cursor, a control's caption and cursor,
// and restores them when it ends (also when the operation ends by an exception).
#pragma once

#include "foundation/ui/uihost.h"

#include <cstdint>
#include <string>

class WindowControl {
public:
  // Flags: 0x1 guard the screen cursor, 0x2 the control's caption, 0x8 the control's cursor.
  // 0x4 is accepted and ignored. control and statusItem are not owned and may be null.
  WindowControl(uint32_t flags, vlm::UiControl* control);
  WindowControl(uint32_t flags, vlm::UiControl* control, vlm::UiStatusItem* statusItem);
  ~WindowControl();

  WindowControl(const WindowControl&) = delete;
  WindowControl& operator=(const WindowControl&) = delete;

  // Sets the screen cursor unless the guard set it to the same cursor already.
  void setScreenCursor(int16_t cursor);
  // Shows text as the control's caption and, when kept, in the status item (which keeps it after
  // the guard ends: only the control's caption is restored).
  void setText(const char16_t* text);

private:
  vlm::UiControl* control;
  vlm::UiStatusItem* statusItem;
  uint32_t flags;
  std::u16string savedCaption;
  int16_t savedScreenCursor = vlm::crDefault;
  int16_t currentScreenCursor = vlm::crDefault;
  int16_t savedControlCursor = vlm::crDefault;
};
