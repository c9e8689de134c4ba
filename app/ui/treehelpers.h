// Finding, deleting and selecting tree-view nodes by caption (column 0, compared ignoring case).
#pragma once

#include "foundation/strstorew.h"

class QTreeWidget;
class QTreeWidgetItem;

// The first node in the tree's own order (each node before its children, top to bottom).
QTreeWidgetItem *findTreeNode(QTreeWidget *tree, const char16_t *caption);
// Deletes the node findTreeNode finds, with its children; false when none.
bool deleteTreeNode(QTreeWidget *tree, const char16_t *caption);
// Finds the node, scrolls it into view and makes it the only selected, current node.
QTreeWidgetItem *selectTreeNode(QTreeWidget *tree, const char16_t *caption);
// The captions from the top-level ancestor down to the node, joined by " > "; empty for none.
void treeNodePathText(StrStoreW &text, const QTreeWidgetItem *node);
