// When a key was last typed into one of the main window's edit views, so that a question due to
// open while the user types waits: the next Space or Return would answer it, the typing be lost.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class TVLMQEForm;

// A key counts as recent for this long (ms).
inline constexpr int64_t kRecentTypingMs = 5000;

// A child of the form that watches the key presses of both edit views.
class EditorTypingWatch : public QObject {
public:
  // Milliseconds from any fixed point, never going back; empty: the steady clock.
  using Clock = std::function<int64_t()>;
  explicit EditorTypingWatch(TVLMQEForm& form, Clock clock = {});

  // True when a key was pressed in an edit view less than ms ago.
  bool typedWithin(int64_t ms) const;
  // The form's watch; null when none was made.
  static EditorTypingWatch* of(TVLMQEForm& form);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Clock clock_;
  bool typed_ = false;
  int64_t last_ = 0;
};
