// The main window's set-up of edit views and edit documents, the caret helpers and the
// line-colour event. Everything the functions need from the main form comes through the
// EditorViewContext the main form fills once; the settings come from the root object.
#pragma once

#include <QFont>

#include <functional>
#include <string_view>
#include <utility>

class QAbstractItemView;
class QMenu;
class QTabBar;
class QTabWidget;
class QWidget;

namespace vlm {
class EditDocument;
class EditView;
struct LineAttributes;
} // namespace vlm

// View roles of SetupEditView.
enum EditViewRole : int {
  kEditViewPane = 0,         // an editing pane view
  kEditViewMessages = 2,     // the read-only message view of the results pane
  kEditViewProgress = 32,    // the progress dialog's text view (common settings only)
  kEditViewPreview = 64,     // the options dialog's preview (common settings only)
};

// The main form's parts the view functions use. Null members and empty functions are skipped.
struct EditorViewContext {
  vlm::EditDocument *masterDocument = nullptr; // holds the schemes every document shares
  vlm::EditView *firstPaneView = nullptr;      // its key bindings are copied to the other views
  vlm::EditView *currentEditView = nullptr;
  bool lineHighlighting = false;               // colour the lines that carry messages
  QWidget *splashWindow = nullptr;
  QMenu *editorPopupMenu = nullptr;
  QMenu *genericEditViewPopup = nullptr;
  QFont resultsFont;                           // the results page control's font
  std::function<void(vlm::EditView &)> onEnter;
  std::function<void(vlm::EditView &, unsigned changes)> onStatusChanged;
  std::function<void(vlm::EditView &, int command, std::u16string_view text)> onAfterCommand;
  std::function<void(vlm::EditDocument &, unsigned changes)> onDocumentChanged;
  std::function<void(unsigned bits)> updateInterface;
  std::function<void()> clearTypedText;        // the automatic end tags' typed characters
  std::function<void()> resetDynamicHelpCaret;
  // The highlight mark (1 error, 2 warning, 3 message, 0 none) of a physical line of the document
  // that owns an edit document; empty: read from the edit document's line-highlight markers.
  std::function<int(vlm::EditDocument &, int line)> lineHighlight;
  std::function<void(int index)> onTabChange;
};

// The one context; the main form fills it while it is built.
EditorViewContext &editorViewContext();

// The highlight kind stored on a line: the data of the first marker of marker set 1 on it.
int GetLineHighlightMark(vlm::EditDocument &doc, int line);

void SetupEditView(vlm::EditView *view, int role);
void SetupEditDocument(vlm::EditDocument *doc, unsigned flags);
void AttachDocumentToView(vlm::EditView *view, vlm::EditDocument *doc);
// part: 0 all, 1 gutter bars, 2 special characters, 3 tab and indent widths.
void ApplyEditorViewSettings(vlm::EditView *view, int part);
// flags: 1 the editor font and colours, 4 the message view's font (4 wins).
void ApplyViewFontAndColors(vlm::EditView *view, unsigned flags);
void SetSpecialCharGlyphs(vlm::EditView *view, std::u16string_view fontName);
void SetupDocumentTabControl(QTabBar *tabs, unsigned flags);
int SetupPageControl(QTabWidget *pages, unsigned flags);
void SetupListView(QAbstractItemView *list);

void NormalizeSelection(vlm::EditView *view);
// (column, line), both 0-based; (0, 0) for a null view.
std::pair<int, int> GetCaretLineColumn(const vlm::EditView *view);
int GetLineStartOffset(const vlm::EditDocument *doc, int line);
// The offset kept within its line, from the line's start to just after its last character
// (never between the line's CR and LF); inRange tells whether it already was.
int ClampOffsetToLine(const vlm::EditDocument *doc, int offset, bool *inRange = nullptr);
// line -1: the caret's line; column -1: the line's start. flags: 1 flash, 2 no scrolling,
// 4 no focus.
void GoToLineColumn(vlm::EditView *view, int line, int column, unsigned flags);
bool GoToLineColumnSafe(vlm::EditView *view, int column, int line, unsigned flags);
// flags: 1 flash the line (when the focus-line option is on), 2 cancel the selection.
bool SetCaretWithFlash(vlm::EditView *view, int offset, unsigned flags);
bool SetTopLine(vlm::EditView *view, int line);
int FocusIfPossible(QWidget *form, QWidget *control);
int FocusControlSafe(QWidget *control);
// The pane views' line-colour event: flashing lines first, then message lines.
bool LineColorsEvent(vlm::EditView &view, int scrollLine, vlm::LineAttributes &attrs);
