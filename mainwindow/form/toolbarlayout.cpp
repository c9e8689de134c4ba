// Saving and loading the window's layout, and the docked sizes of dockable panels.
#include "mainwindow/form/toolbarlayout.h"

#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/view/mainview.h"
#include "mainwindow/view/viewoptionbits.h"

#include "app/core/prgclass.h"
#include "foundation/settings/zrregistryexw.h"

#include <QDataStream>
#include <QDockWidget>
#include <QEvent>
#include <QIODevice>
#include <QMainWindow>
#include <QTimer>

#include <utility>

namespace {

constexpr quint32 kLayoutMagic = 0x564C4C31;  // "VLL1"
constexpr int kStateVersion = 1;

// While a stored layout is put back, a dock that lands in its area keeps the stored size: the
// default docked size is for a panel the user has just docked.
int restoringLayout = 0;

struct RestoringLayout {
  RestoringLayout() { ++restoringLayout; }
  ~RestoringLayout() { --restoringLayout; }
};

// The results panel's docks restored while the panel is hidden or not laid out yet would be
// squeezed to its size of the moment (the message window came back a few pixels wide): their
// state waits here and is put back once the panel is shown at its size.
class PendingResultsLayout : public QObject {
public:
  PendingResultsLayout(QMainWindow& panel, QByteArray state) : QObject(&panel), panel_(panel), state_(std::move(state))
  {
    setObjectName(QStringLiteral("PendingResultsLayout"));
    panel.installEventFilter(this);
  }
  const QByteArray& state() const { return state_; }

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && panel_.isVisible() && !queued_) {
      queued_ = true;
      QTimer::singleShot(0, this, [this] {
        RestoringLayout restoring;
        panel_.restoreState(state_, kStateVersion);
        deleteLater();
      });
    }
    return false;
  }

private:
  QMainWindow& panel_;
  QByteArray state_;
  bool queued_ = false;
};

PendingResultsLayout* pendingResultsLayout(TVLMQEForm& form)
{
  return form.ResultsPanel->findChild<PendingResultsLayout*>(QStringLiteral("PendingResultsLayout"),
                                                             Qt::FindDirectChildrenOnly);
}

// The layout is kept in the program's settings store, so a portable copy keeps it in its own ini
// file like every other setting.
ZRRegistryExW* layoutStore()
{
  ZRRegistryExW* store = prg ? prg->settingsStore : nullptr;
  if (store)
    store->SetRootKey(vlm::HKEY_CURRENT_USER);
  return store;
}

bool readLayoutText(StrStoreW& text)
{
  ZRRegistryExW* store = layoutStore();
  if (!store)
    return false;
  const bool found = store->OpenKeyReadOnly(kToolbarLayoutKey) && store->ValueExists(kToolbarLayoutValue) &&
                     store->ReadString(kToolbarLayoutValue, text, 0);
  store->CloseKeyAndFlush();
  return found;
}

void writeLayoutText(const std::u16string& text)
{
  ZRRegistryExW* store = layoutStore();
  if (!store)
    return;
  // Write failures are the store's to report.
  if (store->OpenKey(kToolbarLayoutKey, true))
    store->WriteUnicodeString(kToolbarLayoutValue, text, 0);
  store->CloseKeyAndFlush();
}

} // namespace

QByteArray SaveWindowLayout(TVLMQEForm& form)
{
  QByteArray out;
  QDataStream stream(&out, QIODevice::WriteOnly);
  // A results layout never shown in this run is kept as it was read.
  const PendingResultsLayout* pending = pendingResultsLayout(form);
  stream << kLayoutMagic << form.saveState(kStateVersion) << form.MainPanel->saveState(kStateVersion)
         << (pending ? pending->state() : form.ResultsPanel->saveState(kStateVersion));
  return out;
}

