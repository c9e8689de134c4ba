// The main window's refresh dispatcher and its layout from the option words: the requests that
// act and those that do not, the editor settings, the results pane's limits, full screen, the
// split view's ratio, the toggles and their check marks, and keys held by one command only.
#include "../formworld.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/view/mainview.h"
#include "mainwindow/view/viewcommands.h"
#include "mainwindow/view/viewoptionbits.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "foundation/exception.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <map>

namespace {

// Same setup as the form tests: a wired program and one form after an idle pass. Tests drive
// MainWindowView directly through UpdateInterface and ApplyViewOptions.
class ViewOptions : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form_ = std::make_unique<TVLMQEForm>();
    form_->ApplicationEvents1Idle();
  }
  void TearDown() override
  {
    form_.reset();
    // Resets the view hooks to their defaults after the form is gone, so a hook that captures a
    // test's locals cannot run in a later test.
    viewHooks() = ViewHooks();
    FormWorld::TearDown();
  }

  TVLMQEForm& form() { return *form_; }
  MainWindowView& view() { return mainWindowView(*form_); }
  interfaceclass& ui() { return *prg->interfaceSettings; }
  prgconfigclass& config() { return *prg->editorConfig; }
  // Returns the action's primary shortcut, or an empty sequence when it has none.
  QKeySequence key(const char* name) { return form().action(name)->shortcut(); }

  // Resizes the window so the editor-and-results panel is exactly this high.
  void setPanelHeight(int height)
  {
    // Grows or shrinks the window by the panel's missing height. The layout may not pass the whole
    // difference to the panel at once, so it tries up to three times before the assert. For
    // example, a 650 panel wanted at 701 grows the window by 51.
    for (int i = 0; i < 3 && form().EditorAndResultsPanel->height() != height; ++i)
      form().resize(form().width(), form().height() + height - form().EditorAndResultsPanel->height());
    ASSERT_EQ(form().EditorAndResultsPanel->height(), height);
  }

  std::unique_ptr<TVLMQEForm> form_;
};

TEST_F(ViewOptions, RequestsThatAskForNothingChangeNothing)
{
  ui().Flags4 |= kF4LockToolbars;
  ui().Flags3 |= kF3StrongAndEmphasisKeys;
  // Even with the lock bit set, the unlock-for-layout bit in the same request leaves the toolbars
  // movable.
  view().UpdateInterface(kUiLockToolbars | kUiUnlockForLayout);
  const QKeySequence boldBefore = key("TagsBold");
  // With the strong-and-emphasis bit set, 0x10 must neither lock the toolbars nor move Ctrl+B from
  // Bold.
  view().UpdateInterface(0x10);
  EXPECT_TRUE(form().MainToolbarSPX->isMovable()) << "0x10 locks nothing";
  EXPECT_EQ(key("TagsBold"), boldBefore) << "0x10 moves no key";
}

TEST_F(ViewOptions, TheWholeRefreshLeavesTheDropDownAndTheTemplatesAlone)
{
  int templateBuilds = 0;
  // Counts template-menu builds, so the test can show which requests rebuild that menu.
  viewHooks().buildNewFromTemplateMenu = [&](TVLMQEForm&) { ++templateBuilds; };
  view().UpdateInterface(kUiValidateDropDown);
  ASSERT_NE(view().validateDropDown(), nullptr);
  QAction* full = view().validateDropDown()->actions().first();
  EXPECT_EQ(full->text(), "Full");
  EXPECT_EQ(full->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));
  // The whole refresh must neither rebuild the drop-down nor build the templates menu. The item
  // pointer and the counter prove both.
  view().UpdateInterface(kUiAll);
  EXPECT_EQ(view().validateDropDown()->actions().first(), full) << "0x1 leaves the Full item as it is";
  EXPECT_EQ(templateBuilds, 0);
  view().UpdateInterface(kUiTemplatesMenu);
  EXPECT_EQ(templateBuilds, 1);
  view().UpdateInterface(kUiValidateDropDown);
  EXPECT_NE(view().validateDropDown()->actions().first(), full) << "0x20 puts a new Full item on top";
  // The count is taken after a rebuild; a second rebuild must give the same count.
  const int items = static_cast<int>(view().validateDropDown()->actions().size());
  view().UpdateInterface(kUiValidateDropDown);
  EXPECT_EQ(view().validateDropDown()->actions().size(), items) << "the fixed items are added once";
}

