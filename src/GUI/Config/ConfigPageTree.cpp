/*
 * Builds the configuration pages and the tree that leads to them. Each accepted adapter gets a
 * sheet in the stacked widget, and the sheet's index is stored in the tree node made from the
 * adapter's path. Nodes with index -1 are mere categories, which DeleteEmptyCategoryNodes can
 * remove when they have no children.
 */
#include "GUI/Config/ConfigPageTree.h"

#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TBaseConfigPageForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"

#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

constexpr int kStateIndexRole = Qt::UserRole + 1;

// Without a current node the whole tree is searched at any depth, so a path's first level may
// match a nested node; after that only direct children count.
QTreeWidgetItem* FindLevelNode(QTreeWidget& iTree, QTreeWidgetItem* iCurrent, const QString& iLevel) {
  if (!iCurrent) {
    for (QTreeWidgetItemIterator it(&iTree); *it; ++it)
      if ((*it)->text(0) == iLevel) return *it;
    return nullptr;
  }
  for (int i = 0; i < iCurrent->childCount(); ++i)
    if (iCurrent->child(i)->text(0) == iLevel) return iCurrent->child(i);
  return nullptr;
}

QTreeWidgetItem* NodeAtPosition(QTreeWidget& iTree, int iPosition) {
  int position = 0;
  for (QTreeWidgetItemIterator it(&iTree); *it; ++it, ++position)
    if (position == iPosition) return *it;
  return nullptr;
}

}  // namespace

int NodeStateIndex(const QTreeWidgetItem& iNode) {
  const QVariant value = iNode.data(0, kStateIndexRole);
  return value.isValid() ? value.toInt() : -1;
}

void SetNodeStateIndex(QTreeWidgetItem& ioNode, int iIndex) {
  ioNode.setData(0, kStateIndexRole, iIndex);
}

QTreeWidgetItem* AddTreeNode(QTreeWidget& ioTree, QTreeWidgetItem* iParent, const QString& iText,
                             int iStateIndex) {
  auto* node = iParent ? new QTreeWidgetItem(iParent) : new QTreeWidgetItem(&ioTree);
  node->setText(0, iText);
  SetNodeStateIndex(*node, iStateIndex);
  return node;
}

QTreeWidgetItem* AddConfigPageNode(QTreeWidget& ioTree, const QString& iPath, int iPageIndex) {
  QTreeWidgetItem* current = nullptr;
  QString rest = iPath;
  while (!rest.isEmpty()) {
    const qsizetype separator = rest.indexOf(QLatin1Char('\\'));
    const QString level = separator < 0 ? rest : rest.left(separator);
    rest = separator < 0 ? QString() : rest.mid(separator + 1);
    QTreeWidgetItem* found = FindLevelNode(ioTree, current, level);
    // The last level reuses a node only if it has no page yet. If two pages share the path "A\B",
    // the second reuses "A" but gets its own "B" beside the first, while a plain category "B"
    // would become the page's node.
    if (!found || (rest.isEmpty() && NodeStateIndex(*found) != -1))
      found = AddTreeNode(ioTree, current, level, -1);
    current = found;
  }
  // An empty path creates no node and returns null.
  if (current) SetNodeStateIndex(*current, iPageIndex);
  return current;
}

void DeleteEmptyCategoryNodes(QTreeWidget& ioTree) {
  int position = 0;
  // The node is looked up by position each time, so no iterator is held across a delete. After a
  // delete the next node moves into the same position, which is why position then stays.
  while (QTreeWidgetItem* node = NodeAtPosition(ioTree, position)) {
    if (NodeStateIndex(*node) == -1 && node->childCount() == 0)
      delete node;
    else
      ++position;
  }
}

std::vector<TConfigPageEntry> CreateConfigPages(const Ref<IInstanceData>& iInstance, QTreeWidget& ioTree,
                                                QStackedWidget& ioSheets, bool iRuntime,
                                                const std::function<bool(IConfigPageAdapter&)>& iAccept) {
  std::vector<TConfigPageEntry> pages;
  for (const Ref<IFactoryClass>& factoryClass :
       iInstance->GetFactory()->GetClasses(IConfigPageAdapter::IID)) {
    const Ref<IConfigPageAdapter> adapter = Supports<IConfigPageAdapter>(factoryClass);
    // Rejected adapters are skipped before a sheet exists, so they leave no blank sheet in the
    // stack.
    if (!adapter || !iAccept(*adapter)) continue;
    auto* sheet = new QWidget(&ioSheets);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // This index ties the sheet, the tree node and the returned entry together, so removing or
    // inserting sheets later would make the stored numbers point to the wrong page.
    const int pageIndex = ioSheets.addWidget(sheet);
    TBaseConfigPageForm* page = adapter->CreateForm(sheet, iInstance, iRuntime);
    layout->addWidget(page);
    page->show();
    pages.push_back({page, pageIndex, AddConfigPageNode(ioTree, adapter->GetPath(), pageIndex)});
  }
  return pages;
}
