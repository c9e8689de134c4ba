/*
 * FormPanes ties the document panes to the main form. The constructor makes one pane for each pair
 * of tab control and editor view, and puts these form services in place of the ones installed
 * before. It also sends files dropped on the form or its views to DocumentFiles. Most other
 * methods pass a request on to the form, its hooks or the recent lists. The run state is looked up
 * afresh on each call because prg or its run state may be null. The destructor removes the drop
 * handling and then puts back the services installed before.
 */
#include "mainwindow/wiring/formpanes.h"

#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/recent/recentlists.h"
#include "mainwindow/recent/recentmenus.h"
#include "mainwindow/reload/diskchanges.h"
#include "mainwindow/wiring/formdocumentservices.h"
#include "mainwindow/wiring/viewportdrops.h"
#include "platform/qt/edit/editview.h"

#include "app/core/prgclass.h"
#include "app/instance/windowfront.h"
#include "app/core/volatileclass.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// This returns null when there is no program object, and every caller checks for that.
volatileclass *runState()
{
  return prg ? prg->runState : nullptr;
}

} // namespace

FormPanes::FormPanes(TVLMQEForm &form) : form_(form), tabs_(*this)
{
  // Panes are added only when the run state has both a pane list and a document list. The document
  // files and services are made either way.
  if (volatileclass *state = runState(); state && state->panes && state->documents) {
    // The first tab control goes with the first editor and the second with the second, and the
    // panes are added in that order.
    for (auto [tabControl, view] : {std::pair{form.LMDTabControl1, form.LMDEdit1}, {form.LMDTabControl2, form.LMDEdit2}}) {
      auto *pane = new tabinfoclass;
      pane->attach(tabControl, view, state->documents.get());
      state->panes->addPointer(pane);
      tabs_.connectTabControl(tabControl);
    }
  }
  // DocumentFiles is built on tabs_, which the initialiser list has already made.
  files_ = std::make_unique<DocumentFiles>(tabs_, &form);
  services_ = std::make_unique<FormDocumentServices>(tabs_);
  // The services installed before are kept so the destructor can put them back.
  previousServices_ = installDocumentServices(services_.get());
  dropFilter_ = new DroppedFilesFilter(*files_, &form);
  form.installEventFilter(dropFilter_);
  form.setAcceptDrops(true);
  // The edit views take drops themselves (dragged text); dropped files must still open.
  viewportDrops_ = installViewportDrops(form, {form.LMDEdit1, form.LMDEdit2, form.LMDResultsMessageEdit},
                                        [files = files_.get()](const QStringList &paths) { files->OpenDroppedFiles(paths); });
}

FormPanes::~FormPanes()
{
  // The drop filter leaves the form before it is deleted. The services installed before come back
  // last, after both drop handlers are gone.
  form_.removeEventFilter(dropFilter_);
  delete dropFilter_;
  delete viewportDrops_;
  installDocumentServices(previousServices_);
}

bool FormPanes::closing() { return formstate::closing(); }
bool FormPanes::startupFinished() { return formstate::startupFinished(); }

PaneList *FormPanes::panes()
{
  volatileclass *state = runState();
  return state ? state->panes.get() : nullptr;
}

DocumentList *FormPanes::documents()
{
  volatileclass *state = runState();
  return state ? state->documents.get() : nullptr;
}

// These return references, so the panes read and write the form's own fields.
uint8_t &FormPanes::tabSelectionEnabled() { return form_.TabSelectionEnabled; }
uint8_t &FormPanes::showAfterOpen() { return form_.ShowAfterOpen; }
uint32_t &FormPanes::formFlags() { return form_.FormFlags; }
QWidget *FormPanes::currentEditView() { return form_.CurrentEditView; }
QTabBar *FormPanes::firstTabControl() { return form_.LMDTabControl1; }

bool FormPanes::editorsSheetShown()
{
  return form_.MainPageControl->currentWidget() == form_.LMDEditorsSheet;
}

