// Construction and destruction of the main form, in their fixed order.
#include "mainwindow/form/vlmqeform.h"

#include "mainwindow/app/qtcursorhost.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/startupdelays.h"
#include "mainwindow/form/toolbarlayout.h"

#include "app/dialogs/splashform.h"
#include "app/settings/settingsio.h"
#include "app/ui/placement.h"
#include "app/ui/widgethelpers.h"
#include "foundation/exception.h"
#include "foundation/ui/windowcontrol.h"

#include "mainwindow/editorviews/editorviews.h"
#include "mainwindow/recent/recentmenus.h"
#include "app/print/printtask.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/desktop/menubarkeys.h"
#include "platform/qt/edit/editview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>

TVLMQEForm* VLMQEForm = nullptr;

MainFormHooks& mainFormHooks()
{
  static MainFormHooks hooks;
  return hooks;
}

namespace {

QtScreenCursorHost& cursorHost()
{
  static QtScreenCursorHost host;
  return host;
}

uint32_t steadyTickMs()
{
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

TVLMQEForm::TVLMQEForm(QWidget* owner) : QMainWindow(owner)
{
  // 1-2: own fields are set by their initialisers; the global pointer first of all.
  tickCount = steadyTickMs;
  timeNow = [] { return vlm::localTimeNow(); };
  beep = [] { QApplication::beep(); };
  VLMQEForm = this;
  step("form pointer");
  // 3: the hourglass for the whole construction, restored on every path out.
  if (!vlm::screenCursorHost())
    vlm::setScreenCursorHost(&cursorHost());
  WindowControl guard(0x1, nullptr);
  guard.setScreenCursor(vlm::crHourGlass);
  // 4
  formstate::setRunFlags(0x10);
  step("under construction");
  // 5-7: the splash; the form's own resize and show handling stays off until step 37.
  ShowSplashScreen();
  formEventsAttached_ = false;
  SetStartupStatus(u"Entering main form constructor...", 0);
  step("splash");
  // 8-10
  MasterEditDocument = new vlm::EditDocument(this);
  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName("OpenDialog");
  EncodingDialog = nullptr;
  buildMenus();
  buildLayout();
  buildToolbars();
  // A menu bar left in keyboard mode by Escape holds the focus until it hands it back; meanwhile
  // the edit commands keep acting on (and showing the state of) the control it came from.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (qobject_cast<QMenuBar*>(now) && !qobject_cast<QMenuBar*>(old))
      focusBeforeMenuBar_ = old;
  });
  installMenuBarKeys(*EditorMainMenuSPX, [this]() -> QWidget* {
    if (focusBeforeMenuBar_ && focusBeforeMenuBar_->isVisible())
      return focusBeforeMenuBar_;
    return CurrentEditView;
  });
  // 11
  SetVistaFonts(this);
  // 12-14
  MainPageControl->tabBar()->hide();
  FormFlags = 0;
  ShowAfterOpen = 1;
  TabSelectionEnabled = 1;
  DynamicHelpLine = DynamicHelpColumn = DynamicHelpKind = -1;
  // 15
  const FormBounds bounds = formstate::mainFormBounds();
  setFormBoundsClamped(this, bounds.left, bounds.top, bounds.width, bounds.height);
  step("bounds");
  // 16
  MainFormHooks& hooks = mainFormHooks();
  if (hooks.setupSpellChecker)
    hooks.setupSpellChecker(*this);
  // 17-19
  SetStartupStatus(u"Initializing editors and other controls...", 0);
  setupEditorViews();
  if (hooks.setupViews)
    hooks.setupViews(*this);
  CurrentEditView = LMDEdit1;
  SetupDocumentTabControl(LMDTabControl1, 1);
  SetupDocumentTabControl(LMDTabControl2, 1);
  SetupPageControl(ResultsPageControl, 8);
  SetupPageControl(MainPageControl, 16);
  step("views");
  // 20-22
  if (hooks.buildPanes)
    hooks.buildPanes(*this);
  step("panes");
  if (hooks.buildAutoCloseElements)
    hooks.buildAutoCloseElements(*this);
  if (hooks.registerLiveSpelling)
    hooks.registerLiveSpelling(*this);
  // 23
  SetStartupStatus(u"Initializing syntax parsers...", 0);
  if (hooks.loadFileTypes)
    hooks.loadFileTypes(*this);
  step("file types");
  // 24
  SetStartupStatus(u"Initializing other properties...", 0);
  applySearchOptions();
  // 25
  if (QMenu* developer = menu("TobrinSubmenu")) {
    developer->menuAction()->setVisible(false);
    developer->menuAction()->setEnabled(false);
  }
  // 26-27
  if (hooks.updateInterface) {
    hooks.updateInterface(*this, 0x40);
    hooks.updateInterface(*this, 0x08400000);
  }
  // The inserters switched on are built before the layout places them (no layout reload each).
  UpdateInserters(0x22);
  if (hooks.loadToolbarLayout)
    hooks.loadToolbarLayout(*this, kLayoutKeepUnlocked);  // the view options lock it later
  step("menus and toolbars");
  // 28
  SetStartupStatus(u"Updating menus...", 0);
  if (hooks.loadRecentLists)
    hooks.loadRecentLists(*this);
  // 29
  ResultsPanel->setMinimumHeight(150);
  EditorAndResultsPanel->setSizes({std::max(1, height() - formstate::resultsHeight()), formstate::resultsHeight()});
  MessagePanelSPX->setWindowTitle(QStringLiteral("Message Window"));
  if (ResultsListView->columnWidth(1) < 42)
    ResultsListView->setColumnWidth(1, 42);
  // 30-31
  buildBookmarkItems();
  connect(EditorPopupMenu, &QMenu::aboutToShow, this, [this] {
    if (QAction* a = action("EditorPopupMenu"))
      a->trigger();
  });
  // 32: maximised at the last exit. The state is set without showing the window.
  if (formstate::flags40() & 0x4000)
    setWindowState(windowState() | Qt::WindowMaximized);
  // 33: the window is built, so the first layout from the view options takes effect.
  formstate::setLayoutReady();
  if (hooks.applyViewOptions)
    hooks.applyViewOptions(*this, 10);
  step("view options");
  // 34
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(2000);
  connect(Timer1, &QTimer::timeout, this, &TVLMQEForm::Timer1Timer);
  Timer1->start();
  FiveMinuteTimer = new QTimer(this);
  FiveMinuteTimer->setObjectName("FiveMinuteTimer");
  FiveMinuteTimer->setInterval(300000);
  QuickCheckDelay = new DelayedStep(this, [this] { StartDelayedQuickCheck(); });
  // 35
  if (formstate::flags40() & 0x800)
    formstate::queueCommand(u"-IFACETIPFLAGFULLSCREEN", 2);
  formstate::queueCommand(u"-ShowStartupTips", 2);
  step("start-up commands");
  // 36-37
  formstate::setRunFlags(0, 0x10);
  formEventsAttached_ = true;
  if (hooks.attachEvents)
    hooks.attachEvents(*this);
  AttachCommand("FileExit", [this] { close(); });
  // 38-40: the validator engine, last.
  if (!formstate::engineLoaded() && hooks.loadValidatorDLL) {
    if (hooks.loadValidatorDLL(*this, static_cast<intptr_t>(winId())) < 0) {
      step("engine failed");
      return;  // stays hidden; the quit is queued
    }
    if (!formstate::engineLoaded())
      throw Exception(u"Cannot continue - cannot load required DLL - please try reinstalling");
  }
  step("engine");
  // 41
  show();
  step("shown");
}

