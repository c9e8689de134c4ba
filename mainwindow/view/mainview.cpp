// The refresh dispatcher and the layout from the option words.
#include "mainwindow/view/mainview.h"

#include "mainwindow/view/toolbaricons.h"
#include "mainwindow/view/viewoptionbits.h"

#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/form/formcommands.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/toolbarlayout.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/toolbars/insertertoolbar.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/results/resultsnavigation.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Each accessor returns null when prg or any link in the chain is missing, so every caller tests
// the result.
interfaceclass* iface() { return prg ? prg->interfaceSettings : nullptr; }
prgconfigclass* config() { return prg ? prg->editorConfig : nullptr; }
volatileclass* runState() { return prg ? prg->runState : nullptr; }
DocumentList* documents() { return runState() ? runState()->documents.get() : nullptr; }

// Data of the Full item, passed to ValidateIt as the validation mode.
constexpr int kFullValidationMode = 0;

// Holds window painting and keeps the layout-ready byte at 0 for one layout, and gives both
// back on every way out: a layout that throws half-way must not leave the window frozen.
class LayoutLock {
public:
  // Remembers whether painting was on, so a window that was already frozen by someone else is not
  // unfrozen by the destructor.
  LayoutLock(QWidget& window, volatileclass& run) : window_(window), run_(run), painting_(window.updatesEnabled())
  {
    window_.setUpdatesEnabled(false);
    run_.layoutReady = 0;
  }
  ~LayoutLock()
  {
    run_.layoutReady = 1;
    if (painting_)
      window_.setUpdatesEnabled(true);
  }
  LayoutLock(const LayoutLock&) = delete;
  LayoutLock& operator=(const LayoutLock&) = delete;

private:
  QWidget& window_;
  volatileclass& run_;
  bool painting_;
};

fileinfoclass* currentDocument(TVLMQEForm& form)
{
  // Null when the form has no panes yet.
  return form.Panes() ? form.Panes()->tabs().GetCurrentDocument() : nullptr;
}

void setChecked(TVLMQEForm& form, const char* name, bool on)
{
  // Actions missing from the form are skipped, and the check state is written only when it
  // differs.
  if (QAction* a = form.action(name))
    if (a->isChecked() != on)
      a->setChecked(on);
}

} // namespace

ViewHooks& viewHooks()
{
  // One set of hooks for the whole program, built on first use.
  static ViewHooks hooks;
  return hooks;
}

MainWindowView& mainWindowView(TVLMQEForm& form)
{
  // One view per form. The existing direct child is reused; otherwise a new one is made, owned by
  // the form through its QObject parent.
  if (auto* view = form.findChild<MainWindowView*>(QString(), Qt::FindDirectChildrenOnly))
    return *view;
  return *new MainWindowView(form);
}

MainWindowView::MainWindowView(TVLMQEForm& form) : QObject(&form), form_(form)
{
  setObjectName("MainWindowView");
  // The default re-applies the document's file type and scheme. ApplyViewOptions calls it unless
  // kAvoKeepFileType is passed.
  reapplyFileType = [](fileinfoclass& document) { document.ApplyFileTypeAndScheme(); };
  form.LMDEdit1Panel->setMinimumSize(50, 50);
  connect(form.BothLMDEditsPanel, &QSplitter::splitterMoved, this, [this] { LMDEditsSplitterMoved(); });
  form.BothLMDEditsPanel->installEventFilter(this);
  form.EditorAndResultsPanel->installEventFilter(this);
  form.MessagePanelSPX->installEventFilter(this);
  form.installEventFilter(this);
  // The Validate menu and its fixed items are built here, before the tidy drop-down, so commands
  // attached later can find them.
  ensureValidateMenu();
  BuildTidyDropDown(form);
  connect(form.MessagePanelSPX, &QDockWidget::dockLocationChanged, this,
          [this] { ApplyDefaultDockedSize(form_, form_.MessagePanelSPX); });
}

