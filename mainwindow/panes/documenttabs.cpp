// Selecting documents in the panes, keeping panes filled, the results pane and the document
// navigation commands.
#include "mainwindow/panes/documenttabs.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/errorreports.h"
#include "editing/flash/flashlines.h"
#include "foundation/exception.h"
#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/panes/panelinks.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QSignalBlocker>
#include <QTabBar>

namespace {

// The selectTab calls running; selection refuses to nest unless asked to.
int g_selectionDepth = 0;

// Counts running selectTab calls. The destructor restores the count on every exit from
// selectTabWork, including a thrown exception.
class SelectionDepth {
public:
  SelectionDepth() { ++g_selectionDepth; }
  ~SelectionDepth() { --g_selectionDepth; }
  SelectionDepth(const SelectionDepth &) = delete;
  SelectionDepth &operator=(const SelectionDepth &) = delete;
};

} // namespace

// Views other than EditView are ignored. The view's flashing lines are removed before it is given
// the new document.
void PaneFormHost::attachDocumentToView(QWidget *view, fileinfoclass &document)
{
  auto *editView = qobject_cast<vlm::EditView *>(view);
  if (!editView)
    return;
  if (prg && prg->runState && prg->runState->flashLines)
    RemoveFlashLinesOfView(prg->runState->flashLines.get(), editView);
  AttachDocumentToView(editView, document.editDocument);
}

void PaneFormHost::focusView(QWidget *view)
{
  if (view && view->isVisible() && view->isEnabled())
    view->setFocus();
}

int DocumentTabs::selectionDepth()
{
  return g_selectionDepth;
}

void DocumentTabs::connectTabControl(QTabBar *tabs)
{
  // The tab bar is the connection's context, so the connection ends when that tab bar is
  // destroyed.
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this, tabs](int) { TabControlChange(tabs); });
}

QTabBar *DocumentTabs::GetCurrentTabControl()
{
  return tabControlOfView(host_.currentEditView());
}

fileinfoclass *DocumentTabs::GetCurrentDocument()
{
  QTabBar *tabs = GetCurrentTabControl();
  if (!tabs)
    return nullptr;
  // A tab bar that has tabs but no current one is moved to tab 0 with its signals blocked, so
  // TabControlChange does not start a selection from inside this getter.
  if (tabs->currentIndex() < 0 && tabs->count() > 0) {
    const QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(0);
  }
  return tabDocument(tabs, tabs->currentIndex());
}

// Returns 6 when selection is disabled and 4 when the tab bar is empty. Otherwise the index is
// clamped: above the last tab it becomes the last, and negative it becomes the current tab, or 0
// when none is current. With 3 tabs, 7 becomes 2, and -1 with tab 1 current becomes 1.
int DocumentTabs::selectTabWithIndex(QTabBar *tabs, int index, int *inOut, unsigned flags)
{
  if (!host_.tabSelectionEnabled())
    return 6;
  if (!tabs)
    tabs = GetCurrentTabControl();
  if (!tabs)
    return VLMError(-5, u"selectTabWithIndex", 1);
  if (tabs->count() == 0)
    return 4;
  if (index > tabs->count() - 1)
    index = tabs->count() - 1;
  if (index < 0)
    index = tabs->currentIndex() < 0 ? 0 : tabs->currentIndex();
  return selectTab(tabs, tabDocument(tabs, index), inOut, flags);
}

int DocumentTabs::selectTab(QTabBar *tabs, fileinfoclass *document, int *inOut, unsigned flags)
{
  if (!host_.tabSelectionEnabled())
    return 6;
  // A selection started while another is running returns 5 unless flag 0x8000 allows nesting.
  if (g_selectionDepth > 0 && !(flags & 0x8000))
    return 5;
  SelectionDepth depth;
  return selectTabWork(tabs, document, inOut, flags);
}

