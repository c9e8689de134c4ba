// The edit view: a QScintilla widget that shows an EditDocument. Any view can show any document;
// the caret, selection and top line are kept per (view, document) across switches, and stay with
// their text through edits made meanwhile (in the document's places()). Offsets are
// UTF-16 units, lines 0-based physical lines; "display lines" count wrapped lines as shown.
#pragma once

#include "platform/qt/edit/editcommands.h"
#include "platform/qt/edit/editsearch.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QPointer>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vlm {

class BackgroundStyling;
class EditDocument;
struct NamedMarker;

enum class EditWrapMode { None, Window, RightMargin };

// Option-dependent view settings; a plain value the caller fills and applies as a whole.
struct EditViewSettings {
  EditWrapMode wrap = EditWrapMode::None;
  bool showRightMargin = false;     // the wrap ruler
  int rightMargin = 80;             // column of the ruler and of EditWrapMode::RightMargin
  bool caretBoundToChars = true;    // false: the caret may stand past a line's end
  bool useTabs = false;             // indentation and Tab insert TAB characters
  bool autoIndent = true;           // a new line takes the previous line's indentation
  bool backspaceUnindents = false;  // Backspace in leading blanks removes one indentation level
  bool highlightCaretLine = false;
  bool keepTrailingBlanks = true;   // false: blanks at a line's end go when a new line is started
  bool acceptTabs = true;           // false: Tab moves the focus instead
  bool preciseScrollBars = true;    // horizontal scroll range follows the longest line shown
  bool verticalScrollBarOnly = false;
  bool readOnly = false;            // the view refuses edits whatever the document allows
  int tabWidth = 4;
  int indentWidth = 1;
  bool operator==(const EditViewSettings &) const = default;
};

// Gutter bars, in the order they stand.
struct GutterSettings {
  bool bookmarks = false;
  bool lineNumbers = false;
  bool fold = false;
  int lineNumberLeftPadding = 4;  // pixels
  int lineNumberRightPadding = 7;
  bool operator==(const GutterSettings &) const = default;
};

// Special characters a view can show.
enum SpecialChar : unsigned {
  scTabTail = 0x1,
  scTabHead = 0x2,
  scSpace = 0x4,
  scCR = 0x8,
  scLF = 0x10,
  scCRLF = 0x20,
  scLineWrap = 0x40,
  scFoldedLineEnd = 0x80,
  scLineNumberBullet = 0x100,
};

// Colours a view paints with (Windows colour values 0x00BBGGRR).
enum class ViewColor { Text, Background, ReadOnlyBackground, CaretLineBackground, LineNumberText, FoldBarLine };

// Colours of one display line asked from the line-colour event; -1 keeps the default.
struct LineAttributes {
  int background = -1;
  int text = -1;
};

class EditView : public QsciScintilla {
  Q_OBJECT
public:
  explicit EditView(QWidget *parent = nullptr);
  ~EditView() override;

  // --- documents ---
  // Shows a document (null: an empty private one). The state of the document shown until now is
  // kept for when it comes back. Within one repaint.
  void attachDocument(EditDocument *doc);
  EditDocument *document() const { return doc_; }
  // How many documents' caret, selection and top line the view remembers (oldest dropped first).
  void setDocumentStateLimit(int limit);
  bool hasDocumentState(const EditDocument *doc) const { return states_.count(const_cast<EditDocument *>(doc)) != 0; }

  // --- caret and selection (UTF-16 offsets) ---
  int caretOffset() const;
  int anchorOffset() const;
  int selectionStart() const;
  int selectionEnd() const;
  bool hasSelection() const;
  // Moves the caret; a selection stays only when the caret goes to one of its ends.
  void setCaretOffset(int offset);
  // Selects from anchor to caret (the caret end is where the caret stands).
  void setSelectionOffsets(int anchor, int caret);
  void clearSelection();
  std::u16string selectedText() const;
  // Replaces the selection (or inserts at the caret); the caret ends after the new text.
  void replaceSelection(std::u16string_view text);
  void scrollToCaret();
  // The caret's line as shown, across the text area, on the screen; empty when the view is
  // hidden or the caret's line is scrolled out of sight.
  QRect caretLineOnScreen() const;
  // 0-based physical line shown at the top; setting it scrolls.
  int topLine() const;
  void setTopLine(int line);

