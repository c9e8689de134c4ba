// The pane record and its tab operations over every pane of the pane list.
#include "mainwindow/panes/tabinfoclass.h"

#include "foundation/exception.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/panes/panelinks.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QSignalBlocker>
#include <QTabBar>

#include <vector>

namespace {

// The panes that list this document list, in pane order.
std::vector<tabinfoclass *> panesOf(PaneList *panes, const DocumentList *documents)
{
  // This keeps the panes whose documents pointer is this very list, in pane index order, and skips
  // null slots.
  std::vector<tabinfoclass *> out;
  for (unsigned p = 0; p < panes->logicalLength(); ++p)
    if (tabinfoclass *pane = panes->getPointer(p); pane && pane->documents == documents)
      out.push_back(pane);
  return out;
}

} // namespace

tabinfoclass::~tabinfoclass()
{
  // The link is cleared only while the tab bar still names this pane, so a destroyed pane never
  // unlinks a bar that another pane has since attached.
  if (tabControl && paneOfTabControl(tabControl) == this)
    setPaneOfTabControl(tabControl, nullptr);
}

void tabinfoclass::attach(QTabBar *tabs, vlm::EditView *editView, DocumentList *list)
{
  tabControl = tabs;
  view = editView;
  documents = list;
  // The links run both ways: paneOfTabControl(tabs) now gives this pane and
  // tabControlOfView(editView) gives tabs. Both setters ignore null objects.
  setPaneOfTabControl(tabs, this);
  setTabControlOfView(editView, tabs);
}

int tabinfoclass::AddNewTabNew(PaneList *panes, DocumentList *documents, fileinfoclass *document)
{
  if (!panes || !documents || !document)
    return -2;
  // These bars had no current tab before the add. Signals are blocked, so no currentChanged
  // handler runs; the second loop therefore selects the tab and attaches the view itself.
  std::vector<QTabBar *> hadNoCurrent;
  for (tabinfoclass *pane : panesOf(panes, documents)) {
    // Returning here leaves in place the tabs already added to earlier panes.
    if (!pane->tabControl)
      return -3;
    QTabBar *tabs = pane->tabControl;
    // Selection is the caller's (selectTabWork); adding must not select on its own.
    const QSignalBlocker quiet(tabs);
    if (tabs->currentIndex() < 0)
      hadNoCurrent.push_back(tabs);
    const int index = tabs->addTab(QString());
    if (index < 0)
      return -5;
    setTabDocument(tabs, index, document);
    // The tab is created with an empty caption; the document pointer is stored first so
    // refreshTabItem can fill the text, hint and icon.
    refreshTabItem(tabs, index, *document);
    tabs->setTabVisible(index, true);
  }
  // A pane that had no current tab selects its last one: the tab bar and the view both show it.
  for (QTabBar *tabs : hadNoCurrent) {
    const QSignalBlocker quiet(tabs);
    // Example: a pane with no tabs now has a count of 1, so index 0 is selected and its document's
    // editor document goes into the view.
    tabs->setCurrentIndex(tabs->count() - 1);
    tabinfoclass *pane = paneOfTabControl(tabs);
    fileinfoclass *shown = tabDocument(tabs, tabs->count() - 1);
    if (pane && pane->view && shown)
      pane->view->attachDocument(shown->editDocument);
  }
  return 0;
}