TEST_F(ViewOptions, LayoutLoadBracketUnlocksTheDocksAndTheLockRequestLocksThem)
{
  ui().Flags4 |= kF4LockToolbars;
  // Unlocking for a layout load overrides the lock bit for that request.
  view().UpdateInterface(kUiLockToolbars | kUiUnlockForLayout);
  EXPECT_TRUE(form().MainToolbarSPX->isMovable());
  EXPECT_TRUE(form().EditorToolbarSPX->isMovable());
  // The lock request alone applies the lock bit to every toolbar, and with the bit cleared it
  // unlocks them again.
  view().UpdateInterface(kUiLockToolbars);
  EXPECT_FALSE(form().MainToolbarSPX->isMovable());
  EXPECT_FALSE(form().FileToolbarSPX->isMovable());
  EXPECT_FALSE(form().EditorToolbarSPX->isMovable());
  ui().Flags4 &= ~kF4LockToolbars;
  view().UpdateInterface(kUiLockToolbars);
  EXPECT_TRUE(form().MainToolbarSPX->isMovable());
}

TEST_F(ViewOptions, ResultsFontSizeFollowsItsName)
{
  const struct {
    const char16_t* name;
    int points;
  } rows[] = {{u"Segoe UI", 9}, {u"segoe ui", 9}, {u"Verdana", 8}, {u"Segoe UI Light", 8}};
  for (const auto& row : rows) {
    ui().ResultsWindowFontName = StrStoreW(row.name);
    view().UpdateInterface(kUiResultsFont);
    EXPECT_EQ(form().ResultsPageControl->font().pointSize(), row.points) << QString::fromStdU16String(row.name).toStdString();
  }
}

TEST_F(ViewOptions, TagShortcutsMoveBetweenBoldAndStrong)
{
  const QKeySequence ctrlB(Qt::CTRL | Qt::Key_B), ctrlI(Qt::CTRL | Qt::Key_I);
  ui().Flags3 |= kF3StrongAndEmphasisKeys;
  // The two key pairs swap as a whole. Each key is held by Strong and Emphasis or by Bold and
  // Italic, never by both.
  view().UpdateInterface(kUiTagShortcuts);
  EXPECT_EQ(key("TagsTextSTRONG"), ctrlB);
  EXPECT_EQ(key("TagsTextEM"), ctrlI);
  EXPECT_TRUE(key("TagsBold").isEmpty());
  EXPECT_TRUE(key("TagsItalic").isEmpty());
  ui().Flags3 &= ~kF3StrongAndEmphasisKeys;
  view().UpdateInterface(kUiTagShortcuts);
  EXPECT_EQ(key("TagsBold"), ctrlB);
  EXPECT_EQ(key("TagsItalic"), ctrlI);
  EXPECT_TRUE(key("TagsTextSTRONG").isEmpty());
  EXPECT_TRUE(key("TagsTextEM").isEmpty());
}

