// The cursor guard and the process's screen-cursor host.
#include "foundation/ui/windowcontrol.h"

namespace vlm {
namespace {
ScreenCursorHost* g_screenCursorHost = nullptr;
}

void setScreenCursorHost(ScreenCursorHost* host) { g_screenCursorHost = host; }
ScreenCursorHost* screenCursorHost() { return g_screenCursorHost; }

} // namespace vlm

WindowControl::WindowControl(uint32_t flags, vlm::UiControl* control) : WindowControl(flags, control, nullptr) {}

// Without a host the guard assumes the screen cursor is crDefault. Only the parts that flags
// choose are saved, and the caption and control cursor only when there is a control.
WindowControl::WindowControl(uint32_t flags, vlm::UiControl* control, vlm::UiStatusItem* statusItem)
    : control(control), statusItem(statusItem), flags(flags)
{
  if (vlm::screenCursorHost())
    currentScreenCursor = vlm::screenCursorHost()->screenCursor();
  if (flags & 0x1)
    savedScreenCursor = currentScreenCursor;
  if ((flags & 0x2) && control)
    savedCaption = control->caption();
  if ((flags & 0x8) && control)
    savedControlCursor = control->cursor();
}

WindowControl::~WindowControl()
{
  // The screen cursor is restored only if a host exists when the guard ends.
  if ((flags & 0x1) && vlm::screenCursorHost())
    vlm::screenCursorHost()->setScreenCursor(savedScreenCursor);
  if ((flags & 0x2) && control)
    control->setCaption(savedCaption);
  if ((flags & 0x8) && control)
    control->setCursor(savedControlCursor);
}

void WindowControl::setScreenCursor(int16_t cursor)
{
  // Compares with the last cursor this guard read or set, so a change made elsewhere in the
  // meantime is not seen.
  if (cursor == currentScreenCursor)
    return;
  if (vlm::screenCursorHost())
    vlm::screenCursorHost()->setScreenCursor(cursor);
  // Remembered even without a host.
  currentScreenCursor = cursor;
}

void WindowControl::setText(const char16_t* text)
{
  // A null text clears the caption.
  const std::u16string t = text ? std::u16string(text) : std::u16string();
  if (control)
    control->setCaption(t);
  if (statusItem)
    statusItem->setCaption(t);
}
