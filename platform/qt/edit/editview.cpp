// The edit view over QScintilla: documents and their per-view state, caret and selection in
// UTF-16 offsets, settings, gutters, colours, line colours, commands and search.
#include "platform/qt/edit/editview.h"

#include "platform/base/charclass.h"
#include "platform/qt/edit/backgroundstyling.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"
#include "platform/qt/edit/linebreaks.h"
#include "platform/qt/edit/searchprogress.h"
#include "platform/qt/edit/sciutil.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace vlm {

using edit_detail::scintillaCall;
using SB = QsciScintillaBase;

namespace {

// Line colours: each view that colours lines takes a slot; a slot owns one tracker marker (no
// symbol), kColoursPerSlot background markers and one text-colour indicator. Markers and
// indicators live in the document, their look in the view, so every view hides the other slots'.
constexpr int kSlots = 4;
constexpr int kMarkersPerSlot = 5;
constexpr int kColoursPerSlot = kMarkersPerSlot - 1;
constexpr int kFirstSlotIndicator = 8;
constexpr int kBookmarkSymbolMarker = 24;
constexpr int kMarginBookmarks = 0;
constexpr int kMarginNumbers = 1;
constexpr int kMarginFold = 2;

std::array<bool, kSlots> g_slotsInUse{};

int slotMarker(int slot, int index)
{
  return slot * kMarkersPerSlot + index;
}

// QScintilla's accessible interface answers every caret move and every change with a character
// count from the text's start: a quarter second per key at the end of a 50 MB page. Without an
// assistive technology running, the views get Qt's plain widget interface instead (created on
// demand by Qt and cached); with one, QScintilla's own as before.
QAccessibleInterface *plainAccessibleView(const QString &className, QObject *object)
{
  if (QAccessible::isActive() || className != QLatin1String("vlm::EditView") || !object->isWidgetType())
    return nullptr;
  return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
}

bool isBlank(std::u16string_view s)
{
  return std::all_of(s.begin(), s.end(), [](char16_t c) { return isSpaceChar(c); });
}

} // namespace

EditView::EditView(QWidget *parent) : QsciScintilla(parent)
{
  setUtf8(true);
  setEolMode(EolWindows);
  static const bool plainAccessible = (QAccessible::installFactory(plainAccessibleView), true);
  (void)plainAccessible;
  holdBackgroundWrap();
  styling_ = new BackgroundStyling(*this);
  // QScintilla shows annotations by default, and with them every document shown is wrapped whole
  // at once, line by line, to count its annotation lines. The views show none.
  scintillaCall(this, SCI_ANNOTATIONSETVISIBLE, ANNOTATION_HIDDEN);
  // The layouts of the lines on screen are kept, so a repaint checks their wrap without measuring
  // their text again.
  scintillaCall(this, SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
  scintillaCall(this, SCI_SETMULTIPLESELECTION, 0);
  // A jump far past the styled end styles only a little on the way; the paint that follows has
  // the lines on screen styled (BackgroundStyling::styleScreen) instead of everything before them.
  scintillaCall(this, SCI_SETIDLESTYLING, SC_IDLESTYLING_TOVISIBLE);
  scintillaCall(this, SCI_SETPASTECONVERTENDINGS, 1);
  // No after-change notices: QScintilla answers each with a character count from the text's
  // start, a cost in proportion to the document's length per edit (the document tracks changes
  // itself). The mask is tested against every bit of a notice, so it holds only the kinds the
  // view needs: fold changes for the fold bar, the before-change notices for textChanged.
  scintillaCall(this, SCI_SETMODEVENTMASK, SC_MOD_CHANGEFOLD | SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
  for (int m = 0; m < kSlots * kMarkersPerSlot; ++m)
    scintillaCall(this, SCI_MARKERDEFINE, static_cast<std::uintptr_t>(m), SC_MARK_EMPTY);
  for (int s = 0; s < kSlots; ++s)
    scintillaCall(this, SCI_INDICSETSTYLE, static_cast<std::uintptr_t>(kFirstSlotIndicator + s), INDIC_HIDDEN);
  scintillaCall(this, SCI_MARKERDEFINE, kBookmarkSymbolMarker, SC_MARK_BOOKMARK);
  scintillaCall(this, SCI_SETMARGINS, 3);
  scintillaCall(this, SCI_SETMARGINTYPEN, kMarginBookmarks, SC_MARGIN_SYMBOL);
  scintillaCall(this, SCI_SETMARGINMASKN, kMarginBookmarks, 1 << kBookmarkSymbolMarker);
  scintillaCall(this, SCI_SETMARGINTYPEN, kMarginNumbers, SC_MARGIN_NUMBER);
  scintillaCall(this, SCI_SETMARGINMASKN, kMarginNumbers, 0);
  scintillaCall(this, SCI_SETMARGINMASKN, kMarginFold, static_cast<std::intptr_t>(SC_MASK_FOLDERS));
  applyGutter(gutter_);
  // Keys the program binds itself; the standard editing keys are removed by the main window's
  // set-up for its own views only.
  std::vector<int> keys = programShortcutKeys();
  const std::vector<int> standard = standardEditingKeys();
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [&](int k) { return std::find(standard.begin(), standard.end(), k) != standard.end(); }),
             keys.end());
  removeKeyBindings(keys);
  // QScintilla's textChanged came from the after-change notices left out above.
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int, int type, const char *, int, int, int, int, int, int, int) {
            if (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))
              emit textChanged();
          });
  // Typing moves the caret but reports only a content change, so both count as a caret move.
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    if (updated & SC_UPDATE_CONTENT)
      fitLineNumberMargin();
    if ((updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT)) && onStatusChanged)
      onStatusChanged(*this, scCursor);
  });
  applySettings(settings_);
  applyStyles();
}

