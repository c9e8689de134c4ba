// The results pane: its widgets' events, the list of messages (filled, sorted, cleared with the
// document's results) and the selection of a message.
#include "mainwindow/results/resultspane.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "foundation/ui/windowcontrol.h"
#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/messagetext.h"
#include "validation/messages/validatormessages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Column 0 of each row stores its msginfoclass pointer as a quintptr under this role, and
// messageAt reads it back. The rows point to the document's messages but do not own them.
constexpr int kMessageRole = Qt::UserRole;

// The results list's images by type order: error, warning, message, comment.
const QIcon &typeIcon(int typeOrder)
{
  // The four icons are built once, on the first call; a type order outside 0 to 3 gets an empty
  // icon.
  static const std::vector<QIcon> icons = [] {
    std::vector<QIcon> made;
    for (const QColor colour : {QColor(0xC0, 0x20, 0x20), QColor(0xE0, 0xA0, 0x00), QColor(0x20, 0x60, 0xC0),
                                QColor(0x80, 0x80, 0x80)}) {
      QPixmap pixmap(12, 12);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setBrush(colour);
      painter.setPen(colour.darker(130));
      painter.drawEllipse(1, 1, 10, 10);
      made.emplace_back(pixmap);
    }
    return made;
  }();
  static const QIcon none;
  return typeOrder >= 0 && typeOrder < static_cast<int>(icons.size()) ? icons[static_cast<size_t>(typeOrder)] : none;
}

QString qtext(const StrStoreW &text)
{
  const std::u16string_view view = text.view();
  // The length is passed explicitly, so the text needs no terminator.
  return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

MessageRow rowOf(const msginfoclass &message)
{
  // The sort key uses the same three texts as the list's columns, so sorting matches what is
  // displayed.
  return {message.typeName.view(), message.lineText.view(), message.text.view()};
}

} // namespace

// The form is the parent and the object name is set, so of() can find this pane among the form's
// direct children.
ResultsPane::ResultsPane(TVLMQEForm &form) : QObject(&form), form_(form), debounce_(this)
{
  setObjectName(QStringLiteral("ResultsPane"));
  connectWidgets();
}

ResultsPane::~ResultsPane()
{
  // The message view belongs to the form: it lets go of the document this pane owns.
  if (form_.LMDResultsMessageEdit && messageView_ && form_.LMDResultsMessageEdit->document() == messageView_)
    form_.LMDResultsMessageEdit->attachDocument(nullptr);
}

ResultsPane *ResultsPane::of(const TVLMQEForm &form)
{
  // Returns null until a pane has been created for this form.
  return form.findChild<ResultsPane *>(QStringLiteral("ResultsPane"), Qt::FindDirectChildrenOnly);
}

fileinfoclass *ResultsPane::currentDocument() const
{
  if (links.currentDocument)
    return links.currentDocument();
  return nullptr;
}

