/*
 * Shows, places and hides the floating drop window and runs the drag-and-drop commands of the main
 * form. Whether the window is shown is one bit of the interface settings, and the drop actions are
 * bits of the editor configuration. The window is created the first time it is shown and kept in
 * DragDropForm. Dropped paths reach RunDroppedFiles through a zero-delay timer, and
 * RunDroppedFiles hands them to OnDropFiles together with callbacks built from the form, the
 * window and the global prg. AttachDragDropCommands binds the menu actions and sets their check
 * marks.
 */
#include "mainwindow/dragdrop/dragdropcommands.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/toolsclass.h"
#include "app/tools/dragdroptoolform.h"
#include "engine/vlmengineapi.h"
#include "foundation/exception.h"
#include "mainwindow/dragdrop/dragdropform.h"
#include "mainwindow/dragdrop/droprun.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/reload/diskchanges.h"
#include "mainwindow/results/revalidatelast.h"
#include "mainwindow/tools/formtools.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "validation/tools/processingjob.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// Both return null when prg is null, and every caller checks for that.
interfaceclass* iface() { return prg ? prg->interfaceSettings : nullptr; }
prgconfigclass* config() { return prg ? prg->editorConfig : nullptr; }

void updateToggleButtons(TVLMQEForm& form)
{
  if (lifecycleHooks().updateToggleButtonStates)
    lifecycleHooks().updateToggleButtonStates(form);
}

void toggleDropAction(TVLMQEForm& form, uint32_t bit)
{
  // XOR flips the single bit, so each click toggles it; the buttons are refreshed even when there
  // is no configuration.
  if (prgconfigclass* c = config())
    c->Flags40 ^= bit;
  updateToggleButtons(form);
}

std::vector<QRect> screenRects()
{
  std::vector<QRect> rects;
  for (QScreen* screen : QGuiApplication::screens())
    rects.push_back(screen->availableGeometry());
  return rects;
}

void checkItem(TVLMQEForm& form, const char* name, bool on)
{
  // A missing action is skipped; found ones are made checkable before their state is set.
  if (QAction* item = form.action(name)) {
    item->setCheckable(true);
    item->setChecked(on);
  }
}

// Waits without taking user input, so the window repaints and no drop arrives meanwhile.
void dropPause(int ms)
{
  const QDeadlineTimer deadline(ms);
  // Each round processes events for at most 50 ms, so the wait can end up to about that long after
  // ms.
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

} // namespace

void PlaceOnScreens(int& left, int& top, int width, int height, const std::vector<QRect>& screens)
{
  // The position is left as it is when there are no screens or when the window already lies inside
  // one screen.
  if (screens.empty())
    return;
  const QRect window(left, top, width, height);
  const QRect* best = &screens.front();
  // Starting at -1 lets the first screen win with area 0 when no screen overlaps the window.
  qint64 bestArea = -1;
  for (const QRect& screen : screens) {
    if (screen.contains(window))
      return;
    const QRect common = screen.intersected(window);
    const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    if (area > bestArea) {
      bestArea = area;
      best = &screen;
    }
  }
  // Clamps the window into the best screen; when it is wider than the screen, max makes it start
  // at the screen's left edge. For a screen 0..1919 and a window 300 wide at left 1800, the bound
  // is 1919+1-300=1620, so left becomes 1620.
  left = std::clamp(left, best->left(), std::max(best->left(), best->right() + 1 - width));
  top = std::clamp(top, best->top(), std::max(best->top(), best->bottom() + 1 - height));
}

void ShowDragDropWindow(TVLMQEForm& form)
{
  interfaceclass* ui = iface();
  const bool shown = ui && (ui->Flags40 & kF40DragDropWindow);
  // Without a window and with the setting off, nothing is created just to be hidden.
  if (!DragDropForm && !shown)
    return;
  if (!DragDropForm) {
    DragDropForm = new TDragDropForm(form);
    TDragDropForm* window = DragDropForm;
    TVLMQEForm* f = &form;
    window->dropFiles = [f, window](const std::vector<std::u16string>& paths) {
      // After the drop event: the dragging program is not kept waiting for the whole run.
      QTimer::singleShot(0, window, [f, window, paths] { RunDroppedFiles(*f, *window, paths); });
    };
    int left = ui ? ui->DragDropWindowLeft : 0;
    int top = ui ? ui->DragDropWindowTop : 0;
    PlaceOnScreens(left, top, window->width(), window->height(), screenRects());
    window->move(left, top);
  }
  if (shown) {
    // The window that had the focus keeps it.
    QWidget* active = QApplication::activeWindow();
    DragDropForm->show();
    DragDropForm->raise();
    if (active && QApplication::activeWindow() != active)
      active->activateWindow();
  } else {
    // The position is saved before hiding, because SaveDragDropWindowPosition stores nothing for a
    // hidden window.
    SaveDragDropWindowPosition(form);
    DragDropForm->hide();
  }
}

void SaveDragDropWindowPosition(TVLMQEForm&)
{
  interfaceclass* ui = iface();
  // A missing or hidden window leaves the stored position unchanged.
  if (!ui || !DragDropForm || !DragDropForm->isVisible())
    return;
  ui->DragDropWindowLeft = DragDropForm->x();
  ui->DragDropWindowTop = DragDropForm->y();
}

