// The program's shortcut keys that QScintilla's own key bindings must not take.
#include "platform/qt/edit/editcommands.h"

#include <Qt>

namespace vlm {

namespace {

constexpr int kCtrl = static_cast<int>(Qt::CTRL);
constexpr int kShift = static_cast<int>(Qt::SHIFT);
constexpr int kAlt = static_cast<int>(Qt::ALT);

} // namespace

// Each entry is a Qt key code OR'd with its modifier flags, so one int names one key combination.
std::vector<int> standardEditingKeys()
{
  return {kCtrl | Qt::Key_X, kCtrl | Qt::Key_C, kCtrl | Qt::Key_V, kCtrl | Qt::Key_Z,
          kCtrl | Qt::Key_Y, kCtrl | kShift | Qt::Key_Z, kCtrl | Qt::Key_A, kShift | Qt::Key_Delete,
          kShift | Qt::Key_Insert, kCtrl | Qt::Key_Insert};
}

// Starts from the standard editing keys, so every key views outside the main window keep is also
// in this list.
std::vector<int> programShortcutKeys()
{
  std::vector<int> keys = standardEditingKeys();
  // Menu and toolbar shortcuts of the main window.
  for (int k : {Qt::Key_B, Qt::Key_I, Qt::Key_U, Qt::Key_M, Qt::Key_D, Qt::Key_L, Qt::Key_R, Qt::Key_G, Qt::Key_F,
                Qt::Key_W, Qt::Key_S, Qt::Key_P, Qt::Key_O, Qt::Key_N, Qt::Key_T, Qt::Key_Period, Qt::Key_Tab,
                Qt::Key_Return, Qt::Key_Enter})
    keys.push_back(kCtrl | k);
  for (int k : {Qt::Key_I, Qt::Key_U, Qt::Key_Y, Qt::Key_W, Qt::Key_S, Qt::Key_R, Qt::Key_O, Qt::Key_L, Qt::Key_T,
                Qt::Key_Delete, Qt::Key_Tab, Qt::Key_Backtab})
    keys.push_back(kCtrl | kShift | k);
  // Adds Ctrl and Ctrl+Shift with each digit; Qt's Key_0 to Key_9 codes are consecutive, so Key_0
  // + d is the key of digit d.
  for (int d = 0; d <= 9; ++d) {
    keys.push_back(kCtrl | (Qt::Key_0 + d));
    keys.push_back(kCtrl | kShift | (Qt::Key_0 + d));
  }
  // Qt's F1 to F12 codes are consecutive too; each function key is added alone and with Ctrl,
  // Shift or Alt, 48 entries in all.
  for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k) {
    keys.push_back(k);
    keys.push_back(kCtrl | k);
    keys.push_back(kShift | k);
    keys.push_back(kAlt | k);
  }
  for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_I, Qt::Key_R, Qt::Key_Q, Qt::Key_P, Qt::Key_M, Qt::Key_C,
                Qt::Key_B, Qt::Key_Period, Qt::Key_Comma, Qt::Key_N})
    keys.push_back(kAlt | k);
  for (int k : {Qt::Key_N, Qt::Key_T, Qt::Key_C, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6,
                Qt::Key_7, Qt::Key_Period, Qt::Key_Comma, Qt::Key_Apostrophe})
    keys.push_back(kShift | kAlt | k);
  for (int k : {Qt::Key_D, Qt::Key_A, Qt::Key_O, Qt::Key_U, Qt::Key_L})
    keys.push_back(kCtrl | kAlt | k);
  keys.push_back(kShift | Qt::Key_Return);
  keys.push_back(kShift | Qt::Key_Enter);
  // Qt usually delivers Shift+Tab as Key_Backtab, with or without the Shift flag, so all three
  // forms are listed to catch it.
  keys.push_back(kShift | Qt::Key_Tab);
  keys.push_back(kShift | Qt::Key_Backtab);
  keys.push_back(Qt::Key_Backtab);
  return keys;
}

} // namespace vlm
