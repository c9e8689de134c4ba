// The inserter handlers of the main form and the host that gives the inserter code its window.
#include "mainwindow/inserters/inserterhandlers.h"

#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/toolbarlayout.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"
#include "editing/insert/textinsert.h"
#include "editing/inserters/ticlass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/toolbars/insertertoolbar.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include <utility>

namespace {

// Built from the buffer with its explicit length, so no terminator is needed.
QString qs(const StrStoreW& s)
{
  return QString::fromUtf16(s.getBuffer(), static_cast<qsizetype>(s.getLength()));
}

constexpr int kXhtmlCheckMode = 1;  // IsCurrentDocumentXHTML: the current document's type

// Gives the inserter code its window through the global VLMQEForm and prg. Each member checks that
// they exist, so a call before the form or after it is gone does nothing, or returns null or an
// empty icon.
class FormInserterHost : public InserterHost {
public:
  QMainWindow* window() override { return VLMQEForm; }
  uint32_t* textInserterFlags() override
  {
    // No settings gives a null pointer, not a flags word.
    return prg && prg->interfaceSettings ? &prg->interfaceSettings->TextInserterFlags : nullptr;
  }
  bool configHandleExists() override { return formstate::configHandle() >= 0; }
  bool commandsAllowed() override { return VLMQEForm && formstate::rootExists() && !formstate::closing(); }
  // A built or rebuilt inserter keeps Lock Toolbars: the docks are locked again afterwards. A
  // rebuilt one goes back where the layout saved just before its old dock went away has it; one
  // switched on while the program runs takes its stored place alone, so the toolbars and docks
  // the user showed or hid since the start stay as they are.
  void loadToolbarLayout(QDockWidget* built) override
  {
    if (!VLMQEForm)
      return;
    // Reads and clears the flag in one step, so one save serves at most one load.
    const bool rebuilt = std::exchange(layoutSavedForRebuild_, false);
    // A dock built after startup with no save just before it is placed alone. A rebuild, or any
    // load during startup, reloads the whole saved layout through the hook.
    if (built && !rebuilt && formstate::startupFinished()) {
      PlaceNewDock(*VLMQEForm, *built);
      return;
    }
    if (mainFormHooks().loadToolbarLayout)
      mainFormHooks().loadToolbarLayout(*VLMQEForm, 0);
  }
  void saveToolbarLayout() override
  {
    if (VLMQEForm && lifecycleHooks().saveToolbarLayout) {
      lifecycleHooks().saveToolbarLayout(*VLMQEForm, 0);
      // A rebuild builds the new dock in the same command; a dock only switched off builds none.
      layoutSavedForRebuild_ = true;
      QTimer::singleShot(0, VLMQEForm, [this] { layoutSavedForRebuild_ = false; });
    }
  }
  void updateToggleButtonStates() override
  {
    if (VLMQEForm && lifecycleHooks().updateToggleButtonStates)
      lifecycleHooks().updateToggleButtonStates(*VLMQEForm);
  }
  // The numbers are mapped onto icons that existing actions or menus already have; any other
  // number, or a missing action, gives an empty icon.
  QIcon image(int number) override
  {
    if (!VLMQEForm)
      return {};
    switch (number) {
    case kInserterImageFileExit: return iconOf("FileExit");
    case kInserterImageNewFromTemplate: return menuIconOf("FileNewFromTemplate");
    case kInserterImageFileReload: return iconOf("FileReload");
    case kInserterImageEditorSubmenu: return menuIconOf("ViewEditor");
    case kInserterImageTagsComment: return iconOf("TagsComment");
    default: return {};
    }
  }
  void prepareConfigFile(const inserterclass& inserter) override
  {
    if (prg)
      InstallDefaultInserterFile(inserter, prg->dataFolder, prg->installFolder);
  }
  void toolbarBuilt(inserterclass& inserter) override
  {
    InserterToolbar* toolbar = inserter.toolbar;
    if (!toolbar || !VLMQEForm)
      return;
    // The form is the connections' context, so they go away with the form.
    QObject::connect(toolbar, &InserterToolbar::itemTriggered, VLMQEForm, [](QAction* a) { InserterItemClick(a); });
    QObject::connect(toolbar, &InserterToolbar::itemHovered, VLMQEForm, [](QAction* a) { InserterItemHover(a, true); });
    QObject::connect(toolbar, &InserterToolbar::menuClosed, VLMQEForm,
                     [toolbar] { toolbar->setWindowTitle(toolbar->title()); });
    inserterclass* target = &inserter;
    QObject::connect(toolbar, &InserterToolbar::closeClicked, VLMQEForm, [target] { InserterCloseClick(*target); });
    // The window's toolbar menu switches an inserter as View > Inserters does, or the next idle
    // call would hide it again. Queued: switching it off deletes the dock whose action is firing.
    const uint32_t kind = static_cast<uint32_t>(inserter.kind);
    // Shown maps to mode 1 (switch on) and hidden to mode 2 (switch off) of ViewInserterToggle.
    QObject::connect(
        toolbar->toggleViewAction(), &QAction::triggered, VLMQEForm,
        [kind](bool shown) { ViewInserterToggle(kind, shown ? 1 : 2); }, Qt::QueuedConnection);
  }
  void openDocument(const StrStoreW& path) override
  {
    // Opens the path in a new tab of the panes; nothing happens without panes.
    if (VLMQEForm && VLMQEForm->Panes())
      VLMQEForm->Panes()->addNewFileTab(nullptr, path.toU16String(), -1, 0);
  }
  void focusEditor() override
  {
    // With no current edit view the focus goes to LMDEdit1.
    if (VLMQEForm)
      FocusControlSafe(VLMQEForm->CurrentEditView ? VLMQEForm->CurrentEditView : VLMQEForm->LMDEdit1);
  }

private:
  bool layoutSavedForRebuild_ = false;