bool MainWindowView::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::Resize && (watched == form_.BothLMDEditsPanel || watched == form_.EditorAndResultsPanel)) {
    // The splitter lays its panes out first; the ratio and the limits are applied to that.
    static_cast<QObject*>(watched)->event(event);
    if (watched == form_.BothLMDEditsPanel)
      BothLMDEditsPanelResize();
    else
      FormResize();
    return true;
  }
  if (event->type() == QEvent::Show && watched == &form_ && !formstate::closing()) {
    // FormShow: the results pages open on the messages, whose placeholder stands until results exist.
    form_.ResultsPageControl->setCurrentWidget(form_.MessagesSheet);
    // Returning false lets the form still process its show.
    return false;
  }
  if (event->type() == QEvent::Close && watched == form_.MessagePanelSPX) {
    // The message window may always close; the option follows it (MessagePanelSPXVisibleChanged).
    if (interfaceclass* ui = iface())
      ui->Flags3 &= ~kF3MessageWindow;
    // Queued so the options are re-applied after the close has finished, rather than in the middle
    // of it.
    QMetaObject::invokeMethod(this, [this] { ApplyViewOptions(0); }, Qt::QueuedConnection);
    return false;
  }
  return QObject::eventFilter(watched, event);
}

// ---- UpdateInterface ----

int MainWindowView::UpdateInterface(unsigned requests)
{
  // Returns 2 while closing and 0 otherwise. Each request bit is handled independently, in this
  // fixed order.
  if (formstate::closing())
    return 2;
  // kUiAll expands to every request bit.
  if (requests & kUiAll)
    requests |= kUiAllBits;
  const interfaceclass* ui = iface();
  if (requests & kUiValidateDropDown)
    rebuildValidateModeItems();
  if ((requests & kUiTemplatesMenu) && viewHooks().buildNewFromTemplateMenu)
    viewHooks().buildNewFromTemplateMenu(form_);
  // Each view's settings are copied, only the margin is replaced, and the settings are applied
  // back.
  if ((requests & kUiRightMargin) && config())
    for (vlm::EditView* view : {form_.LMDEdit1, form_.LMDEdit2}) {
      vlm::EditViewSettings s = view->settings();
      s.rightMargin = config()->RightMargin;
      view->applySettings(s);
    }
  if (requests & kUiMaxLineLength)
    ApplyToAllDocuments(documents(), 1);
  if (requests & kUiFontsAndColours) {
    ApplyViewFontAndColors(form_.LMDEdit1, 1);
    ApplyViewFontAndColors(form_.LMDEdit2, 1);
    // The results message view is styled with mode 4, the editors with mode 1.
    ApplyViewFontAndColors(form_.LMDResultsMessageEdit, 4);
  }
  if (requests & kUiLineHighlighting) {
    form_.ApplyLineHighlighting();
    ApplyToAllDocuments(documents(), 2);
    UpdateToggleButtonStates();
  }
  if (requests & kUiSaveWindowPosition)
    SaveWindowPosition();
  if (requests & kUiTagShortcuts)
    applyTagShortcuts();
  if ((requests & kUiMenusShown) && ui) {
    if (QMenu* dragDrop = form_.menu("DragAndDropMenu"))
      dragDrop->menuAction()->setVisible(ui->Flags4 & kF4DragAndDropMenu);
    if (QMenu* tags = form_.menu("TagsMenu"))
      tags->menuAction()->setVisible(ui->Flags4 & kF4TagsMenu);
  }
  if (requests & kUiTabColours) {
    SetupDocumentTabControl(form_.LMDTabControl1, 2);
    SetupDocumentTabControl(form_.LMDTabControl2, 2);
  }
  if (requests & kUiResultsFont)
    applyResultsFont();
  if (requests & kUiLargeIcons)
    ApplyToolbarIconSize(form_, ui && (ui->Flags3 & kF3LargeIcons));
  // Toolbars stay unlocked when the caller passes kUiUnlockForLayout, even if the lock option is
  // on.
  if (requests & kUiLockToolbars)
    setToolbarsLocked(ui && (ui->Flags4 & kF4LockToolbars) && !(requests & kUiUnlockForLayout));
  if ((requests & kUiLiveSpelling) && viewHooks().setLiveSpelling)
    viewHooks().setLiveSpelling(ui && (ui->Flags3 & kF3LiveSpelling));
  if (requests & kUiRepaintViews)
    for (vlm::EditView* view : {form_.LMDEdit1, form_.LMDEdit2})
      view->viewport()->update();
  return 0;
}