// Flags: 0x4000 hides the document's tab instead of showing it and implies 0x40. 0x40 skips
// showing the editors sheet and focusing. 0x2000 leaves the tab bar untouched. 0x1000 skips the
// status bar and message counts. 0x10000 counts as a change. 0x2 stops early when the tab is
// already current. Returns 3 while closing, 6, 4 or 2 on those early exits, 1 when the document
// changed on disk, and 0 otherwise.
int DocumentTabs::selectTabWork(QTabBar *tabs, fileinfoclass *document, int *inOut, unsigned flags)
{
  if (host_.closing())
    return 3;
  if (!host_.tabSelectionEnabled())
    return 6;
  if (!document)
    return ReportFunctionError(-2, u"selectTabWork", u"ficptr is NULL");
  if (flags & 0x4000)
    flags |= 0x40;
  if (!tabs)
    tabs = GetCurrentTabControl();
  if (!tabs)
    return VLMError(-5, u"selectTabWork", 1);
  if (tabs->count() == 0)
    return 4;
  const bool currentPane = tabs == GetCurrentTabControl();
  bool changed = (flags & 0x10000) != 0;

  // A document without a tab here falls back to the current tab, or to tab 0 when none is current.
  int index = FindTabIndexOfFile(tabs, document);
  if (index > tabs->count() - 1)
    index = tabs->count() - 1;
  if (index < 0)
    index = tabs->currentIndex() < 0 ? 0 : tabs->currentIndex();

  tabinfoclass *pane = paneOfTabControl(tabs);
  if (!pane)
    return ReportFunctionError(-3, u"selectTabWork", u"tabinfo is NULL");
  if (!pane->documents)
    return ReportFunctionError(-4, u"selectTabWork", u"filearray is NULL");

  // Here flag 0x2 only shows the editors sheet and returns 2, with no disk check; CloseFileTab
  // relies on this return value.
  if ((flags & 2) && index == tabs->currentIndex()) {
    if (!host_.editorsSheetShown() && !(flags & 0x40))
      host_.showEditorsSheet();
    return 2;
  }

  // A view given another document under the same tab (a version put in its place) has changed
  // what it shows as much as a tab switch: status bar, caption and results follow.
  if (!(flags & 0x4000) && pane->view && pane->view->document() != document->editDocument) {
    host_.attachDocumentToView(pane->view, *document);
    changed = true;
  }

  if (!(flags & 0x2000)) {
    // Signals are blocked so that setCurrentIndex does not emit currentChanged and re-enter
    // selection through TabControlChange.
    const QSignalBlocker quiet(tabs);
    if (!(flags & 0x4000)) {
      tabs->setTabVisible(index, true);
      if (index != tabs->currentIndex()) {
        if (flags & 0x20000)
          tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(index);
        changed = true;
      }
    } else if (tabs->isTabVisible(index)) {
      tabs->setTabVisible(index, false);
    }
    if (currentPane)
      UpdateFirstLastDocumentButtons(tabs);
  }

  if (changed && !(flags & 0x1000) && document->editDocument)
    host_.updateStatusBar(0x1C, !document->editDocument->isModified(), document->editDocument->isReadOnly());
  document->UpdateModifiedState();

  if (!(flags & 0x40)) {
    // Form flag 0x1 marks this focus change as programmatic while the sheet is shown and the view
    // focused.
    host_.formFlags() |= 1;
    host_.showEditorsSheet();
    host_.focusCurrentView();
    host_.formFlags() &= ~1u;
  }

  // Only the current pane's selection drives the caption, the results pane and the message counts.
  if (currentPane && changed) {
    host_.updateWindowCaption(tabs);
    RefreshResultsPane(document, 0);
    if (!(flags & 0x1000))
      host_.showMessageCounts();
  }

  int result = 0;
  if (!(flags & 0x4000)) {
    // The document just selected is the one checked for changes on disk.
    const int mode = ((flags & 1) ? 1 : 0) + ((flags & 0x40000) ? 2 : 0);
    int bit = inOut ? (*inOut & 1) : 0;
    if (host_.checkDocumentOnDisk(tabs, *document, mode, bit) == 1)
      result = 1;
    if (inOut)
      *inOut = (*inOut & ~1) | (bit & 1);
  }
  return result;
}

// Each pane with no tabs gets an untitled document (flags 0x2100). The first failure is returned
// at once, and the caption is updated once when any pane was filled.
int DocumentTabs::UpdateTabControls()
{
  if (host_.closing())
    return 1;
  PaneList *panes = host_.panes();
  if (!panes || panes->logicalLength() == 0)
    return ReportFunctionError(-1, u"UpdateTabControls", u"no tabs in tabinfoarray");
  bool filled = false;
  for (unsigned p = 0; p < panes->logicalLength(); ++p) {
    tabinfoclass *pane = panes->getPointer(p);
    if (!pane || !pane->tabControl || pane->tabControl->count() > 0)
      continue;
    const int result = host_.addNewFileTab(pane->tabControl, std::u16string(), -1, 0x2100);
    if (result < 0)
      return result;
    if (host_.startupFinished())
      host_.focusCurrentView();
    filled = true;
  }
  if (filled)
    host_.updateWindowCaption(nullptr);
  return 0;
}