void ResultsPane::connectWidgets()
{
  QTreeWidget *list = form_.ResultsListView;
  // Without a results list nothing is connected, including the popup and options menus.
  if (!list)
    return;
  // Qt's own sorting stays off: the order comes from FillMessageList and SortMessageList, which
  // sort the message pointers and rebuild the rows.
  list->setSortingEnabled(false);
  list->setUniformRowHeights(true);
  list->header()->setSectionsClickable(true);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  list->installEventFilter(this);
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { ResultsListViewSelectItem(); });
  connect(list, &QTreeWidget::itemClicked, this, [this] { ResultsListViewClick(); });
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { ResultsListViewDblClick(); });
  connect(list->header(), &QHeaderView::sectionClicked, this, [this](int column) { ResultsListViewColumnClick(column); });
  auto popup = [this](QWidget *widget, const QPoint &at) {
    if (form_.ResultsPopupMenu)
      form_.ResultsPopupMenu->popup(widget->mapToGlobal(at));
  };
  connect(list, &QWidget::customContextMenuRequested, this, [list, popup](const QPoint &at) { popup(list, at); });
  if (form_.MessagesPanel) {
    form_.MessagesPanel->installEventFilter(this);
    form_.MessagesPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form_.MessagesPanel, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup(form_.MessagesPanel, at); });
  }
  if (form_.ResultsPopupMenu)
    connect(form_.ResultsPopupMenu, &QMenu::aboutToShow, this, [this] { ResultsPopupMenuPopup(); });
  // The Options menu shows the same three check marks.
  for (const char *name : {"ResultsPopupOptions", "Options1"})
    if (QMenu *options = form_.menu(name))
      connect(options, &QMenu::aboutToShow, this, [this] { ResultsPopupOptionsPopup(); });
  if (form_.ResultsPageControl)
    connect(form_.ResultsPageControl, &QTabWidget::currentChanged, this, [this] { ResultsPageControlChange(); });
  if (form_.EditorAndResultsPanel)
    connect(form_.EditorAndResultsPanel, &QSplitter::splitterMoved, this, [this] { EditorResultsSplitterMoved(); });
}

bool ResultsPane::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == form_.ResultsListView) {
    // When the list gains focus its selection is cleared; Ctrl+C copies the selected messages as
    // text and is consumed.
    if (event->type() == QEvent::FocusIn) {
      ResultsListViewEnter();
    } else if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier)) {
        ExportResults(8);
        return true;
      }
    }
  } else if (watched == form_.MessagesPanel && event->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
      MessagesPanelClick();
  }
  // Every event other than Ctrl+C is passed on, including the panel click that starts a
  // validation.
  return QObject::eventFilter(watched, event);
}

// ---- the list ----

bool ResultsPane::MessagesSheetShown() const
{
  return form_.ResultsPageControl && form_.ResultsPageControl->currentWidget() == form_.MessagesSheet;
}

void ResultsPane::ShowMessagesSheet()
{
  if (form_.ResultsPageControl && form_.MessagesSheet)
    form_.ResultsPageControl->setCurrentWidget(form_.MessagesSheet);
}

// Returns 3 while closing, -1 for a null document, FillMessageList's answer if the messages sheet
// is showing, and 0 otherwise.
int ResultsPane::RefreshResults(fileinfoclass *document, unsigned flags)
{
  if (formstate::closing())
    return 3;
  if (!document)
    return -1;
  document->UpdateMessages(8);
  int answer = 0;
  if (MessagesSheetShown()) {
    answer = FillMessageList(*document, flags);
    if (flags & kResultsShowCounts) {
      form_.ShowMessageCounts(0);
      // 0x1A carries 0x10 and 2, so the list's selected message is used, plus 8, so GoToMessage
      // only shows its details without moving the caret.
      ResultSelected(nullptr, 0x1A);
    }
  }
  return answer;
}

void ResultsPane::clearRows()
{
  QTreeWidget *list = form_.ResultsListView;
  // filling_ makes ResultsListViewSelectItem ignore the selection signals fired while rows change.
  filling_ = true;
  list->setUpdatesEnabled(false);
  list->clear();
  list->setUpdatesEnabled(true);
  filling_ = false;
}

void ResultsPane::addRows(const std::vector<msginfoclass *> &messages)
{
  QTreeWidget *list = form_.ResultsListView;
  QList<QTreeWidgetItem *> items;
  items.reserve(static_cast<qsizetype>(messages.size()));
  for (msginfoclass *message : messages) {
    auto *item = new QTreeWidgetItem;
    item->setText(0, qtext(message->typeName));
    item->setText(1, qtext(message->lineText));
    item->setText(2, qtext(message->text));
    item->setIcon(0, typeIcon(message->typeOrder));
    item->setData(0, kMessageRole, QVariant::fromValue(reinterpret_cast<quintptr>(message)));
    items.append(item);
  }
  filling_ = true;
  list->setUpdatesEnabled(false);
  list->addTopLevelItems(items);
  list->setUpdatesEnabled(true);
  filling_ = false;
}

