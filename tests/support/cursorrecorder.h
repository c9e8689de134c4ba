// Records the screen cursors a test's code sets, to show that a long operation holds the
// hourglass and gives the cursor back. Installed for its own life.
#pragma once

#include "foundation/ui/uihost.h"

#include <vector>

class CursorRecorder : public vlm::ScreenCursorHost {
public:
  CursorRecorder() : previous_(vlm::screenCursorHost()) { vlm::setScreenCursorHost(this); }
  ~CursorRecorder() override { vlm::setScreenCursorHost(previous_); }
  CursorRecorder(const CursorRecorder &) = delete;
  CursorRecorder &operator=(const CursorRecorder &) = delete;

  int16_t screenCursor() const override { return cursor_; }
  void setScreenCursor(int16_t cursor) override
  {
    cursor_ = cursor;
    set.push_back(cursor);
  }
  // Whether the hourglass was set and the default cursor was put back afterwards.
  bool heldTheHourglass() const
  {
    return set.size() >= 2 && set.front() == vlm::crHourGlass && set.back() == vlm::crDefault;
  }

  std::vector<int16_t> set;

private:
  vlm::ScreenCursorHost *previous_;
  int16_t cursor_ = vlm::crDefault;
};
