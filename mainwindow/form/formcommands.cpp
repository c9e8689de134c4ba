// The main form's remaining commands and events.
#include "mainwindow/form/formcommands.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/view/viewoptionbits.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/dialogs/errorreports.h"
#include "app/settings/interfaceclass.h"
#include "editing/edit/folding.h"
#include "editing/edit/indentselection.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/markerset.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Flag values for the tab calls named beside them; they are passed through unchanged.
constexpr unsigned kCloseOfferCancel = 0x1;  // CloseFileTab
constexpr unsigned kSelectUnlessCurrent = 0x2;  // selectTab
// The status bar items EditorStatusBarLabelClick knows: 0 is the location label, 2 the INS/OVR
// label, and any other value does nothing there.
constexpr int kStatusItemLocation = 0;
constexpr int kStatusItemInsOvr = 2;

// The view a menu command works on: the focused edit view, else the current one.
EditViewWidget* commandView(TVLMQEForm& form)
{
  // GetFocusedEditView looks past the menu bar to the widget focused before it; when no edit view
  // has the focus, the current view stands in, which may itself be null.
  EditViewWidget* view = form.GetFocusedEditView();
  return view ? view : form.CurrentEditView;
}

fileinfoclass* currentDocument(TVLMQEForm& form)
{
  // Null when the form has no panes yet, so every caller checks the result.
  return form.Panes() ? form.Panes()->tabs().GetCurrentDocument() : nullptr;
}

bool writableDocument(const EditViewWidget* view)
{
  // A view without a document counts as not writable.
  return view && view->document() && !view->document()->isReadOnly();
}

void runFold(TVLMQEForm& form, const std::function<void(vlm::EditView&)>& work)
{
  // Folding always acts on CurrentEditView, not the focused view; Edit1Popup enables the Fold menu
  // only when those are the same view.
  if (formstate::closing() || !form.CurrentEditView || !form.CurrentEditView->document())
    return;
  work(*form.CurrentEditView);
}

// Mouse side buttons pressed anywhere in the program come here; the form decides.
class SideButtonFilter : public QObject {
public:
  // Parented to the form, so the application-wide filter is deleted with the form.
  explicit SideButtonFilter(TVLMQEForm& form) : QObject(&form), form_(form) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    // Any other event returns false and reaches its target unchanged.
    if (event->type() != QEvent::MouseButtonPress)
      return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::BackButton && mouse->button() != Qt::ForwardButton)
      return false;
    // The press is swallowed only when AppMessageEvent used it; Ctrl chooses documents over
    // messages.
    return AppMessageEvent(form_, mouse->button(), mouse->modifiers() & Qt::ControlModifier);
  }

private:
  TVLMQEForm& form_;
};

// Clicks on the status bar's items and presses on the document tab controls.
class FormClickFilter : public QObject {
public:
  explicit FormClickFilter(TVLMQEForm& form) : QObject(&form), form_(form) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::MouseButtonRelease) {
      // Releases on the labels are handled but never swallowed.
      if (watched == form_.DocLocationStatusBarLabel)
        EditorStatusBarLabelClick(form_, kStatusItemLocation);
      else if (watched == form_.EditorStatusBarInsOvrLabel)
        EditorStatusBarLabelClick(form_, kStatusItemInsOvr);
    } else if (event->type() == QEvent::MouseButtonPress) {
      // Only the watched objects that are QTabBars get here; the labels are not tab bars and fall
      // through.
      if (auto* tabs = qobject_cast<QTabBar*>(watched)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        RzTabControl1MouseDown(form_, tabs, mouse->button(), mouse->position().toPoint());
        // The middle button's close is all it does; other buttons go on to the tab bar.
        return mouse->button() == Qt::MiddleButton;
      }
    }
    return false;
  }

private:
  TVLMQEForm& form_;
};