  // --- lines as shown ---
  int displayLineFromLine(int line) const;
  int lineFromDisplayLine(int displayLine) const;
  // The display line on which an offset is shown (wrapped lines counted).
  int displayLineFromOffset(int offset) const;
  int firstVisibleDisplayLine() const;
  int visibleDisplayLineCount() const;
  // Schedules a repaint of one display line / paints what is pending at once.
  void invalidateDisplayLine(int displayLine);
  void repaintNow();
  // Styles the page in the background and the screen before each paint.
  BackgroundStyling &backgroundStyling() const { return *styling_; }

  // --- settings and look ---
  const EditViewSettings &settings() const { return settings_; }
  // False (nothing changed) when the tab or indent width is not 1 to 64.
  bool applySettings(const EditViewSettings &settings);
  static bool isValidWidth(int width) { return width >= 1 && width <= 64; }
  const GutterSettings &gutter() const { return gutter_; }
  void applyGutter(const GutterSettings &gutter);
  unsigned specialChars() const { return specialChars_; }
  void setSpecialChars(unsigned chars);
  // Glyphs chosen for tab tail, tab head and space (Scintilla draws its own arrow and dot).
  void setSpecialCharGlyphs(char16_t tabTail, char16_t tabHead, char16_t space);
  std::u16string specialCharGlyphs() const { return glyphs_; }
  void setEditorFont(const QFont &font);
  void setViewColor(ViewColor role, int colour);
  int viewColor(ViewColor role) const;

  // --- events ---
  // Asked for each display line as it is painted; return true when attrs carry custom colours.
  std::function<bool(EditView &, int displayLine, LineAttributes &attrs)> onLineColors;
  // Around every editor command (typed characters included), with its number and text.
  std::function<void(EditView &, int command, std::u16string_view text)> onBeforeCommand;
  // Asked before a numbered command runs: the command to run instead (the same to keep it).
  std::function<int(EditView &, int command)> mapCommand;
  std::function<void(EditView &, int command, std::u16string_view text)> onAfterCommand;
  // The view took the input focus from another control of its window (not when the window is
  // activated or a menu closes: the focus comes back then, it was not moved).
  std::function<void(EditView &)> onEnter;
  // The caret moved or the view settings changed.
  std::function<void(EditView &, unsigned changes)> onStatusChanged;
  static constexpr unsigned scCursor = 0x1;
  static constexpr unsigned scViewSettings = 0x2;

  // --- commands, undo, clipboard ---
  // Runs a numbered editor command (editcommands.h); false when the view or document is read-only
  // or the command is unknown.
  bool executeCommand(int command, std::u16string_view text = {});
  bool isEditable() const;
  // As one edit of the document, so that the carets of its views are back with their text when
  // they return.
  void undo() override;
  void redo() override;

  // --- bookmarks ---
  // Moves the caret to the document's bookmark of that name; false when there is none.
  bool gotoBookmark(std::u16string_view name);

  // --- search ---
  SearchArguments &searchArguments() { return searchArgs_; }
  SearchState searchState() const { return searchState_; }
  // Selects the first match from the caret (or the text's start/end); false when none.
  bool searchFirst(const SearchArguments &args);
  bool searchNext();
  // The selection is exactly one match of args (what Replace and F3 replace first).
  bool selectionIsMatch(const SearchArguments &args) const;
  // Replaces the selected match (else the next one), then selects the next; false when nothing
  // was replaced.
  bool replaceNext();
  // Replaces every match as one undo step; returns the count (also lastReplaceCount()).
  int replaceAll(const SearchArguments &args, ReplaceBounds bounds);
  int lastReplaceCount() const { return lastReplaceCount_; }
  // As replaceAll within [boundStart, boundEnd) (UTF-16 offsets, clamped).
  int replaceAllInRange(const SearchArguments &args, int boundStart, int boundEnd);
  // How the last search, replace-next or Replace All of this view ended: cancelled, or gave up
  // on a line.
  const SearchRun &lastSearchRun() const { return lastRun_; }
  void setLastSearchRun(const SearchRun &run) { lastRun_ = run; lastRun_.keepGoing = nullptr; }
  // A run for one search of this view, with the progress hook searchProgress makes.
  SearchRun newSearchRun();
  // Makes the progress hook of one search (asked with the share done; false stops the search).
  // Empty: a SearchProgress dialog over this view's window; tests set their own.
  std::function<std::function<bool(double)>(EditView &)> searchProgress;
  // Takes arguments and state as a dialog chose them.
  void setSearchArguments(const SearchArguments &args, SearchState state);
  // Takes another view's search arguments and state.
  void assignSearchReplaceArgs(const EditView &other);

