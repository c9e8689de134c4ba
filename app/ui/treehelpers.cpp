// Tree-view node helpers.
#include "app/ui/treehelpers.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

QTreeWidgetItem *findTreeNode(QTreeWidget *tree, const char16_t *caption)
{
  if (!tree || !caption)
    return nullptr;
  const QString wanted = QString::fromUtf16(caption);
  // QTreeWidgetItemIterator visits each node before its children, top to bottom, so the first
  // match is the earliest in that order. Only column 0 is compared.
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0).compare(wanted, Qt::CaseInsensitive) == 0)
      return *it;
  return nullptr;
}

bool deleteTreeNode(QTreeWidget *tree, const char16_t *caption)
{
  QTreeWidgetItem *node = findTreeNode(tree, caption);
  // Deleting a QTreeWidgetItem removes it from its tree together with its children. delete on null
  // does nothing when no caption matched.
  delete node;
  return node != nullptr;
}

QTreeWidgetItem *selectTreeNode(QTreeWidget *tree, const char16_t *caption)
{
  QTreeWidgetItem *node = findTreeNode(tree, caption);
  if (node) {
    tree->scrollToItem(node);
    // ClearAndSelect drops every other selection.
    tree->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
  }
  return node;
}

void treeNodePathText(StrStoreW &text, const QTreeWidgetItem *node)
{
  QStringList captions;
  // Walking up through the parents while prepending gives root-first order. Example: root "A" with
  // child "B" gives "A > B". A null node leaves the list empty, so the text becomes empty.
  for (; node; node = node->parent())
    captions.prepend(node->text(0));
  text.setString(reinterpret_cast<const char16_t *>(captions.join(QStringLiteral(" > ")).utf16()));
}