void MainWindowView::applyTagShortcuts()
{
  const interfaceclass* ui = iface();
  const bool strong = ui && (ui->Flags3 & kF3StrongAndEmphasisKeys);
  const QKeySequence bold(Qt::CTRL | Qt::Key_B), italic(Qt::CTRL | Qt::Key_I), none;
  // Cleared before they are given, so no two items hold a key at any moment.
  for (const char* name : {"TagsBold", "TagsItalic", "TagsTextSTRONG", "TagsTextEM"})
    if (QAction* a = form_.action(name))
      a->setShortcut(none);
  if (QAction* a = form_.action(strong ? "TagsTextSTRONG" : "TagsBold"))
    a->setShortcut(bold);
  if (QAction* a = form_.action(strong ? "TagsTextEM" : "TagsItalic"))
    a->setShortcut(italic);
}

void MainWindowView::applyResultsFont()
{
  const interfaceclass* ui = iface();
  if (!ui)
    return;
  const QString name = QString::fromStdU16String(ui->ResultsWindowFontName.toU16String());
  QFont font = form_.ResultsPageControl->font();
  // An empty font name keeps the current family.
  if (!name.isEmpty())
    font.setFamily(name);
  // The point size is 9 only for the family named here (compared without regard to case), and 8
  // for any other.
  font.setPointSize(name.compare(QLatin1String("Segoe UI"), Qt::CaseInsensitive) == 0 ? 9 : 8);
  form_.ResultsPageControl->setFont(font);
  // Stored in the shared context so results views made later use the same font.
  editorViewContext().resultsFont = font;
  ApplyViewFontAndColors(form_.LMDResultsMessageEdit, 4);
}

