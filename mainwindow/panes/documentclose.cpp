// Closing documents: one document with its save question, all documents, and the validated
// documents without errors or warnings (Close Complete).
#include "mainwindow/panes/documenttabs.h"

#include "app/dialogs/errorreports.h"
#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "foundation/text/strconv.h"
#include "foundation/ui/windowcontrol.h"
#include "mainwindow/panes/panelinks.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QTabBar>

namespace {

// One text serves twice when the document also changed on disk: it is appended to the question
// after a blank line and set as the dialog's footer warning.
constexpr char16_t kChangedOnDisk[] =
    u"This file has also changed on disk. If you save, then the changes on disk will be lost.";

// Button identifiers of the save question.
enum SaveAnswer { kAnswerSave = 100, kAnswerDontSave = 101, kAnswerSaveAll = 102, kAnswerCancel = 2 };

std::u16string decimal(int value)
{
  return StrStoreW(value).toU16String();
}

} // namespace

// Returns 2 while the program is closing, 1 when the user cancelled or the save was cancelled (the
// document stays open), -3 when saving failed, 3 when Save All was chosen and the save succeeded,
// and 0 otherwise. Flag 0x2 closes a modified document without asking, 0x4000 saves it without
// asking, 0x1 offers Cancel, 0x8000 adds Save All, and 0x10000 stops after the question and leaves
// the tab in place.
int DocumentTabs::CloseFileTab(QTabBar *tabs, fileinfoclass *document, unsigned flags)
{
  if (host_.closing())
    return 2;
  if (!tabs)
    tabs = GetCurrentTabControl();
  if (!tabs)
    return VLMError(-1, u"CloseFileTab", 1);
  if (!document)
    return ReportFunctionError(-2, u"CloseFileTab", u"ficptr is NULL");

  // Translates the close flags into selectTab flags: 0x2000 becomes 0x40, 0x1000 passes unchanged,
  // and 0x20 becomes 0x4. For example, flags 0x3020 give 0x1044.
  const unsigned selectFlags = ((flags & 0x2000) ? 0x40 : 0) | (flags & 0x1000) | ((flags & 0x20) ? 0x4 : 0);
  int index = FindTabIndexOfFile(tabs, document);
  if (index < 0)
    index = tabs->currentIndex();
  if (index < 0)
    return ReportFunctionError(-7, u"CloseFileTab", u"tabindextoclose<0");
  // Only a close of the current tab reselects afterwards, by index, so the tab that moves into
  // that position becomes current.
  const int reselectIndex = index == tabs->currentIndex() ? index : -1;

  int result = 0;
  if (document->editDocument && document->editDocument->isModified() && !(flags & 2)) {
    int answer = kAnswerSave;
    if (!(flags & 0x4000)) {
      // Brings the document forward before asking. A result of 1 means selectTabWork's disk check
      // found a change. A result of 2 means the tab was already current and flag 0x2 returned
      // early without checking, so the check is run directly below. Any other result (5 nested, 6
      // disabled) leaves changedOnDisk false.
      const int selected = selectTab(tabs, document, nullptr, 0x1 | ((flags & 0x10) ? 0 : 0x2) | selectFlags);
      StrStoreW quoted;
      std::u16string instruction = u"Save changes to " + document->GetQuotedName(quoted, 1).toU16String() + u"?";
      bool changedOnDisk = selected == 1;
      if (selected == 2) {
        int bit = 0;
        changedOnDisk = host_.checkDocumentOnDisk(tabs, *document, 1, bit) == 1;
      }
      ZRTDInfo extras;
      if (changedOnDisk) {
        instruction += u"\n\n";
        instruction += kChangedOnDisk;
        extras.setFooterWarning(kChangedOnDisk, 0);
      } else {
        AddUnsavedChangesFooter(&extras, 1);
      }
      extras.flags |= ZRTD_SAVE_SET;
      // Without flag 0x1 the dialog offers no Cancel button, so the only answers are Save and
      // Don't Save (plus Save All when 0x8000 adds it).
      if (!(flags & 1))
        extras.flags |= ZRTD_NO_CANCEL;
      if (flags & 0x8000)
        extras.addCustomButton(u"Save &All");
      answer = ShowTaskDialog(nullptr, nullptr, u"Velmora: Save Changes?", 0x10020, instruction.c_str(), &extras);
    }
    // Don't Save, and any answer other than Save, Save All or Cancel, falls through and closes the
    // document unsaved.
    if (answer == kAnswerSave || answer == kAnswerSaveAll) {
      const int saved = host_.saveFileTab(tabs, *document, 0);
      if (saved == 1)
        return 1;
      if (saved < 0)
        return -3;
      // Result 3 tells CloseAllTabFiles to save every later modified document without asking.
      if (answer == kAnswerSaveAll)
        result = 3;
    } else if (answer == kAnswerCancel) {
      return 1;
    }
  }
  if (flags & 0x10000)
    return result;

  // The name is read before DeleteTab, because the document is not used after deletion; that is
  // why the pointer is cleared.
  StrStoreW name;
  const std::u16string status = u"Closed \"" + document->GetName(name, 1).toU16String() + u"\".";
  DocumentList *list = document->documents ? document->documents : host_.documents();
  // DeleteTab always gets 0x1, plus 0x2 for flag 0x10 and 0x4 for flag 0x20, with 0x1000 passed
  // through.
  const unsigned deleteFlags = 1 | ((flags & 0x10) ? 2 : 0) | ((flags & 0x20) ? 4 : 0) | (flags & 0x1000);
  tabinfoclass::DeleteTab(host_.panes(), document, list, deleteFlags, *this);
  document = nullptr;

  if (!(flags & 0x10) && reselectIndex >= 0)
    selectTabWithIndex(tabs, reselectIndex, nullptr, selectFlags | 0x10000);
  if (!(flags & 0x1000) && !(flags & 0x4))
    host_.setStatusText(status, 4);
  // UpdateTabControls refills a pane this close left empty with an untitled document, unless flag
  // 0x40 defers that to the caller.
  if (!(flags & 0x40))
    UpdateTabControls();
  // The document shown now may sit under the same tab index in the same view as the closed one
  // (the blank document refilling an emptied pane): no tab switch tells the status line.
  if (fileinfoclass *shown = GetCurrentDocument(); shown && shown->editDocument)
    host_.updateStatusBar(0x4, !shown->editDocument->isModified(), shown->editDocument->isReadOnly());
  host_.updateInterface(0x10);
  return result;
}