void attachFolding(TVLMQEForm& form)
{
  // The table pairs each command name with the folding work it runs.
  const struct {
    const char* name;
    std::function<void(vlm::EditView&)> work;
  } folds[] = {
    {"EditFoldAllTopFolds", [](vlm::EditView& v) { FoldDocument(v, FoldScope::Tops, true); }},
    {"EditUnfoldAllTopFolds", [](vlm::EditView& v) { FoldDocument(v, FoldScope::Tops, false); }},
    {"EditFoldAll", [](vlm::EditView& v) { FoldDocument(v, FoldScope::All, true); }},
    {"EditUnfoldAll", [](vlm::EditView& v) { FoldDocument(v, FoldScope::All, false); }},
    {"EditFoldCurrentTop",
     [](vlm::EditView& v) {
       // FoldCurrentTop returns false when there was nothing to fold; the beep runs only while
       // foldBeep holds a callable, so a test can replace it or empty it.
       if (!FoldCurrentTop(v) && foldBeep())
         foldBeep()();
     }},
    {"EditFoldTopsHere", [](vlm::EditView& v) { FoldHere(v, FoldScope::Tops, true); }},
    {"EditFoldAllHere", [](vlm::EditView& v) { FoldHere(v, FoldScope::All, true); }},
    {"EditUnfoldTopsHere", [](vlm::EditView& v) { FoldHere(v, FoldScope::Tops, false); }},
    {"EditUnfoldAllHere", [](vlm::EditView& v) { FoldHere(v, FoldScope::All, false); }},
  };
  for (const auto& fold : folds)
    form.AttachCommand(fold.name, [&form, work = fold.work] { runFold(form, work); });
  // The editor popup's Fold submenu holds the same commands.
  if (QMenu* popupFold = form.menu("EditorPopupFoldSubmenu"))
    if (QMenu* editFold = form.menu("EditFold"))
      popupFold->addActions(editFold->actions());
}

} // namespace

void BuildTidyDropDown(TVLMQEForm& form)
{
  QAction* button = form.action("TidyBtn");
  auto* toolButton = button ? qobject_cast<QToolButton*>(form.MainToolbarSPX->widgetForAction(button)) : nullptr;
  // With no TidyBtn action, or a toolbar widget that is not a QToolButton, no drop-down is built.
  if (!toolButton)
    return;
  auto* menu = new QMenu(&form);
  menu->setObjectName("TidyBtnMenu");
  // Each item is added only when its action exists.
  for (const char* name : {"ToolsTidy", "ToolsTidyNoDialog"})
    if (QAction* item = form.action(name))
      menu->addAction(item);
  menu->addSeparator();
  auto* help = new QAction(QStringLiteral("Help"), menu);
  help->setObjectName("TidyHelp");
  menu->addAction(help);
  // Registered under "TidyHelp" so other code can attach its command to this action.
  form.RegisterCommand("TidyHelp", help);
  toolButton->setMenu(menu);
  // The arrow in a part of its own, as Validate's: an instant pop-up draws it over the caption.
  // The button itself opens the menu as well (its command).
  toolButton->setPopupMode(QToolButton::MenuButtonPopup);
}

std::function<void()>& foldBeep()
{
  // One function-local static, made on the first call and returned by reference, so an assignment
  // through it replaces the beep for every later fold.
  static std::function<void()> beep = [] { QApplication::beep(); };
  return beep;
}

QTabBar* GetCurrentTabControl(TVLMQEForm& form)
{
  QTabBar* tabs = tabControlOfView(form.CurrentEditView);
  // The error is reported, yet null is still returned, so callers must check.
  if (!tabs)
    ReportFunctionError(-1, u"GetCurrentTabControl", u"retval is NULL");
  return tabs;
}

void RepaintDocumentViews(TVLMQEForm& form, vlm::EditDocument* document)
{
  // Without line highlighting nothing is repainted.
  if (!form.LineHighlighting)
    return;
  for (EditViewWidget* view : {form.LMDEdit1, form.LMDEdit2})
    if (view && (!document || view->document() == document))
      view->viewport()->repaint();
}

void Edit1Popup(TVLMQEForm& form)
{
  if (formstate::closing())
    return;
  if (fileinfoclass* document = currentDocument(form)) {
    // For example, a previous version described as "Tidy" gives "Undo Tidy"; with no version or an
    // empty description the fallback caption is used.
    const auto caption = [](fileinfoclass* version, const QString& verb, const QString& fallback) {
      const QString name = version ? QString::fromStdU16String(version->changeDescription.toU16String()) : QString();
      return name.isEmpty() ? fallback : verb + name;
    };
    if (QAction* undo = form.action("EditUndoLastMajorChange")) {
      // Enabled only while a previous or next version exists.
      form.SetCommandEnabled("EditUndoLastMajorChange", document->previousVersion != nullptr);
      undo->setText(caption(document->previousVersion, QStringLiteral("Undo "), QStringLiteral("Undo Major Change Or Tool")));
    }
    if (QAction* redo = form.action("EditRedoLastMajorChange")) {
      form.SetCommandEnabled("EditRedoLastMajorChange", document->nextVersion != nullptr);
      redo->setText(caption(document->nextVersion, QStringLiteral("Redo "), QStringLiteral("Redo Major Change Or Tool")));
    }
  }
  EditViewWidget* view = commandView(form);
  if (QMenu* fold = form.menu("EditFold"))
    fold->setEnabled(view && view == form.CurrentEditView && !IsDocumentBlank(view->document()));
  QMenu* selection = form.menu("EditSelection");
  const bool selected = view && view->hasSelection();
  if (selection) {
    selection->setEnabled(selected);
    // The editor popup's Selection items, shown here too.
    if (selected)
      if (QMenu* popupSelection = form.menu("EditorPopupSelection")) {
        // Cleared first, so opening the Edit menu again does not append the popup's actions a
        // second time.
        selection->clear();
        selection->addActions(popupSelection->actions());
      }
  }
}