EditView::~EditView()
{
  if (core_) {
    core_->removeEventFilter(this);
    for (QTimer *timer : core_->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
      timer->removeEventFilter(this);
  }
  onLineColors = nullptr;
  onStatusChanged = nullptr;
  attachDocument(nullptr);
  // The places kept in documents that live on.
  while (!stateOrder_.empty())
    dropState(stateOrder_.front());
  if (slot_ >= 0)
    g_slotsInUse[static_cast<std::size_t>(slot_)] = false;
}

// Word wrap costs what is shown. QScintilla wraps the lines on screen as it paints them, then
// wraps every other line of the document from an idle timer, measuring each through Qt's text
// layout: seconds for a few megabytes, again after every change of the view's width, and for
// views nobody sees. Lines not yet wrapped count as one display line until they are painted (the
// way editors that lay out lazily estimate them), so the idle timer is stopped at its first tick.
// It is the editor's only idle work here: styling in the background is the view's own
// (BackgroundStyling), which never wraps. The timer belongs to the
// editor object behind QScintilla's direct pointer, whose first base is QObject.
void EditView::holdBackgroundWrap()
{
  auto *core = reinterpret_cast<QObject *>(SendScintilla(SCI_GETDIRECTPOINTER));
  if (!core || std::strcmp(core->metaObject()->className(), "QsciScintillaQt") != 0)
    return;
  core_ = core;
  core_->installEventFilter(this);
  for (QTimer *timer : core_->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
    timer->installEventFilter(this);
}

bool EditView::eventFilter(QObject *watched, QEvent *event)
{
  if (core_ && watched == core_ && event->type() == QEvent::ChildAdded) {
    static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
  } else if (core_ && event->type() == QEvent::Timer && watched->parent() == core_) {
    if (auto *timer = qobject_cast<QTimer *>(watched)) {
      timer->stop();
      return true;
    }
  }
  return QsciScintilla::eventFilter(watched, event);
}

bool EditView::caretOnScreen() const
{
  const long caret = scintillaCall(this, SCI_GETCURRENTPOS);
  const long y = scintillaCall(this, SCI_POINTYFROMPOSITION, 0, caret);
  const long height = std::max(1L, scintillaCall(this, SCI_TEXTHEIGHT, 0));
  return y >= 0 && y + height <= viewport()->height();
}

QRect EditView::caretLineOnScreen() const
{
  if (!isVisible() || !doc_)
    return QRect();
  const long caret = scintillaCall(this, SCI_GETCURRENTPOS);
  const long y = scintillaCall(this, SCI_POINTYFROMPOSITION, 0, caret);
  const long height = std::max(1L, scintillaCall(this, SCI_TEXTHEIGHT, scintillaCall(this, SCI_LINEFROMPOSITION, caret)));
  if (y + height <= 0 || y >= viewport()->height())
    return QRect();
  return QRect(viewport()->mapToGlobal(QPoint(0, int(y))), QSize(viewport()->width(), int(height)));
}

// --- documents ---

long EditView::pos(int offset) const
{
  return doc_ ? doc_->positionFromOffset(offset) : 0;
}

int EditView::off(long position) const
{
  return doc_ ? doc_->offsetFromPosition(position) : 0;
}

void EditView::putPlaces(EditDocument &doc, DocState &state)
{
  MarkerSet &places = doc.places();
  const long caret = scintillaCall(this, SCI_GETCURRENTPOS);
  const long anchor = scintillaCall(this, SCI_GETANCHOR);
  const long top = scintillaCall(this, SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(topLine()));
  state.anchor = places.addAtPosition(u"anchor", anchor);
  state.caret = places.addAtPosition(u"caret", caret);
  state.top = places.addAtPosition(u"top", top);
}

void EditView::dropPlaces(EditDocument &doc, DocState &state)
{
  for (NamedMarker **m : {&state.anchor, &state.caret, &state.top}) {
    doc.places().remove(*m);
    *m = nullptr;
  }
}

void EditView::dropState(EditDocument *doc)
{
  auto it = states_.find(doc);
  if (it != states_.end()) {
    dropPlaces(*doc, it->second);
    disconnect(it->second.gone);
    states_.erase(it);
  }
  stateOrder_.erase(std::remove(stateOrder_.begin(), stateOrder_.end(), doc), stateOrder_.end());
}

void EditView::saveState()
{
  if (!doc_ || stateLimit_ == 0)
    return;
  auto it = states_.find(doc_);
  if (it == states_.end()) {
    it = states_.emplace(doc_, DocState{}).first;
    it->second.gone =
        connect(doc_, &EditDocument::aboutToBeDestroyed, this, [this](EditDocument *gone) { forgetDocument(gone); });
    stateOrder_.push_back(doc_);
  } else {
    dropPlaces(*doc_, it->second);
  }
  putPlaces(*doc_, it->second);
  setDocumentStateLimit(stateLimit_);
}

void EditView::setDocumentStateLimit(int limit)
{
  stateLimit_ = std::max(0, limit);
  while (static_cast<int>(stateOrder_.size()) > stateLimit_)
    dropState(stateOrder_.front());
}

void EditView::forgetDocument(EditDocument *doc)
{
  if (doc == doc_)
    attachDocument(nullptr);
  dropState(doc);
}

void EditView::putLivePlaces()
{
  if (doc_ && !live_.caret)
    putPlaces(*doc_, live_);
}

void EditView::takeLivePlaces()
{
  if (!doc_ || !live_.caret)
    return;
  // Not scrolled to the caret: the top line stays with its text as well.
  scintillaCall(this, SCI_SETSELECTION, static_cast<std::uintptr_t>(live_.caret->position), live_.anchor->position);
  setTopLine(static_cast<int>(scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(live_.top->position))));
  dropPlaces(*doc_, live_);
}

void EditView::attachDocument(EditDocument *doc)
{
  if (doc == doc_)
    return;
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  if (doc_) {
    if (live_.caret)
      dropPlaces(*doc_, live_);
    saveState();
    clearLineColors();
    for (auto &c : docConnections_)
      disconnect(c);
    // The view's read-only state was lent to the document while shown.
    scintillaCall(this, SCI_SETREADONLY, doc_->isReadOnly() ? 1 : 0);
  }
  applied_.clear();
  styling_->forgetStyles();
  doc_ = doc;
  // Without a document the view shows a fresh empty one. (Keeping one empty QsciDocument to show
  // again would leak it: QScintilla takes an extra reference when its last display goes.)
  setDocument(doc ? doc->qsciDocument() : QsciDocument());
  if (doc) {
    docConnections_[0] = connect(doc, &EditDocument::schemeChanged, this, [this] { applyStyles(); });
    docConnections_[1] = connect(doc, &EditDocument::aboutToBeDestroyed, this,
                                 [this](EditDocument *gone) { forgetDocument(gone); });
    docConnections_[2] = connect(doc, &EditDocument::placesAboutToMove, this, [this] { putLivePlaces(); });
    docConnections_[3] = connect(doc, &EditDocument::placesMoved, this, [this] { takeLivePlaces(); });
  }
  // Tab and indent settings live in the Scintilla document: give it this view's.
  applySettings(settings_);
  applyStyles();
  fitLineNumberMargin();
  auto it = states_.find(doc);
  if (doc && it != states_.end()) {
    const DocState &st = it->second;
    scintillaCall(this, SCI_SETSEL, static_cast<std::uintptr_t>(st.anchor->position), st.caret->position);
    setTopLine(static_cast<int>(scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(st.top->position))));
  } else {
    scintillaCall(this, SCI_SETEMPTYSELECTION, 0);
    scintillaCall(this, SCI_SETFIRSTVISIBLELINE, 0);
  }
  setUpdatesEnabled(updates);
  viewport()->update();
  if (doc)
    styling_->schedule(BackgroundStyling::kAfterShow);
}

// --- caret and selection ---

int EditView::caretOffset() const
{
  return off(scintillaCall(this, SCI_GETCURRENTPOS));
}

int EditView::anchorOffset() const
{
  return off(scintillaCall(this, SCI_GETANCHOR));
}

int EditView::selectionStart() const
{
  return std::min(caretOffset(), anchorOffset());
}

int EditView::selectionEnd() const
{
  return std::max(caretOffset(), anchorOffset());
}

bool EditView::hasSelection() const
{
  return scintillaCall(this, SCI_GETCURRENTPOS) != scintillaCall(this, SCI_GETANCHOR);
}

void EditView::setCaretOffset(int offset)
{
  if (!doc_)
    return;
  const int start = selectionStart();
  const int end = selectionEnd();
  if (hasSelection() && (offset == start || offset == end)) {
    setSelectionOffsets(offset == start ? end : start, offset);
    return;
  }
  const long p = pos(offset);
  scintillaCall(this, SCI_SETSEL, static_cast<std::uintptr_t>(p), p);
}

void EditView::setSelectionOffsets(int anchor, int caret)
{
  if (!doc_)
    return;
  scintillaCall(this, SCI_SETSEL, static_cast<std::uintptr_t>(pos(anchor)), pos(caret));
}

