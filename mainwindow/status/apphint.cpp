#include "mainwindow/status/apphint.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include <QEvent>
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

} // namespace

void AppHintEvent(TVLMQEForm& form, const std::u16string& hint)
{
  if (formstate::closing())
    return;
  form.HintText.setString(hint.c_str());
  form.SetStatusText(hint.c_str(), 0);
}

void InstallAppHintHandler(TVLMQEForm& form)
{
  form.installEventFilter(new HintFilter(form));
}
