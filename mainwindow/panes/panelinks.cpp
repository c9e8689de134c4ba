// Pane, view and tab links held as Qt properties and tab data.
#include "mainwindow/panes/panelinks.h"

#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QVariant>

namespace {

// Pointers are stored on Qt objects under these property names as quintptr integers. An unset
// property reads back as an empty QVariant whose value<quintptr>() is 0, so the lookups give null
// for objects never linked.
constexpr char kPaneProperty[] = "vlmPane";
constexpr char kTabControlProperty[] = "vlmTabControl";

// The image of a modified document's tab: a small filled dot in the tab's text colour family,
// drawn once (the program ships no image files).
QIcon drawnModifiedIcon()
{
  QPixmap pixmap(10, 10);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour(0xC0, 0x50, 0x10);
  painter.setBrush(colour);
  painter.setPen(colour.darker(130));
  painter.drawEllipse(1, 1, 8, 8);
  return QIcon(pixmap);
}

QIcon &modifiedIcon()
{
  // The icon is built by drawnModifiedIcon on the first call. Because a reference is returned,
  // setModifiedTabIcon can replace it for every later refresh.
  static QIcon icon = drawnModifiedIcon();
  return icon;
}

} // namespace

void setPaneOfTabControl(QTabBar *tabs, tabinfoclass *pane)
{
  // A null pane clears the link; a null tab bar is ignored.
  if (tabs)
    tabs->setProperty(kPaneProperty, QVariant::fromValue(reinterpret_cast<quintptr>(pane)));
}

tabinfoclass *paneOfTabControl(const QTabBar *tabs)
{
  return tabs ? reinterpret_cast<tabinfoclass *>(tabs->property(kPaneProperty).value<quintptr>()) : nullptr;
}

void setTabControlOfView(QWidget *view, QTabBar *tabs)
{
  if (view)
    view->setProperty(kTabControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(tabs)));
}

QTabBar *tabControlOfView(const QWidget *view)
{
  return view ? reinterpret_cast<QTabBar *>(view->property(kTabControlProperty).value<quintptr>()) : nullptr;
}

void setTabDocument(QTabBar *tabs, int index, fileinfoclass *document)
{
  // Unlike tabDocument, this has no null or range check. The shown callers pass an index just
  // returned by addTab or by FindTabIndexOfFile (only when it is 0 or more).
  tabs->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(document)));
}

fileinfoclass *tabDocument(const QTabBar *tabs, int index)
{
  // Any out-of-range index gives null, so a currentIndex() of -1 on an empty bar is harmless here.
  if (!tabs || index < 0 || index >= tabs->count())
    return nullptr;
  return reinterpret_cast<fileinfoclass *>(tabs->tabData(index).value<quintptr>());
}

int FindTabIndexOfFile(const QTabBar *tabs, const fileinfoclass *document)
{
  if (!tabs)
    return -1;
  // A null document stands for the current tab, which gives -1 when the bar has no tabs.
  if (!document)
    return tabs->currentIndex();
  // This is a linear scan comparing stored pointers. If one document had two tabs, the first index
  // would win.
  for (int i = 0; i < tabs->count(); ++i)
    if (tabDocument(tabs, i) == document)
      return i;
  return -1;
}

fileinfoclass *GetTabFileInfo(const QTabBar *tabs, int index)
{
  if (!tabs)
    return nullptr;
  // Only -1 maps to the current tab; any other negative index reaches tabDocument and gives null.
  return tabDocument(tabs, index == -1 ? tabs->currentIndex() : index);
}

void refreshTabItem(QTabBar *tabs, int index, fileinfoclass &document)
{
  StrStoreW text;
  // One StrStoreW buffer serves both names. Each result is converted to a QString before the next
  // GetName call overwrites it.
  tabs->setTabText(index, QString::fromStdU16String(document.GetName(text, 0x10).toU16String()));
  tabs->setTabToolTip(index, QString::fromStdU16String(document.GetName(text, 10).toU16String()));
  // A record without an editor document counts as unmodified and gets no icon.
  const bool modified = document.editDocument && document.editDocument->isModified();
  tabs->setTabIcon(index, modified ? modifiedIcon() : QIcon());
}

void setModifiedTabIcon(const QIcon &icon)
{
  modifiedIcon() = icon;
}