void EditView::clearSelection()
{
  const long p = scintillaCall(this, SCI_GETCURRENTPOS);
  scintillaCall(this, SCI_SETEMPTYSELECTION, static_cast<std::uintptr_t>(p));
}

std::u16string EditView::selectedText() const
{
  return doc_ ? doc_->textRange(selectionStart(), selectionEnd()) : std::u16string();
}

void EditView::replaceSelection(std::u16string_view text)
{
  if (!doc_)
    return;
  const int start = selectionStart();
  const int end = selectionEnd();
  const int before = doc_->length();
  doc_->replaceText(start, end - start, text);
  // The caret follows the inserted text (its length after line breaks became CR LF).
  const int inserted = doc_->length() - before + (end - start);
  const long p = pos(start + inserted);
  scintillaCall(this, SCI_SETSEL, static_cast<std::uintptr_t>(p), p);
}

void EditView::scrollToCaret()
{
  scintillaCall(this, SCI_SCROLLCARET);
  followCaret_ = kCaretFollows;
}

int EditView::topLine() const
{
  return static_cast<int>(scintillaCall(this, SCI_DOCLINEFROMVISIBLE, static_cast<std::uintptr_t>(scintillaCall(this, SCI_GETFIRSTVISIBLELINE))));
}

void EditView::setTopLine(int line)
{
  scintillaCall(this, SCI_SETFIRSTVISIBLELINE, static_cast<std::uintptr_t>(scintillaCall(this, SCI_VISIBLEFROMDOCLINE, static_cast<std::uintptr_t>(std::max(0, line)))));
}

// --- lines as shown ---

int EditView::displayLineFromLine(int line) const
{
  return static_cast<int>(scintillaCall(this, SCI_VISIBLEFROMDOCLINE, static_cast<std::uintptr_t>(std::max(0, line))));
}

int EditView::lineFromDisplayLine(int displayLine) const
{
  return static_cast<int>(scintillaCall(this, SCI_DOCLINEFROMVISIBLE, static_cast<std::uintptr_t>(std::max(0, displayLine))));
}

int EditView::displayLineFromOffset(int offset) const
{
  const long p = pos(offset);
  const long line = scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(p));
  int display = displayLineFromLine(static_cast<int>(line));
  if (scintillaCall(this, SCI_GETWRAPMODE) != SC_WRAP_NONE && scintillaCall(this, SCI_WRAPCOUNT, static_cast<std::uintptr_t>(line)) > 1) {
    // The sub-line of a wrapped line, from the positions' heights.
    const long start = scintillaCall(this, SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
    const long height = std::max(1L, scintillaCall(this, SCI_TEXTHEIGHT, static_cast<std::uintptr_t>(line)));
    display += static_cast<int>((scintillaCall(this, SCI_POINTYFROMPOSITION, 0, p) -
                                 scintillaCall(this, SCI_POINTYFROMPOSITION, 0, start)) / height);
  }
  return display;
}

int EditView::firstVisibleDisplayLine() const
{
  return static_cast<int>(scintillaCall(this, SCI_GETFIRSTVISIBLELINE));
}

int EditView::visibleDisplayLineCount() const
{
  return static_cast<int>(scintillaCall(this, SCI_LINESONSCREEN));
}

void EditView::invalidateDisplayLine(int displayLine)
{
  const int height = static_cast<int>(std::max(1L, scintillaCall(this, SCI_TEXTHEIGHT, 0)));
  const int y = (displayLine - firstVisibleDisplayLine()) * height;
  if (y + height < 0 || y > viewport()->height())
    return;
  viewport()->update(QRect(0, y, viewport()->width(), height));
}

void EditView::repaintNow()
{
  viewport()->repaint();
}

// --- settings and look ---

bool EditView::applySettings(const EditViewSettings &s)
{
  if (!isValidWidth(s.tabWidth) || !isValidWidth(s.indentWidth))
    return false;
  const bool changed = !(s == settings_);
  settings_ = s;
  switch (s.wrap) {
  case EditWrapMode::None:
    scintillaCall(this, SCI_SETWRAPMODE, SC_WRAP_NONE);
    break;
  case EditWrapMode::Window:
  case EditWrapMode::RightMargin:
    scintillaCall(this, SCI_SETWRAPMODE, SC_WRAP_WORD);
    break;
  }
  applyWrapMargin();
  scintillaCall(this, SCI_SETEDGECOLUMN, static_cast<std::uintptr_t>(std::max(0, s.rightMargin)));
  scintillaCall(this, SCI_SETEDGEMODE, s.showRightMargin ? EDGE_LINE : EDGE_NONE);
  scintillaCall(this, SCI_SETVIRTUALSPACEOPTIONS, s.caretBoundToChars ? SCVS_NONE : SCVS_USERACCESSIBLE);
  scintillaCall(this, SCI_SETUSETABS, s.useTabs ? 1 : 0);
  scintillaCall(this, SCI_SETTABWIDTH, static_cast<std::uintptr_t>(s.tabWidth));
  scintillaCall(this, SCI_SETINDENT, static_cast<std::uintptr_t>(s.indentWidth));
  // With TAB characters chosen, Tab at a line's start inserts one (indenting by the indent width,
  // one column by default, would insert a blank).
  scintillaCall(this, SCI_SETTABINDENTS, s.useTabs ? 0 : 1);
  // Auto-indent and Backspace in the indentation are the view's own (indentNewLine and
  // unindentBack), which keep the user's tabs and spaces: Scintilla's rewrite the indentation.
  scintillaCall(this, SCI_SETBACKSPACEUNINDENTS, 0);
  setAutoIndent(false);
  scintillaCall(this, SCI_SETCARETLINEVISIBLE, s.highlightCaretLine ? 1 : 0);
  scintillaCall(this, SCI_SETSCROLLWIDTHTRACKING, s.preciseScrollBars ? 1 : 0);
  if (s.preciseScrollBars)
    scintillaCall(this, SCI_SETSCROLLWIDTH, 1);
  scintillaCall(this, SCI_SETHSCROLLBAR, s.verticalScrollBarOnly ? 0 : 1);
  applyReadOnly();
  if (changed && onStatusChanged)
    onStatusChanged(*this, scViewSettings);
  return true;
}

void EditView::applyWrapMargin()
{
  // Wrapping at the ruler: the text area ends at the ruler's column.
  int rightPixels = 0;
  if (settings_.wrap == EditWrapMode::RightMargin) {
    const long charWidth = scintillaCall(this, SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<std::intptr_t>("n"));
    int textLeft = 0;
    for (int m = 0; m < 3; ++m)
      textLeft += static_cast<int>(scintillaCall(this, SCI_GETMARGINWIDTHN, static_cast<std::uintptr_t>(m)));
    rightPixels = std::max(0, viewport()->width() - textLeft - static_cast<int>(charWidth) * settings_.rightMargin);
  }
  scintillaCall(this, SCI_SETMARGINRIGHT, 0, rightPixels);
}

void EditView::applyReadOnly()
{
  const bool readOnly = settings_.readOnly || (doc_ && doc_->isReadOnly());
  if (doc_)
    scintillaCall(this, SCI_SETREADONLY, readOnly ? 1 : 0);
  else
    scintillaCall(this, SCI_SETREADONLY, settings_.readOnly ? 1 : 0);
  applyStyles();
}