void FormPanes::showEditorsSheet() { form_.MainPageControl->setCurrentWidget(form_.LMDEditorsSheet); }
void FormPanes::focusCurrentView() { FocusIfPossible(&form_, form_.CurrentEditView); }
// Back from minimised, shown, raised and activated.
void FormPanes::showMainWindow() { BringMainFormToFront(&form_, 0x40 | 0x2 | 0x8); }
// isHidden is true only after an explicit hide, so the results pane counts as visible even while
// the main window itself is not shown.
bool FormPanes::resultsPaneVisible() { return !form_.ResultsPanel->isHidden(); }

void FormPanes::setFirstLastButtons(bool firstEnabled, bool lastEnabled)
{
  form_.SetCommandEnabled("FirstTabBtn", firstEnabled);
  form_.SetCommandEnabled("LastTabBtn", lastEnabled);
}

// If the timer is running, this stops it and returns true; otherwise it returns false. Passing
// that value to resumeDynamicHelp restarts only a timer that was running, so one that was stopped
// before stays stopped.
bool FormPanes::pauseDynamicHelp()
{
  QTimer *timer = form_.DynamicHelpTimer;
  if (!timer || !timer->isActive())
    return false;
  timer->stop();
  return true;
}

void FormPanes::resumeDynamicHelp(bool wasRunning)
{
  if (wasRunning && form_.DynamicHelpTimer)
    form_.DynamicHelpTimer->start();
}

void FormPanes::updateStatusBar(unsigned flags, bool unmodified, bool readOnly)
{
  form_.UpdateStatusBar(flags, unmodified, readOnly);
}

void FormPanes::updateWindowCaption(QTabBar *tabs) { form_.UpdateWindowCaption(tabs); }

void FormPanes::showMessageCounts()
{
  if (mainFormHooks().showMessageCounts)
    mainFormHooks().showMessageCounts(form_);
}

void FormPanes::refreshResults(fileinfoclass &document, unsigned flags)
{
  if (mainFormHooks().refreshDocumentResults)
    mainFormHooks().refreshDocumentResults(form_, document, flags);
}

// An empty path becomes a null path in the parameters. The c_str pointer stays valid for the call
// because path outlives AddNewFileTab.
int FormPanes::addNewFileTab(QTabBar *tabs, const std::u16string &path, int codePage, unsigned flags)
{
  AddNewFileTabParmClass parm;
  parm.tabControl = tabs;
  parm.path = path.empty() ? nullptr : path.c_str();
  parm.codePage = codePage;
  parm.flags = flags;
  return files_->AddNewFileTab(parm);
}

void FormPanes::addToRecent(const std::u16string &path, int codePage)
{
  AddToRecent(path, codePage);
}

void FormPanes::recentFileEncodingChanged(const std::u16string &path, int codePage)
{
  RecentFileEncodingChanged(path, codePage);
}

void FormPanes::recentFilesChanged()
{
  BuildRecentFilesMenu(form_);
}

int FormPanes::saveFileTab(QTabBar *tabs, fileinfoclass &document, unsigned flags)
{
  return files_->SaveFileTab(tabs, &document, flags);
}

void FormPanes::setStatusText(const std::u16string &text, unsigned kind) { form_.SetStatusText(text.c_str(), kind); }

void FormPanes::showProgressText(const std::u16string &text)
{
  // Straight into the status item and the caption: the status protection holds back only
  // ordinary messages, and a drop's progress is what the user waits for.
  form_.FoldStatusNewlines(text.c_str(), kStatusCaption);
}

void FormPanes::updateInterface(unsigned requests)
{
  if (mainFormHooks().updateInterface)
    mainFormHooks().updateInterface(form_, requests);
}

// repaint() draws the form at once, before ValidateIt runs on the opened document.
void FormPanes::validateOpenedDocument(fileinfoclass &document)
{
  form_.repaint();
  form_.ValidateIt(nullptr, &document, 2, -1);
}

// The tab bar is not used. inOut is passed by address, so CheckDocumentOnDisk can change the
// caller's value.
int FormPanes::checkDocumentOnDisk(QTabBar *, fileinfoclass &document, int mode, int &inOut)
{
  return CheckDocumentOnDisk(form_, &document, mode, &inOut);
}