  // These helpers use VLMQEForm without checking it; image() checks it before calling them.
  static QIcon iconOf(const char* name)
  {
    QAction* a = VLMQEForm->action(name);
    return a ? a->icon() : QIcon();
  }
  static QIcon menuIconOf(const char* name)
  {
    QMenu* m = VLMQEForm->menu(name);
    return m ? m->icon() : QIcon();
  }
};

// The refresh after a View toggle: show or hide every inserter, the focus back to the editor.
void refreshInserters()
{
  UpdateInserters(kInserterRefresh);
  formInserterHost().focusEditor();
}

// The item may be written to a document: a focused edit view whose view and document are
// writable. Only then may the item change the document's code page.
bool insertionWillHappen(EditViewWidget* view)
{
  // Both the view's settings and the document must allow writing, and the view must have a
  // document.
  return view && !view->settings().readOnly && view->document() && !view->document()->isReadOnly();
}

} // namespace

InserterEditorBridge& inserterEditorBridge()
{
  // The lambdas fill the bridge in the order of its members: insertTextPair, the XHTML test,
  // remembering for Repeat Last, forgetting it, and the Shift test.
  static InserterEditorBridge bridge{
    [](const StrStoreW& start, const StrStoreW& end, unsigned flags, ticlass* item) {
      if (!VLMQEForm)
        return;
      PerLineTexts perLine;
      // The per-line texts come from the item's extra data. An item without extra data still
      // passes an empty pair, not null.
      if (item && item->extra)
        perLine = {item->extra->prependeachline.toU16String(), item->extra->appendeachline.toU16String()};
      VLMQEForm->InsertTextPair(start.view(), end.view(), flags, item ? &perLine : nullptr);
    },
    [] { return VLMQEForm && VLMQEForm->IsCurrentDocumentXHTML(kXhtmlCheckMode); },
    [](QAction* item) {
      if (VLMQEForm)
        VLMQEForm->RegisterRepeatLast(RepeatLastKind::InserterItem, item);
    },
    [] {
      // Only an inserter record is cleared, so another command remembered for Repeat Last
      // survives.
      if (VLMQEForm && VLMQEForm->RepeatLastCommand.kind == RepeatLastKind::InserterItem)
        VLMQEForm->RepeatLastCommand = RepeatLastRecord();
    },
    [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; }};
  return bridge;
}