TEST_F(ViewOptions, OptionBitsBecomeEditViewSettings)
{
  using W = vlm::EditWrapMode;
  const struct {
    const char* what;
    uint32_t flags40, flags3, flags4;
    W wrap;
    bool tabs, autoIndent, backspace, caretBound, keepBlanks, caretLine, ruler;
  } rows[] = {
    {"nothing set", 0, 0, 0, W::None, false, false, false, false, false, false, false},
    {"wrap at the window", kF40WordWrap, 0, 0, W::Window, false, false, false, false, false, false, false},
    {"wrap at the margin", kF40WordWrap | kF40WrapAtMargin, 0, 0, W::RightMargin, false, false, false, false, false,
     false, false},
    {"margin without wrap", kF40WrapAtMargin, 0, 0, W::None, false, false, false, false, false, false, false},
    {"tabs and indent", kF40UseTabs | kF40AutoIndent | kF40BackspaceUnindents, 0, 0, W::None, true, true, true, false,
     false, false, false},
    {"caret, blanks, caret line, ruler", kF40CaretBoundToChars | kF40RightMargin, kF3KeepTrailingBlanks,
     kF4HighlightCaretLine, W::None, false, false, false, true, true, true, true},
  };
  // Each row first clears every bit the table uses, so no row inherits the bits of the row before.
  // Wrap at the margin counts only together with word wrap: alone it gives no wrap.
  for (const auto& row : rows) {
    ui().Flags40 = (ui().Flags40 & ~(kF40WordWrap | kF40WrapAtMargin | kF40UseTabs | kF40AutoIndent |
                                     kF40BackspaceUnindents | kF40CaretBoundToChars | kF40RightMargin)) |
                   row.flags40;
    ui().Flags3 = (ui().Flags3 & ~kF3KeepTrailingBlanks) | row.flags3;
    ui().Flags4 = (ui().Flags4 & ~kF4HighlightCaretLine) | row.flags4;
    // The editor-only pass must apply the same settings to both edit views.
    view().ApplyViewOptions(kAvoEditorOnly);
    for (vlm::EditView* v : {form().LMDEdit1, form().LMDEdit2}) {
      const vlm::EditViewSettings& s = v->settings();
      SCOPED_TRACE(std::string(row.what) + " " + v->objectName().toStdString());
      EXPECT_EQ(s.wrap, row.wrap);
      EXPECT_EQ(s.useTabs, row.tabs);
      EXPECT_EQ(s.autoIndent, row.autoIndent);
      EXPECT_EQ(s.backspaceUnindents, row.backspace);
      EXPECT_EQ(s.caretBoundToChars, row.caretBound);
      EXPECT_EQ(s.keepTrailingBlanks, row.keepBlanks);
      EXPECT_EQ(s.highlightCaretLine, row.caretLine);
      EXPECT_EQ(s.showRightMargin, row.ruler);
    }
  }
  // Special characters come with the same pass.
  ui().Flags2V45 |= kF2SpecialSymbols;
  view().ApplyViewOptions(kAvoEditorOnly);
  EXPECT_TRUE(form().LMDEdit2->specialChars() & vlm::scSpace);
  ui().Flags2V45 &= ~kF2SpecialSymbols;
  view().ApplyViewOptions(kAvoEditorOnly);
  EXPECT_FALSE(form().LMDEdit2->specialChars() & vlm::scSpace);
}

TEST_F(ViewOptions, ResultsPaneKeepsItsLimitsOnShowAndResize)
{
  const struct {
    int stored, panel, shown;
  } rows[] = {{100, 701, 150}, {650, 701, 595}, {300, 701, 300}, {150, 701, 150}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    setPanelHeight(row.panel);
    // The show path.
    view().ShowResultsPane(0, 0);
    ui().HorzSplit1Position = row.stored;
    view().ShowResultsPane(1, 0);
    EXPECT_EQ(form().EditorAndResultsPanel->sizes().at(1), row.shown);
    // The limited height is written back, so a stored 650 reads 595 afterwards.
    EXPECT_EQ(ui().HorzSplit1Position, row.shown) << "stored as shown";
    // The resize path.
    ui().HorzSplit1Position = row.stored;
    // The stored value is reset and the window grown by one pixel before restoring the panel
    // height. This forces a real resize, which must apply the same limits again.
    form().resize(form().width(), form().height() + 1);
    setPanelHeight(row.panel);
    EXPECT_EQ(form().EditorAndResultsPanel->sizes().at(1), row.shown);
  }
}

TEST_F(ViewOptions, FullScreenHidesAndRestoresWithoutSavingThePosition)
{
  ui().Flags40 |= kF40Results | kF40StatusBar;
  ui().Flags40 &= ~kF40FullScreenResults;
  view().ApplyViewOptions(0);
  ASSERT_TRUE(form().TBXStatusBar->isVisible());
  // The active flag is masked out because activation may change while the window switches states.
  const Qt::WindowStates before = form().windowState() & ~Qt::WindowActive;
  form().action("ViewFullScreen")->trigger();
  EXPECT_EQ(prg->runState->savedBoundsValid, 1) << "the normal position is taken on the way in";
  // The bounds taken on entry are cleared, so the check after the save request shows nothing new
  // was taken in full screen.
  prg->runState->savedBoundsValid = 0;
  EXPECT_EQ(prg->runState->fullScreenState, 1);
  EXPECT_TRUE(form().windowState() & Qt::WindowFullScreen);
  EXPECT_FALSE(form().TBXStatusBar->isVisible());
  EXPECT_TRUE(form().ResultsPanel->isHidden()) << "results stay only with Flags40 0x1 and 0x400";
  view().UpdateInterface(kUiSaveWindowPosition);
  EXPECT_EQ(prg->runState->savedBoundsValid, 0) << "no position is taken in full screen";
  form().action("ViewFullScreen")->trigger();
  EXPECT_EQ(prg->runState->fullScreenState, 0);
  EXPECT_EQ(form().windowState() & ~Qt::WindowActive, before);
  EXPECT_TRUE(form().TBXStatusBar->isVisible());
  EXPECT_FALSE(form().ResultsPanel->isHidden());
  // With 0x1 the results pane stays in full screen.
  ui().Flags40 |= kF40FullScreenResults;
  form().action("ViewFullScreen")->trigger();
  EXPECT_FALSE(form().ResultsPanel->isHidden());
  // Leaves full screen again before teardown.
  form().action("ViewFullScreen")->trigger();
}

