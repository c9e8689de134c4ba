// The program-wide screen cursor over Qt's override cursor: the hourglass of the cursor guard.
#pragma once

#include "foundation/ui/uihost.h"

class QtScreenCursorHost : public vlm::ScreenCursorHost {
public:
  int16_t screenCursor() const override { return cursor_; }
  void setScreenCursor(int16_t cursor) override;

private:
  int16_t cursor_ = vlm::crDefault;
};