InserterHost& formInserterHost()
{
  static FormInserterHost host;
  return host;
}

PointerArrayManagerT<inserterclass>* formInserterList()
{
  // No run state means no list, and every command using it returns early.
  return prg && prg->runState ? &prg->runState->inserters : nullptr;
}

int FormInserterCommand(int32_t kind, unsigned flags)
{
  return InserterCommand(formInserterList(), kind, flags, formInserterHost());
}

void InserterItemClick(QAction* action)
{
  InserterHost& host = formInserterHost();
  PointerArrayManagerT<inserterclass>* list = formInserterList();
  if (!host.commandsAllowed() || !list)
    return;
  inserterclass* inserter = FindInserterOfAction(list, action);
  if (!inserter)
    return;
  inserter->toolbar->setTitle(qs(inserter->title));
  ticlass* item = InserterItemOf(action);
  if (!item)
    return;
  InserterEditorBridge& bridge = inserterEditorBridge();
  // Remembered for Repeat Last before the item's kind is examined, so separators and close items
  // are remembered too.
  if (bridge.rememberForRepeatLast)
    bridge.rememberForRepeatLast(action);
  const int32_t kind = inserter->kind;
  if (item->flags & kInserterSeparator)
    return;
  if (item->flags & kInserterCloseItem) {
    FormInserterCommand(kind, kInserterCommandSwitchOff);
    return;
  }
  if (item->command == kInserterCommandEdit) {
    FormInserterCommand(kind, kInserterCommandOpenFile);
    return;
  }
  if (item->command == kInserterCommandReload) {
    // The Repeat Last record is dropped before the rebuild, so F4 does not run an item of the list
    // being replaced.
    if (bridge.forgetInserterRepeatLast)
      bridge.forgetInserterRepeatLast();
    FormInserterCommand(kind, kInserterCommandRebuild);
    return;
  }
  // Any other positive command value does nothing here; only items with a command of zero or less
  // insert text.
  if (item->command > 0)
    return;

  const bool xhtml = bridge.isCurrentDocumentXHTML && bridge.isCurrentDocumentXHTML();
  const InserterInsertion insertion =
    PrepareInserterInsertion(*item, xhtml, bridge.shiftHeld && bridge.shiftHeld());
  // The insertion is prepared before this check. Without a focused edit view nothing is inserted
  // and the focus does not move.
  EditViewWidget* view = VLMQEForm->GetFocusedEditView();
  if (!view)
    return;
  // Code page 65001 is UTF-8. The document takes it only when the insertion will reach a writable
  // document and there is a current document.
  if ((item->flags & kInserterSetUtf8) && insertionWillHappen(view) && VLMQEForm->Panes())
    if (fileinfoclass* document = VLMQEForm->Panes()->tabs().GetCurrentDocument())
      document->SetDefaultCodePage(65001);
  if (bridge.insertTextPair)
    bridge.insertTextPair(insertion.start, insertion.end, insertion.flags, insertion.withItem ? item : nullptr);
  host.focusEditor();
}

void InserterItemHover(QAction* action, bool selecting)
{
  PointerArrayManagerT<inserterclass>* list = formInserterList();
  if (!formInserterHost().commandsAllowed() || !list)
    return;
  const ticlass* item = InserterItemOf(action);
  if (!item)
    return;
  inserterclass* inserter = FindInserterOfAction(list, action);
  if (!inserter)
    return;
  // Hovering with selecting shows the item's hint as the toolbar's window title; otherwise the
  // inserter's own title comes back.
  inserter->toolbar->setWindowTitle(selecting ? qs(item->hint) : qs(inserter->title));
}

void InserterCloseClick(inserterclass& inserter)
{
  FormInserterCommand(inserter.kind, kInserterCommandSwitchOff);
}