TEST_F(ViewOptions, SplitViewKeepsItsRatioInBothOrientations)
{
  // Starts with the split view off, so the second pane is hidden before each orientation is tried.
  ui().Flags40 &= ~(kF40SplitView | kF40HorizontalSplit);
  view().ApplyViewOptions(0);
  EXPECT_TRUE(form().LMDEdit2Panel->isHidden());
  ui().splitRatio = 0.3f;
  for (uint32_t horizontal : {0u, kF40HorizontalSplit}) {
    SCOPED_TRACE(horizontal);
    ui().Flags40 = (ui().Flags40 & ~kF40HorizontalSplit) | kF40SplitView | horizontal;
    view().ApplyViewOptions(0);
    QSplitter* both = form().BothLMDEditsPanel;
    ASSERT_FALSE(form().LMDEdit2Panel->isHidden());
    // The horizontal-split bit stacks the panes, so the splitter turns vertical.
    EXPECT_EQ(both->orientation(), horizontal ? Qt::Vertical : Qt::Horizontal);
    // The total is measured along the splitter's orientation. At 1000 pixels the first pane should
    // be near 300.
    auto total = [&] { return horizontal ? both->height() : both->width(); };
    // The splitter fits the sizes into its frame: one pixel either way.
    EXPECT_NEAR(both->sizes().at(0), static_cast<int>(0.3f * total()), 1);
    form().resize(form().width() + 100, form().height() + 100);
    EXPECT_NEAR(both->sizes().at(0), static_cast<int>(0.3f * total()), 1) << "resizing keeps the ratio";
    // Moving the splitter sets a new ratio.
    both->setSizes({total() / 2, total() - total() / 2 - both->handleWidth()});
    view().LMDEditsSplitterMoved();
    EXPECT_NEAR(ui().splitRatio, 0.5f, 0.02f);
    // Restores the ratio and turns the split off, so the next orientation starts from the same
    // state.
    ui().splitRatio = 0.3f;
    ui().Flags40 &= ~kF40SplitView;
    view().ApplyViewOptions(0);
    EXPECT_TRUE(form().LMDEdit2Panel->isHidden());
  }
}

TEST_F(ViewOptions, ALayoutThatThrowsLeavesTheWindowUsable)
{
  // A file-type reapply that throws must pass the exception out of ApplyViewOptions, yet leave
  // updates enabled and the layout marked ready.
  view().reapplyFileType = [](fileinfoclass&) { throw Exception(u"scheme file damaged"); };
  EXPECT_THROW(view().ApplyViewOptions(0), Exception);
  EXPECT_TRUE(form().updatesEnabled());
  EXPECT_EQ(prg->runState->layoutReady, 1);
  view().reapplyFileType = [](fileinfoclass&) {};
  ui().Flags40 &= ~kF40StatusBar;
  // With the reapply harmless again, a later layout returns 0 and hides the status bar.
  EXPECT_EQ(view().ApplyViewOptions(0), 0);
  EXPECT_FALSE(form().TBXStatusBar->isVisible()) << "later layouts still take effect";
}

TEST_F(ViewOptions, WrapAtTheMarginTurnsWordWrapOnButNotOff)
{
  ui().Flags40 &= ~(kF40WordWrap | kF40WrapAtMargin);
  // Turning on wrap at the margin with word wrap off turns word wrap on too and says so in the
  // status caption.
  form().action("OptionsWrapAtMargin")->trigger();
  EXPECT_TRUE(ui().Flags40 & kF40WordWrap);
  EXPECT_EQ(form().StatusCaption(), u"Turning on word wrap too.");
  EXPECT_EQ(form().LMDEdit1->settings().wrap, vlm::EditWrapMode::RightMargin);
  // Turning it off again keeps word wrap, so the editors fall back from margin wrap to window wrap
  // and the word-wrap button stays checked.
  form().action("OptionsWrapAtMargin")->trigger();
  EXPECT_FALSE(ui().Flags40 & kF40WrapAtMargin);
  EXPECT_TRUE(ui().Flags40 & kF40WordWrap) << "turning it off leaves word wrap";
  EXPECT_EQ(form().LMDEdit1->settings().wrap, vlm::EditWrapMode::Window);
  EXPECT_TRUE(form().action("OptionsWordWrapBtn")->isChecked());
}

