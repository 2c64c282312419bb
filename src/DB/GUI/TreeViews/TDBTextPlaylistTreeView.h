#pragma once

#include "GUI/Editors/TTextPlaylistTreeView.h"

class IDBConnection;

// The text playlist view of playlists of a library database: the "#" column tells whether a row's
// item comes from the connected database (customised or as stored) or from elsewhere, the "Time"
// column shows padding or the item's timing, played and skipped items are drawn grey with grey
// state icons, and the times of hard and soft fixed items are bold. An item whose properties were
// changed in the view's dialog is marked customised when it belongs to the connected database.
// Font and row height come from the "skin" sections "Database" and "DatabasePlaylist" (key
// "NodeHeight", default 24). No sorting by header. Main thread only.
class TDBTextPlaylistTreeView : public TTextPlaylistTreeView {
public:
  TDBTextPlaylistTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const QString& iColumnConfigSection,
                          const Ref<IDBConnection>& iDatabase);
  ~TDBTextPlaylistTreeView() override;

  const Ref<IDBConnection>& Database() const { return fDatabase; }
  int NodeHeight() const { return fNodeHeight; }

protected:
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  void AfterEditItem(const Ref<IPlaylistItem>& iItem, int iResult) override;
  bool IsOwnItem(const Ref<IPlaylistItem>& iItem) const;

private:
  QVariant ItemIcon(const TListTreeNode& iNode, const Ref<IPlaylistItem>& iItem, int iColumn) const;

  Ref<IDBConnection> fDatabase;
  QString fDatabaseID;
  int fNodeHeight = 24;
};