// Mode 0 toggles the bits, 1 sets them, and any other value clears them. For example, a word of
// 0x3 with bits 0x2 in mode 0 becomes 0x1. The inserters are then shown or hidden to match, and
// the focus returns to the editor.
void ViewInserterToggle(uint32_t bits, int mode)
{
  if (!prg || !prg->interfaceSettings)
    return;
  uint32_t& word = prg->interfaceSettings->TextInserterFlags;
  if (mode == 0)
    word ^= bits;
  else if (mode == 1)
    word |= bits;
  else
    word &= ~bits;
  refreshInserters();
}

namespace {

struct InserterRow {
  int32_t kind;
  const char* view;
  const char* options;  // prefix of the Edit and Reload items
  const char16_t* hint; // the View item's hint, when it has one
};

// The OR of all five kinds in kRows: 0x1 | 0x2 | 0x1000 | 0x2000 | 0x4000 = 0x7003.
constexpr uint32_t kAllInserters = 0x7003;

constexpr InserterRow kRows[] = {
  {0x2, "ViewCSSInserter", "OptionsCSSInserter", u"The CSS property/value inserter."},
  {0x1, "ViewTagInserter", "OptionsTagInserter", u"The HTML tag inserter."},
  {0x4000, "ViewJavaScriptInserter", "OptionsJavaScriptInserter", nullptr},
  {0x1000, "ViewPHPInserter", "OptionsPHPInserter", nullptr},
  {0x2000, "ViewUserInserter", "OptionsUserInserter", nullptr},
};

// The same text becomes both the status tip and the tool tip; a missing action is skipped.
void setHint(TVLMQEForm& form, const char* name, const char16_t* text)
{
  if (QAction* a = form.action(name)) {
    a->setStatusTip(QString::fromUtf16(text));
    a->setToolTip(QString::fromUtf16(text));
  }
}

} // namespace

void ViewInsertersPopup(TVLMQEForm& form)
{
  // Without settings the word is 0, so every View item shows unchecked.
  const uint32_t word = prg && prg->interfaceSettings ? prg->interfaceSettings->TextInserterFlags : 0;
  for (const InserterRow& row : kRows)
    if (QAction* a = form.action(row.view)) {
      a->setCheckable(true);
      a->setChecked(word & static_cast<uint32_t>(row.kind));
    }
}

void attachInserterCommands(TVLMQEForm& form)
{
  // Each row attaches its View toggle plus Edit and Reload commands named from its options prefix.
  for (const InserterRow& row : kRows) {
    const int32_t kind = row.kind;
    form.AttachCommand(row.view, [kind] { ViewInserterToggle(static_cast<uint32_t>(kind), 0); });
    const std::string options = row.options;
    form.AttachCommand((options + "Edit").c_str(), [kind] { FormInserterCommand(kind, kInserterCommandOpenFile); });
    form.AttachCommand((options + "Reload").c_str(), [kind] { FormInserterCommand(kind, kInserterCommandRebuild); });
    if (row.hint)
      setHint(form, row.view, row.hint);
  }
  // F4 runs a remembered inserter item again; the lookup among visible toolbars is the click's.
  form.inserterItemClick = [](QObject* item) { InserterItemClick(qobject_cast<QAction*>(item)); };
  form.AttachCommand("ViewInsertersAll", [] { ViewInserterToggle(kAllInserters, 1); });
  form.AttachCommand("ViewInsertersNone", [] { ViewInserterToggle(kAllInserters, 2); });
  setHint(form, "ViewInsertersAll", u"View all inserters.");
  setHint(form, "ViewInsertersNone", u"Hide all inserters.");
  // The check marks are refreshed from the flags word each time the menu opens.
  if (QMenu* menu = form.menu("ViewInserters"))
    QObject::connect(menu, &QMenu::aboutToShow, &form, [&form] { ViewInsertersPopup(form); });
}

void deleteFormInserters()
{
  PointerArrayManagerT<inserterclass>* list = formInserterList();
  if (!list)
    return;
  // Each inserter's toolbar is deleted and its items reset before deleteAll empties the list.
  for (unsigned i = 0; i < list->getCount(); ++i)
    if (inserterclass* inserter = list->getPointer(i)) {
      inserter->deleteToolbar();
      inserter->items.reset();
    }
  list->deleteAll();
}