// Returns -1 without a list or edit document, 2 when this document is already listed with the same
// line count, 1 when it has no results, and 0 after filling. kResultsRefill or a changed line
// count forces a rebuild.
int ResultsPane::FillMessageList(fileinfoclass &document, unsigned flags)
{
  QTreeWidget *list = form_.ResultsListView;
  vlm::EditDocument *edit = document.editDocument;
  if (!list || !edit)
    return -1;
  const int lines = edit->lineCount();
  if ((flags & kResultsRefill) || lines != document.listedLineCount)
    shown_ = nullptr;
  if (shown_ == &document)
    return 2;
  document.listedLineCount = lines;
  if (flags & kResultsFollowEdits) {
    document.UpdateMessages(8);
    SyncMessageLines(document.GetMessages(), DocumentMessageSource(document));
  }
  clearRows();
  shown_ = nullptr;
  // Without results the list is hidden, the panel shows the validate-first text, and the message
  // view is emptied.
  if (document.resultHandle == -1) {
    list->hide();
    form_.MessagesPanel->setText(QString::fromUtf16(GetValidateFirstText(1)));
    form_.MessagesPanel->show();
    messageViewDocument().clear();
    return 1;
  }
  form_.MessagesPanel->hide();
  list->show();
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  document.UpdateMessages(8);
  const ValidatorMessages &messages = document.GetMessages();
  std::vector<msginfoclass *> rows;
  rows.reserve(static_cast<size_t>(messages.count()));
  // Only messages marked listed get rows.
  for (int i = 0; i < messages.count(); ++i)
    if (messages.at(i)->listed)
      rows.push_back(messages.at(i));
  const unsigned state = document.resultsSortState;
  // The sort is stable, so messages that compare equal keep the engine's order.
  if (state & kSortOn)
    std::stable_sort(rows.begin(), rows.end(), [state](const msginfoclass *a, const msginfoclass *b) {
      return CompareMessageItems(rowOf(*a), rowOf(*b), state) < 0;
    });
  addRows(rows);
  shown_ = &document;
  return 0;
}

void ResultsPane::SortMessageList(fileinfoclass &document, int column)
{
  // A negative column re-sorts with the saved state unchanged; otherwise the click updates the
  // document's state first.
  if (column >= 0)
    document.resultsSortState = SortStateAfterColumnClick(document.resultsSortState, column);
  const unsigned state = document.resultsSortState;
  // The state is saved even when the list shows another document or sorting is off; the rows then
  // stay as they are.
  if (shown_ != &document || !(state & kSortOn))
    return;
  std::vector<msginfoclass *> rows;
  rows.reserve(static_cast<size_t>(itemCount()));
  for (int i = 0; i < itemCount(); ++i)
    rows.push_back(messageAt(i));
  msginfoclass *selected = selectedMessage();
  std::stable_sort(rows.begin(), rows.end(), [state](const msginfoclass *a, const msginfoclass *b) {
    return CompareMessageItems(rowOf(*a), rowOf(*b), state) < 0;
  });
  clearRows();
  addRows(rows);
  if (selected) {
    const auto at = std::find(rows.begin(), rows.end(), selected);
    // Restoring the selection under filling_ keeps it from going to the message again.
    filling_ = true;
    SelectIndex(static_cast<int>(at - rows.begin()), false);
    filling_ = false;
  }
}

void ResultsPane::ResultsCleared(fileinfoclass &document)
{
  // A new message may later take the address of one deleted now: the debounce must not take
  // it for the message it last went to.
  debounce_.reset();
  // Rows, message view and highlight are cleared only if the list shows this document; the
  // debounce is reset in every case.
  if (shown_ != &document)
    return;
  clearRows();
  shown_ = nullptr;
  if (messageView_)
    messageView_->clear();
  ClearViewHighlight(qobject_cast<vlm::EditView *>(form_.CurrentEditView));
}

