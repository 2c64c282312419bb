/*
 * Builds the folder tree from a flat list by grouping the entries by parent and then attaching the
 * groups from the root downwards. GetFolderList builds such a tree, flattens it into lines with
 * depths and discards it. The walks use explicit stacks in place of recursion.
 */
#include "DB/DBFolderTree.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QHash>

#include <utility>

namespace {

// Serves both as the root node's ID and as the parent of entries that name none, which is how
// those reach the top level.
const QString kFolderTreeRootID = QStringLiteral("root");
const QString kFolderTreeUnsortedID = QStringLiteral("unsorted");

struct TFolderEntry {
  QString ID;
  QString Name;
};

}  // namespace

TDBFolderTreeNode::~TDBFolderTreeNode() {
  // Takes the descendants out before their owners are destroyed, so each node's own destructor
  // finds nothing to do.
  std::vector<std::unique_ptr<TDBFolderTreeNode>> pending = std::move(fSubfolders);
  while (!pending.empty()) {
    std::unique_ptr<TDBFolderTreeNode> node = std::move(pending.back());
    pending.pop_back();
    for (std::unique_ptr<TDBFolderTreeNode>& child : node->fSubfolders) pending.push_back(std::move(child));
    // Moving left null pointers behind. Without this, the node's destructor would take them up and
    // dereference them.
    node->fSubfolders.clear();
  }
}

TDBFolderTreeNode* TDBFolderTreeNode::AddSubfolder(std::unique_ptr<TDBFolderTreeNode> iValue) {
  // The parent link is a plain pointer without ownership. The returned pointer stays valid as the
  // list grows, since the nodes themselves do not move.
  iValue->fParent = this;
  fSubfolders.push_back(std::move(iValue));
  return fSubfolders.back().get();
}

bool TDBFolderTreeNode::FindByID(const QString& iID, TDBFolderTreeNode*& oNode) {
  std::vector<TDBFolderTreeNode*> pending{this};
  while (!pending.empty()) {
    TDBFolderTreeNode* node = pending.back();
    pending.pop_back();
    if (node->fID == iID) {
      oNode = node;
      return true;
    }
    // Pushed in reverse, so the first child is popped first. On failure oNode is left as it was.
    for (auto child = node->fSubfolders.rbegin(); child != node->fSubfolders.rend(); ++child)
      pending.push_back(child->get());
  }
  return false;
}

std::unique_ptr<TDBFolderTreeNode> BuildFolderTree(const Ref<IPersistentArray>& iFolders, bool iWithUnsorted) {
  // Grouping first lets a child be listed before its parent.
  QHash<QString, std::vector<TFolderEntry>> byParent;
  for (int i = 0; i < iFolders->GetCount(); ++i) {
    const Ref<IPersistentStorage> element = iFolders->GetItem(i);
    if (element->GetType() != ptObject) continue;
    const Ref<IPersistentObject> folder = element->AsObject();
    byParent[folder->FindString(QStringLiteral("Parent"), kFolderTreeRootID)].push_back(
        {folder->FindString(QStringLiteral("ID"), {}), folder->FindString(QStringLiteral("Name"), {})});
  }
  auto root = std::make_unique<TDBFolderTreeNode>(kFolderTreeRootID, QString());
  // Each group is taken once, so that a folder that is its own ancestor ends the walk.
  std::vector<TDBFolderTreeNode*> pending{root.get()};
  while (!pending.empty()) {
    TDBFolderTreeNode* node = pending.back();
    pending.pop_back();
    const auto group = byParent.find(node->ID());
    if (group == byParent.end()) continue;
    // Moved out before the erase destroys the group. An entry with both ID and parent "root" is
    // added once and then finds no group left.
    const std::vector<TFolderEntry> children = std::move(*group);
    byParent.erase(group);
    // Siblings keep list order, but the last one is expanded first; of two siblings with the same
    // ID, the later gets the children.
    for (const TFolderEntry& child : children)
      pending.push_back(node->AddSubfolder(std::make_unique<TDBFolderTreeNode>(child.ID, child.Name)));
  }
  // Added after the walk, so entries naming "unsorted" as parent are not attached to it.
  if (iWithUnsorted) {
    root->AddSubfolder(std::make_unique<TDBFolderTreeNode>(kFolderTreeUnsortedID, Translate("Unsorted")))
        ->SetParent(nullptr);
  }
  return root;
}

void GetFolderList(const Ref<IPersistentArray>& iFolders, bool iWithUnsorted, Ref<IStrings>& oList) {
  const std::unique_ptr<TDBFolderTreeNode> root = BuildFolderTree(iFolders, iWithUnsorted);
  oList = MakeRef<TStringsAdapter>();
  std::vector<std::pair<const TDBFolderTreeNode*, int>> pending;
  // Starting with the root's children leaves out the root itself.
  for (auto child = root->Subfolders().rbegin(); child != root->Subfolders().rend(); ++child)
    pending.emplace_back(child->get(), 0);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    // The list's object slot carries the depth as a number, not a pointer, so nothing refers to
    // the tree once it is destroyed.
    oList->AddObject(node->ID() + u'=' + node->Name(), static_cast<std::uint32_t>(depth));
    for (auto child = node->Subfolders().rbegin(); child != node->Subfolders().rend(); ++child)
      pending.emplace_back(child->get(), depth + 1);
  }
}