void DragDropViewDragDropWindowClick(TVLMQEForm& form)
{
  // Flips the setting, while HideDragDropWindowClick below only clears it.
  if (interfaceclass* ui = iface())
    ui->Flags40 ^= kF40DragDropWindow;
  ShowDragDropWindow(form);
  updateToggleButtons(form);
}

void HideDragDropWindowClick(TVLMQEForm& form)
{
  if (interfaceclass* ui = iface())
    ui->Flags40 &= ~kF40DragDropWindow;
  ShowDragDropWindow(form);
  updateToggleButtons(form);
}

void DragDropUseToolClick(TVLMQEForm& form) { toggleDropAction(form, kDropUseTool); }
void DragDropUseValidatorClick(TVLMQEForm& form) { toggleDropAction(form, kDropUseValidator); }

void DragDropOptionsClick(TVLMQEForm&)
{
  // The dialog opens only once start-up has finished.
  if (formstate::startupFinished())
    ShowDragDropToolDialog(nullptr, 0, 0);
}

void DragAndDropMenuPopup(TVLMQEForm& form)
{
  // Read each time the menu is about to show, so the check marks follow changes made elsewhere.
  const uint32_t actions = config() ? config()->Flags40 : 0;
  checkItem(form, "DragDropUseValidator", actions & kDropUseValidator);
  checkItem(form, "DragDropUseTool", actions & kDropUseTool);
  checkItem(form, "DragDropViewDragDropWindow", iface() && (iface()->Flags40 & kF40DragDropWindow));
}

void DropWindowRevalidateClick(TVLMQEForm& form) { RevalidateLastDocument(form); }

void DropWindowOptionsClick(TVLMQEForm&) { ShowDragDropToolDialog(nullptr, 0, kToolDialogDropOwner); }

void DropWindowEngineOptionsClick(TDragDropForm& window)
{
  OpenEngineOptions(&window, vlm::engineapi::kPageDragAndDrop);
}

bool RunDroppedFiles(TVLMQEForm& form, TDragDropForm& window, const std::vector<std::u16string>& paths)
{
  DropRunServices services;
  services.config = config();
  services.tools = prg ? prg->toolSettings : nullptr;
  services.owner = &window;
  TDragDropForm* w = &window;
  TVLMQEForm* f = &form;
  // beginBusy pushes one override cursor and endBusy pops one, so the two must come in pairs.
  services.beginBusy = [w] {
    w->setCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w->raise();
  };
  services.endBusy = [w] {
    QApplication::restoreOverrideCursor();
    w->unsetCursor();
  };
  services.toolDialog = [] { return ShowDragDropToolDialog(nullptr, 0, kToolDialogDropOwner); };
  services.statusItemText = [f]() -> std::u16string {
    return f->StatusTextStatusBarLabel ? f->StatusTextStatusBarLabel->message().toStdU16String() : std::u16string();
  };
  services.setStatusItemText = [f](const std::u16string& text) {
    if (StatusTextLabel* label = f->StatusTextStatusBarLabel) {
      label->setMessage(QString::fromStdU16String(text));
      label->repaint();  // the run keeps the event loop busy
    }
  };
  // The path stored here is read back by validate, so it has to be set before validate runs.
  services.setCurrentPath = [](const std::u16string& path) {
    if (prg && prg->runState)
      prg->runState->toolFile.setString(path.c_str());
  };
  // The drop window's native id is passed as the owner to both the tool run and the validation.
  const intptr_t owner = static_cast<intptr_t>(window.winId());
  services.runTool = [f, owner](int32_t tool) { return RunFormProcessingJob(*f, tool, kProcessFileMode, owner); };
  services.validate = [f, owner] {
    const std::u16string path = prg && prg->runState ? prg->runState->toolFile.toU16String() : std::u16string();
    return ValidateFileOnDisk(*f, path, owner);
  };
  // Loads the engine configuration on first use when there is no handle yet; a load exception
  // gives 0, otherwise the result is 1 when the engine flag is above 0.
  services.noPauseFlag = [] {
    if (formstate::configHandle() < 0 && prg && prg->runState) {
      try {
        loadDLLConfig(*prg->runState);
      } catch (const Exception&) {
        return 0;
      }
    }
    return EngineGetFlag(formstate::configHandle(), vlm::engineapi::kFlagDropPause, 1) > 0 ? 1 : 0;
  };
  services.pause = dropPause;
  services.checkOnDisk = [f] { CheckDocumentOnDisk(*f, nullptr, 0, nullptr); };
  return OnDropFiles(paths, services);
}

void AttachDragDropCommands(TVLMQEForm& form)
{
  TVLMQEForm* f = &form;
  form.AttachCommand("DragDropViewDragDropWindow", [f] { DragDropViewDragDropWindowClick(*f); });
  form.AttachCommand("DragDropUseValidator", [f] { DragDropUseValidatorClick(*f); });
  form.AttachCommand("DragDropUseTool", [f] { DragDropUseToolClick(*f); });
  form.AttachCommand("DragDropOptions", [f] { DragDropOptionsClick(*f); });
  if (QMenu* menu = form.menu("DragAndDropMenu"))
    QObject::connect(menu, &QMenu::aboutToShow, &form, [f] { DragAndDropMenuPopup(*f); });
  // Called once here so the check marks are right before the menu is first opened.
  DragAndDropMenuPopup(form);
}