  // --- key bindings ---
  // Removes QScintilla's own bindings of these keys (Qt key codes with modifiers).
  void removeKeyBindings(const std::vector<int> &keys);
  // Takes over another view's key bindings, command by command.
  void copyKeyBindingsFrom(const EditView &other);
  // The context menu shown on a right click (null: QScintilla's own); not owned.
  void setPopupMenu(QMenu *menu);
  QMenu *popupMenu() const { return popup_; }

protected:
  void paintEvent(QPaintEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  // Text leaves for other programs with LF line breaks and comes in with the CR LF the
  // document holds (copy, cut, paste and drag and drop).
  QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
  QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // A caret, anchor and top line (its first character) kept in a document's places().
  struct DocState {
    NamedMarker *anchor = nullptr;
    NamedMarker *caret = nullptr;
    NamedMarker *top = nullptr;
    QMetaObject::Connection gone; // the document's end drops the state
  };
  struct AppliedLine {
    int handle;
    int background;
    int text;
  };
  void saveState();
  void putPlaces(EditDocument &doc, DocState &state);
  void dropPlaces(EditDocument &doc, DocState &state);
  void dropState(EditDocument *doc);
  // The shown document's edit moves the places of its views (placesAboutToMove, placesMoved).
  void putLivePlaces();
  void takeLivePlaces();
  void holdBackgroundWrap();
  bool caretOnScreen() const;
  bool moveWithoutWrappingAll(QKeyEvent *e);
  void forgetDocument(EditDocument *doc);
  void applyReadOnly();
  void applyWrapMargin();
  void applyStyles();
  // Sizes the line-number margin to the line count's digits, when their number changed.
  void fitLineNumberMargin();
  void applyLineColors();
  void clearLineColors();
  void applyCaretLineLook();
  int markerForColour(int colour);
  long pos(int offset) const;
  int off(long position) const;
  bool runCommand(int command, std::u16string_view text);
  void indentLines(int mode);
  void trimTrailingBlanksBeforeCaret();
  // The new caret line takes the leading blanks of the nearest earlier line that is not empty,
  // as they are written (tabs stay tabs, spaces stay spaces).
  void indentNewLine();
  // Backspace in a line's leading blanks: whole characters back to the previous multiple of the
  // indent width; false when the caret is elsewhere (a plain Backspace then).
  bool unindentBack();
  bool selectMatch(const SearchMatch &m);

  EditDocument *doc_ = nullptr;
  std::unordered_map<EditDocument *, DocState> states_;
  std::deque<EditDocument *> stateOrder_;
  DocState live_; // the shown document's places while an edit moves them
  int stateLimit_ = 0x7FFFFFFE;
  EditViewSettings settings_;
  GutterSettings gutter_;
  int numberDigits_ = 0;  // digits the line-number margin has room for; -1 while it is hidden
  unsigned specialChars_ = 0;
  std::u16string glyphs_ = u"\u00BB\u00BB\u2219";
  int colors_[6] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0xCEFFFC, 0x000000, 0x000000};
  int slot_ = -1; // line-colour marker and indicator slot; -1 none yet
  std::vector<AppliedLine> applied_;
  std::vector<int> slotColours_;
  int caretFrameColour_ = -1; // the caret's line is framed in this colour; -1 filled as usual
  SearchArguments searchArgs_;
  SearchState searchState_ = stNothing;
  int lastReplaceCount_ = -1;
  SearchRun lastRun_;
  int commandDepth_ = 0;
  QMetaObject::Connection docConnections_[4];
  QPointer<QMenu> popup_;
  QObject *core_ = nullptr;    // QScintilla's editor object; its idle timer wraps in the background
  BackgroundStyling *styling_ = nullptr;  // styles the rest of the page while the user is idle
  static constexpr int kCaretFollows = 4;
  int followCaret_ = 0;
  long verticalX_ = 0;         // the column (pixels) that vertical moves by key keep
  long verticalCaret_ = -1;    // where the last of them left the caret        // the caret was moved or scrolled to: repaints that push it off follow it
};

} // namespace vlm