void Tools1Popup(TVLMQEForm& form)
{
  if (formstate::closing())
    return;
  EditViewWidget* view = commandView(form);
  // With no view the document counts as blank, and every command that changes text is disabled.
  const bool blank = !view || IsDocumentBlank(view->document());
  const bool writable = writableDocument(view);
  const MainFormHooks& hooks = mainFormHooks();
  // Spell check needs the hook to be set and to return true.
  form.SetCommandEnabled("ToolsSpellCheck", hooks.canSpellCheck && hooks.canSpellCheck());
  form.SetCommandEnabled("EditWithQuilledit", !blank);
  form.SetCommandEnabled("ValidateStyleSheetwithStylora1", !blank);
  for (const char* name : {"ToolsTidy", "ToolsTidyNoDialog", "ToolsLowercase", "ToolsUppercase", "ToolsStrip",
                           "ToolsTemplate", "ToolsQuote"})
    form.SetCommandEnabled(name, !blank && writable);
}

void EditorPopupBookmarkPopup(TVLMQEForm& form, bool toggle)
{
  QTabBar* tabs = tabControlOfView(form.CurrentEditView);
  fileinfoclass* document = tabs ? tabDocument(tabs, tabs->currentIndex()) : nullptr;
  if (!document || !document->editDocument)
    return;
  vlm::MarkerSet& bookmarks = document->editDocument->bookmarks();
  QMenu* menu = form.menu(toggle ? "EditorPopupToggleBookmark" : "EditorPopupGotoBookmark");
  if (!menu)
    return;
  for (QAction* item : menu->actions()) {
    bool ok = false;
    const int number = item->data().toInt(&ok);
    // Only items whose data is an integer from 0 to 9 are touched; for example, data 3 looks up
    // the bookmark named u"3".
    if (!ok || number < 0 || number > 9)
      continue;
    const bool exists = bookmarks.find(QString::number(number).toStdU16String()) != nullptr;
    if (toggle) {
      item->setCheckable(true);
      item->setChecked(exists);
    } else {
      // A missing bookmark's item is disabled only while the submenu is shown; the aboutToHide
      // handler in AttachFormCommands enables it again.
      item->setEnabled(exists);
    }
  }
}

void EditorStatusBarLabelClick(TVLMQEForm& form, int item)
{
  if (formstate::closing())
    return;
  if (item == kStatusItemLocation) {
    // Go to Line runs only when its action exists and is enabled.
    if (QAction* goTo = form.action("EditGoToLine"); goTo && goTo->isEnabled())
      goTo->trigger();
  } else if (item == kStatusItemInsOvr && form.CurrentEditView) {
    // Overwrite mode is flipped, then the status bar is asked to update.
    form.CurrentEditView->setOverwriteMode(!form.CurrentEditView->overwriteMode());
    form.UpdateStatusBar(0x8, false, false);
  }
}

void RzTabControl1MouseDown(TVLMQEForm& form, QTabBar* tabs, Qt::MouseButton button, const QPoint& position)
{
  if (formstate::closing() || !tabs || !form.Panes())
    return;
  int index = tabs->tabAt(position);
  // A press past the last tab counts as one on the last tab: with 4 tabs, index 3; an empty bar
  // gives -1 and returns below.
  if (index < 0)
    index = tabs->count() - 1;
  fileinfoclass* document = index >= 0 ? tabDocument(tabs, index) : nullptr;
  if (!document)
    return;
  DocumentTabs& panes = form.Panes()->tabs();
  // The middle button closes the tab; any other button selects it, but only when it is not already
  // current.
  if (button == Qt::MiddleButton)
    panes.CloseFileTab(tabs, document, kCloseOfferCancel);
  else if (index != tabs->currentIndex())
    panes.selectTab(tabs, document, nullptr, kSelectUnlessCurrent);
}

