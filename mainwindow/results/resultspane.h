// The results pane of the main form: the current document's validator messages in
// ResultsListView, the message view, selecting a message (the caret follows after a 750 ms
// debounce), next and previous message and the pane's popup commands. One per form, a child of
// it, made when the validation wiring attaches its commands and deleted before the form's widgets
// are taken apart.
#pragma once

#include "foundation/pointerarraymanager.h"
#include "validation/results/resultsnavigation.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class QTreeWidgetItem;
class TVLMQEForm;
class fileinfoclass;
class msginfoclass;

namespace vlm {
class EditDocument;
class EditView;
} // namespace vlm

using DocumentList = PointerArrayManagerT<fileinfoclass>;

// What the pane needs of the panes and the open documents; the wiring fills it.
struct ResultsPaneLinks {
  // The current document of the current pane (null without one).
  std::function<fileinfoclass *()> currentDocument;
  // The open documents in list order (null without a run state).
  std::function<DocumentList *()> documents;
  // Makes a document the current one of its pane (selectTab with these flags).
  std::function<void(fileinfoclass &, unsigned flags)> selectDocument;
  // RefreshResultsPane: a null document is the current one; 1 while the pane is hidden.
  std::function<int(fileinfoclass *, unsigned flags)> refreshResultsPane;
};

// Interface option bits the pane reads.
inline constexpr uint32_t kResultsSelectSpan = 0x2000;       // Flags2V45: select a message's span
inline constexpr uint32_t kResultsSingleClickFocus = 0x200;  // Flags2V45: a click focuses the editor
inline constexpr uint32_t kMessageWindowShowsAll = 0x2000;   // Flags5: details list the line's messages
inline constexpr uint32_t kViewMessageWindow = 0x20;         // Flags3
inline constexpr uint32_t kResultsPaneShown = 0x400;         // Flags40
inline constexpr uint32_t kValidateAllSummary = 0x800000;    // Flags4

// Flags of FillMessageList and RefreshResults.
enum ResultsRefreshFlags : unsigned {
  kResultsFollowEdits = 0x1,  // message lines follow the edits first
  kResultsRefill = 0x2,       // refill even when the list already shows the document
  kResultsShowCounts = 0x10,  // status-line counts and the current item's message selected
};

class ResultsPane : public QObject {
  Q_OBJECT
public:
  explicit ResultsPane(TVLMQEForm &form);
  ~ResultsPane() override;
  // The form's pane; null before the wiring made it.
  static ResultsPane *of(const TVLMQEForm &form);

  TVLMQEForm &form() const { return form_; }
  ResultsPaneLinks links;
  fileinfoclass *currentDocument() const;

  // ---- the list ----
  // fileinfoclass::RefreshResults: 3 while closing, else the messages brought up to date and,
  // with the Messages sheet showing, the list filled (FillMessageList's answer); 0 otherwise.
  int RefreshResults(fileinfoclass *document, unsigned flags);
  // -1 without editor document, 2 already shown, 1 no result (placeholder shown), 0 filled.
  int FillMessageList(fileinfoclass &document, unsigned flags);
  // Sorts by the document's sort state; a column (0 type, 1 line, 2 text) changes it first.
  void SortMessageList(fileinfoclass &document, int column);
  // The document whose messages the list shows; null when it shows none.
  fileinfoclass *shownDocument() const { return shown_; }
  // The document's results were cleared: when the list shows it, its rows go (they point at the
  // document's messages), the reference is cleared and the message view emptied.
  void ResultsCleared(fileinfoclass &document);
  bool MessagesSheetShown() const;
  void ShowMessagesSheet();

  int itemCount() const;
  msginfoclass *messageAt(int index) const;
  // The selected row; -1 when none.
  int selectedIndex() const;
  msginfoclass *selectedMessage() const;
  // Selects and shows a row; focusEditor moves the focus to the current edit view.
  void SelectIndex(int index, bool focusEditor);

  // ---- selecting a message ----
  // flags 2: ResultsListView's own selection; 8 details only; 0x10 with 2 and no message: the
  // selected row's message.
  void ResultSelected(msginfoclass *message, unsigned flags);
  void StartDeferredMarkTimer(fileinfoclass *document, msginfoclass *message, bool detailsOnly);
  // fileinfoclass::GoToMessage: details, then (unless flag 1) the caret to the message's
  // position, its span selected or highlighted.
  void GoToMessage(fileinfoclass &document, msginfoclass *message, unsigned flags);
  void ShowMessageDetails(fileinfoclass &document, const msginfoclass &message);
  // The message view's document (made on first use).
  vlm::EditDocument &messageViewDocument();
  // Clears the current edit view's selection and the message span highlight.
  void ClearViewHighlight(vlm::EditView *view);
  // The span highlight alone (the selection stays).
  void ClearSpanHighlight(vlm::EditView *view);

  // ---- handlers ----
  void ResultsListViewSelectItem();
  void ResultsListViewClick();
  void ResultsListViewDblClick();
  void ResultsListViewEnter();
  void ResultsListViewColumnClick(int column);
  void ResultsPageControlChange();
  void MessagesPanelClick();
  void ResultsListRefreshClick();
  void ResultsListClearClick();
  void ResultsPopupCopyToClipboardClick();
  void ResultsPopupCopySelectedToClipboardInTextClick();
  void ResultsWindowSelectBtnClick();
  void ResultsWindowMsgSingleClickBtnClick();
  void ResultsPopupOptionsMsgWindowShowsAllClick();
  void ResultsPopupMenuPopup();
  // The Options submenu's check marks from the option words.
  void ResultsPopupOptionsPopup();
  void EditorResultsSplitterMoved();
  // flags 1 single click, 2 double click.
  void GoToSelectedResult(QObject *sender, unsigned flags);
  // 2 every message, 8 the selected one; -1 without current document.
  int ExportResults(unsigned flags);
  void FocusCurrentEditView();

  // The debounce of selections (tests look at it).
  const MessageSelectionDebounce &debounce() const { return debounce_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void connectWidgets();
  void clearRows();
  void addRows(const std::vector<msginfoclass *> &messages);

  TVLMQEForm &form_;
  fileinfoclass *shown_ = nullptr;  // not owned; cleared when its results are
  MessageSelectionDebounce debounce_;
  vlm::EditDocument *messageView_ = nullptr;  // owned by this pane
  bool filling_ = false;                      // rows change: no selection events
};