void EditView::applyGutter(const GutterSettings &g)
{
  gutter_ = g;
  scintillaCall(this, SCI_SETMARGINWIDTHN, kMarginBookmarks, g.bookmarks ? 16 : 0);
  numberDigits_ = 0;
  fitLineNumberMargin();
  if (g.fold) {
    setFolding(BoxedTreeFoldStyle, kMarginFold);
  } else {
    setFolding(NoFoldStyle, kMarginFold);
    scintillaCall(this, SCI_SETMARGINWIDTHN, kMarginFold, 0);
  }
  applyStyles();
}

void EditView::fitLineNumberMargin()
{
  if (!gutter_.lineNumbers) {
    if (numberDigits_ != -1)
      scintillaCall(this, SCI_SETMARGINWIDTHN, kMarginNumbers, 0);
    numberDigits_ = -1;
    return;
  }
  // Room for the digits of the line count, at least four, plus the paddings; widened (or
  // narrowed) as the count gains or loses a digit, so a long document's numbers are never cut.
  const int lines = static_cast<int>(scintillaCall(this, SCI_GETLINECOUNT));
  const int digits = std::max(4, static_cast<int>(std::to_string(lines).size()));
  if (digits == numberDigits_)
    return;
  numberDigits_ = digits;
  const long digitWidth = scintillaCall(this, SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<std::intptr_t>("9"));
  scintillaCall(this, SCI_SETMARGINWIDTHN, kMarginNumbers,
      static_cast<std::intptr_t>(digitWidth * digits + gutter_.lineNumberLeftPadding + gutter_.lineNumberRightPadding));
}

void EditView::setSpecialChars(unsigned chars)
{
  specialChars_ = chars;
  scintillaCall(this, SCI_SETVIEWWS, (chars & (scTabTail | scTabHead | scSpace)) ? SCWS_VISIBLEALWAYS : SCWS_INVISIBLE);
  scintillaCall(this, SCI_SETVIEWEOL, (chars & (scCR | scLF | scCRLF)) ? 1 : 0);
  scintillaCall(this, SCI_SETWRAPVISUALFLAGS, (chars & scLineWrap) ? SC_WRAPVISUALFLAG_END : SC_WRAPVISUALFLAG_NONE);
  if (onStatusChanged)
    onStatusChanged(*this, scViewSettings);
}

void EditView::setSpecialCharGlyphs(char16_t tabTail, char16_t tabHead, char16_t space)
{
  glyphs_ = {tabTail, tabHead, space};
}

void EditView::setEditorFont(const QFont &font)
{
  QsciScintilla::setFont(font);
  applyStyles();
}

void EditView::setViewColor(ViewColor role, int colour)
{
  colors_[static_cast<int>(role)] = colour;
  applyStyles();
}

int EditView::viewColor(ViewColor role) const
{
  return colors_[static_cast<int>(role)];
}

void EditView::applyStyles()
{
  // A scheme change may have given the text another lexer or other keywords.
  styling_->forgetStyles();
  const int text = viewColor(ViewColor::Text);
  const bool readOnly = settings_.readOnly || (doc_ && doc_->isReadOnly());
  const int back = readOnly ? viewColor(ViewColor::ReadOnlyBackground) : viewColor(ViewColor::Background);
  const QFont f = font();
  const QByteArray family = f.family().toUtf8();
  scintillaCall(this, SCI_STYLERESETDEFAULT);
  SendScintilla(SCI_STYLESETFONT, static_cast<unsigned long>(STYLE_DEFAULT), family.constData());
  scintillaCall(this, SCI_STYLESETSIZE, STYLE_DEFAULT, std::max(1, f.pointSize()));
  scintillaCall(this, SCI_STYLESETBOLD, STYLE_DEFAULT, f.bold() ? 1 : 0);
  scintillaCall(this, SCI_STYLESETITALIC, STYLE_DEFAULT, f.italic() ? 1 : 0);
  scintillaCall(this, SCI_STYLESETFORE, STYLE_DEFAULT, text);
  scintillaCall(this, SCI_STYLESETBACK, STYLE_DEFAULT, back);
  scintillaCall(this, SCI_STYLECLEARALL);
  const SyntaxScheme *syntax = doc_ ? doc_->syntaxScheme() : nullptr;
  const ColorScheme *colours = doc_ ? doc_->colorScheme() : nullptr;
  if (syntax && colours) {
    for (const auto &[style, role] : syntax->styles()) {
      if (style >= STYLE_DEFAULT && style <= STYLE_LASTPREDEFINED)
        continue;
      const SchemeStyle s = colours->style(role);
      const auto n = static_cast<std::uintptr_t>(style);
      scintillaCall(this, SCI_STYLESETFORE, n, s.fore >= 0 ? s.fore : text);
      scintillaCall(this, SCI_STYLESETBACK, n, s.back >= 0 ? s.back : back);
      scintillaCall(this, SCI_STYLESETBOLD, n, s.bold ? 1 : 0);
      scintillaCall(this, SCI_STYLESETITALIC, n, s.italic ? 1 : 0);
    }
  }
  scintillaCall(this, SCI_STYLESETFORE, STYLE_LINENUMBER, viewColor(ViewColor::LineNumberText));
  scintillaCall(this, SCI_SETCARETLINEBACK, static_cast<std::uintptr_t>(viewColor(ViewColor::CaretLineBackground)));
  scintillaCall(this, SCI_SETCARETLINEFRAME, 0);
  caretFrameColour_ = -1;  // the next paint frames a coloured caret line again
  scintillaCall(this, SCI_SETCARETFORE, static_cast<std::uintptr_t>(text));
  const int foldLine = viewColor(ViewColor::FoldBarLine);
  for (int m = static_cast<int>(SC_MARKNUM_FOLDEREND); m <= static_cast<int>(SC_MARKNUM_FOLDEROPEN); ++m) {
    scintillaCall(this, SCI_MARKERSETFORE, static_cast<std::uintptr_t>(m), 0xFFFFFF);
    scintillaCall(this, SCI_MARKERSETBACK, static_cast<std::uintptr_t>(m), foldLine);
  }
  // A new scheme may have left the text to style afresh.
  if (doc_)
    styling_->schedule(BackgroundStyling::kAfterShow);
}

// --- line colours ---

int EditView::markerForColour(int colour)
{
  for (int i = 0; i < kColoursPerSlot; ++i)
    if (slotColours_[static_cast<std::size_t>(i)] == colour)
      return slotMarker(slot_, 1 + i);
  // A free colour marker, else the one no applied line uses, else the first.
  std::set<int> used;
  for (const auto &a : applied_)
    used.insert(a.background);
  int pick = 0;
  for (int i = 0; i < kColoursPerSlot; ++i) {
    const int c = slotColours_[static_cast<std::size_t>(i)];
    if (c < 0 || !used.count(c)) {
      pick = i;
      break;
    }
  }
  slotColours_[static_cast<std::size_t>(pick)] = colour;
  const int marker = slotMarker(slot_, 1 + pick);
  scintillaCall(this, SCI_MARKERDEFINE, static_cast<std::uintptr_t>(marker), SC_MARK_BACKGROUND);
  scintillaCall(this, SCI_MARKERSETBACK, static_cast<std::uintptr_t>(marker), colour);
  return marker;
}