int DocumentTabs::CloseFileTabByIndex(QTabBar *tabs, int index, unsigned flags)
{
  if (!tabs)
    tabs = GetCurrentTabControl();
  return CloseFileTab(tabs, GetTabFileInfo(tabs, index), flags);
}

// Closes every tab of one pane, stopping on a cancel (returns 1) or a failed save (returns -3).
// closeFlags 0x8011 offers Cancel (0x1), skips reselection after each close (0x10) and adds Save
// All (0x8000). Flag 0x4 closes without asking (0x2), 0x1 defers refilling (0x40), and 0x10 only
// asks the questions (0x10000).
int DocumentTabs::CloseAllTabFiles(QTabBar *tabs, unsigned flags)
{
  if (host_.closing())
    return 2;
  tabinfoclass *pane = paneOfTabControl(tabs);
  if (!pane)
    return ReportFunctionError(-1, u"CloseAllTabFiles", u"tabinfo is NULL");
  if (!pane->documents)
    return ReportFunctionError(-2, u"CloseAllTabFiles", u"filearray is NULL");

  unsigned closeFlags = 0x8011;
  if (flags & 0x4)
    closeFlags |= 0x2;
  if (flags & 0x1)
    closeFlags |= 0x40;
  if (flags & 0x10)
    closeFlags |= 0x10000;
  // With one document, Save All would mean the same as Save, so the button is dropped.
  if (pane->documents->logicalLength() == 1)
    closeFlags &= ~0x8000u;

  int result = 0;
  // Walks from the last tab down, so a tab removed by a close does not shift the indices still to
  // visit.
  for (int index = tabs->count() - 1; index >= 0; --index) {
    const int closed = CloseFileTabByIndex(tabs, index, closeFlags);
    if (closed == 1) {
      result = 1;
      break;
    }
    if (closed < 0) {
      result = -3;
      break;
    }
    if (closed == 3)
      closeFlags |= 0x4000; // Save All: every later modified document is saved without asking
  }
  if (!(flags & 0x1))
    UpdateTabControls();
  return result;
}