int ResultsPane::itemCount() const { return form_.ResultsListView ? form_.ResultsListView->topLevelItemCount() : 0; }

msginfoclass *ResultsPane::messageAt(int index) const
{
  QTreeWidgetItem *item = form_.ResultsListView ? form_.ResultsListView->topLevelItem(index) : nullptr;
  return item ? reinterpret_cast<msginfoclass *>(item->data(0, kMessageRole).value<quintptr>()) : nullptr;
}

int ResultsPane::selectedIndex() const
{
  QTreeWidget *list = form_.ResultsListView;
  if (!list)
    return -1;
  const QList<QTreeWidgetItem *> selected = list->selectedItems();
  // Only the first selected item counts; -1 means nothing is selected.
  return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

msginfoclass *ResultsPane::selectedMessage() const
{
  const int index = selectedIndex();
  return index < 0 ? nullptr : messageAt(index);
}

void ResultsPane::SelectIndex(int index, bool focusEditor)
{
  QTreeWidget *list = form_.ResultsListView;
  QTreeWidgetItem *item = list ? list->topLevelItem(index) : nullptr;
  if (!item)
    return;
  // Making the item current fires the selection signal, so ResultsListViewSelectItem goes to the
  // message unless filling_ is set.
  list->setCurrentItem(item);
  list->scrollToItem(item);
  if (focusEditor)
    FocusCurrentEditView();
}

// ---- selecting a message ----

void ResultsPane::ResultSelected(msginfoclass *message, unsigned flags)
{
  // The list's selection is used only when no message is given and both 0x10 and 2 are set.
  if (!message && (flags & 0x10) && (flags & 2))
    message = selectedMessage();
  StartDeferredMarkTimer(currentDocument(), message, flags & 8);
}

void ResultsPane::StartDeferredMarkTimer(fileinfoclass *document, msginfoclass *message, bool detailsOnly)
{
  if (!document)
    return;
  // The callback captures the document pointer; detailsOnly becomes GoToMessage's flag 1, which
  // stops after the details.
  debounce_.select(message, detailsOnly, [this, document](const void *which, bool details) {
    GoToMessage(*document, static_cast<msginfoclass *>(const_cast<void *>(which)), details ? 1 : 0);
  });
}

void ResultsPane::ResultsListViewSelectItem()
{
  // Selections made while rows are rebuilt or the form is closing are ignored.
  if (filling_ || formstate::closing())
    return;
  if (msginfoclass *message = selectedMessage())
    ResultSelected(message, 2);
}

void ResultsPane::ResultsListViewClick() { GoToSelectedResult(form_.ResultsListView, 1); }

void ResultsPane::ResultsListViewDblClick() { GoToSelectedResult(form_.ResultsListView, 2); }

void ResultsPane::ResultsListViewEnter()
{
  if (form_.ResultsListView)
    form_.ResultsListView->clearSelection();
}

void ResultsPane::ResultsListViewColumnClick(int column)
{
  if (fileinfoclass *document = currentDocument())
    SortMessageList(*document, column);
}

void ResultsPane::GoToSelectedResult(QObject *sender, unsigned flags)
{
  if (!formstate::startupFinished() || formstate::closing() || !sender)
    return;
  // Only the results list holds messages in this window.
  if (sender != form_.ResultsListView)
    return;
  const uint32_t options = formstate::flags2V45();
  // A double click always focuses the editor; a single click focuses it only with the single-click
  // option on.
  if ((flags & 2) || ((flags & 1) && (options & kResultsSingleClickFocus)))
    FocusCurrentEditView();
}

void ResultsPane::FocusCurrentEditView()
{
  if (form_.CurrentEditView)
    FocusControlSafe(form_.CurrentEditView);
}