TEST_F(ViewOptions, ViewMenuEnablesDocumentNavigationByTabs)
{
  // Opens the View submenu and returns the enabled states of Next, Previous, First and Last, in
  // that order, as a string of 0s and 1s.
  auto states = [&] {
    MainViewSubmenuPopup(form());
    std::string out;
    for (const char* name : {"ViewNextDocument", "ViewPreviousDocument", "ViewFirstDocument", "ViewLastDocument"})
      out += form().action(name)->isEnabled() ? '1' : '0';
    return out;
  };
  EXPECT_EQ(states(), "0000") << "one document";
  // Adds new documents until three tabs exist. The bound of five keeps the loop finite if a click
  // adds none.
  for (int i = 0; i < 5 && form().LMDTabControl1->count() < 3; ++i)
    form().Panes()->tabs().FileNewClick();
  form().Panes()->tabs().selectTabWithIndex(form().LMDTabControl1, 1, nullptr, 0);
  ASSERT_EQ(form().LMDTabControl1->count(), 3);
  EXPECT_EQ(states(), "1111") << "three, the second current";
  form().Panes()->tabs().selectTabWithIndex(form().LMDTabControl1, 0, nullptr, 0);
  EXPECT_EQ(states(), "1101") << "the first current";
  form().Panes()->tabs().selectTabWithIndex(form().LMDTabControl1, 2, nullptr, 0);
  EXPECT_EQ(states(), "1110") << "the last current";
}

TEST_F(ViewOptions, MenusShowTheirCheckMarksWhenTheyOpen)
{
  const struct {
    const char* item;
    uint32_t* word;
    uint32_t bit;
    void (*popup)(TVLMQEForm&);
  } rows[] = {
    {"ViewFullScreen", &ui().Flags40, kF40FullScreen, MainViewSubmenuPopup},
    {"ViewStatusBar", &ui().Flags40, kF40StatusBar, MainViewSubmenuPopup},
    {"ViewLinkInformationPanel", &ui().Flags2V45, kF2LinkInformationPanel, MainViewSubmenuPopup},
    {"ViewHorzSplit", &ui().Flags40, kF40HorizontalSplit, ViewEditorSubmenuPopup},
    {"ViewSplitView", &ui().Flags40, kF40SplitView, ViewEditorSubmenuPopup},
    {"ViewBookmarkGutter", &ui().Flags4, kF4BookmarkBar, ViewEditorSubmenuPopup},
    {"ViewFoldBar", &ui().Flags4, kF4FoldBar, ViewEditorSubmenuPopup},
    {"ViewLineHighlighting", &config().Flags40, kCfgMessageLineHighlighting, ViewEditorSubmenuPopup},
    {"ViewLineNumbers", &ui().Flags40, kF40LineNumbers, ViewEditorSubmenuPopup},
    {"ViewRightMargin", &ui().Flags40, kF40RightMargin, ViewEditorSubmenuPopup},
    {"ViewSymbols", &ui().Flags2V45, kF2SpecialSymbols, ViewEditorSubmenuPopup},
    {"ViewEditorWordWrap", &ui().Flags40, kF40WordWrap, ViewEditorSubmenuPopup},
    {"ViewEditorWrapAtMargin", &ui().Flags40, kF40WrapAtMargin, ViewEditorSubmenuPopup},
    {"ViewWrapBookmark", &ui().Flags3, kF3WrapSymbol, ViewEditorSubmenuPopup},
    {"ViewMessage", &ui().Flags3, kF3MessageWindow, ViewWindowsPopup},
    {"ViewResults", &ui().Flags40, kF40Results, ViewWindowsPopup},
    {"ViewMenusDragAndDrop", &ui().Flags4, kF4DragAndDropMenu, ViewMenusPopup},
    {"ViewMenusTag", &ui().Flags4, kF4TagsMenu, ViewMenusPopup},
    {"ViewMenusDynamicHelp", &ui().Flags5, kF5DynamicHelpButton, ViewMenusPopup},
    {"ViewToolbarsEditor", &ui().Flags2V45, kF2EditorToolbar, ViewToolbarsPopup},
    {"ViewToolbarsFile", &ui().Flags3, kF3FileToolbar, ViewToolbarsPopup},
    {"ViewToolbarsMain", &ui().Flags40, kF40MainToolbar, ViewToolbarsPopup},
    {"ViewToolbarsLargeIcons", &ui().Flags3, kF3LargeIcons, ViewToolbarsPopup},
    {"ViewToolbarsLockToolbars", &ui().Flags4, kF4LockToolbars, ViewToolbarsPopup},
    {"OptionsLiveSpell", &ui().Flags3, kF3LiveSpelling, OptionsPopup},
    {"OptionsSyntaxHighlighting", &config().Flags40, kCfgSyntaxHighlighting, OptionsPopup},
    {"OptionsWordWrap", &ui().Flags40, kF40WordWrap, OptionsPopup},
    {"OptionsWrapAtMargin", &ui().Flags40, kF40WrapAtMargin, OptionsPopup},
  };
  // Each row is checked with its bit set and then cleared. The popup must rebuild the check mark
  // from the option word each time.
  for (const auto& row : rows)
    for (bool on : {true, false}) {
      *row.word = on ? (*row.word | row.bit) : (*row.word & ~row.bit);
      row.popup(form());
      EXPECT_EQ(form().action(row.item)->isChecked(), on) << row.item;
    }
  // The horizontal split is offered only with the split view.
  ui().Flags40 &= ~kF40SplitView;
  ViewEditorSubmenuPopup(form());
  EXPECT_FALSE(form().action("ViewHorzSplit")->isEnabled());
  ui().Flags40 |= kF40SplitView;
  ViewEditorSubmenuPopup(form());
  EXPECT_TRUE(form().action("ViewHorzSplit")->isEnabled());
}

