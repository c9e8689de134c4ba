// The one main window: menus and toolbars on the top dock, the two editor panes with their tab
// bars, the results pane with the message window, the status bar; it drives the program from
// the application's idle call. Handlers are grouped by concern in the form_*.cpp files.
#pragma once

#include "foundation/intstorew.h"
#include "foundation/settings/stringarraystorew.h"
#include "foundation/strstorew.h"
#include "platform/base/datetimeformat.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/idle/commandstates.h"
#include "mainwindow/status/statusgate.h"
#include "platform/qt/edit/searchdialogoptions.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QColorDialog;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWidget;
class QDockWidget;
namespace vlm {
class EditDocument;
class EditView;
class PrintPrinter;
class PrintTask;
} // namespace vlm
class QFileDialog;
class DelayedStep;
class IdleDriver;
class TFileEncodingDlg;
class THttpCli;
class ZRTDInfo;
class fileinfoclass;
class StatusTextLabel;
class FormPanes;
struct PerLineTexts;
struct EnginePictures;
enum class SelectionTransform;

using EditViewWidget = vlm::EditView;
enum class VersionStep;

// Editor option bit ("Flags40" of the editor configuration): colour the lines that carry messages.
inline constexpr uint32_t kEditorHighlightMessageLines = 0x20000000;
// Editor option bit ("Flags40"): inserted HTML tags are upper-cased.
inline constexpr uint32_t kEditorInsertUppercase = 0x400;

// ShowUserMessage flag: a message the program gives by itself, no command of the user having
// led to it: shown without taking the keyboard (never a question, whose answer is returned).
inline constexpr unsigned kUserMessageWithoutFocus = 0x800;
// ShowNotAvailableMessage flag: the validation was the program's own (a reload, an open).
inline constexpr unsigned kNotAvailableByProgram = 0x2;
// ValidateIt, ValidateAll and GoToNextMessage flag: the program validates by itself (after a
// reload, an open, at start-up); its boxes leave the keys in the page. ValidateIt takes flag 2
// (a given document) as such too: only the program names the document.
inline constexpr unsigned kValidateByProgram = 0x100;

// What F4 repeats: the last text insertion or command on selected text.
enum class RepeatLastKind : int32_t {
  None = -1,
  InserterItem = 0,  // an inserter toolbar item, run again by the inserters
  MenuCommand = 1,   // a menu item (or another sender) that is triggered again
};
struct RepeatLastRecord {
  RepeatLastKind kind = RepeatLastKind::None;
  // Weak: a destroyed item (toolbars rebuilt, an automatic end tag's view closed) becomes null
  // and is never taken for a new object at the same address.
  QPointer<QObject> item;
};

class TVLMQEForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TVLMQEForm(QWidget* owner = nullptr);
  ~TVLMQEForm() override;

  // ---- components, named as the window's layout names them ----
  // The top dock (the window's top tool-bar area with the menu bar above it) holds the menu
  // bar, the File and Main toolbars and the inserter toolbars.
  QMenuBar* EditorMainMenuSPX = nullptr;
  QToolBar* FileToolbarSPX = nullptr;
  QToolBar* MainToolbarSPX = nullptr;
  QStatusBar* TBXStatusBar = nullptr;
  QLabel* DocLocationStatusBarLabel = nullptr;
  QLabel* EditorStatusBarInsOvrLabel = nullptr;
  QLabel* DocModifiedStatusBarLabel = nullptr;
  StatusTextLabel* StatusTextStatusBarLabel = nullptr;
  QSplitter* EditorAndResultsPanel = nullptr;  // MainPanel over ResultsPanel; its handle is EditorResultsSplitter
  QMainWindow* MainPanel = nullptr;            // its left/right dock areas are EditorLeftDock/EditorRightDock
  QMainWindow* ResultsPanel = nullptr;         // its right dock area is ResultWindowRightDock
  QTabWidget* ResultsPageControl = nullptr;
  QWidget* MessagesSheet = nullptr;
  QTreeWidget* ResultsListView = nullptr;
  QLabel* MessagesPanel = nullptr;             // the placeholder shown before validation
  QDockWidget* MessagePanelSPX = nullptr;
  EditViewWidget* LMDResultsMessageEdit = nullptr;
  QWidget* EditorsAndWBPanel = nullptr;
  QToolBar* EditorToolbarSPX = nullptr;
  QTabWidget* MainPageControl = nullptr;
  QWidget* LMDEditorsSheet = nullptr;
  QSplitter* BothLMDEditsPanel = nullptr;      // its handle is LMDEditsSplitter
  QWidget* LMDEdit1Panel = nullptr;
  QWidget* LMDEdit2Panel = nullptr;
  QTabBar* LMDTabControl1 = nullptr;
  QTabBar* LMDTabControl2 = nullptr;
  EditViewWidget* LMDEdit1 = nullptr;
  EditViewWidget* LMDEdit2 = nullptr;
  QMenu* EditorPopupMenu = nullptr;
  QMenu* ResultsPopupMenu = nullptr;
  QMenu* GenericEditViewPopup = nullptr;
  QTimer* Timer1 = nullptr;                    // 2000 ms: keeps idle calls coming; closes on quit
  QTimer* FiveMinuteTimer = nullptr;           // 300000 ms: saves the lists and flushes settings
  vlm::EditDocument* MasterEditDocument = nullptr;  // the schemes every document copies; owned

  // ---- own state ----
  uint32_t FormFlags = 0;                      // 0x1: a programmatic focus change is in progress
  EditViewWidget* CurrentEditView = nullptr;   // the view commands act on
  QColorDialog* ColorDialog = nullptr;         // made on first use, kept with its last colour
  StrStoreW LastReplaceAllSummary;             // the last Replace in All Open Documents; not saved
  vlm::SearchDialogOptions SearchOptionsRecord;  // shared by every find and replace dialog; not saved
  TFileEncodingDlg* EncodingDialog = nullptr;  // made on first use
  uint8_t ShowAfterOpen = 1;
  uint8_t TabSelectionEnabled = 1;
  QTimer* DeferredMarkTimer = nullptr;         // 750 ms results timer, made on first use
  uint8_t LineHighlighting = 0;
  StrStoreW CaptionText;
  StrStoreW LastEncloseElement;
  QFileDialog* OpenDialog = nullptr;           // owned by the form
  IntStoreW SearchOptionList;
  std::array<uint8_t, 4> SearchOptions{};      // the four option bytes of the find and replace state
  StrStoreW TypedText;
  std::unique_ptr<vlm::PrintPrinter> Printer;  // made on first print or set-up
  std::unique_ptr<vlm::PrintTask> PrintTask;   // made on first print
  StrStoreW DynamicHelpKeyword, DynamicHelpKeyword2;
  int32_t DynamicHelpLine = -1, DynamicHelpColumn = -1, DynamicHelpKind = -1;
  QTimer* DynamicHelpTimer = nullptr;
  THttpCli* QuickUpdateClient = nullptr;       // update-check HTTP clients, owned
  THttpCli* FullUpdateClient = nullptr;
  QTimer* UpdateCheckTimer = nullptr;
  // Starts the quick check a while after idle call 10; a close holds it (lifecycle/shutdown).
  DelayedStep* QuickCheckDelay = nullptr;
  int32_t UpdateChecksRunning = 0;             // full checks running (0 or 1)
  QAction* ValidateDropDownItems[3] = {};      // run-time items of the Validate drop-down
  uint32_t LastColoredStatusTick = 0;
  StrStoreW HintText;
  std::unique_ptr<StringArrayStoreW> LastSavedOpenFiles;  // the open-document list as last written
  StrStoreW* ExternalEditorPath = nullptr;     // found on first use; owned
  RepeatLastRecord RepeatLastCommand;

  // ---- documents ----
  // The form's panes, opening and saving; null until the pane-building step has run.
  FormPanes* Panes() const { return panes_.get(); }
  void SetPanes(std::unique_ptr<FormPanes> panes);

  // ---- commands ----
  // The menu item or toolbar button of that name; null when there is none.
  QAction* action(const char* name) const;
  QMenu* menu(const char* name) const;
  // Attaches what a command does. Until then the command is present and disabled; the idle
  // call's enabling rules only ever enable attached commands.
  void AttachCommand(const char* name, std::function<void()> handler);
  bool CommandAttached(const char* name) const;
  // Makes an item built at run time a command of that name: it runs what is attached under the
  // name and stays disabled until something is.
  void RegisterCommand(const char* name, QAction* action);
  // Enables or disables an item, subject to the rule above.
  void SetCommandEnabled(const char* name, bool enabled);

  // ---- edit commands (Edit menu, editor popup, toolbar) ----
  // The focused control when it is an edit view, else null.
  EditViewWidget* GetFocusedEditView() const;
  // The control the edit commands act on: the focused one, or while a menu bar holds the keyboard
  // (after Escape closed one of its menus) the one that had it before and gets it back.
  QWidget* commandFocusWidget() const;
  // Whether a command may change the view's text. A read-only view other than the current one is
  // replaced by the current view (focused unless flags has 0x1); a refusal is said on the status
  // line.
  bool CheckViewEditable(EditViewWidget*& view, unsigned flags);
  void EditUndoClick();
  void EditRedoClick();
  // The current document is swapped for its previous (next) major-change version; a modified
  // document asks first. Every check is made before anything changes.
  void EditUndoLastMajorChangeClick();
  void EditRedoLastMajorChangeClick();
  void StepLastMajorChange(VersionStep step);
  // When the current document has that version: asks whether to step to it (and does on Yes);
  // false when there is none.
  bool OfferMajorChangeStep(VersionStep step);
  void EditCutClick();
  void EditCopyClick();
  void EditPasteClick();
  void EditSelectAllClick();
  // ---- bookmarks, go to line, indent, delete line, open file (formeditnavigation.cpp) ----
  // Bookmark digit at the caret of the current view ("Deleted old bookmark." when it moved).
  void SetBookmarkClick(int digit);
  void GoToBookmarkClick(int digit);
  void EditGoToLineClick();
  void IndentBtnClick();
  void UnindentBtnClick();
  void EditDeleteLineClick();
  void EditDeleteToEndOfLineClick();
  void EditorPopupOpenFileClick();
  // The editor popup and the message view's popup open: their items follow the view.
  void EditorPopupMenuPopup();
  void GenericEditViewPopupPopup();
  // The wait between two tries of a busy clipboard; tests replace it.
  std::function<void(int ms)> clipboardWait;

  // LineHighlighting from the editor option bit (kEditorHighlightMessageLines), read by the
  // views' line colours; the pane views are repainted.
  void ApplyLineHighlighting();

  // ---- text insertion and Repeat Last (form/formtags.cpp) ----
  // Inserts start and end around the caret or selection of the focused edit view (nothing
  // without one; a read-only document is refused with a message). perLine: an inserter item's
  // texts for every line, or null.
  void InsertTextPair(std::u16string_view start, std::u16string_view end, unsigned flags,
                      const PerLineTexts* perLine = nullptr);
  // A menu command's insertion: InsertTextPair, then sender is remembered for Repeat Last.
  void InsertTagCommand(QObject* sender, std::u16string_view start, unsigned flags, std::u16string_view end);
  // Remembers sender for F4 (nothing for a null sender); the same sender again shows the F4
  // tip. Commands on selected text register MenuCommand before their work and only with a
  // selection; inserter items register InserterItem when clicked.
  void RegisterRepeatLast(RepeatLastKind kind, QObject* sender);
  // Tags > Repeat Last (F4).
  void TagsRepeatLastClick();
  // Runs an inserter item again (kind InserterItem); set by the inserters, empty until then.
  // It looks the item up among the visible inserter toolbars' items itself.
  std::function<void(QObject* item)> inserterItemClick;
  // True for mode 1 when the current document has an XHTML document type.
  bool IsCurrentDocumentXHTML(int mode);
  // The upper-case option of inserted tags.
  static bool InsertUppercaseOption();

  // ---- Find Matching Tag and automatic end tags (form/formendtags.cpp) ----
  // Search > Find Matching Tag (Ctrl+M).
  void SearchFindMatchingTagClick();
  // After every editor command of either pane view: typed "</" completes the nearest open
  // element's end tag, a typed ">" types a listed element's end tag after the caret; TypedText
  // keeps what was typed since the last command that was no typing.
  void LMDEdit1AfterCommand(EditViewWidget& view, int command, std::u16string_view text);
  // Inserts the end tag of the nearest unclosed element before the caret of the focused view.
  // mode kAutoEndTagTyped: the "</" is already typed. sender is remembered for Repeat Last.
  void AutoInsertEndTag(QObject* sender, unsigned mode);
  // Tags > Insert Auto End Tag (Ctrl+.).
  void TagsInsertAutoEndTagClick();
  // Whether an element takes an end tag: 0 no, negative no answer, else yes. Empty: the engine
  // is asked (its configuration made first); tests set it.
  std::function<int(std::u16string_view name)> endTagQuestion;

  // ---- commands on selected text (form/formselection.cpp) ----
  // Each acts on the current view's selection and does nothing without one. registers: the
  // sender is remembered for Repeat Last (before the work, only with a selection).
  void RunSelectionTransform(QObject* sender, SelectionTransform kind, bool registers);
  // mode kEncloseEachLine or kEndEachLine.
  void EncloseSelectedLines(std::u16string_view name, int mode);
  // flags kSortCaseSensitive, kSortDescending.
  void SortSelectedLines(EditViewWidget* view, unsigned flags);
  void EditorPopupEncloseInCustomElementClick();
  void EditorPopupWhitespaceAtLineEndsClick();
  void EditorPopupHelpClick();

  // ---- colour, time and date (form/formdatetime.cpp) ----
  void TagsColorClick();
  // The engine's date and time pictures (its configuration made first); empty where it gives
  // none.
  EnginePictures EngineDateTimePictures();
  // The Time/Date submenu opens: its items show their current values.
  void TagsInsertTimeDateSubmenuPopup();
  void TagsDateTimeSetFormatClick();
  // The clock of the time and date items; tests replace it.
  std::function<vlm::SystemTime()> timeNow;

  // ---- Search menu (formsearch.cpp) ----
  void SearchFindClick();
  void SearchReplaceClick();
  // F3: repeats what the focused view last did (search or replace), or searches with its
  // arguments when it did nothing yet.
  void SearchFindAgainClick();
  void SearchReplaceAllOpenClick();
  void ViewLastReplaceAllOpenResultsClick();
  void SearchDisplayContinueMessageClick();
  void SearchReplaceIInAllOptionsPopup();
  // The find/replace dialog over view with the form's hooks (modal seam, confirm question, beep).
  int RunSearchDialog(const char16_t* caption, EditViewWidget* view, vlm::SearchDialogOptions& options, bool replace);
  int ShowSearchNotFound(EditViewWidget* view, int mode);
  // The other pane's view takes view's search arguments and state when they differ.
  void SyncSearchArguments(EditViewWidget* view);

  // ---- status line, caption, user messages ----
  int SetStatusText(const char16_t* text, unsigned flags);
  void FoldStatusNewlines(const char16_t* text, unsigned flags);
  void SetStatusCaption(const std::u16string& text);
  std::u16string StatusCaption() const;
  // A message that no longer holds (a start-up step that is over, counts of cleared results)
  // leaves the status line: cleared when it is the text shown, protection or not. True when
  // it was.
  bool ClearStatusTextIf(const std::u16string& text);
  int UpdateStatusBar(unsigned flags, bool unmodified, bool readOnly);
  bool BuildWindowCaption(QTabBar* tabControl, fileinfoclass* document, std::u16string& caption);
  void UpdateWindowCaption(QTabBar* tabControl = nullptr, fileinfoclass* document = nullptr);
  int RefreshCaption(unsigned flags);
  int ShowUserMessage(const char16_t* content, const char16_t* caption, ZRTDInfo* extras,
                      const char16_t* instruction, unsigned flags);
  void ShowNotAvailableMessage(unsigned flags);
  // The pane views' focus and status events: the entered view becomes current; caret and
  // mode changes of the current view refresh the status bar.
  void LMDEditEnter(EditViewWidget& view);
  void LMDEditStatusChanged(EditViewWidget& view, unsigned changes);
  // Every document's edit-document changes: when the modified state of the document shown in
  // the current view turns, the status bar, its tab and the caption follow it, and an automatic
  // blank document stops being one.
  void DocumentChangedEvent(vlm::EditDocument& document, unsigned changes);
  // Milliseconds of the status protection clock; tests replace it.
  std::function<uint32_t()> tickCount;
  // The beep of a status message; tests count it.
  std::function<void()> beep;
  // Sees every text SetStatusText is asked to show with its kind, before the protection decides;
  // tests follow the status line's messages through it.
  std::function<void(const std::u16string& text, unsigned kind)> statusTextAsked;
  const StatusMessageGate& statusGate() const { return statusGate_; }
  // The word item 4 shows, as cached: 0x1 "READ ONLY", 0x2 "CHANGED", 0x4 "UNCHANGED".
  unsigned statusBarTag() const { return statusBarTag_; }

  // ---- validation and the results pane (mainwindow/results/) ----
  // flags 1 the current document, 2 the given one, 4 also job flag 0x20, 0x40 the focus stays in
  // the results list, kValidateByProgram the program's own. -2 while closing, 1 when the current
  // document is blank, else 0.
  int ValidateIt(QObject* sender, fileinfoclass* document, unsigned flags, int mode);
  // Every open document; flag 1: no summary; kValidateByProgram: the program's own (start-up).
  void ValidateAll(QObject* sender, unsigned flags);
  // The current document's counts on the status line: 1 while closing, 2 without document.
  int ShowMessageCounts(unsigned flags);
  // flags 2 errors and warnings only, 0x40 the focus stays in the list. 1 validation started,
  // 2 no messages, 0 otherwise.
  int GoToNextMessage(QObject* sender, unsigned flags);
  void ViewNextMessageClick();
  void ViewPreviousMessageClick();
  void ToolsValidateClick();
  void ToolsValidateAllClick();

  // ---- idle call, start-up, queue ----
  void ApplicationEvents1Idle();
  void FinishStartup();
  void IdleStage2();
  void IdleStage3();
  void IdleStage50();
  // The quick update check, once its delay after idle call 10 has passed.
  void StartDelayedQuickCheck();
  bool StartupPromptAllowed() const;
  void ProcessCommandQueue();
  uint32_t idleCallCounter() const { return idleCalls_; }

  // Records the start-up steps in order (constructor and first idle call), for the start-up
  // order to be checked; a plain list of step names.
  const std::vector<std::string>& startupTrace() const { return trace_; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void buildLayout();
  void buildStatusBar();
  void buildResultsPanel();
  void buildEditorPanes();
  void buildMenus();
  void buildToolbars();
  void buildBookmarkItems();
  void applySearchOptions();
  void setupEditorViews();
  void setEditCommandStates(EditViewWidget* view, bool focusInEditView);
  void RunClipboardAction(int action);
  // Whether the clipboard offers text, as last seen (the idle call's K).
  bool clipboardOffersText();
  void SetStartupHints();
  void runHandler(const std::string& name);
  void step(const char* name) { trace_.push_back(name); }
  void Timer1Timer();
  // Closes the form unless a modal dialog is open (the request then waits for a later call).
  void closeMainForm();
  bool formEventsAttached_ = false;  // the form's resize and show handling (off while building)

  std::unique_ptr<FormPanes> panes_;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, std::function<void()>> handlers_;
  std::set<std::string> attached_;
  // The idle call's items as actions, built once from the names (idle/commandstates.h); built
  // again when commands were attached since.
  struct CommandSlot {
    QAction* action = nullptr;
    bool attached = false;
  };
  std::array<CommandSlot, kCommandItemCount> commandSlots_{};
  uint64_t commandsVersion_ = 0;  // counts AttachCommand calls
  uint64_t commandSlotsBuiltFor_ = ~uint64_t(0);
  int8_t clipboardText_ = -1;  // -1: ask the clipboard again
  bool clipboardWatched_ = false;
  QPointer<QWidget> focusBeforeMenuBar_;
  StatusMessageGate statusGate_;
  std::u16string shownCounts_;  // the message counts last put on the status line
  unsigned statusBarTag_ = 0;
  uint32_t idleCalls_ = 0;
  std::vector<std::string> trace_;
};

// The one-time F4 tip, at most once per run.
void ShowRepeatLastTip();
// A new run: the F4 tip may show again (tests start runs in one process).
void ForgetRepeatLastTipShown();

// The main form; set by its constructor before anything else can need it, cleared by its
// destructor.
extern TVLMQEForm* VLMQEForm;
