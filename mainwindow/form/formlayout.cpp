// The window as built: status bar, editor-and-results panel, results pane with the message
// window, the editor toolbar and the two editor panes with their tab bars at the bottom.
#include "mainwindow/form/statusfield.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"

#include "platform/qt/edit/editview.h"

#include <QDockWidget>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Creates one centred plain-text field in the status bar. It passes the widest texts the field is
// expected to show, together with a minimum width, to fixStatusFieldSize so the field can be sized
// for all of them. The field is added without stretch, so fields sit left to right in the order of
// the calls.
QLabel* statusItem(QStatusBar* bar, const char* name, const QString& text, int minWidth,
                   std::initializer_list<QString> widest)
{
  auto* label = new QLabel(text, bar);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setTextFormat(Qt::PlainText);
  fixStatusFieldSize(label, widest, minWidth);
  bar->addWidget(label);
  return label;
}

// A sunken vertical line between two status fields; like the fields, it takes its place from the
// order of the calls.
void statusSeparator(QStatusBar* bar)
{
  auto* line = new QFrame(bar);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  bar->addWidget(line);
}

// A panel that holds other panels in dock areas of its own, as the editor and results panels
// do; it is a plain child widget, not a window.
QMainWindow* dockHost(QWidget* parent, const char* name)
{
  auto* host = new QMainWindow(parent);
  host->setObjectName(name);
  host->setWindowFlags(Qt::Widget);
  // With nesting off, the docks in one area of this host stay in a single row or column and cannot
  // be split across each other.
  host->setDockNestingEnabled(false);
  return host;
}

// One editor pane: its edit view above its tab bar.
QWidget* editorPane(QWidget* parent, const char* panelName, const char* tabName, const char* viewName,
                    QTabBar*& tabs, EditViewWidget*& view)
{
  // Returns the panel and also writes the new tab bar and edit view through the reference
  // parameters, so the caller's member fields are set by the same call.
  auto* panel = new QWidget(parent);
  panel->setObjectName(panelName);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view = new EditViewWidget(panel);
  view->setObjectName(viewName);
  tabs = new QTabBar(panel);
  tabs->setObjectName(tabName);
  // South-shaped tabs suit a bar that sits below the view it switches.
  tabs->setShape(QTabBar::RoundedSouth);
  tabs->setMovable(true);
  // The tab bar has a fixed 24-pixel height while the view was added with stretch 1, so all extra
  // height of the pane goes to the view.
  tabs->setFixedHeight(24);
  // Without expanding, tabs keep the width of their text instead of spreading across the whole
  // bar.
  tabs->setExpanding(false);
  tabs->setDocumentMode(true);
  layout->addWidget(view, 1);
  layout->addWidget(tabs);
  return panel;
}

} // namespace

// The order of steps matters. Each step needs the widget made before it: buildEditorPanes fills
// LMDEditorsSheet, and buildResultsPanel creates ResultsPanel before it is added to the splitter.
// EditorToolbarSPX is made here and buildToolbars puts buttons on it, so this must run first.
void TVLMQEForm::buildLayout()
{
  setWindowTitle(QStringLiteral("Velmora"));
  resize(842, 866);
  setMinimumSize(400, 400);
  buildStatusBar();

  EditorAndResultsPanel = new QSplitter(Qt::Vertical, this);
  EditorAndResultsPanel->setObjectName("EditorAndResultsPanel");
  EditorAndResultsPanel->setHandleWidth(5);
  // Neither the editor panel nor the results panel can be dragged down to zero height.
  EditorAndResultsPanel->setChildrenCollapsible(false);
  setCentralWidget(EditorAndResultsPanel);

  MainPanel = dockHost(EditorAndResultsPanel, "MainPanel");
  EditorsAndWBPanel = new QWidget(MainPanel);
  EditorsAndWBPanel->setObjectName("EditorsAndWBPanel");
  MainPanel->setCentralWidget(EditorsAndWBPanel);
  auto* editorsLayout = new QHBoxLayout(EditorsAndWBPanel);
  editorsLayout->setContentsMargins(0, 0, 0, 0);
  editorsLayout->setSpacing(0);
  // The editor toolbar has a dock of its own: the left edge of the editor panel, nowhere else.
  EditorToolbarSPX = new QToolBar(QStringLiteral("Editor Toolbar"), MainPanel);
  EditorToolbarSPX->setObjectName("EditorToolbarSPX");
  EditorToolbarSPX->setOrientation(Qt::Vertical);
  EditorToolbarSPX->setToolButtonStyle(Qt::ToolButtonIconOnly);
  EditorToolbarSPX->setAllowedAreas(Qt::LeftToolBarArea);
  EditorToolbarSPX->setFloatable(false);
  MainPanel->addToolBar(Qt::LeftToolBarArea, EditorToolbarSPX);
  MainPageControl = new QTabWidget(EditorsAndWBPanel);
  MainPageControl->setObjectName("MainPageControl");
  editorsLayout->addWidget(MainPageControl, 1);
  LMDEditorsSheet = new QWidget(MainPageControl);
  LMDEditorsSheet->setObjectName("LMDEditorsSheet");
  // The editors sheet gets an empty tab caption.
  MainPageControl->addTab(LMDEditorsSheet, QString());
  buildEditorPanes();

  buildResultsPanel();
  EditorAndResultsPanel->addWidget(MainPanel);
  EditorAndResultsPanel->addWidget(ResultsPanel);
  // On resize, all extra height goes to the editor panel at index 0 and the results panel keeps
  // its height. Growing the window by 100 pixels adds all 100 to MainPanel.
  EditorAndResultsPanel->setStretchFactor(0, 1);
  EditorAndResultsPanel->setStretchFactor(1, 0);
}