TEST_F(ViewOptions, TogglesFlipTheirBitAndTheLayoutFollows)
{
  const struct {
    const char* item;
    uint32_t* word;
    uint32_t bit;
    std::function<bool()> shown;
  } rows[] = {
    {"ViewToolbarsMain", &ui().Flags40, kF40MainToolbar, [&] { return form().MainToolbarSPX->isVisible(); }},
    {"ViewToolbarsFile", &ui().Flags3, kF3FileToolbar, [&] { return form().FileToolbarSPX->isVisible(); }},
    {"ViewToolbarsEditor", &ui().Flags2V45, kF2EditorToolbar, [&] { return form().EditorToolbarSPX->isVisible(); }},
    {"ViewStatusBar", &ui().Flags40, kF40StatusBar, [&] { return form().TBXStatusBar->isVisible(); }},
    {"ViewResults", &ui().Flags40, kF40Results, [&] { return form().ResultsPanel->isVisible(); }},
    {"ViewMessage", &ui().Flags3, kF3MessageWindow, [&] { return !form().MessagePanelSPX->isHidden(); }},
    {"ViewLineNumbers", &ui().Flags40, kF40LineNumbers, [&] { return form().LMDEdit1->gutter().lineNumbers; }},
    {"ViewFoldBar", &ui().Flags4, kF4FoldBar, [&] { return form().LMDEdit2->gutter().fold; }},
    {"ViewMenusTag", &ui().Flags4, kF4TagsMenu, [&] { return form().menu("TagsMenu")->menuAction()->isVisible(); }},
  };
  // Each toggle must flip its bit and show or hide its part. The second trigger restores both, so
  // the next row starts from the state it found.
  for (const auto& row : rows) {
    const bool before = *row.word & row.bit;
    form().action(row.item)->trigger();
    EXPECT_NE(static_cast<bool>(*row.word & row.bit), before) << row.item;
    EXPECT_EQ(row.shown(), !before) << row.item;
    form().action(row.item)->trigger();
    EXPECT_EQ(row.shown(), before) << row.item;
  }
}

TEST_F(ViewOptions, NoTwoCommandsShareAKey)
{
  // Builds the drop-down first, so its Alt+1 item takes part in the check.
  view().UpdateInterface(kUiValidateDropDown);
  std::map<QString, QString> owners;
  for (QAction* a : form().findChildren<QAction*>()) {
    for (const QKeySequence& k : a->shortcuts()) {
      const QString keyText = k.toString(QKeySequence::PortableText);
      // The map keeps the first action seen for each key. A failed emplace means a second action
      // holds the same key.
      const auto [it, fresh] = owners.emplace(keyText, a->objectName());
      EXPECT_TRUE(fresh) << keyText.toStdString() << " on " << it->second.toStdString() << " and "
                         << a->objectName().toStdString();
    }
  }
  // The map holds each key at most once, so this checks that some action holds Alt+F6.
  EXPECT_EQ(owners.count("Alt+F6"), 1u);
}

} // namespace