bool AppMessageEvent(TVLMQEForm& form, Qt::MouseButton button, bool control)
{
  if (formstate::closing())
    return false;
  QWidget* focus = QApplication::focusWidget();
  const auto inside = [focus](QWidget* area) { return focus && area && (focus == area || area->isAncestorOf(focus)); };
  // Side buttons count only while the keyboard focus is in the editors sheet or the results page
  // control, or inside them; otherwise the press goes on.
  if (!inside(form.LMDEditorsSheet) && !inside(form.ResultsPageControl))
    return false;
  DocumentTabs* panes = form.Panes() ? &form.Panes()->tabs() : nullptr;
  if (button == Qt::BackButton) {
    // Back with Ctrl shows the previous document; without Ctrl it runs ViewNextMessageClick.
    if (control && panes)
      panes->ViewPreviousDocumentClick();
    else if (!control)
      form.ViewNextMessageClick();
  } else if (button == Qt::ForwardButton) {
    // Forward with Ctrl shows the next document; without Ctrl it runs ViewPreviousMessageClick.
    if (control && panes)
      panes->ViewNextDocumentClick();
    else if (!control)
      form.ViewPreviousMessageClick();
  } else {
    return false;
  }
  return true;
}

void AttachFormCommands(TVLMQEForm& form)
{
  attachFolding(form);
  // The command opens the menu BuildTidyDropDown put on the button; without that menu there is
  // nothing to show.
  if (QAction* tidy = form.action("TidyBtn"))
    if (auto* button = qobject_cast<QToolButton*>(form.MainToolbarSPX->widgetForAction(tidy)))
      form.AttachCommand("TidyBtn", [button] { button->showMenu(); });
  // Each menu's state is recomputed in aboutToShow, just before it opens.
  if (QMenu* edit = form.menu("Edit1"))
    QObject::connect(edit, &QMenu::aboutToShow, &form, [&form] { Edit1Popup(form); });
  if (QMenu* tools = form.menu("Tools1"))
    QObject::connect(tools, &QMenu::aboutToShow, &form, [&form] { Tools1Popup(form); });
  if (QMenu* toggle = form.menu("EditorPopupToggleBookmark"))
    QObject::connect(toggle, &QMenu::aboutToShow, &form, [&form] { EditorPopupBookmarkPopup(form, true); });
  if (QMenu* go = form.menu("EditorPopupGotoBookmark")) {
    QObject::connect(go, &QMenu::aboutToShow, &form, [&form] { EditorPopupBookmarkPopup(form, false); });
    // The items carry the window's Ctrl+digit keys too: greyed only while the submenu shows, or
    // a missing bookmark's key would stay dead after the submenu closed.
    QObject::connect(go, &QMenu::aboutToHide, &form, [go] {
      for (QAction* item : go->actions())
        item->setEnabled(true);
    });
  }
  form.AttachCommand("EditHiddenShiftPlusEnter", [&form] {
    // Runs only when an edit view has the focus; it issues the editor's new-line command.
    if (EditViewWidget* view = form.GetFocusedEditView())
      view->executeCommand(vlm::sedNewLine);
  });
  // Tab, indent and unindent on a selection act on the selected lines, in both panes.
  for (EditViewWidget* view : {form.LMDEdit1, form.LMDEdit2})
    view->mapCommand = [](vlm::EditView& v, int command) {
      const bool toPrevious = prg && prg->interfaceSettings && (prg->interfaceSettings->Flags4 & kF4IndentToPreviousIndent);
      return MapIndentCommand(command, v.hasSelection(), toPrevious);
    };
  // One filter, owned by the form, serves the two status labels and both tab controls.
  auto* clicks = new FormClickFilter(form);
  for (QObject* watched : {static_cast<QObject*>(form.DocLocationStatusBarLabel),
                           static_cast<QObject*>(form.EditorStatusBarInsOvrLabel), static_cast<QObject*>(form.LMDTabControl1),
                           static_cast<QObject*>(form.LMDTabControl2)})
    watched->installEventFilter(clicks);
  // Installed on the application, so side-button presses reach it from every widget.
  qApp->installEventFilter(new SideButtonFilter(form));
}
