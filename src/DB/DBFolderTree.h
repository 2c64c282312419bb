#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <memory>
#include <vector>

class IPersistentArray;
class IStrings;

// A folder of the library as a node of an in-memory tree. A node owns its sub-folders, in the
// order they were added; destroying it destroys its subtree.
class TDBFolderTreeNode {
public:
  TDBFolderTreeNode(QString iID, QString iName) : fID(std::move(iID)), fName(std::move(iName)) {}
  // Without recursion, so that no depth of tree can exhaust the stack.
  ~TDBFolderTreeNode();
  TDBFolderTreeNode(const TDBFolderTreeNode&) = delete;
  TDBFolderTreeNode& operator=(const TDBFolderTreeNode&) = delete;

  const QString& ID() const { return fID; }
  const QString& Name() const { return fName; }
  // The node this one was added to; none for a root and for the "unsorted" node.
  TDBFolderTreeNode* Parent() const { return fParent; }
  void SetParent(TDBFolderTreeNode* iParent) { fParent = iParent; }
  const std::vector<std::unique_ptr<TDBFolderTreeNode>>& Subfolders() const { return fSubfolders; }

  // Appends the node as the last sub-folder and makes this node its parent; returns it.
  TDBFolderTreeNode* AddSubfolder(std::unique_ptr<TDBFolderTreeNode> iValue);
  // This node or the first of its descendants, depth first, whose ID is iID (case-sensitive).
  bool FindByID(const QString& iID, TDBFolderTreeNode*& oNode);

private:
  QString fID;
  QString fName;
  TDBFolderTreeNode* fParent = nullptr;
  std::vector<std::unique_ptr<TDBFolderTreeNode>> fSubfolders;
};

// The tree of the folder list of a "/folders" answer (objects with "ID", "Name" and "Parent"; a
// missing parent is "root"): a root node "root" without name whose children are the folders of
// parent "root", each with its own children, in list order. With iWithUnsorted the root's last
// child is "unsorted" with the translated caption "Unsorted". Folders that no path from the root
// reaches are left out; a folder ID listed twice is expanded once.
std::unique_ptr<TDBFolderTreeNode> BuildFolderTree(const Ref<IPersistentArray>& iFolders, bool iWithUnsorted);

// The folders of the tree depth first as lines "ID=name", each with its depth as data (0 for the
// root's children); the root gives no line.
void GetFolderList(const Ref<IPersistentArray>& iFolders, bool iWithUnsorted, Ref<IStrings>& oList);
