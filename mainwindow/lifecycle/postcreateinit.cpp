// Post-create set-up of the main form.
#include "mainwindow/lifecycle/postcreateinit.h"

#include "mainwindow/encoding/textencodinglist.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/help/editortyping.h"
#include "mainwindow/help/helpcommands.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/status/statusgate.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/instance/messagewindow.h"

#include <QApplication>
#include <QIcon>
#include <QList>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr char kSmallImages[] = "vlmSmallImages";
constexpr char kGettingStartedTimer[] = "GettingStartedTimer";

} // namespace

void PostCreateInit(TVLMQEForm& form)
{
  // 1: from now on other starts of the program reach this one.
  auto* messages = new TVLMEditorMessageWindow(&form);  // owned by the form
  QString unreachable;
  if (!messages->isListening()) {
    std::fprintf(stderr, "Velmora Lite: other starts cannot reach this one: %s\n",
                 qPrintable(messages->errorText()));
    unreachable = QStringLiteral("Files opened from other starts of Velmora Lite open in a new window, not in this one: ") +
                  messages->errorText();
  }
  // 2
  BuildTextEncodingList();
  // 3
  form.RefreshCaption(0);
  if (!unreachable.isEmpty())
    form.SetStatusText(unreachable.toStdU16String().c_str(), kStatusError);
  if (lifecycleHooks().updateToggleButtonStates)
    lifecycleHooks().updateToggleButtonStates(form);
  SetResultsListImages(form);
  // 4: the options dialog and the drag-and-drop window do not exist before their first use.
  // 5: the drop handling itself is installed with the panes.
  form.setAcceptDrops(true);
  // 6
  if (prg && prg->runState && (prg->runState->runFlags & kRunFirstAfterInstall)) {
    new EditorTypingWatch(form);  // owned by the form; the question waits while the user types
    auto* timer = new QTimer(&form);  // owned by the form
    timer->setObjectName(kGettingStartedTimer);
    timer->setInterval(gettingStartedDelayMs());
    QObject::connect(timer, &QTimer::timeout, &form, [&form, timer] {
      if (lifecycleHooks().gettingStartedTimerTick)
        lifecycleHooks().gettingStartedTimerTick(form, *timer);
      else
        timer->stop();
    });
    timer->start();
  }
}

QTimer* GettingStartedTimer(TVLMQEForm& form)
{
  return form.findChild<QTimer*>(kGettingStartedTimer, Qt::FindDirectChildrenOnly);
}

void SetResultsListImages(TVLMQEForm& form)
{
  QTreeWidget* list = form.ResultsListView;
  if (!list)
    return;
  QStyle* style = list->style();
  const QList<QIcon> images{
      style->standardIcon(QStyle::SP_MessageBoxCritical),
      style->standardIcon(QStyle::SP_MessageBoxWarning),
      style->standardIcon(QStyle::SP_MessageBoxInformation),
      style->standardIcon(QStyle::SP_FileDialogInfoView),
  };
  list->setIconSize(QSize(16, 16));
  list->setProperty(kSmallImages, QVariant::fromValue(images));
}

QIcon ResultsListImage(const QTreeWidget* list, int typeOrder)
{
  if (!list)
    return {};
  const QList<QIcon> images = list->property(kSmallImages).value<QList<QIcon>>();
  if (typeOrder < 0 || typeOrder >= images.size())
    return {};
  return images[typeOrder];
}

void EnableMainForm(bool enable)
{
  if (VLMQEForm)
    VLMQEForm->setEnabled(enable);
}
