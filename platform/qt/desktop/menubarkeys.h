// The keyboard around a window's menu bar. Alt+letter or a click opens a menu; Escape closes it
// and leaves the menu bar holding the keys (the desktop's convention), a second Escape gives
// them back. This keeps that road visible and never lets it swallow typing:
// - while the bar holds the keys its current title is drawn highlighted, whatever the style
//   (some draw a title only while its menu is open);
// - a letter no title of the held bar underlines beeps instead of vanishing;
// - once the bar holds nothing (no menu open, no title current) but still has the focus (the
//   toolkit did not hand it back after a menu was opened twice), the focus goes back to the
//   control it came from, and a key that reached the bar meanwhile goes on to that control.
#pragma once

#include <functional>

class QMenuBar;
class QWidget;

// giveBackTo: the control that gets the keys back (the one that had them before the bar), or null.
void installMenuBarKeys(QMenuBar& bar, std::function<QWidget*()> giveBackTo);