void EditView::clearLineColors()
{
  if (!doc_ || slot_ < 0 || applied_.empty())
    return;
  const auto indicator = static_cast<std::uintptr_t>(kFirstSlotIndicator + slot_);
  scintillaCall(this, SCI_SETINDICATORCURRENT, indicator);
  for (const auto &a : applied_) {
    const long line = scintillaCall(this, SCI_MARKERLINEFROMHANDLE, static_cast<std::uintptr_t>(a.handle));
    if (line >= 0) {
      const long start = scintillaCall(this, SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
      const long end = scintillaCall(this, SCI_GETLINEENDPOSITION, static_cast<std::uintptr_t>(line));
      scintillaCall(this, SCI_INDICATORCLEARRANGE, static_cast<std::uintptr_t>(start), end - start);
    }
    scintillaCall(this, SCI_MARKERDELETEHANDLE, static_cast<std::uintptr_t>(a.handle));
  }
  applied_.clear();
}

void EditView::applyLineColors()
{
  if (!onLineColors || !doc_) {
    clearLineColors();
    applyCaretLineLook();
    return;
  }
  if (slot_ < 0) {
    for (int s = 0; s < kSlots; ++s)
      if (!g_slotsInUse[static_cast<std::size_t>(s)]) {
        g_slotsInUse[static_cast<std::size_t>(s)] = true;
        slot_ = s;
        break;
      }
    if (slot_ < 0)
      return; // every slot taken: this view paints without line colours
    slotColours_.assign(kColoursPerSlot, -1);
    const auto indicator = static_cast<std::uintptr_t>(kFirstSlotIndicator + slot_);
    scintillaCall(this, SCI_INDICSETSTYLE, indicator, INDIC_TEXTFORE);
    scintillaCall(this, SCI_INDICSETFLAGS, indicator, SC_INDICFLAG_VALUEBEFORE);
  }
  const int lineCount = static_cast<int>(scintillaCall(this, SCI_GETLINECOUNT));
  const int first = firstVisibleDisplayLine();
  const int shown = visibleDisplayLineCount() + 1;
  std::set<int> visible;
  std::map<int, LineAttributes> wanted;
  for (int dl = first; dl < first + shown; ++dl) {
    const int line = lineFromDisplayLine(dl);
    if (line >= lineCount)
      break;
    visible.insert(line);
    LineAttributes attrs;
    if (onLineColors(*this, dl, attrs) && (attrs.background >= 0 || attrs.text >= 0) && !wanted.count(line))
      wanted[line] = attrs;
  }
  const auto indicator = static_cast<std::uintptr_t>(kFirstSlotIndicator + slot_);
  scintillaCall(this, SCI_SETINDICATORCURRENT, indicator);
  std::vector<AppliedLine> kept;
  for (const auto &a : applied_) {
    const long line = scintillaCall(this, SCI_MARKERLINEFROMHANDLE, static_cast<std::uintptr_t>(a.handle));
    if (line < 0)
      continue;
    if (!visible.count(static_cast<int>(line))) {
      kept.push_back(a);
      continue;
    }
    auto it = wanted.find(static_cast<int>(line));
    if (it != wanted.end() && it->second.background == a.background && it->second.text == a.text) {
      kept.push_back(a);
      wanted.erase(it);
      continue;
    }
    const long start = scintillaCall(this, SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
    const long end = scintillaCall(this, SCI_GETLINEENDPOSITION, static_cast<std::uintptr_t>(line));
    scintillaCall(this, SCI_INDICATORCLEARRANGE, static_cast<std::uintptr_t>(start), end - start);
    scintillaCall(this, SCI_MARKERDELETEHANDLE, static_cast<std::uintptr_t>(a.handle));
  }
  applied_ = std::move(kept);
  for (const auto &[line, attrs] : wanted) {
    const int marker = attrs.background >= 0 ? markerForColour(attrs.background) : slotMarker(slot_, 0);
    const long handle = scintillaCall(this, SCI_MARKERADD, static_cast<std::uintptr_t>(line), marker);
    if (handle < 0)
      continue;
    if (attrs.text >= 0) {
      const long start = scintillaCall(this, SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
      const long end = scintillaCall(this, SCI_GETLINEENDPOSITION, static_cast<std::uintptr_t>(line));
      scintillaCall(this, SCI_SETINDICATORVALUE, static_cast<std::uintptr_t>(attrs.text) | SC_INDICVALUEBIT);
      scintillaCall(this, SCI_INDICATORFILLRANGE, static_cast<std::uintptr_t>(start), end - start);
    }
    applied_.push_back({static_cast<int>(handle), attrs.background, attrs.text});
  }
  applyCaretLineLook();
}

void EditView::applyCaretLineLook()
{
  // The current-line fill would cover a coloured line's background and leave its text colour
  // (white on dark red) on the pale fill: on such a line the caret's line is framed instead, in
  // the line's own text colour, and both stay readable.
  int frame = -1;
  if (settings_.highlightCaretLine && doc_ && !applied_.empty()) {
    const long caret = scintillaCall(this, SCI_GETCURRENTPOS);
    const long caretLine = scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(caret));
    for (const auto &a : applied_)
      if (scintillaCall(this, SCI_MARKERLINEFROMHANDLE, static_cast<std::uintptr_t>(a.handle)) == caretLine) {
        frame = a.text >= 0 ? a.text : viewColor(ViewColor::CaretLineBackground);
        break;
      }
  }
  if (frame == caretFrameColour_)
    return;
  caretFrameColour_ = frame;
  scintillaCall(this, SCI_SETCARETLINEFRAME, frame >= 0 ? 2 : 0);
  scintillaCall(this, SCI_SETCARETLINEBACK,
                static_cast<std::uintptr_t>(frame >= 0 ? frame : viewColor(ViewColor::CaretLineBackground)));
}

QMimeData *EditView::toMimeData(const QByteArray &text, bool rectangular) const
{
  std::string lf(text.constData(), static_cast<std::size_t>(text.size()));
  normaliseLineBreaks(lf, LineBreakStyle::Lf);
  return QsciScintilla::toMimeData(QByteArray(lf.data(), static_cast<qsizetype>(lf.size())), rectangular);
}

QByteArray EditView::fromMimeData(const QMimeData *source, bool &rectangular) const
{
  const QByteArray given = QsciScintilla::fromMimeData(source, rectangular);
  std::string crlf(given.constData(), static_cast<std::size_t>(given.size()));
  normaliseLineBreaks(crlf, LineBreakStyle::CrLf);
  return QByteArray(crlf.data(), static_cast<qsizetype>(crlf.size()));
}

void EditView::paintEvent(QPaintEvent *e)
{
  // Styles that change outside the area asked for are painted next.
  if (styling_->styleScreen() && !e->region().contains(viewport()->rect()))
    viewport()->update();
  applyLineColors();
  QsciScintilla::paintEvent(e);
  // A caret just scrolled to can be pushed off the screen when the paint wraps the lines above it
  // (their heights were estimates): the view follows it again, a few times at most, as each
  // scroll wraps the lines it brings on screen.
  if (followCaret_ > 0) {
    if (settings_.wrap != EditWrapMode::None && !caretOnScreen()) {
      --followCaret_;
      scintillaCall(this, SCI_SCROLLCARET);
    } else {
      followCaret_ = 0;
    }
  }
}

// --- commands ---

bool EditView::isEditable() const
{
  return doc_ && !doc_->isReadOnly() && !settings_.readOnly;
}

bool EditView::executeCommand(int command, std::u16string_view text)
{
  if (!isEditable())
    return false;
  if (mapCommand)
    command = mapCommand(*this, command);
  if (onBeforeCommand)
    onBeforeCommand(*this, command, text);
  bool done;
  const long caretBefore = scintillaCall(this, SCI_GETCURRENTPOS);
  {
    EditDocument::EditScope scope(*doc_);
    done = runCommand(command, text);
  }
  if (scintillaCall(this, SCI_GETCURRENTPOS) != caretBefore)
    followCaret_ = kCaretFollows;
  if (done && onAfterCommand)
    onAfterCommand(*this, command, text);
  return done;
}

void EditView::undo()
{
  std::optional<EditDocument::EditScope> scope;
  if (doc_)
    scope.emplace(*doc_);
  QsciScintilla::undo();
}

void EditView::redo()
{
  std::optional<EditDocument::EditScope> scope;
  if (doc_)
    scope.emplace(*doc_);
  QsciScintilla::redo();
}

void EditView::trimTrailingBlanksBeforeCaret()
{
  const int caret = caretOffset();
  const int line = doc_->lineFromOffset(caret);
  const int start = doc_->lineStart(line);
  const std::u16string text = doc_->lineText(line);
  const auto column = static_cast<std::size_t>(caret - start);
  if (hasSelection() || column > text.size() || !isBlank(std::u16string_view(text).substr(column)))
    return;
  std::size_t keep = column;
  while (keep > 0 && isSpaceChar(text[keep - 1]))
    --keep;
  if (keep == column || keep == 0)
    return; // nothing to trim, or a blank line whose indentation the next line takes over
  doc_->deleteText(start + static_cast<int>(keep), static_cast<int>(text.size() - keep));
  setCaretOffset(start + static_cast<int>(keep));
}

namespace {

bool isIndentBlank(char16_t c)
{
  return c == u' ' || c == u'\t';
}

std::size_t leadingBlanks(std::u16string_view text)
{
  std::size_t n = 0;
  while (n < text.size() && isIndentBlank(text[n]))
    ++n;
  return n;
}

} // namespace

void EditView::indentNewLine()
{
  const int caret = caretOffset();
  const int line = doc_->lineFromOffset(caret);
  const int start = doc_->lineStart(line);
  if (caret != start)
    return;
  std::u16string indent;
  for (int l = line - 1; l >= 0; --l) {
    if (doc_->lineLength(l) == 0)
      continue;
    const std::u16string text = doc_->lineText(l);
    indent = text.substr(0, leadingBlanks(text));
    break;
  }
  if (indent.empty())
    return;
  const int old = static_cast<int>(leadingBlanks(doc_->lineText(line)));
  doc_->replaceText(start, old, indent);
  setCaretOffset(start + static_cast<int>(indent.size()));
}

bool EditView::unindentBack()
{
  if (hasSelection() || scintillaCall(this, SCI_GETSELECTIONNCARETVIRTUALSPACE, 0) > 0)
    return false;
  const int caret = caretOffset();
  const int line = doc_->lineFromOffset(caret);
  const int start = doc_->lineStart(line);
  const std::u16string text = doc_->lineText(line);
  const auto before = static_cast<std::size_t>(caret - start);
  if (before == 0 || before > text.size() || leadingBlanks(text) < before)
    return false;
  const int tab = std::max(1, settings_.tabWidth);
  std::vector<int> columns{0}; // the column before each character
  for (std::size_t i = 0; i < before; ++i)
    columns.push_back(text[i] == u'\t' ? (columns.back() / tab + 1) * tab : columns.back() + 1);
  const int unit = std::max(1, settings_.indentWidth);
  const int target = (columns.back() - 1) / unit * unit;
  std::size_t keep = before;
  while (keep > 0 && columns[keep] > target)
    --keep;
  doc_->deleteText(start + static_cast<int>(keep), static_cast<int>(before - keep));
  setCaretOffset(start + static_cast<int>(keep));
  return true;
}

void EditView::indentLines(int command)
{
  const long anchor = scintillaCall(this, SCI_GETANCHOR);
  const long caret = scintillaCall(this, SCI_GETCURRENTPOS);
  int first = static_cast<int>(scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(std::min(anchor, caret))));
  int last = static_cast<int>(scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(std::max(anchor, caret))));
  // A selection that ends at a line's start does not take that line.
  if (last > first && scintillaCall(this, SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(last)) == std::max(anchor, caret))
    --last;
  auto indentOf = [this](int line) {
    return static_cast<int>(scintillaCall(this, SCI_GETLINEINDENTATION, static_cast<std::uintptr_t>(line)));
  };
  auto blankLine = [this](int line) { return isBlank(doc_->lineText(line)); };
  const int width = settings_.indentWidth;
  const int current = indentOf(first);
  int delta = (command == sedIndent || command == sedIndentToPrevIndent) ? width : -width;
  if (command == sedIndentToPrevIndent) {
    for (int l = first - 1; l >= 0; --l)
      if (!blankLine(l)) {
        if (indentOf(l) > current)
          delta = indentOf(l) - current;
        break;
      }
  } else if (command == sedUnIndentToPrevIndent) {
    for (int l = first - 1; l >= 0; --l)
      if (!blankLine(l) && indentOf(l) < current) {
        delta = indentOf(l) - current;
        break;
      }
  }
  CompoundEdit edit(*doc_);
  for (int l = first; l <= last; ++l) {
    if (first != last && blankLine(l))
      continue;
    scintillaCall(this, SCI_SETLINEINDENTATION, static_cast<std::uintptr_t>(l), std::max(0, indentOf(l) + delta));
  }
}