void TVLMQEForm::buildStatusBar()
{
  TBXStatusBar = new QStatusBar(this);
  TBXStatusBar->setObjectName("TBXStatusBar");
  TBXStatusBar->setSizeGripEnabled(true);
  setStatusBar(TBXStatusBar);
  // Fields run left to right: location, insert/overwrite mode, modified state, then the status
  // text. The location starts as "1: 1" and is sized for a text as wide as "99999: 9999".
  DocLocationStatusBarLabel = statusItem(TBXStatusBar, "DocLocationStatusBarLabel", QStringLiteral("1: 1"), 70,
                                         {QStringLiteral("99999: 9999")});
  statusSeparator(TBXStatusBar);
  EditorStatusBarInsOvrLabel = statusItem(TBXStatusBar, "EditorStatusBarInsOvrLabel", QStringLiteral("INS"), 35,
                                          {QStringLiteral("INS"), QStringLiteral("OVR")});
  statusSeparator(TBXStatusBar);
  DocModifiedStatusBarLabel = statusItem(TBXStatusBar, "DocModifiedStatusBarLabel", QStringLiteral("CHANGED"), 85,
                                         {QStringLiteral("READ ONLY"), QStringLiteral("UNCHANGED"), QStringLiteral("CHANGED")});
  statusSeparator(TBXStatusBar);
  StatusTextStatusBarLabel = new StatusTextLabel(TBXStatusBar);
  // Stretch 1 gives the status text all the width the fixed fields leave over.
  TBXStatusBar->addWidget(StatusTextStatusBarLabel, 1);
}

void TVLMQEForm::buildResultsPanel()
{
  ResultsPanel = dockHost(EditorAndResultsPanel, "ResultsPanel");
  // Together with the non-collapsible splitter, this minimum keeps at least 150 pixels of results
  // visible.
  ResultsPanel->setMinimumHeight(150);
  ResultsPageControl = new QTabWidget(ResultsPanel);
  ResultsPageControl->setObjectName("ResultsPageControl");
  ResultsPageControl->setFont(QFont(QStringLiteral("Verdana"), 8));
  ResultsPanel->setCentralWidget(ResultsPageControl);

  MessagesSheet = new QWidget(ResultsPageControl);
  MessagesSheet->setObjectName("MessagesSheet");
  auto* sheetLayout = new QVBoxLayout(MessagesSheet);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  ResultsListView = new QTreeWidget(MessagesSheet);
  ResultsListView->setObjectName("ResultsListView");
  ResultsListView->setRootIsDecorated(false);
  ResultsListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ResultsListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResultsListView->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Line"), QStringLiteral("Message")});
  ResultsListView->setColumnWidth(0, 100);
  ResultsListView->setColumnWidth(1, 40);
  ResultsListView->header()->setStretchLastSection(true);
  // The prompt label and the list share one layout. The list starts hidden, so the sheet switches
  // between them by showing and hiding.
  MessagesPanel = new QLabel(
      QStringLiteral("You must first validate the document (F6 or click here) to see the messages."), MessagesSheet);
  MessagesPanel->setObjectName("MessagesPanel");
  MessagesPanel->setAlignment(Qt::AlignCenter);
  MessagesPanel->setTextFormat(Qt::PlainText);
  MessagesPanel->setWordWrap(true);
  sheetLayout->addWidget(MessagesPanel);
  sheetLayout->addWidget(ResultsListView);
  ResultsListView->hide();
  ResultsPageControl->addTab(MessagesSheet, QStringLiteral("Message"));

  // The message window may dock left or right of the results list, nowhere else.
  MessagePanelSPX = new QDockWidget(QStringLiteral("Message Window"), ResultsPanel);
  MessagePanelSPX->setObjectName("MessagePanelSPX");
  MessagePanelSPX->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  MessagePanelSPX->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  LMDResultsMessageEdit = new EditViewWidget(MessagePanelSPX);
  LMDResultsMessageEdit->setObjectName("LMDResultsMessageEdit");
  MessagePanelSPX->setWidget(LMDResultsMessageEdit);
  ResultsPanel->addDockWidget(Qt::RightDockWidgetArea, MessagePanelSPX);
  // Gives the message window an initial width of 250 pixels beside the results list.
  ResultsPanel->resizeDocks({MessagePanelSPX}, {250}, Qt::Horizontal);
}

void TVLMQEForm::buildEditorPanes()
{
  auto* sheetLayout = new QVBoxLayout(LMDEditorsSheet);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  BothLMDEditsPanel = new QSplitter(Qt::Vertical, LMDEditorsSheet);
  BothLMDEditsPanel->setObjectName("BothLMDEditsPanel");
  BothLMDEditsPanel->setChildrenCollapsible(false);
  sheetLayout->addWidget(BothLMDEditsPanel);
  LMDEdit1Panel = editorPane(BothLMDEditsPanel, "LMDEdit1Panel", "LMDTabControl1", "LMDEdit1", LMDTabControl1, LMDEdit1);
  LMDEdit2Panel = editorPane(BothLMDEditsPanel, "LMDEdit2Panel", "LMDTabControl2", "LMDEdit2", LMDTabControl2, LMDEdit2);
  BothLMDEditsPanel->addWidget(LMDEdit1Panel);
  BothLMDEditsPanel->addWidget(LMDEdit2Panel);
  // Both editor panes start at equal heights; the splitter keeps them from collapsing.
  BothLMDEditsPanel->setSizes({250, 250});
}
