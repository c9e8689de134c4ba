#include "mainwindow/dragdrop/dragdropform.h"

#include "app/core/prgclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/toolsclass.h"
#include "app/ui/widgethelpers.h"
#include "mainwindow/dragdrop/dragdropcommands.h"
#include "mainwindow/dragdrop/droprun.h"
#include "mainwindow/form/vlmqeform.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStatusTipEvent>
#include <QVBoxLayout>
#include <QWindow>

TDragDropForm* DragDropForm = nullptr;

namespace {

constexpr int kWidth = 88;
constexpr int kHeight = 31;

// The window's picture: a drop target drawn by the program (no image file to ship).
QPixmap dropPicture()
{
  QPixmap picture(kWidth, kHeight);
  picture.fill(QColor(0x1F, 0x4E, 0x8C));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xF2, 0xF6, 0xFC), 1, Qt::DashLine));
  painter.drawRect(QRectF(1.5, 1.5, kWidth - 3, kHeight - 3));
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(12);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignCenter, QStringLiteral("Velmora \u2193"));
  return picture;
}

QAction* addItem(QWidget& window, QMenu& menu, const char* text, const char* shortcut)
{
  QAction* item = menu.addAction(QString::fromUtf8(text));
  if (shortcut) {
    item->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    item->setShortcutContext(Qt::WindowShortcut);
    window.addAction(item);  // the shortcut works while this window has the focus
  }
  return item;
}

} // namespace

// No Qt parent: a tool window with a parent would let the main window's shortcuts (Ctrl+F3, F2, ...)
// compete with the popup's while it is active. The main form deletes it (beforeDestroy).
TDragDropForm::TDragDropForm(TVLMQEForm& owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner)
{
  setWindowTitle(QStringLiteral("Velmora Drag and Drop Window"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  VelmoraIconImage = new QLabel(this);
  VelmoraIconImage->setPixmap(dropPicture());
  // Mouse events go to the window itself (moving, the double-click, the popup), so the hint is
  // the window's: the image never sees the hover that would show it.
  VelmoraIconImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  setToolTip(QStringLiteral("Drag and Drop Window"));
  setStatusTip(toolTip());
  // The window is never active while the user works in the editor: its tip shows on hover anyway.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  layout->addWidget(VelmoraIconImage);
  SetVistaFonts(this);

  DragDropPopupMenu = new QMenu(this);
  TVLMQEForm* form = &owner;
  RevalidateLastDocumentItem = addItem(*this, *DragDropPopupMenu, "&Revalidate Last Document", "F12");
  QFont bold = RevalidateLastDocumentItem->font();
  bold.setBold(true);
  RevalidateLastDocumentItem->setFont(bold);
  DragDropPopupMenu->setDefaultAction(RevalidateLastDocumentItem);
  HideWindowItem = addItem(*this, *DragDropPopupMenu, "&Hide Window", nullptr);
  UseToolItem = addItem(*this, *DragDropPopupMenu, "Use Selected &Tool on Dropped Files", "Ctrl+F1");
  UseValidatorItem = addItem(*this, *DragDropPopupMenu, "Use &Validator on Dropped Files", "Ctrl+F2");
  UseToolItem->setCheckable(true);
  UseValidatorItem->setCheckable(true);
  OptionsItem = addItem(*this, *DragDropPopupMenu, "&Drag and Drop Options...", "Ctrl+F3");
  EngineOptionsItem = addItem(*this, *DragDropPopupMenu, "Validator &Engine Options...", "Ctrl+F4");
  ConfigurationEditorItem = addItem(*this, *DragDropPopupMenu, "C&onfiguration Editor...", "Ctrl+F5");
  BatchWizardItem = addItem(*this, *DragDropPopupMenu, "&Batch Wizard", "F2");

  connect(RevalidateLastDocumentItem, &QAction::triggered, this, [form] { DropWindowRevalidateClick(*form); });
  connect(HideWindowItem, &QAction::triggered, this, [form] { HideDragDropWindowClick(*form); });
  connect(UseToolItem, &QAction::triggered, this, [form] { DragDropUseToolClick(*form); });
  connect(UseValidatorItem, &QAction::triggered, this, [form] { DragDropUseValidatorClick(*form); });
  connect(OptionsItem, &QAction::triggered, this, [form] { DropWindowOptionsClick(*form); });
  connect(EngineOptionsItem, &QAction::triggered, this, [this] { DropWindowEngineOptionsClick(*this); });
  // Configuration Editor and Batch Wizard do nothing, as the main window's Batch Wizard.
  connect(DragDropPopupMenu, &QMenu::aboutToShow, this, [this] { DragPopupMenuPopup(); });
}

TDragDropForm::~TDragDropForm()
{
  if (DragDropForm == this)
    DragDropForm = nullptr;
}

void TDragDropForm::DragPopupMenuPopup()
{
  const uint32_t actions = prg && prg->editorConfig ? prg->editorConfig->Flags40 : 0;
  UseToolItem->setChecked(actions & kDropUseTool);
  UseValidatorItem->setChecked(actions & kDropUseValidator);
  RevalidateLastDocumentItem->setEnabled(prg && prg->toolSettings && !prg->toolSettings->lastValidatedFile.isEmpty());
}

// A window of its own has no parent to pass its hint up to: the main window's status line gets it.
void TDragDropForm::enterEvent(QEnterEvent* event)
{
  QStatusTipEvent tip(statusTip());
  QApplication::sendEvent(&owner_, &tip);
  QWidget::enterEvent(event);
}

void TDragDropForm::leaveEvent(QEvent* event)
{
  QStatusTipEvent none{QString()};
  QApplication::sendEvent(&owner_, &none);
  QWidget::leaveEvent(event);
}

void TDragDropForm::contextMenuEvent(QContextMenuEvent* event)
{
  DragDropPopupMenu->exec(event->globalPos());
}

void TDragDropForm::mouseMoveEvent(QMouseEvent* event)
{
  // Dragged by its body: the window manager moves it while the button is held.
  if ((event->buttons() & Qt::LeftButton) && windowHandle())
    windowHandle()->startSystemMove();
}

void TDragDropForm::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    DropWindowRevalidateClick(owner_);
}

void TDragDropForm::dragEnterEvent(QDragEnterEvent* event)
{
  // A drop during a run is refused: the run's questions would let it start a nested run.
  if (event->mimeData()->hasUrls() && !DropRunActive())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TDragDropForm::dragMoveEvent(QDragMoveEvent* event)
{
  if (event->mimeData()->hasUrls() && !DropRunActive())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TDragDropForm::dropEvent(QDropEvent* event)
{
  if (DropRunActive() || !event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  const std::vector<std::u16string> files = DroppedLocalFiles(*event->mimeData());
  // Folders and addresses only: nothing to run, and the drag source is told so.
  if (files.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (dropFiles)
    dropFiles(files);
}
