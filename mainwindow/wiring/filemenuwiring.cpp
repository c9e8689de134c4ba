// The File menu's kept paths, printing and templates: recent files and folders loaded with the
// form and saved every five minutes and at shut-down, the last open documents reopened at start,
// the path commands, the print commands and New from Template.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/print/printcommands.h"
#include "mainwindow/recent/pathcommands.h"
#include "mainwindow/recent/recentlists.h"
#include "mainwindow/recent/recentmenus.h"
#include "mainwindow/templates/templatemenu.h"
#include "mainwindow/wiring/formpanes.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The popup function runs each time the named menu is about to open. If the menu does not exist,
// nothing is connected.
void onOpening(TVLMQEForm& form, const char* menuName, void (*popup)(TVLMQEForm&))
{
  if (QMenu* menu = form.menu(menuName))
    QObject::connect(menu, &QMenu::aboutToShow, &form, [&form, popup] { popup(form); });
}

void attachFileMenuCommands(TVLMQEForm& form)
{
  // The command acts on the current document of the panes. When the form has no panes, a null
  // document is passed on.
  form.AttachCommand("FileCopyPathToClipboard", [&form] {
    CopyPathToClipboard(form, form.Panes() ? form.Panes()->tabs().GetCurrentDocument() : nullptr);
  });
  form.AttachCommand("FileOpenFileLocation", [&form] {
    OpenFileLocation(form, form.Panes() ? form.Panes()->tabs().GetCurrentDocument() : nullptr);
  });
  form.AttachCommand("FilePrint", [&form] { FilePrintClick(form); });
  form.AttachCommand("GenericEditViewPopupPrint", [&form] { PrintView(form, form.LMDResultsMessageEdit); });
  form.AttachCommand("FilePrintPreview", [&form] { FilePrintPreviewClick(form); });
  form.AttachCommand("FilePageSetup", [&form] { FilePageSetupClick(form); });
  form.AttachCommand("FilePrinterSetup", [&form] { FilePrinterSetupClick(form); });
  // These three commands toggle a print flag and do not touch the form.
  form.AttachCommand("FilePrintLineNumbers", [] { TogglePrintFlag(kPrintFlagLineNumbers); });
  form.AttachCommand("FilePrintHiddenText", [] { TogglePrintFlag(kPrintFlagHiddenText); });
  form.AttachCommand("FilePrintSpecialChars", [] { TogglePrintFlag(kPrintFlagSpecialChars); });

  onOpening(form, "File1", &MainFileSubmenuPopup);
  onOpening(form, "FilePrintOptions", &FilePrintOptionsSubmenuPopup);
  onOpening(form, "FileOpenFromRecentFolder", &BuildOpenFromRecentFolderMenu);
  onOpening(form, "FileSaveAsToRecentFolder", &BuildSaveToRecentFolderMenu);
  // Each time the template submenu opens, it is rebuilt through an interface update request, but
  // only while that hook is set.
  onOpening(form, "FileNewFromTemplate", [](TVLMQEForm& f) {
    if (mainFormHooks().updateInterface)
      mainFormHooks().updateInterface(f, kInterfaceNewFromTemplateMenu);
  });
  // The New button offers the templates as its drop-down.
  QAction* newButton = form.action("FileNewBtn");
  // The New button gets the template menu as its drop-down only when both the button and the menu
  // exist. In MenuButtonPopup mode, a click on the button still runs New, and the arrow opens the
  // menu.
  if (newButton && form.menu("FileNewFromTemplate")) {
    newButton->setMenu(form.menu("FileNewFromTemplate"));
    if (auto* tool = qobject_cast<QToolButton*>(form.FileToolbarSPX->widgetForAction(newButton)))
      tool->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // FiveMinuteTimerTimer runs on each timeout of the form's five-minute timer.
  QObject::connect(form.FiveMinuteTimer, &QTimer::timeout, &form, [&form] { FiveMinuteTimerTimer(form); });
}

} // namespace

// Loading the recent lists and reopening the last documents are hooks of the form. The two save
// hooks go to the lifecycle hooks instead, and both pass 0 as their flags.
void installFileMenuWiring(MainFormHooks& form, AppHooks&)
{
  form.loadRecentLists = [](TVLMQEForm& f) { LoadRecentLists(f); };
  form.reopenLastDocuments = [](TVLMQEForm& f) { ReopenLastDocuments(f); };
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    attachFileMenuCommands(f);
  };
  LifecycleHooks& lifecycle = lifecycleHooks();
  lifecycle.saveOpenFileList = [](TVLMQEForm& f) { SaveOpenFileList(f, 0); };
  lifecycle.saveRecentLists = [](TVLMQEForm&) { SaveRecentLists(0); };
}
