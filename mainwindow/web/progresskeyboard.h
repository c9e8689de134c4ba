// Where the keyboard is while a transfer's progress dialog is up.
//
// A transfer from a nearby server ends within milliseconds: a dialog the window manager activates
// just as it goes away leaves the keyboard with a window that is gone, and the page takes no key
// until it is clicked. So the dialog shows without the activation and the control that had the
// keys keeps them. A transfer still running a moment later is a slow one: its dialog takes the
// keys then, so Escape cancels it (a reload holds the main window meanwhile, whose keys would
// reach nobody). When the transfer is over, and when the dialog goes, the control gets the keys
// back; a dialog left open for reading its log stays, without them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class TUpdateCheckForm;

// How long a transfer runs before its dialog takes the keys.
inline constexpr int kProgressTakesKeysAfterMs = 400;

class ProgressKeyboard : public QObject {
public:
  // Owned by the dialog; to be made before the dialog is shown. control: the main window's
  // control that has the keys (null: the keys stay wherever they are).
  ProgressKeyboard(TUpdateCheckForm &dialog, QWidget *control);

  // The main window's control that has the keyboard, or gets it when the main window gets the
  // activation back (right after one of its own dialogs closed); null when another window has it.
  static QWidget *controlWithKeys(QWidget *mainWindow);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void takeKeys();
  void giveBack();

  TUpdateCheckForm &dialog_;
  QPointer<QWidget> control_;
  QTimer takeTimer_;
  bool tookKeys_ = false;  // the dialog asked for the activation
};