bool EditView::runCommand(int command, std::u16string_view text)
{
  switch (command) {
  case sedDeleteLine:
    scintillaCall(this, SCI_LINEDELETE);
    return true;
  case sedDeleteToLineEnd:
    scintillaCall(this, SCI_DELLINERIGHT);
    return true;
  case sedChar: {
    if (text.empty())
      return false;
    const bool pair = text.size() > 1 && text[0] >= 0xD800 && text[0] <= 0xDBFF;
    replaceSelection(text.substr(0, pair ? 2 : 1));
    return true;
  }
  case sedStr:
    replaceSelection(text);
    return true;
  case sedNewLine: {
    CompoundEdit edit(*doc_);
    if (!settings_.keepTrailingBlanks)
      trimTrailingBlanksBeforeCaret();
    scintillaCall(this, SCI_NEWLINE);
    if (settings_.autoIndent)
      indentNewLine();
    return true;
  }
  case sedTab:
    scintillaCall(this, SCI_TAB);
    return true;
  case sedIndent:
  case sedUnIndent:
  case sedIndentToPrevIndent:
  case sedUnIndentToPrevIndent:
    indentLines(command);
    return true;
  case sedBackspaceOrUnindent:
    if (!settings_.backspaceUnindents || !unindentBack())
      scintillaCall(this, SCI_DELETEBACK);
    return true;
  default:
    return false;
  }
}

namespace {

// A key's text is typed when every code point of it is printable; a character outside the Basic
// Multilingual Plane arrives as a surrogate pair, whose halves alone are not printable.
bool isPrintableKeyText(const QString &text)
{
  if (text.isEmpty())
    return false;
  for (const char32_t c : text.toUcs4())
    if (!QChar::isPrint(c))
      return false;
  return true;
}

} // namespace