TVLMQEForm::~TVLMQEForm()
{
  MainFormHooks& hooks = mainFormHooks();
  // 1-2: the text encodings and the recent-folder items.
  if (hooks.beforeDestroy)
    hooks.beforeDestroy(*this);
  for (const char* recent : {"FileOpenFromRecentFolder", "FileSaveAsToRecentFolder"})
    ClearMenuItems(menu(recent));
  // 3: the run-time state with every document, pane and the engine; from here on the root's
  // pointer to it is null.
  formstate::deleteRunState();
  // The panes' services outlive the documents that call them.
  panes_.reset();
  // 4-6
  CurrentEditView = nullptr;
  editorViewContext() = EditorViewContext();  // its views go with the form
  disconnect(ResultsPageControl, nullptr, this, nullptr);
  delete ExternalEditorPath;
  ExternalEditorPath = nullptr;
  if (VLMQEForm == this)
    VLMQEForm = nullptr;
  if (vlm::screenCursorHost() == &cursorHost())
    vlm::setScreenCursorHost(nullptr);
  // 7: the base form deletes the components.
}

void TVLMQEForm::SetPanes(std::unique_ptr<FormPanes> panes)
{
  panes_ = std::move(panes);
}

void TVLMQEForm::applySearchOptions()
{
  SearchOptionList = formstate::searchOptionList();
  // Values 0 to 3 go to option bytes 2, 3, 0 and 1.
  if (SearchOptionList.getCount() > 3) {
    static constexpr int kTarget[4] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i)
      SearchOptions[kTarget[i]] = static_cast<uint8_t>(SearchOptionList[i]);
  }
}

void TVLMQEForm::Timer1Timer()
{
  // An idle desktop still gets its idle calls from this tick; a pending quit closes the form.
  if (formstate::rootExists() && (formstate::runFlags() & 0x8))
    closeMainForm();
}

void TVLMQEForm::closeMainForm()
{
  // Never closed under an open modal dialog: the quit waits until the dialog is gone.
  if (QApplication::activeModalWidget())
    return;
  close();
}

void TVLMQEForm::closeEvent(QCloseEvent* event)
{
  MainFormHooks& hooks = mainFormHooks();
  const bool allowed = !QApplication::activeModalWidget() && (!hooks.canCloseMainForm || hooks.canCloseMainForm(*this));
  if (!allowed) {
    event->ignore();
    return;
  }
  event->accept();
  // A hidden form (the engine could not be loaded) is no last window whose closing ends the
  // loop; closing the main form always does.
  QCoreApplication::quit();
}