// Maps 0x2 to "close without asking" (0x4), 0x8 to "defer refilling and tab updates" (0x1), and
// passes 0x10 (questions only). Returns 1 when any close was cancelled or failed, 2 while the
// program is closing, and 0 otherwise.
int DocumentTabs::CloseALLFiles(unsigned flags)
{
  if (host_.closing())
    return 2;
  PaneList *panes = host_.panes();
  if (!panes || panes->logicalLength() == 0 || !panes->getPointer(0))
    return ReportFunctionError(-1, u"CloseALLFiles", u"tabinfoarray is NULL");
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  // The dynamic-help timer is restored to whatever state it had before, not forced back on.
  const bool helpWasRunning = host_.pauseDynamicHelp();
  const unsigned tabFlags = ((flags & 0x2) ? 0x4 : 0) | ((flags & 0x8) ? 0x1 : 0) | (flags & 0x10);
  // Both panes list every document, so closing the first pane's tabs closes them all.
  const int closed = CloseAllTabFiles(panes->getPointer(0)->tabControl, tabFlags);
  const int result = (closed < 0 || closed == 1) ? 1 : 0;
  if (!(flags & 0x8))
    UpdateTabControls();
  host_.resumeDynamicHelp(helpWasRunning);
  return result;
}

void DocumentTabs::FileCloseClick()
{
  // Flag 0x1 offers Cancel in the save question.
  if (host_.startupFinished())
    CloseFileTabByIndex(GetCurrentTabControl(), -1, 0x1);
}

void DocumentTabs::FileCloseAllClick()
{
  if (host_.startupFinished())
    CloseALLFiles(0);
}

// Walks every document from the end, counting those with a result handle (validated) and closing
// those whose integer 4096 is zero. Flags 0x11 offer Cancel and skip reselection for each close.
// The first cancel stops the walk, and afterwards the remembered current document is reselected,
// or the first tab if it was closed.
void DocumentTabs::FileCloseCompleteClick()
{
  if (!host_.startupFinished())
    return;
  DocumentList *documents = host_.documents();
  if (!documents)
    return;
  fileinfoclass *remembered = GetCurrentDocument();
  int validated = 0;
  int closedCount = 0;
  bool cancelled = false;
  for (int i = static_cast<int>(documents->logicalLength()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(documents->logicalLength()))
      continue; // a refilled pane may have changed the list
    fileinfoclass *document = documents->getPointer(static_cast<unsigned>(i));
    if (!document || document->resultHandle == -1)
      continue;
    ++validated;
    if (document->GetInteger(4096) != 0)
      continue;
    // The document itself is closed, wherever its tab stands.
    const int closed = CloseFileTab(host_.firstTabControl(), document, 0x11);
    if (closed == 1) {
      cancelled = true;
      break;
    }
    // A result of 2 (program closing) is not counted as a close.
    if (closed == 0 || closed == 3) {
      ++closedCount;
      if (document == remembered)
        remembered = nullptr;
    }
  }
  if (remembered)
    selectTab(GetCurrentTabControl(), remembered, nullptr, 0);
  else
    selectTabWithIndex(GetCurrentTabControl(), 0, nullptr, 0);

  // For example, 2 closed and 5 validated give "2 …closed. 5 …validated.", with the noun in
  // makePlural's form for each count.
  std::u16string text = decimal(closedCount) + makePlural(u" document", closedCount).toU16String() + u" closed.";
  if (cancelled)
    text += u" Operation cancelled by user.";
  else
    text += u" " + decimal(validated) + makePlural(u" document", validated).toU16String() + u" validated.";
  host_.setStatusText(text, 4);
}