void EditView::keyPressEvent(QKeyEvent *e)
{
  styling_->postpone();
  const int key = e->key();
  if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
      key == Qt::Key_AltGr) {
    QsciScintilla::keyPressEvent(e);
    return;
  }
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  int command = sedOther;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !mods)
    command = sedNewLine;
  else if (key == Qt::Key_Tab && e->modifiers() == Qt::NoModifier && settings_.acceptTabs)
    command = sedTab;
  else if (key == Qt::Key_Backspace && !mods)
    command = sedBackspaceOrUnindent;
  else if (isPrintableKeyText(e->text()) && !(mods & (Qt::ControlModifier | Qt::MetaModifier)))
    command = sedChar;
  if (command == sedNewLine || command == sedTab || command == sedBackspaceOrUnindent) {
    executeCommand(command);
    e->accept();
    return;
  }
  const std::u16string text = command == sedChar ? e->text().toStdU16String() : std::u16string();
  if (onBeforeCommand)
    onBeforeCommand(*this, command, text);
  std::optional<EditDocument::EditScope> scope;
  if (doc_)
    scope.emplace(*doc_);
  const bool overwriteBefore = overwriteMode();
  const long caretBefore = scintillaCall(this, SCI_GETCURRENTPOS);
  if (command == sedChar && std::any_of(text.begin(), text.end(), [](char16_t c) { return QChar::isSurrogate(c); })) {
    // QScintilla's key handling drops a character outside the Basic Multilingual Plane; its
    // input-method path types it as one character (overwrite mode and the undo step included).
    QInputMethodEvent typed;
    typed.setCommitString(e->text());
    QsciScintilla::inputMethodEvent(&typed);
    e->accept();
  } else if (!moveWithoutWrappingAll(e)) {
    QsciScintilla::keyPressEvent(e);
  }
  if (scintillaCall(this, SCI_GETCURRENTPOS) != caretBefore)
    followCaret_ = kCaretFollows;
  scope.reset();
  // Insert switches overwrite mode inside QScintilla; the status line shows it (INS/OVR).
  if (overwriteMode() != overwriteBefore && onStatusChanged)
    onStatusChanged(*this, scViewSettings);
  if (onAfterCommand)
    onAfterCommand(*this, command, text);
}

// QScintilla wraps every line not yet wrapped before it moves the caret by a key to a line past
// the first of them, so that its display line is exact: seconds for a large page after it was
// opened, a jump or a change of the view's width. The plain moves (arrows, Home, End, paging, the
// text's start and end, with Shift too) are done here instead, as QScintilla does them, through
// selections that scroll to the caret; the lines brought on screen are wrapped as they are
// painted. Virtual space, folded text and other commands are left to QScintilla.
bool EditView::moveWithoutWrappingAll(QKeyEvent *e)
{
  if (settings_.wrap == EditWrapMode::None || !doc_ || !settings_.caretBoundToChars)
    return false;
  const int mods = static_cast<int>(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  const QsciCommand *bound = standardCommands()->boundTo(e->key() | mods);
  if (!bound)
    return false;
  const int message = static_cast<int>(bound->command());
  const long caret = scintillaCall(this, SCI_GETCURRENTPOS);
  const long anchor = scintillaCall(this, SCI_GETANCHOR);
  const long line = scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(caret));
  const long height = std::max(1L, scintillaCall(this, SCI_TEXTHEIGHT, 0));
  // The column kept by vertical moves: the caret's, unless the caret stands where the last
  // vertical move left it.
  auto verticalX = [&] {
    if (caret != verticalCaret_)
      verticalX_ = scintillaCall(this, SCI_POINTXFROMPOSITION, 0, caret);
    return verticalX_;
  };
  long target = 0;
  bool extend = false;
  bool vertical = false;
  switch (message) {
  case SCI_DOCUMENTSTARTEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_DOCUMENTSTART:
    target = 0;
    break;
  case SCI_DOCUMENTENDEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_DOCUMENTEND:
    target = scintillaCall(this, SCI_GETLENGTH);
    break;
  case SCI_CHARLEFTEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_CHARLEFT:
    target = (!extend && caret != anchor) ? std::min(caret, anchor)
                                          : scintillaCall(this, SCI_POSITIONBEFORE, static_cast<std::uintptr_t>(caret));
    break;
  case SCI_CHARRIGHTEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_CHARRIGHT:
    target = (!extend && caret != anchor) ? std::max(caret, anchor)
                                          : scintillaCall(this, SCI_POSITIONAFTER, static_cast<std::uintptr_t>(caret));
    break;
  case SCI_VCHOMEEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_VCHOME: {
    // The line's first character other than a blank, or its start when the caret is there.
    const long indent = scintillaCall(this, SCI_GETLINEINDENTPOSITION, static_cast<std::uintptr_t>(line));
    target = caret == indent ? scintillaCall(this, SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line)) : indent;
    break;
  }
  case SCI_HOMEEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_HOME:
    target = scintillaCall(this, SCI_POSITIONFROMLINE, static_cast<std::uintptr_t>(line));
    break;
  case SCI_LINEENDEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_LINEEND:
    target = scintillaCall(this, SCI_GETLINEENDPOSITION, static_cast<std::uintptr_t>(line));
    break;
  case SCI_LINEUPEXTEND:
  case SCI_LINEDOWNEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_LINEUP:
  case SCI_LINEDOWN: {
    const long direction = (message == SCI_LINEDOWN || message == SCI_LINEDOWNEXTEND) ? 1 : -1;
    const long y = scintillaCall(this, SCI_POINTYFROMPOSITION, 0, caret);
    target = scintillaCall(this, SCI_POSITIONFROMPOINT, static_cast<std::uintptr_t>(std::max(0L, verticalX())), y + direction * height);
    vertical = true;
    break;
  }
  case SCI_PAGEUPEXTEND:
  case SCI_PAGEDOWNEXTEND:
    extend = true;
    [[fallthrough]];
  case SCI_PAGEUP:
  case SCI_PAGEDOWN: {
    // As QScintilla pages: the view scrolls by a page less a line, the caret keeps its place on
    // the screen.
    const long direction = (message == SCI_PAGEDOWN || message == SCI_PAGEDOWNEXTEND) ? 1 : -1;
    const long lines = std::max(1L, scintillaCall(this, SCI_LINESONSCREEN) - 1);
    const long y = scintillaCall(this, SCI_POINTYFROMPOSITION, 0, caret);
    target = scintillaCall(this, SCI_POSITIONFROMPOINT, static_cast<std::uintptr_t>(std::max(0L, verticalX())), y + direction * lines * height);
    if (!scintillaCall(this, SCI_GETLINEVISIBLE, static_cast<std::uintptr_t>(scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(target)))))
      return false;
    const long first = scintillaCall(this, SCI_GETFIRSTVISIBLELINE);
    scintillaCall(this, SCI_SETFIRSTVISIBLELINE, static_cast<std::uintptr_t>(std::max(0L, first + direction * lines)));
    vertical = true;
    break;
  }
  default:
    return false;
  }
  // Text hidden in a fold is QScintilla's to step over.
  if (!scintillaCall(this, SCI_GETLINEVISIBLE, static_cast<std::uintptr_t>(scintillaCall(this, SCI_LINEFROMPOSITION, static_cast<std::uintptr_t>(target)))))
    return false;
  scintillaCall(this, SCI_SETSEL, static_cast<std::uintptr_t>(extend ? anchor : target), target);
  if (vertical)
    verticalCaret_ = target;
  else
    scintillaCall(this, SCI_CHOOSECARETX);
  e->accept();
  return true;
}

bool EditView::focusNextPrevChild(bool next)
{
  if (!settings_.acceptTabs)
    return QWidget::focusNextPrevChild(next);
  return QsciScintilla::focusNextPrevChild(next);
}

