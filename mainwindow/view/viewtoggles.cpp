// The toggles of the View and Options menus: each flips its option bit and re-applies the
// layout (or asks for one refresh), and each menu sets its check marks when it opens.
#include "mainwindow/view/viewcommands.h"

#include "mainwindow/view/mainview.h"
#include "mainwindow/view/viewoptionbits.h"

#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>

#include "platform/qt/edit/editview.h"

namespace {

// Group and mask passed to EngineGetFlag in OptionsPopup; the Offline Mode check mark is on only
// when that call returns non-zero.
constexpr int kEngineOfflineGroup = 1004;
constexpr uint32_t kEngineOfflineMask = 0x20000;
// With no flags, ApplyViewOptions runs the whole layout: it saves the window position first and
// re-applies the file type. kReapplyEditor limits the run to the editor settings.
constexpr unsigned kReapply = 0;
constexpr unsigned kReapplyEditor = kAvoEditorOnly;

// Each returns null when prg is missing or its settings object is null; word() passes that null
// on, so toggles and check marks quietly do nothing.
interfaceclass* iface() { return prg ? prg->interfaceSettings : nullptr; }
prgconfigclass* config() { return prg ? prg->editorConfig : nullptr; }

// Which option word a toggle flips.
enum class Word { Flags40, Flags2V45, Flags3, Flags4, Config };

// Gives the address of the option word a toggle flips, or null when its settings object is
// missing. Config is the editor configuration's own Flags40, a different word from the interface's
// Flags40 despite the shared name.
uint32_t* word(Word w)
{
  interfaceclass* ui = iface();
  prgconfigclass* cfg = config();
  switch (w) {
  case Word::Flags40:
    return ui ? &ui->Flags40 : nullptr;
  case Word::Flags2V45:
    return ui ? &ui->Flags2V45 : nullptr;
  case Word::Flags3:
    return ui ? &ui->Flags3 : nullptr;
  case Word::Flags4:
    return ui ? &ui->Flags4 : nullptr;
  case Word::Config:
    return cfg ? &cfg->Flags40 : nullptr;
  }
  return nullptr;
}

// A missing word reads as clear, so its check mark shows off.
bool isSet(Word w, uint32_t bit)
{
  const uint32_t* value = word(w);
  return value && (*value & bit);
}

// Actions not found are skipped. The check state is written only when it differs, so opening a
// menu leaves correct actions untouched.
void check(TVLMQEForm& form, const char* name, bool on)
{
  if (QAction* a = form.action(name))
    if (a->isChecked() != on)
      a->setChecked(on);
}

// Returns ApplyViewOptions' answer (2 closing, 1 minimised, else 0); every caller in this file
// ignores it.
int reapply(TVLMQEForm& form, unsigned flags) { return mainWindowView(form).ApplyViewOptions(flags); }

// A toggle of the table: flip the bit, then re-apply with the flags (or refresh with a request).
struct Toggle {
  // Up to three command names run the same toggle; unfilled slots are null, and AttachViewCommands
  // skips them.
  const char* names[3];
  Word word;
  uint32_t bit;
  bool afterFirstIdle;  // only once start-up has finished
  // Reapply runs the full layout, ReapplyEditor only the editor settings, and Request sends
  // request to UpdateInterface instead of any layout run.
  enum { Reapply, ReapplyEditor, Request } then;
  // Read only when then is Request; 0 in every other row.
  uint32_t request;
};

// Each row binds commands to one bit. For example, ViewToolbarsLargeIcons flips Flags3 0x2000,
// then asks UpdateInterface for 0x8000 so only the icon size is redone. The table has static
// storage because AttachViewCommands keeps pointers to its rows.
constexpr Toggle kToggles[] = {
  {{"ViewToolbarsMain"}, Word::Flags40, kF40MainToolbar, false, Toggle::Reapply, 0},
  {{"ViewStatusBar"}, Word::Flags40, kF40StatusBar, false, Toggle::Reapply, 0},
  {{"ViewLineNumbers"}, Word::Flags40, kF40LineNumbers, false, Toggle::ReapplyEditor, 0},
  {{"ViewGutter"}, Word::Flags40, kF40Gutter, false, Toggle::ReapplyEditor, 0},
  {{"ViewRightMargin"}, Word::Flags40, kF40RightMargin, false, Toggle::ReapplyEditor, 0},
  {{"ViewSplitView"}, Word::Flags40, kF40SplitView, false, Toggle::Reapply, 0},
  {{"ViewHorzSplit"}, Word::Flags40, kF40HorizontalSplit, false, Toggle::Reapply, 0},
  {{"ViewSymbols"}, Word::Flags2V45, kF2SpecialSymbols, false, Toggle::ReapplyEditor, 0},
  {{"ViewToolbarsEditor"}, Word::Flags2V45, kF2EditorToolbar, false, Toggle::Reapply, 0},
  {{"ViewHorzRuler"}, Word::Flags3, kF3HorizontalRuler, false, Toggle::ReapplyEditor, 0},
  {{"ViewVertRuler"}, Word::Flags3, kF3VerticalRuler, false, Toggle::ReapplyEditor, 0},
  {{"ViewMessage", "ResultsPopupOptionsViewMessageWindow"}, Word::Flags3, kF3MessageWindow, true, Toggle::Reapply, 0},
  {{"ViewWrapBookmark"}, Word::Flags3, kF3WrapSymbol, false, Toggle::ReapplyEditor, 0},
  {{"ViewToolbarsLargeIcons"}, Word::Flags3, kF3LargeIcons, false, Toggle::Request, kUiLargeIcons},
  {{"ViewToolbarsFile"}, Word::Flags3, kF3FileToolbar, false, Toggle::Reapply, 0},
  {{"ViewFoldBar"}, Word::Flags4, kF4FoldBar, false, Toggle::ReapplyEditor, 0},
  {{"ViewBookmarkGutter"}, Word::Flags4, kF4BookmarkBar, false, Toggle::ReapplyEditor, 0},
  {{"ViewToolbarsLockToolbars"}, Word::Flags4, kF4LockToolbars, false, Toggle::Request, kUiLockToolbars},
  {{"ViewMenusDragAndDrop"}, Word::Flags4, kF4DragAndDropMenu, false, Toggle::Request, kUiMenusShown},
  {{"ViewMenusTag"}, Word::Flags4, kF4TagsMenu, false, Toggle::Request, kUiMenusShown},
  {{"ViewLineHighlighting"}, Word::Config, kCfgMessageLineHighlighting, false, Toggle::Request, kUiLineHighlighting},
};

// Nothing happens while closing, or before start-up finishes for rows marked afterFirstIdle. The
// XOR flips the bit on each run: Flags40 0x0C with ViewStatusBar (0x8) becomes 0x04, and the next
// run makes it 0x0C again.
void runToggle(TVLMQEForm& form, const Toggle& t)
{
  if (formstate::closing() || (t.afterFirstIdle && !formstate::startupFinished()))
    return;
  uint32_t* value = word(t.word);
  if (!value)
    return;
  *value ^= t.bit;
  if (t.then == Toggle::Request)
    mainWindowView(form).UpdateInterface(t.request);
  else
    reapply(form, t.then == Toggle::ReapplyEditor ? kReapplyEditor : kReapply);
}

// Sets or clears the bits no matter their present state, for commands that mean on or off rather
// than flip. For example, 0x404 with bits 0x400 turned off gives 0x004. A missing word is left
// alone.
void setBits(Word w, uint32_t bits, bool on)
{
  if (uint32_t* value = word(w))
    *value = on ? (*value | bits) : (*value & ~bits);
}

// Skipped when the panes are not built yet.
void refreshResultsPane(TVLMQEForm& form)
{
  if (form.Panes())
    form.Panes()->tabs().RefreshResultsPane(nullptr, 0);
}

// Toolbar button states are brought up to date before the layout runs. The layout still runs when
// the word is missing, with nothing flipped.
void OptionsWordWrapClick(TVLMQEForm& form)
{
  if (uint32_t* f40 = word(Word::Flags40))
    *f40 ^= kF40WordWrap;
  mainWindowView(form).UpdateToggleButtonStates();
  reapply(form, kReapply);
}

// Wrapping at the margin needs word wrap: turning it on from 0 gives 0x200000, which is then
// raised to 0x200002, and the status bar says so. Turning it off leaves word wrap as it is.
void OptionsWrapAtMarginClick(TVLMQEForm& form)
{
  uint32_t* f40 = word(Word::Flags40);
  if (!f40)
    return;
  *f40 ^= kF40WrapAtMargin;
  if ((*f40 & kF40WrapAtMargin) && !(*f40 & kF40WordWrap)) {
    *f40 |= kF40WordWrap;
    form.SetStatusText(u"Turning on word wrap too.", 0);
  }
  mainWindowView(form).UpdateToggleButtonStates();
  reapply(form, kReapply);
}

// The layout shows or hides the pane first, and only then is the pane's content refreshed.
void ViewResultsClick(TVLMQEForm& form)
{
  if (!formstate::startupFinished() || formstate::closing())
    return;
  if (uint32_t* f40 = word(Word::Flags40))
    *f40 ^= kF40Results;
  reapply(form, kReapply);
  refreshResultsPane(form);
}

// Clears rather than flips, so running it again keeps the pane hidden.
void ResultsPopupHideResultsWindowClick(TVLMQEForm& form)
{
  setBits(Word::Flags40, kF40Results, false);
  reapply(form, kReapply);
  refreshResultsPane(form);
}

// After the layout switches, focus goes back to the current editor view.
void ViewFullScreenClick(TVLMQEForm& form)
{
  if (!formstate::startupFinished() || formstate::closing())
    return;
  if (uint32_t* f40 = word(Word::Flags40))
    *f40 ^= kF40FullScreen;
  reapply(form, kReapply);
  FocusIfPossible(&form, form.CurrentEditView);
}

// All three toolbar bits are set together, so one layout run covers them.
void ViewToolbarsAllOrNone(TVLMQEForm& form, bool on)
{
  setBits(Word::Flags2V45, kF2EditorToolbar, on);
  setBits(Word::Flags3, kF3FileToolbar, on);
  setBits(Word::Flags40, kF40MainToolbar, on);
  reapply(form, kReapply);
}

// Only turns the three gutter bars on; the editor-only run is enough because no window layout
// changes.
void ViewAllGutterBarsClick(TVLMQEForm& form)
{
  setBits(Word::Flags4, kF4FoldBar | kF4BookmarkBar, true);
  setBits(Word::Flags40, kF40LineNumbers, true);
  reapply(form, kReapplyEditor);
}

// No layout run. The changed highlighting bit reaches each open document through
// ApplyToAllDocuments, which runs only when the run state exists.
void OptionsSyntaxHighlightingClick(TVLMQEForm& form)
{
  if (!formstate::startupFinished() || formstate::closing())
    return;
  if (uint32_t* cfg = word(Word::Config))
    *cfg ^= kCfgSyntaxHighlighting;
  mainWindowView(form).UpdateToggleButtonStates();
  if (prg && prg->runState)
    ApplyToAllDocuments(prg->runState->documents.get(), 0);
}

// update() schedules a paint and repaint() paints at once, so the window is redrawn even if no
// event loop pass follows.
void ViewRefreshMainWindowClick(TVLMQEForm& form)
{
  form.update();
  form.repaint();
}

// A toolbar closed by the user (its own close item): the option follows its visibility.
void followToolbar(TVLMQEForm& form, QToolBar* bar, Word w, uint32_t bit)
{
  if (!bar)
    return;
  // shown is the action's new checked state, so closing a toolbar by its own close item clears its
  // option bit and the layout follows. The form is the connection's context, so the lambda's
  // reference to it never outlives it.
  QObject::connect(bar->toggleViewAction(), &QAction::triggered, &form, [&form, w, bit](bool shown) {
    setBits(w, bit, shown);
    reapply(form, kReapply);
  });
}

// Missing menus are skipped. Each popup sets its marks on aboutToShow, so a menu always opens with
// marks from the current words, except while closing.
void connectPopup(TVLMQEForm& form, const char* menuName, void (*popup)(TVLMQEForm&))
{
  if (QMenu* m = form.menu(menuName))
    QObject::connect(m, &QMenu::aboutToShow, &form, [&form, popup] {
      if (!formstate::closing())
        popup(form);
    });
}

} // namespace