bool RestoreWindowLayout(TVLMQEForm& form, const QByteArray& data)
{
  QDataStream stream(data);
  quint32 magic = 0;
  QByteArray window, editors, results;
  stream >> magic >> window >> editors >> results;
  if (stream.status() != QDataStream::Ok || magic != kLayoutMagic || !stream.atEnd())
    return false;
  // Each part is checked by restoring it; a part that fails leaves its panel as built.
  RestoringLayout restoring;
  bool ok = form.restoreState(window, kStateVersion);
  ok = form.MainPanel->restoreState(editors, kStateVersion) && ok;
  const bool resultsOk = form.ResultsPanel->restoreState(results, kStateVersion);
  delete pendingResultsLayout(form);
  if (resultsOk && !(form.ResultsPanel->isVisible() && form.isVisible()))
    new PendingResultsLayout(*form.ResultsPanel, results);
  return resultsOk && ok;
}

void LoadToolbarLayout(TVLMQEForm& form, unsigned flags)
{
  MainWindowView& view = mainWindowView(form);
  view.UpdateInterface(kUiLockToolbars | kUiUnlockForLayout);
  StrStoreW text;
  if (readLayoutText(text)) {
    const QByteArray data = QByteArray::fromBase64(QString::fromStdU16String(text.toU16String()).toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    if (!data.isEmpty())
      RestoreWindowLayout(form, data);
  }
  if (!(flags & kLayoutKeepUnlocked))
    view.UpdateInterface(kUiLockToolbars);
}

void PlaceNewDock(TVLMQEForm& form, QDockWidget& dock)
{
  MainWindowView& view = mainWindowView(form);
  view.UpdateInterface(kUiLockToolbars | kUiUnlockForLayout);
  {
    RestoringLayout restoring;
    form.restoreDockWidget(&dock);
  }
  view.UpdateInterface(kUiLockToolbars);
}

void SaveToolbarLayout(TVLMQEForm& form, unsigned flags)
{
  MainWindowView& view = mainWindowView(form);
  view.UpdateInterface(kUiLockToolbars | kUiUnlockForLayout);
  writeLayoutText(QString::fromLatin1(SaveWindowLayout(form).toBase64()).toStdU16String());
  if (!(flags & kLayoutKeepUnlocked))
    view.UpdateInterface(kUiLockToolbars);
}

int DefaultDockedSize(EditorDock dock, bool messageWindow, int formClientHeight, int editorsClientWidth,
                      int editorsClientHeight, int resultsClientWidth)
{
  switch (dock) {
  case EditorDock::MenuBar:
    return static_cast<int>(0.25 * formClientHeight);
  case EditorDock::Top:
  case EditorDock::Bottom: {
    const int size = static_cast<int>((messageWindow ? 0.15 : 0.25) * editorsClientHeight);
    return size < 100 && editorsClientHeight >= 200 ? 100 : size;
  }
  case EditorDock::Left:
  case EditorDock::Right:
    return static_cast<int>(0.25 * editorsClientWidth);
  case EditorDock::ResultLeft:
  case EditorDock::ResultRight:
    return static_cast<int>(0.25 * resultsClientWidth);
  case EditorDock::EditorToolbar:
    return 0;
  }
  return 0;
}

void ApplyDefaultDockedSize(TVLMQEForm& form, QDockWidget* panel)
{
  if (!panel || panel->isFloating() || restoringLayout)
    return;
  auto* host = qobject_cast<QMainWindow*>(panel->parentWidget());
  if (!host)
    return;
  const Qt::DockWidgetArea area = host->dockWidgetArea(panel);
  const bool message = panel == form.MessagePanelSPX;
  const QSize editors = form.EditorsAndWBPanel->contentsRect().size();
  const int formHeight = form.height();
  EditorDock dock;
  if (host == form.ResultsPanel)
    dock = area == Qt::LeftDockWidgetArea ? EditorDock::ResultLeft : EditorDock::ResultRight;
  else if (host == &form)
    dock = EditorDock::MenuBar;
  else if (area == Qt::TopDockWidgetArea)
    dock = EditorDock::Top;
  else if (area == Qt::BottomDockWidgetArea)
    dock = EditorDock::Bottom;
  else if (area == Qt::LeftDockWidgetArea)
    dock = EditorDock::Left;
  else
    dock = EditorDock::Right;
  const int size = DefaultDockedSize(dock, message, formHeight, editors.width(), editors.height(),
                                     form.ResultsPanel->contentsRect().width());
  if (size <= 0)
    return;
  const Qt::Orientation along = (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea) ? Qt::Vertical
                                                                                                      : Qt::Horizontal;
  host->resizeDocks({panel}, {size}, along);
}