void EditView::removeKeyBindings(const std::vector<int> &keys)
{
  auto listed = [&](int k) { return k != 0 && std::find(keys.begin(), keys.end(), k) != keys.end(); };
  for (QsciCommand *cmd : standardCommands()->commands()) {
    if (listed(cmd->key()))
      cmd->setKey(0);
    if (listed(cmd->alternateKey()))
      cmd->setAlternateKey(0);
  }
}

void EditView::copyKeyBindingsFrom(const EditView &other)
{
  const QList<QsciCommand *> mine = standardCommands()->commands();
  const QList<QsciCommand *> theirs = other.standardCommands()->commands();
  for (qsizetype i = 0; i < mine.size() && i < theirs.size(); ++i) {
    mine[i]->setKey(theirs[i]->key());
    mine[i]->setAlternateKey(theirs[i]->alternateKey());
  }
}

void EditView::setPopupMenu(QMenu *menu)
{
  popup_ = menu;
}

void EditView::contextMenuEvent(QContextMenuEvent *e)
{
  if (!popup_) {
    QsciScintilla::contextMenuEvent(e);
    return;
  }
  popup_->popup(e->globalPos());
  e->accept();
}

void EditView::resizeEvent(QResizeEvent *e)
{
  QsciScintilla::resizeEvent(e);
  // Wrapping at the ruler keeps the text area's right edge at the ruler's column.
  if (settings_.wrap == EditWrapMode::RightMargin)
    applyWrapMargin();
}

void EditView::showEvent(QShowEvent *e)
{
  QsciScintilla::showEvent(e);
  if (doc_)
    styling_->schedule(BackgroundStyling::kAfterShow);
}

void EditView::mousePressEvent(QMouseEvent *e)
{
  styling_->postpone();
  QsciScintilla::mousePressEvent(e);
}

void EditView::wheelEvent(QWheelEvent *e)
{
  styling_->postpone();
  QsciScintilla::wheelEvent(e);
}

void EditView::focusInEvent(QFocusEvent *e)
{
  QsciScintilla::focusInEvent(e);
  // Entering is the focus moving here from another control of the window. The window coming
  // back to the front (a box of the program closed, the user returned from another program), a
  // closed menu or the menu bar leaving keyboard mode only hand the focus back: the view never
  // left.
  const Qt::FocusReason reason = e->reason();
  if (onEnter && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
      reason != Qt::MenuBarFocusReason)
    onEnter(*this);
}

// --- bookmarks ---

bool EditView::gotoBookmark(std::u16string_view name)
{
  if (!doc_)
    return false;
  const NamedMarker *m = doc_->bookmarks().find(name);
  if (!m)
    return false;
  const int offset = doc_->bookmarks().offsetOf(*m);
  setSelectionOffsets(offset, offset);
  scrollToCaret();
  return true;
}

// --- search ---

namespace {

// Drops a run's progress hook (and with it the progress dialog) when the search is over.
class RunScope {
public:
  explicit RunScope(SearchRun &run) : run_(run) {}
  ~RunScope() { run_.keepGoing = nullptr; }
  RunScope(const RunScope &) = delete;
  RunScope &operator=(const RunScope &) = delete;

private:
  SearchRun &run_;
};

} // namespace

SearchRun EditView::newSearchRun()
{
  SearchRun run;
  if (searchProgress) {
    run.keepGoing = searchProgress(*this);
  } else {
    auto progress = std::make_shared<SearchProgress>(this, QStringLiteral("Searching..."));
    run.keepGoing = [progress](double done) { return progress->keepGoing(done); };
  }
  return run;
}

bool EditView::selectMatch(const SearchMatch &m)
{
  if (!m.found())
    return false;
  setSelectionOffsets(m.start, m.start + m.length);
  scrollToCaret();
  return true;
}

bool EditView::searchFirst(const SearchArguments &args)
{
  lastRun_ = SearchRun{};
  searchArgs_ = args;
  searchState_ = stInSearch;
  if (!doc_)
    return false;
  const bool forward = args.direction == SearchDirection::Forward;
  int from;
  if (args.start == SearchStart::TextStartEnd)
    from = forward ? 0 : doc_->length();
  else
    from = forward ? selectionEnd() : selectionStart();
  lastRun_ = newSearchRun();
  RunScope scope(lastRun_);
  return selectMatch(findInDocument(*doc_, args, from, forward, 0, -1, &lastRun_));
}

bool EditView::searchNext()
{
  lastRun_ = SearchRun{};
  if (!doc_)
    return false;
  const bool forward = searchArgs_.direction == SearchDirection::Forward;
  lastRun_ = newSearchRun();
  RunScope scope(lastRun_);
  return selectMatch(
      findInDocument(*doc_, searchArgs_, forward ? selectionEnd() : selectionStart(), forward, 0, -1, &lastRun_));
}

bool EditView::selectionIsMatch(const SearchArguments &args) const
{
  if (!doc_ || !hasSelection())
    return false;
  const int start = selectionStart();
  const int end = selectionEnd();
  const SearchMatch m = findInDocument(*doc_, args, start, true, start, end);
  return m.found() && m.start == start && m.start + m.length == end;
}

bool EditView::replaceNext()
{
  lastRun_ = SearchRun{};
  searchState_ = stInReplace;
  if (!isEditable())
    return false;
  const bool forward = searchArgs_.direction == SearchDirection::Forward;
  const int start = selectionStart();
  const int end = selectionEnd();
  SearchMatch m{start, end - start};
  lastRun_ = newSearchRun();
  RunScope scope(lastRun_);
  if (!selectionIsMatch(searchArgs_)) {
    m = findInDocument(*doc_, searchArgs_, forward ? end : start, forward, 0, -1, &lastRun_);
    if (!m.found())
      return false;
  }
  const std::u16string replacement = replacementFor(*doc_, searchArgs_, m);
  setSelectionOffsets(m.start, m.start + m.length);
  replaceSelection(replacement);
  const int after = caretOffset();
  const SearchMatch next = findInDocument(*doc_, searchArgs_, forward ? after : m.start, forward, 0, -1, &lastRun_);
  if (next.found())
    selectMatch(next);
  return true;
}

int EditView::replaceAll(const SearchArguments &args, ReplaceBounds bounds)
{
  lastRun_ = SearchRun{};
  searchArgs_ = args;
  searchState_ = stInReplace;
  lastReplaceCount_ = 0;
  if (!isEditable())
    return 0;
  if (bounds == ReplaceBounds::Selection)
    return replaceAllInRange(args, selectionStart(), selectionEnd());
  return replaceAllInRange(args, 0, -1);
}

int EditView::replaceAllInRange(const SearchArguments &args, int boundStart, int boundEnd)
{
  lastRun_ = SearchRun{};
  searchArgs_ = args;
  searchState_ = stInReplace;
  lastReplaceCount_ = 0;
  if (!isEditable())
    return 0;
  lastRun_ = newSearchRun();
  RunScope scope(lastRun_);
  // The caret, the selection and the top line stay with their text (the document moves them).
  lastReplaceCount_ = replaceAllInDocument(*doc_, args, boundStart, boundEnd, &lastRun_);
  return lastReplaceCount_;
}

void EditView::setSearchArguments(const SearchArguments &args, SearchState state)
{
  searchArgs_ = args;
  searchState_ = state;
}

void EditView::assignSearchReplaceArgs(const EditView &other)
{
  searchArgs_ = other.searchArgs_;
  searchState_ = other.searchState_;
}

} // namespace vlm
