#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <functional>
#include <vector>

class IConfigPageAdapter;
class IInstanceData;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseConfigPageForm;

// The page tree of the configuration hosts: a plain tree whose nodes carry a state index, the index
// of the sheet they show (0 or more) or -1 for a category node.
int NodeStateIndex(const QTreeWidgetItem& iNode);
void SetNodeStateIndex(QTreeWidgetItem& ioNode, int iIndex);
// A new node with that text and state index, under iParent or at the top level.
QTreeWidgetItem* AddTreeNode(QTreeWidget& ioTree, QTreeWidgetItem* iParent, const QString& iText,
                             int iStateIndex);

// Places a page by its path (levels separated by "\") and gives its node the page's sheet index.
// Each level is looked up by exact text: the first level over the whole tree in tree order, the
// next ones among the children of the node found. A level that is not found, or a last level whose
// node already shows a page, gets a new node, so pages of one path each get a node of their own
// while shared leading levels form one branch. Returns the page's node.
QTreeWidgetItem* AddConfigPageNode(QTreeWidget& ioTree, const QString& iPath, int iPageIndex);
// Deletes the category nodes without children, in one walk over all nodes by position.
void DeleteEmptyCategoryNodes(QTreeWidget& ioTree);

// A page a host created, with its sheet index and node.
struct TConfigPageEntry {
  TBaseConfigPageForm* Page = nullptr;
  int PageIndex = -1;
  QTreeWidgetItem* Node = nullptr;
};

// Creates the factory's pages in the factory's order that iAccept admits, each on a sheet of its
// own (owned by the sheet) with the runtime flag, and places each in the tree. Category nodes
// left empty are not deleted here. A page whose creation raises stops the walk with that error.
std::vector<TConfigPageEntry> CreateConfigPages(const Ref<IInstanceData>& iInstance, QTreeWidget& ioTree,
                                                QStackedWidget& ioSheets, bool iRuntime,
                                                const std::function<bool(IConfigPageAdapter&)>& iAccept);
