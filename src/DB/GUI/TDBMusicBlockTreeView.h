#pragma once

#include "GUI/DropMode.h"
#include "GUI/TSerializableListTreeView.h"

#include <QHash>

class IDBConnection;
class IDBMusicBlockConfig;
class IDBMusicBlockConfigItem;
class IStrings;
class QListWidget;

// The entries of one music block: number, folder (with "(+ subfolders)") or "ID: title" of a
// specific item, and the filter of folder entries. Folders are dragged in from the music template
// dialog's list of available folders; entries move within the list by drag. The folder list is read
// once, at creation (a failing request raises out of the constructor). Main thread.
class TDBMusicBlockTreeView : public TSerializableListTreeView {
public:
  enum TColumn : int { mbcNumber, mbcSource, mbcFilter };

  TDBMusicBlockTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBMusicBlockTreeView() override;

  // "ID=name" lines in tree order (depth as data), "unsorted" last.
  const Ref<IStrings>& Folders() const { return fFolders; }
  Ref<IDBMusicBlockConfigItem> GetItemOfNode(const TListTreeNode& iNode) const;

  // The list box folders are dragged from, and its folder list (line i is folder i).
  void SetDragSource(QListWidget* iListBox, const Ref<IStrings>& iFolders);
  bool AcceptsFolderDrag(QObject* iSource) const;
  // A new folder entry for the list box's selected line, inserted where a drop on the row in that
  // mode puts it (at the end without a row).
  void DropFolder(TListTreeNode* iTarget, TDropMode iMode);

  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;

protected:
  void DoSetList(const Ref<IBaseList>& iList) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;

private:
  QString FolderText(const QString& iID, bool iRecursive) const;

  const Ref<IDBConnection> fDatabase;
  Ref<IStrings> fFolders;
  Ref<IDBMusicBlockConfig> fBlockConfig;
  QHash<QString, QString> fIDAndTitleCache;
  QListWidget* fDragSourceListBox = nullptr;
  Ref<IStrings> fDragFolders;
};