void tabinfoclass::DeleteTab(PaneList *panes, fileinfoclass *document, DocumentList *documents, unsigned flags,
                             DocumentTabs &form)
{
  if (!panes || !document || !documents)
    throw Exception(u"tabinfoclass::DeleteTab(PointerArrayManagerW(): a needed parameter is NULL");
  PaneFormHost &host = form.host();
  // Both host flags are saved so they are restored at the end whatever the flags asked.
  // showAfterOpen stays 0 through removal and reselection.
  const uint8_t savedShowAfterOpen = host.showAfterOpen();
  const uint8_t savedSelectionEnabled = host.tabSelectionEnabled();
  host.showAfterOpen() = 0;
  if (flags & 2)
    host.tabSelectionEnabled() = 0;
  // This remembers whether reselection may select (0 with flags 2), while selection stays off
  // during removeTab.
  const uint8_t enabledForReselection = host.tabSelectionEnabled();
  host.tabSelectionEnabled() = 0;

  struct Reselect {
    QTabBar *tabs;
    int index;
  };
  std::vector<Reselect> reselect;
  for (tabinfoclass *pane : panesOf(panes, documents)) {
    if (!pane->tabControl)
      continue;
    QTabBar *tabs = pane->tabControl;
    const QSignalBlocker quiet(tabs);
    const int current = tabs->currentIndex();
    const int removed = FindTabIndexOfFile(tabs, document);
    if (removed < 0)
      continue;
    tabs->removeTab(removed);
    // This keeps the same document current. Example: with current 3, removing 1 gives next 2;
    // removing 3 gives 3 (the tab after it); removing 5 keeps 3.
    int next = removed >= current ? current : current - 1;
    // When the last tab was the removed current one, next passes the end. Example: 5 tabs, current
    // 4, remove 4, count 4, so next becomes 3. When count reaches 0, next is -1 and the bar is
    // skipped at reselection.
    if (next > tabs->count() - 1) {
      next = tabs->count() - 1;
      if (tabs->count() > 0)
        tabs->setCurrentIndex(0);
    }
    reselect.push_back({tabs, next});
  }

  host.tabSelectionEnabled() = enabledForReselection;
  if (flags & 1) {
    // A document not found in the list leaves the list unchanged. The record itself is deleted
    // only at the end, after the views let go of it.
    const int at = documents->findPointer(document);
    if (at >= 0)
      documents->detachPointerAt(static_cast<unsigned>(at));
  }
  if (!(flags & 2)) {
    // 0x40 is always set; only bits 4 and 0x1000 of the caller's flags are passed on.
    const unsigned selectFlags = 0x40 | (flags & 4) | (flags & 0x1000);
    for (const Reselect &r : reselect)
      if (r.tabs->count() > 0)
        form.selectTabWithIndex(r.tabs, r.index, nullptr, selectFlags);
  }
  host.showAfterOpen() = savedShowAfterOpen;
  host.tabSelectionEnabled() = savedSelectionEnabled;
  if (flags & 1) {
    // No view may keep showing the editor document that goes with the record.
    for (tabinfoclass *pane : panesOf(panes, documents))
      if (pane->view && pane->view->document() == document->editDocument)
        pane->view->attachDocument(nullptr);
    delete document;
  }
}

int tabinfoclass::UpdateForFileInfoChange(PaneList *panes, fileinfoclass *newDocument, fileinfoclass *oldDocument,
                                          DocumentList *documents, unsigned flags, DocumentTabs &form)
{
  if (!panes || !newDocument || !oldDocument || !documents)
    return -2;
  if (flags & 1) {
    const int at = documents->findPointer(oldDocument);
    if (at < 0)
      throw Exception(u"tabinfoclass::UpdateForFileInfoChange(): index is negative, flag 1 set");
    // The new record takes the old one's slot, so list order is kept; the old record is not
    // deleted here.
    documents->setPointer(newDocument, static_cast<unsigned>(at), false, 1);
  }
  for (tabinfoclass *pane : panesOf(panes, documents)) {
    if (!pane->tabControl)
      return -3;
    const int index = FindTabIndexOfFile(pane->tabControl, oldDocument);
    if (index < 0)
      continue;
    setTabDocument(pane->tabControl, index, newDocument);
    // With flags 8 the tab's document changes without reselecting; ShowReplacement covers that
    // case.
    if (!(flags & 8))
      form.selectTab(pane->tabControl, newDocument, nullptr, 1);
  }
  if (flags & 4)
    newDocument->RefreshTab(1);
  return 0;
}

void tabinfoclass::ShowReplacement(PaneList *panes, const fileinfoclass &oldDocument, DocumentList *documents,
                                   DocumentTabs &form)
{
  // The current bar is read first so that the other panes are reselected before it.
  QTabBar *current = form.GetCurrentTabControl();
  if (panes && documents)
    for (tabinfoclass *pane : panesOf(panes, documents))
      if (pane->tabControl && pane->tabControl != current && pane->view &&
          pane->view->document() == oldDocument.editDocument)
        form.selectTabWithIndex(pane->tabControl, -1, nullptr, 0);
  form.selectTabWithIndex(current, -1, nullptr, 0);
}

int tabinfoclass::UpdateTabName(PaneList *panes, fileinfoclass *document, DocumentList *documents, unsigned flags)
{
  if (!documents || !panes)
    return -2;
  // A null document is accepted only with flags 1, which gives 1.
  if (!document)
    return (flags & 1) ? 1 : -4;
  for (tabinfoclass *pane : panesOf(panes, documents)) {
    if (!pane->tabControl)
      return -3;
    const int index = FindTabIndexOfFile(pane->tabControl, document);
    if (index >= 0)
      refreshTabItem(pane->tabControl, index, *document);
  }
  return 0;
}
