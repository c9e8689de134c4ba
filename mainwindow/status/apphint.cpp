#include "mainwindow/status/apphint.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>

namespace {

class HintFilter : public QObject {
public:
  explicit HintFilter(TVLMQEForm& form) : QObject(&form), form_(form) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched != &form_ || event->type() != QEvent::StatusTip)
      return false;
    AppHintEvent(form_, static_cast<QStatusTipEvent*>(event)->tip().toStdU16String());
    return true;  // the status line shows it, not the status bar's own message area
  }

private:
  TVLMQEForm& form_;
};

// A menu that closes takes its row's status tip with it (a tip is shown only while its row is
// highlighted), and so does a menu bar left from keyboard navigation (Escape highlights its
// item); a message that replaced the tip meanwhile stays.
class MenuCloseFilter : public QObject {
public:
  explicit MenuCloseFilter(TVLMQEForm& form) : QObject(&form), form_(form) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    const bool closed = (event->type() == QEvent::Hide && qobject_cast<QMenu*>(watched)) ||
                        (event->type() == QEvent::FocusOut && qobject_cast<QMenuBar*>(watched));
    if (closed && !form_.HintText.isEmpty() && !formstate::closing()) {
      const std::u16string hint = form_.HintText.toU16String();
      form_.HintText.setString(u"");
      form_.ClearStatusTextIf(hint);
    }
    return false;
  }

private:
  TVLMQEForm& form_;
};

} // namespace

void AppHintEvent(TVLMQEForm& form, const std::u16string& hint)
{
  if (formstate::closing())
    return;
  // A row without a tip takes the previous row's tip away (an empty text would leave it shown
  // after the menu closed).
  if (hint.empty() && !form.HintText.isEmpty())
    form.ClearStatusTextIf(form.HintText.toU16String());
  form.HintText.setString(hint.c_str());
  form.SetStatusText(hint.c_str(), 0);
}

void InstallAppHintHandler(TVLMQEForm& form)
{
  form.installEventFilter(new HintFilter(form));
  qApp->installEventFilter(new MenuCloseFilter(form));
}
