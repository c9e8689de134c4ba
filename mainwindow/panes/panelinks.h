// The links the panes keep on Qt objects: a tab control knows its pane, an edit view its tab
// control, a tab its document; and the lookups of documents by tab.
#pragma once

class QIcon;
class QTabBar;
class QWidget;
class fileinfoclass;
class tabinfoclass;

void setPaneOfTabControl(QTabBar *tabs, tabinfoclass *pane);
tabinfoclass *paneOfTabControl(const QTabBar *tabs);
void setTabControlOfView(QWidget *view, QTabBar *tabs);
QTabBar *tabControlOfView(const QWidget *view);
void setTabDocument(QTabBar *tabs, int index, fileinfoclass *document);
fileinfoclass *tabDocument(const QTabBar *tabs, int index);

// The index of the document's tab (the current tab for a null document); -1 when absent.
int FindTabIndexOfFile(const QTabBar *tabs, const fileinfoclass *document);
// The document of a tab (-1: the current tab); null when out of range.
fileinfoclass *GetTabFileInfo(const QTabBar *tabs, int index);

// Caption (short name, "**" while modified), hint (path or address) and modified image of a tab.
void refreshTabItem(QTabBar *tabs, int index, fileinfoclass &document);
// The image a modified document's tab shows; set by the main window (none until then).
void setModifiedTabIcon(const QIcon &icon);