// Both menu names for word wrap, and both for wrap at margin, share one handler. The three
// followToolbar calls keep the option bits in step with toolbars closed from their own menus.
void AttachViewCommands(TVLMQEForm& form)
{
  for (const Toggle& t : kToggles)
    for (const char* name : t.names)
      if (name)
        form.AttachCommand(name, [&form, &t] { runToggle(form, t); });
  for (const char* name : {"OptionsWordWrap", "ViewEditorWordWrap"})
    form.AttachCommand(name, [&form] { OptionsWordWrapClick(form); });
  for (const char* name : {"OptionsWrapAtMargin", "ViewEditorWrapAtMargin"})
    form.AttachCommand(name, [&form] { OptionsWrapAtMarginClick(form); });
  form.AttachCommand("ViewResults", [&form] { ViewResultsClick(form); });
  form.AttachCommand("ResultsPopupHideResultsWindow", [&form] { ResultsPopupHideResultsWindowClick(form); });
  form.AttachCommand("ViewFullScreen", [&form] { ViewFullScreenClick(form); });
  form.AttachCommand("ViewToolbarsAll", [&form] { ViewToolbarsAllOrNone(form, true); });
  form.AttachCommand("ViewToolbarsNone", [&form] { ViewToolbarsAllOrNone(form, false); });
  form.AttachCommand("ViewAllGutterBars", [&form] { ViewAllGutterBarsClick(form); });
  form.AttachCommand("OptionsSyntaxHighlighting", [&form] { OptionsSyntaxHighlightingClick(form); });
  form.AttachCommand("ViewRefreshMainWindow", [&form] { ViewRefreshMainWindowClick(form); });
  followToolbar(form, form.MainToolbarSPX, Word::Flags40, kF40MainToolbar);
  followToolbar(form, form.FileToolbarSPX, Word::Flags3, kF3FileToolbar);
  followToolbar(form, form.EditorToolbarSPX, Word::Flags2V45, kF2EditorToolbar);

  connectPopup(form, "View1", MainViewSubmenuPopup);
  connectPopup(form, "ViewEditor", ViewEditorSubmenuPopup);
  connectPopup(form, "ViewWindows", ViewWindowsPopup);
  connectPopup(form, "ViewMenus", ViewMenusPopup);
  connectPopup(form, "ViewToolbars", ViewToolbarsPopup);
  connectPopup(form, "Options1", OptionsPopup);
}

