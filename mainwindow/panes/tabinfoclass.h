// tabinfoclass: one editor pane (a tab bar and the edit view below it). Both panes list every
// open document, one tab each, and each has its own current tab. The platform links:
// a tab control's pane, an edit view's tab control and a tab's document are kept on the Qt
// objects (see panelinks.h).
#pragma once

#include "foundation/pointerarraymanager.h"

class QTabBar;
class fileinfoclass;
class tabinfoclass;
class DocumentTabs;

namespace vlm {
class EditView;
} // namespace vlm

using DocumentList = PointerArrayManagerT<fileinfoclass>;
using PaneList = PointerArrayManagerT<tabinfoclass>;

class tabinfoclass {
public:
  tabinfoclass() = default;
  // Unlinks the tab control from this pane.
  ~tabinfoclass();
  tabinfoclass(const tabinfoclass &) = delete;
  tabinfoclass &operator=(const tabinfoclass &) = delete;

  DocumentList *documents = nullptr; // the one open-document list; not owned
  vlm::EditView *view = nullptr;     // not owned
  QTabBar *tabControl = nullptr;     // not owned

  // Links view and tab control to this pane (the Tag links of the platform).
  void attach(QTabBar *tabs, vlm::EditView *editView, DocumentList *list);

  // Adds a tab for document in every pane of the list: 0; -2 null argument, -3 a pane without tab
  // control, -5 no tab item. A pane that had no current tab selects its last tab.
  static int AddNewTabNew(PaneList *panes, DocumentList *documents, fileinfoclass *document);
  // Removes document's tab from every pane, then reselects (unless flags 2) through the form.
  // flags 1 also remove the document from the list and delete it; 4 and 0x1000 are passed on to
  // the reselection. Throws Exception when an argument is null.
  static void DeleteTab(PaneList *panes, fileinfoclass *document, DocumentList *documents, unsigned flags,
                        DocumentTabs &form);
  // Puts newDocument where oldDocument was (list slot with flags 1, tabs always) and selects it
  // unless flags 8; flags 4 refreshes its tab. 0, -2 null argument, -3 no tab control.
  static int UpdateForFileInfoChange(PaneList *panes, fileinfoclass *newDocument, fileinfoclass *oldDocument,
                                     DocumentList *documents, unsigned flags, DocumentTabs &form);
  // After UpdateForFileInfoChange without selection (flags 8): every pane whose view still shows
  // oldDocument's text shows what its tab names now, the current pane last, so no edit goes into
  // a document set aside.
  static void ShowReplacement(PaneList *panes, const fileinfoclass &oldDocument, DocumentList *documents,
                              DocumentTabs &form);
  // Refreshes caption, hint and modified image of document's tab in every pane: 0; -2 null list;
  // a null document gives 1 with flags 1, else -4; -3 a pane without tab control.
  static int UpdateTabName(PaneList *panes, fileinfoclass *document, DocumentList *documents, unsigned flags);
};