void MainWindowView::setToolbarsLocked(bool locked)
{
  // The lock state is remembered as well as applied to the toolbars.
  locked_ = locked;
  // The window's toolbar areas and the editor toolbar's own area stand for the two docks.
  for (QMainWindow* host : {static_cast<QMainWindow*>(&form_), form_.MainPanel})
    for (QToolBar* bar : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
      bar->setMovable(!locked);
  if (form_.EditorToolbarSPX)
    form_.EditorToolbarSPX->setMovable(!locked);
  // The inserters' docks are toolbars too: locked, they keep only their close button.
  const QDockWidget::DockWidgetFeatures moving = QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
  for (InserterToolbar* inserter : form_.findChildren<InserterToolbar*>())
    inserter->setFeatures(locked ? inserter->features() & ~moving : inserter->features() | moving);
}

// ---- the Validate drop-down ----

void MainWindowView::ensureValidateMenu()
{
  // Builds the menu once. Later calls return at once.
  if (validateMenu_)
    return;
  QAction* button = form_.action("ValidateBigBtn");
  // The tool button is found only when ValidateBigBtn sits on the main toolbar. The menu is
  // created either way.
  auto* toolButton = button ? qobject_cast<QToolButton*>(form_.MainToolbarSPX->widgetForAction(button)) : nullptr;
  validateMenu_ = new QMenu(&form_);
  validateMenu_->setObjectName("ValidateBigBtnMenu");
  if (toolButton) {
    toolButton->setMenu(validateMenu_);
    toolButton->setPopupMode(QToolButton::MenuButtonPopup);
  }
  connect(validateMenu_, &QMenu::aboutToShow, this, [this] {
    // ValidateBigBtnPopup: the items are rebuilt once start-up is over.
    if (formstate::startupFinished())
      UpdateInterface(kUiValidateDropDown);
  });
  // The fixed items exist from the start, so the code that attaches their commands finds them.
  dropDownBuilt_ = true;
  BuildValidateDropDown();
}

void MainWindowView::rebuildValidateModeItems()
{
  ensureValidateMenu();
  // The mode items stand above the first separator.
  while (!validateMenu_->actions().isEmpty() && !validateMenu_->actions().first()->isSeparator()) {
    QAction* old = validateMenu_->actions().first();
    validateMenu_->removeAction(old);
    // Mode items are also added to the form for their keys (see below), so they are taken off the
    // form as well.
    form_.removeAction(old);
    // deleteLater is used because this can run from the menu's aboutToShow signal.
    old->deleteLater();
  }
  auto* full = new QAction(QStringLiteral("Full"), validateMenu_);
  full->setObjectName("ValidateModeFull");
  full->setStatusTip(QStringLiteral("Validate showing all validation messages (normal validation)."));
  full->setToolTip(full->statusTip());
  full->setShortcut(QKeySequence(Qt::ALT | Qt::Key_1));
  full->setData(kFullValidationMode);
  full->setCheckable(true);
  full->setChecked(true);
  // The group is parented to the action, so deleting the action also frees the group.
  auto* group = new QActionGroup(full);
  group->addAction(full);
  connect(full, &QAction::triggered, this, [this, full] {
    // ValidateModeItemClick: the item's tag is the validation mode.
    if (formstate::startupFinished() && !formstate::closing())
      form_.ValidateIt(full, nullptr, 1, full->data().toInt());
  });
  // Inserted before the first action, which is the separator, so the mode item stays on top.
  QAction* before = validateMenu_->actions().isEmpty() ? nullptr : validateMenu_->actions().first();
  validateMenu_->insertAction(before, full);
  // A menu hung on a tool button is no part of the window: its items' keys work only from the
  // window itself.
  form_.addAction(full);
  const interfaceclass* ui = iface();
  if (QAction* message = ValidateItem(2))
    message->setChecked(ui && (ui->Flags4 & kF4ValidateAllMessage));
}

QAction* MainWindowView::ValidateItem(int index) const
{
  // Only slots 0 to 2 exist; any other index gives null.
  return index >= 0 && index < 3 ? form_.ValidateDropDownItems[index] : nullptr;
}

void MainWindowView::BuildValidateDropDown()
{
  QMenu* menu = validateMenu_;
  if (!menu)
    return;
  auto item = [&](int slot, const char* name, const QString& caption, const char* hint) {
    // A slot of -1 keeps the action out of the form's array. A filled slot has its old action
    // removed and deleted first, so building again makes no duplicate.
    if (slot >= 0 && form_.ValidateDropDownItems[slot]) {
      menu->removeAction(form_.ValidateDropDownItems[slot]);
      delete form_.ValidateDropDownItems[slot];
      form_.ValidateDropDownItems[slot] = nullptr;
    }
    auto* a = new QAction(caption, menu);
    a->setObjectName(name);
    a->setStatusTip(QString::fromLatin1(hint));
    a->setToolTip(a->statusTip());
    menu->addAction(a);
    if (slot >= 0)
      form_.ValidateDropDownItems[slot] = a;
    return a;
  };
  menu->addSeparator();
  // The key is shown, not bound: F6 belongs to Tools > Validate, and a second action on the same
  // key would leave Qt firing neither.
  QAction* current = item(0, "ValidateDropDownCurrent", QStringLiteral("Validate &Current Document\tF6"),
                          "Validate (check syntax) current document.");
  connect(current, &QAction::triggered, &form_, [this] { form_.ToolsValidateClick(); });
  // Alt+F6 stays with View > View Validation Log.
  QAction* all = item(-1, "ValidateDropDownAll", QStringLiteral("Validate &All Open Documents"),
                      "Validate (check syntax) all open documents.");
  connect(all, &QAction::triggered, &form_, [this] { form_.ToolsValidateAllClick(); });
  menu->addSeparator();
  QAction* stylora = item(1, "ValidateStyleSheetwithStylora1", QStringLiteral("Validate Style Sheet with Stylora"),
                          "Validate (check syntax) the current style sheet using Stylora Pro (requires Stylora Pro).");
  // Attached by the outside-programs code under this name.
  form_.RegisterCommand("ValidateStyleSheetwithStylora1", stylora);
  menu->addSeparator();
  QAction* message = item(2, "ToggleValidateAllResultsMessage", QStringLiteral("Display 'Validate All' Results Message"),
                          "Displays a message dialog with the results of a 'validate all' operation.");
  message->setCheckable(true);
  connect(message, &QAction::triggered, &form_, [this] {
    if (interfaceclass* ui = iface())
      ui->Flags4 ^= kF4ValidateAllMessage;
    if (QAction* m = ValidateItem(2))
      m->setChecked(iface() && (iface()->Flags4 & kF4ValidateAllMessage));
  });
  // The engine options submenu again, holding the same items.
  if (QMenu* engine = form_.menu("OptionsValidatorEngineOptions")) {
    auto* copy = menu->addMenu(engine->title());
    copy->setObjectName("ValidateDropDownEngineOptions");
    copy->menuAction()->setStatusTip(engine->menuAction()->statusTip());
    // The copy holds the same action objects as the engine options submenu, so a change made
    // through either menu shows in both.
    copy->addActions(engine->actions());
  }
}

// ---- ApplyViewOptions ----

void MainWindowView::applyEditorSettings()
{
  const interfaceclass* ui = iface();
  // Settings start from the current view, or from LMDEdit1 when there is none. Without interface
  // settings or a source view nothing changes.
  EditViewWidget* source = form_.CurrentEditView ? form_.CurrentEditView : form_.LMDEdit1;
  if (!ui || !source)
    return;
  vlm::EditViewSettings s = source->settings();
  s.showRightMargin = ui->Flags40 & kF40RightMargin;
  s.caretBoundToChars = ui->Flags40 & kF40CaretBoundToChars;
  s.useTabs = ui->Flags40 & kF40UseTabs;
  s.autoIndent = ui->Flags40 & kF40AutoIndent;
  s.backspaceUnindents = ui->Flags40 & kF40BackspaceUnindents;
  s.highlightCaretLine = ui->Flags4 & kF4HighlightCaretLine;
  s.keepTrailingBlanks = ui->Flags3 & kF3KeepTrailingBlanks;
  // Wrap off gives None. Wrap on with the margin flag gives RightMargin. Wrap on without it gives
  // Window.
  if (!(ui->Flags40 & kF40WordWrap))
    s.wrap = vlm::EditWrapMode::None;
  else
    s.wrap = (ui->Flags40 & kF40WrapAtMargin) ? vlm::EditWrapMode::RightMargin : vlm::EditWrapMode::Window;
  for (EditViewWidget* view : {form_.LMDEdit1, form_.LMDEdit2}) {
    vlm::EditViewSettings own = s;
    // What follows the view's document and role stays the view's own.
    own.preciseScrollBars = view->settings().preciseScrollBars;
    own.readOnly = view->settings().readOnly;
    view->applySettings(own);
    ApplyEditorViewSettings(view, 0);
  }
}

int MainWindowView::ApplyViewOptions(unsigned flags)
{
  volatileclass* run = runState();
  if (formstate::closing() || !run)
    return 2;
  // Returns 0 before the layout is ready, with nothing applied.
  if (!run->layoutReady)
    return 0;
  applyEditorSettings();
  // kAvoEditorOnly stops after the editor settings and the toggle buttons.
  if (flags & kAvoEditorOnly) {
    UpdateToggleButtonStates();
    return 0;
  }
  // A minimized window gets only the editor settings and returns 1.
  if (form_.isMinimized())
    return 1;
  const interfaceclass* ui = iface();
  if (!ui)
    return 0;
  {
    // The lock's scope ends before the return, so painting and layoutReady come back even if a
    // step throws.
    LayoutLock lock(form_, *run);
    if (!(flags & kAvoKeepFileType))
      if (fileinfoclass* document = currentDocument(form_))
        reapplyFileType(*document);
    if (!(flags & kAvoKeepWindowPosition))
      UpdateInterface(kUiSaveWindowPosition);
    form_.MainToolbarSPX->setVisible(ui->Flags40 & kF40MainToolbar);
    form_.FileToolbarSPX->setVisible(ui->Flags3 & kF3FileToolbar);
    form_.EditorToolbarSPX->setVisible(ui->Flags2V45 & kF2EditorToolbar);
    form_.MessagePanelSPX->setVisible(ui->Flags3 & kF3MessageWindow);
    applyFullScreen(ui->Flags40 & kF40FullScreen);
    UpdateToggleButtonStates();
    applySplitView();
    // A full refresh runs inside the lock, after the layout steps.
    if (flags & kAvoRefreshAll)
      UpdateInterface(kUiAll);
  }
  return 0;
}

void MainWindowView::applyFullScreen(bool on)
{
  volatileclass& run = *runState();
  const interfaceclass& ui = *iface();
  if (on) {
    if (run.fullScreenState != 1)
      run.savedWindowState = static_cast<uint8_t>(form_.windowState() & ~(Qt::WindowFullScreen | Qt::WindowActive));
    form_.TBXStatusBar->hide();
    FocusIfPossible(&form_, form_.CurrentEditView);
    if (run.fullScreenState != 1) {
      run.fullScreenState = 1;
      if (form_.isVisible())
        form_.showFullScreen();
      else
        form_.setWindowState(form_.windowState() | Qt::WindowFullScreen);
    }
    // In full screen the results pane shows only when both bits are set. kF40Results alone hides
    // it.
    ShowResultsPane((ui.Flags40 & (kF40FullScreenResults | kF40Results)) == (kF40FullScreenResults | kF40Results) ? 1 : 0, 0);
    return;
  }
  // Restoring happens only when leaving full screen. A hidden window just gets the saved state set
  // without being shown.
  if (run.fullScreenState == 1) {
    const auto saved = Qt::WindowStates(run.savedWindowState);
    if (!form_.isVisible())
      form_.setWindowState(saved);
    else if (saved & Qt::WindowMaximized)
      form_.showMaximized();
    else
      form_.showNormal();
  }
  form_.TBXStatusBar->setVisible(ui.Flags40 & kF40StatusBar);
  ShowResultsPane((ui.Flags40 & kF40Results) ? 1 : 0, 0);
  run.fullScreenState = 0;
}

void MainWindowView::applySplitView()
{
  const interfaceclass& ui = *iface();
  QSplitter* both = form_.BothLMDEditsPanel;
  if (ui.Flags40 & kF40SplitView) {
    // The horizontal-split option stacks the editors, which in Qt is the Vertical orientation.
    const Qt::Orientation wanted = (ui.Flags40 & kF40HorizontalSplit) ? Qt::Vertical : Qt::Horizontal;
    // The editors are re-laid only when the second pane is hidden or the orientation is wrong, so
    // an unchanged split keeps its sizes.
    if (form_.LMDEdit2Panel->isHidden() || both->orientation() != wanted) {
      both->setOrientation(wanted);
      form_.LMDEdit2Panel->show();
      BothLMDEditsPanelResize();
    }
    return;
  }
  if (!form_.LMDEdit2Panel->isHidden()) {
    form_.LMDEdit2Panel->hide();
    // When the second editor is hidden, focus moves to the first.
    FocusControlSafe(form_.LMDEdit1);
  }
}

void MainWindowView::LMDEditsSplitterMoved()
{
  QSplitter* both = form_.BothLMDEditsPanel;
  interfaceclass* ui = iface();
  if (!ui || form_.LMDEdit2Panel->isHidden())
    return;
  // The ratio is the first pane's size over the splitter's length. For example, 300 of 800 pixels
  // gives 0.375.
  const int total = both->orientation() == Qt::Horizontal ? both->width() : both->height();
  const QList<int> sizes = both->sizes();
  if (total > 0 && !sizes.isEmpty())
    ui->splitRatio = static_cast<float>(sizes.first()) / static_cast<float>(total);
}

void MainWindowView::BothLMDEditsPanelResize()
{
  QSplitter* both = form_.BothLMDEditsPanel;
  const interfaceclass* ui = iface();
  if (!ui || formstate::closing() || form_.LMDEdit2Panel->isHidden())
    return;
  const int total = both->orientation() == Qt::Horizontal ? both->width() : both->height();
  // With ratio 0.375, length 800 and a 5-pixel handle, the panes become 300 and 495. The second
  // size is floored at 0.
  const int first = static_cast<int>(ui->splitRatio * static_cast<float>(total));
  both->setSizes({first, std::max(0, total - both->handleWidth() - first)});
}

void MainWindowView::FormResize()
{
  ShowResultsPane(-1, 1);
}

int MainWindowView::ShowResultsPane(int show, unsigned flags)
{
  interfaceclass* ui = iface();
  if (formstate::closing() || !ui)
    return 0;
  QWidget* pane = form_.ResultsPanel;
  const bool visible = !pane->isHidden();
  // -1 keeps the current visibility. Flags bit 1 forces the change to be applied again even when
  // the state already matches.
  if (show == -1)
    show = visible ? 1 : 0;
  if (show == 0 && (visible || (flags & 1))) {
    // The height is saved when hiding, so the next show can restore it.
    if (visible)
      ui->HorzSplit1Position = pane->height();
    pane->hide();
  } else if (show == 1 && (!visible || (flags & 1))) {
    pane->show();
    QSplitter* split = form_.EditorAndResultsPanel;
    const int total = split->height();
    const int height = ResultsPaneHeight(ui->HorzSplit1Position, total);
    ui->HorzSplit1Position = height;
    // The editor side is kept at least 1 pixel tall.
    split->setSizes({std::max(1, total - split->handleWidth() - height), height});
  }
  return 0;
}

void MainWindowView::SaveWindowPosition()
{
  volatileclass* run = runState();
  // Only normal window geometry is saved. Nothing is saved before start-up finishes, while hidden,
  // in full screen, or during shut-down.
  if (!run || QCoreApplication::closingDown() || !run->startupFinished || !form_.isVisible() || run->fullScreenState == 1)
    return;
  if (form_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
    return;
  run->savedLeft = form_.x();
  run->savedTop = form_.y();
  run->savedWidth = form_.width();
  run->savedHeight = form_.height();
  run->savedBoundsValid = 1;
}

void MainWindowView::UpdateToggleButtonStates()
{
  const interfaceclass* ui = iface();
  const prgconfigclass* cfg = config();
  if (!ui)
    return;
  // The buttons mirror the option bits. The horizontal-split button is enabled only while split
  // view is on.
  const uint32_t f40 = ui->Flags40;
  setChecked(form_, "ViewSplitViewBtn", f40 & kF40SplitView);
  form_.SetCommandEnabled("ViewHorzSplitBtn", f40 & kF40SplitView);
  setChecked(form_, "ViewHorzSplitBtn", f40 & kF40HorizontalSplit);
  setChecked(form_, "ViewGutterBtn", f40 & kF40Gutter);
  setChecked(form_, "ViewLineNumbersBtn", f40 & kF40LineNumbers);
  setChecked(form_, "ViewFullScreenBtn", f40 & kF40FullScreen);
  setChecked(form_, "OptionsWordWrapBtn", f40 & kF40WordWrap);
  setChecked(form_, "ViewSymbolsButton", ui->Flags2V45 & kF2SpecialSymbols);
  setChecked(form_, "LineHighlightButton", cfg && (cfg->Flags40 & kCfgMessageLineHighlighting));
}