// The tab bar is the panes' current tab control, falling back to LMDTabControl1. For n=3 and i=0,
// Next, Previous and Last are enabled and First is not. With n=1, or no tab bar (n=0, i=-1), all
// four are disabled.
void MainViewSubmenuPopup(TVLMQEForm& form)
{
  check(form, "ViewFullScreen", isSet(Word::Flags40, kF40FullScreen));
  check(form, "ViewLinkInformationPanel", isSet(Word::Flags2V45, kF2LinkInformationPanel));
  check(form, "ViewStatusBar", isSet(Word::Flags40, kF40StatusBar));
  QTabBar* tabs = form.Panes() ? form.Panes()->tabs().GetCurrentTabControl() : nullptr;
  if (!tabs)
    tabs = form.LMDTabControl1;
  const int n = tabs ? tabs->count() : 0;
  const int i = tabs ? tabs->currentIndex() : -1;
  form.SetCommandEnabled("ViewNextDocument", n > 1);
  form.SetCommandEnabled("ViewPreviousDocument", n > 1);
  form.SetCommandEnabled("ViewFirstDocument", n >= 2 && i > 0);
  form.SetCommandEnabled("ViewLastDocument", n > 1 && i < n - 1);
}

// Horizontal split is checked from its own bit but enabled only while split view is on.
void ViewEditorSubmenuPopup(TVLMQEForm& form)
{
  check(form, "ViewHorzSplit", isSet(Word::Flags40, kF40HorizontalSplit));
  form.SetCommandEnabled("ViewHorzSplit", isSet(Word::Flags40, kF40SplitView));
  check(form, "ViewSplitView", isSet(Word::Flags40, kF40SplitView));
  check(form, "ViewBookmarkGutter", isSet(Word::Flags4, kF4BookmarkBar));
  check(form, "ViewFoldBar", isSet(Word::Flags4, kF4FoldBar));
  check(form, "ViewLineHighlighting", isSet(Word::Config, kCfgMessageLineHighlighting));
  check(form, "ViewLineNumbers", isSet(Word::Flags40, kF40LineNumbers));
  check(form, "ViewRightMargin", isSet(Word::Flags40, kF40RightMargin));
  check(form, "ViewSymbols", isSet(Word::Flags2V45, kF2SpecialSymbols));
  check(form, "ViewEditorWordWrap", isSet(Word::Flags40, kF40WordWrap));
  check(form, "ViewEditorWrapAtMargin", isSet(Word::Flags40, kF40WrapAtMargin));
  check(form, "ViewWrapBookmark", isSet(Word::Flags3, kF3WrapSymbol));
  // Stored and shown only.
  check(form, "ViewGutter", isSet(Word::Flags40, kF40Gutter));
  check(form, "ViewHorzRuler", isSet(Word::Flags3, kF3HorizontalRuler));
  check(form, "ViewVertRuler", isSet(Word::Flags3, kF3VerticalRuler));
}