// Returns the first visible tab among all but the last; otherwise the last tab, which is -1 for a
// null or empty tab bar. With 3 tabs and tabs 0 and 1 hidden, the result is 2.
int DocumentTabs::FirstTabIndex(const QTabBar *tabs)
{
  const int count = tabs ? tabs->count() : 0;
  for (int i = 0; i <= count - 2; ++i)
    if (tabs->isTabVisible(i))
      return i;
  return count - 1;
}

int DocumentTabs::LastTabIndex(const QTabBar *tabs)
{
  const int count = tabs ? tabs->count() : 0;
  // Mirrors FirstTabIndex: tab 0 is never tested and is the fallback.
  for (int i = count - 1; i >= 1; --i)
    if (tabs->isTabVisible(i))
      return i;
  return 0;
}

void DocumentTabs::UpdateFirstLastDocumentButtons(QTabBar *tabs)
{
  if (!tabs)
    tabs = GetCurrentTabControl();
  if (!tabs)
    return;
  const int current = tabs->currentIndex();
  // First is enabled when a visible tab lies before the current one; Last is enabled when one lies
  // after it.
  host_.setFirstLastButtons(current > 0 && FirstTabIndex(tabs) < current,
                            tabs->count() >= 2 && current < LastTabIndex(tabs));
}

void DocumentTabs::SetFileSaved(fileinfoclass *document) { setFileState(document, true); }

void DocumentTabs::SetFileChanged(fileinfoclass *document) { setFileState(document, false); }

void DocumentTabs::setFileState(fileinfoclass *document, bool saved)
{
  if (!document)
    document = GetCurrentDocument();
  if (!document)
    throw Exception(saved ? u"TVLMQEForm::SetFileSaved(): file is NULL" : u"TVLMQEForm::SetFileChanged(): file is NULL");
  vlm::EditDocument *edit = document->editDocument;
  // isModified() differing from "saved" means the document is already in the wanted state, so
  // nothing changes. For example, SetFileSaved on an unmodified document returns here.
  if (!edit || edit->isModified() != saved)
    return;
  document->SetSaved(saved);
  if (document == GetCurrentDocument())
    host_.updateStatusBar(0x4, saved, edit->isReadOnly());
}

// Returns 3 while closing, 1 when the results pane is hidden, and 0 otherwise. Only flag bits 0x27
// reach refreshResults.
int DocumentTabs::RefreshResultsPane(fileinfoclass *document, unsigned flags)
{
  if (host_.closing())
    return 3;
  if (!document)
    document = GetCurrentDocument();
  if (!host_.resultsPaneVisible())
    return 1;
  if (document)
    host_.refreshResults(*document, flags & 0x27);
  return 0;
}

void DocumentTabs::FileNewClick()
{
  host_.addNewFileTab(nullptr, std::u16string(), -1, 0);
}

void DocumentTabs::TabControlChange(QTabBar *tabs)
{
  host_.formFlags() |= 1;
  // The user has already moved the tab, so 0x2000 leaves the tab bar alone and 0x10000 forces the
  // status bar, caption and results to follow.
  selectTabWithIndex(tabs, tabs->currentIndex(), nullptr, 0x12000);
  if (host_.showAfterOpen() == 1)
    if (tabinfoclass *pane = paneOfTabControl(tabs))
      host_.focusView(pane->view);
  host_.formFlags() &= ~1u;
}

void DocumentTabs::ViewNextDocumentClick()
{
  if (!host_.startupFinished())
    return;
  QTabBar *tabs = GetCurrentTabControl();
  if (!tabs || tabs->count() == 0)
    return;
  // Steps past the last tab back to tab 0; the previous command wraps from tab 0 to the last tab
  // in the same way.
  int index = tabs->currentIndex() + 1;
  if (index > tabs->count() - 1)
    index = 0;
  // Flag 0x2 makes a one-tab bar, where the target is already current, only show the editors
  // sheet.
  selectTabWithIndex(tabs, index, nullptr, 2);
}

void DocumentTabs::ViewPreviousDocumentClick()
{
  if (!host_.startupFinished())
    return;
  QTabBar *tabs = GetCurrentTabControl();
  if (!tabs || tabs->count() == 0)
    return;
  int index = tabs->currentIndex() - 1;
  if (index < 0)
    index = tabs->count() - 1;
  selectTabWithIndex(tabs, index, nullptr, 2);
}

void DocumentTabs::FirstTabBtnClick()
{
  selectTabWithIndex(nullptr, FirstTabIndex(GetCurrentTabControl()), nullptr, 0);
}

void DocumentTabs::LastTabBtnClick()
{
  selectTabWithIndex(nullptr, LastTabIndex(GetCurrentTabControl()), nullptr, 0);
}
