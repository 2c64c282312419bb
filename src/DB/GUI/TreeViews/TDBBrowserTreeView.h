#pragma once

#include "DB/GUI/TreeViews/TDBBaseBrowserTreeView.h"

#include "DB/IDBPermissions.h"

#include <QStringList>

#include <functional>

class TDBItemTreeView;

// The navigation tree of the database window: the database, below it the folders, artists, item
// types, attributes with their values, storages, advertising selections and everything. Focusing a
// node makes the item list show its items; a node's children are fetched on the request thread
// when it is expanded and forgotten when it is collapsed (date groups keep theirs). Folders are
// created, renamed in place, moved and deleted here, and items dropped from the item list are
// filed into folders, out of every folder ("Unsorted") or given an item type. Main thread.
class TDBBrowserTreeView : public TDBBaseBrowserTreeView {
public:
  TDBBrowserTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                     TDBItemTreeView* iItemTreeView);

  TDBBrowserNode* DBRoot() const { return fDBRoot; }
  TDBBrowserNode* FolderRoot() const { return fFolderRoot; }
  const QString& FocusedFolder() const { return fFocusedFolder; }
  const QString& FocusedAttribute() const { return fFocusedAttribute; }
  const QString& FocusedAttributeValue() const { return fFocusedAttributeValue; }
  bool RecursiveFolders() const { return fRecursiveFolders; }
  void SetRecursiveFolders(bool iValue);
  // Whether a fetch, a folder change or a drop is on its way.
  bool IsBusy() const { return fPending > 0; }

  // A folder "New Folder" under the focused folder (else at the top), focused with its name open
  // for editing once the database made it.
  void NewFolder();
  // Deletes the focused folder (the caller asks first) and focuses a neighbour.
  void DeleteFolder();

  // The drag rules: a folder onto "Folders" or a folder outside its own subtree other than its
  // parent; items from the list onto a node other than the focused one, by the user level.
  bool CanDropFolder(TDBBrowserNode* iDragged, TDBBrowserNode* iTarget) const;
  bool CanDropItems(TDBBrowserNode* iTarget) const;
  void DropFolder(TDBBrowserNode* iDragged, TDBBrowserNode* iTarget);
  // iAdd (Ctrl held): the items are filed in a folder in addition. Raises "Invalid node type" for
  // a target that takes no items at the user's level.
  void DropItems(TDBBrowserNode* iTarget, const QStringList& iIDs, bool iAdd);

  // "Folder Properties" of the context menu (a folder focused, a manager or above): the owner opens
  // the folder's dialog.
  std::function<void(const QString& iFolder)> OnFolderProperties;

protected:
  void FocusChanged(TDBBrowserNode* iNode) override;
  void startDrag(Qt::DropActions iActions) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;
  void contextMenuEvent(QContextMenuEvent* iEvent) override;

private:
  bool HasLevel(TDBUserLevel iLevel) const;
  void Expanded(const QModelIndex& iIndex);
  void Collapsed(const QModelIndex& iIndex);
  // Fetches the node's children; iThen runs once they are shown.
  void Fetch(TDBBrowserNode* iNode, std::function<void(TDBBrowserNode*)> iThen = {});
  void SetChildren(TDBBrowserNode* iNode, const std::vector<TDBBrowserNodeData>& iChildren);
  TDBBrowserNode* ChildOfID(TDBBrowserNode* iParent, const QString& iID) const;
  void FolderCreated(TDBBrowserNode* iParent, const QString& iID);
  void ItemChanged(QStandardItem* iItem);
  void Renamed(TDBBrowserNode* iNode, const QString& iOldCaption);
  // Runs the request on the request thread, then iDone on the main thread while the tree lives;
  // a failure goes to the system log (and iFailed).
  void Request(std::function<void()> iRequest, std::function<void()> iDone, std::function<void()> iFailed = {});
  void LogFailure(const QString& iMessage) const;
  void FilterItems(std::initializer_list<QString> iLines);

  TDBItemTreeView* fItemTreeView;
  TDBBrowserNode* fDBRoot;
  TDBBrowserNode* fFolderRoot = nullptr;
  QString fFocusedFolder;
  QString fFocusedAttribute;
  QString fFocusedAttributeValue;
  bool fRecursiveFolders = false;
  TDBDateAttributeKinds fDateAttributes;
  int fPending = 0;
  bool fSettingText = false;
  TDBBrowserNode* fDraggedFolder = nullptr;
};