void ViewWindowsPopup(TVLMQEForm& form)
{
  check(form, "ViewMessage", isSet(Word::Flags3, kF3MessageWindow));
  check(form, "ViewResults", isSet(Word::Flags40, kF40Results));
}

void ViewMenusPopup(TVLMQEForm& form)
{
  check(form, "ViewMenusDragAndDrop", isSet(Word::Flags4, kF4DragAndDropMenu));
  check(form, "ViewMenusTag", isSet(Word::Flags4, kF4TagsMenu));
  // Dynamic Help lives in Flags5, which Word has no entry for, so it is read directly.
  const interfaceclass* ui = iface();
  check(form, "ViewMenusDynamicHelp", ui && (ui->Flags5 & kF5DynamicHelpButton));
}

void ViewToolbarsPopup(TVLMQEForm& form)
{
  check(form, "ViewToolbarsEditor", isSet(Word::Flags2V45, kF2EditorToolbar));
  check(form, "ViewToolbarsFile", isSet(Word::Flags3, kF3FileToolbar));
  check(form, "ViewToolbarsMain", isSet(Word::Flags40, kF40MainToolbar));
  check(form, "ViewToolbarsLargeIcons", isSet(Word::Flags3, kF3LargeIcons));
  check(form, "ViewToolbarsLockToolbars", isSet(Word::Flags4, kF4LockToolbars));
}

void OptionsPopup(TVLMQEForm& form)
{
  check(form, "OptionsLiveSpell", isSet(Word::Flags3, kF3LiveSpelling));
  // The offline mark is read only with the engine loaded. A negative config handle triggers
  // loadDLLConfig, and the handle is tested again; if it is still negative, the mark stays off.
  bool offline = false;
  if (prg && prg->runState && formstate::engineLoaded()) {
    if (prg->runState->configHandle < 0)
      loadDLLConfig(*prg->runState);
    if (prg->runState->configHandle >= 0)
      offline = EngineGetFlag(prg->runState->configHandle, kEngineOfflineGroup, kEngineOfflineMask) != 0;
  }
  check(form, "OptionsOfflineMode", offline);
  check(form, "OptionsSyntaxHighlighting", isSet(Word::Config, kCfgSyntaxHighlighting));
  check(form, "OptionsWordWrap", isSet(Word::Flags40, kF40WordWrap));
  check(form, "OptionsWrapAtMargin", isSet(Word::Flags40, kF40WrapAtMargin));
}
