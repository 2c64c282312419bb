#pragma once

#include "GUI/TSerializableListTreeView.h"

#include <QHash>

#include <memory>

class IDBConnection;
class IDBTemplate;
class IDBTemplateItem;
class IStrings;
class TDBAdvertisingConfig;

// The positions of an hour template as a time line: number, computed start after the timing's icon
// ("-" without a place in the hour), planned duration, kind, source (folder, item, block,
// sub-playlist) and filter, each row in its kind's colour and one pixel high per ten seconds (at
// least 24), with a red "Underrun" row (and mark) in front of every position preceded by unfilled
// time, rebuilt at every synchronisation. The folder of a random pick and the sub-playlist of a
// sub-playlist position are chosen in place by managers. The folder list, the sub-playlist names
// and the advertising blocks are read once, at creation (a failing request raises out of the
// constructor). Main thread.
class TDBTemplateTreeView : public TSerializableListTreeView {
public:
  static constexpr int kUnderrunKind = 2;
  enum TColumn : int { tcNumber, tcTime, tcDuration, tcType, tcSource, tcFilter, tcColumnCount };

  TDBTemplateTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBTemplateTreeView() override;

  // "ID=name" lines in tree order (depth as data), "unsorted" last.
  const Ref<IStrings>& Folders() const { return fFolders; }
  // The sub-playlist names, index = number.
  const Ref<IStrings>& Categories() const { return fSubPlaylists; }
  const Ref<IDBConnection>& Database() const { return fDatabase; }
  const Ref<IDBTemplate>& Template() const { return fTemplate; }
  // Whether the connection's user may change the template (manager or administrator).
  bool CanEdit() const { return fCanEdit; }

  // Takes the choice of an open drop-down into its position and closes it.
  void EndEditNode();
  Ref<IDBTemplateItem> GetItemOfNode(const TListTreeNode& iNode) const;
  // The height the row is shown with.
  static int RowHeightOf(const TListTreeNode& iNode);
  // How many database lookups the "ID: title" texts of specific items took.
  int TitleLookups() const { return fTitleLookups; }

  void EndSync() override;
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  bool GetInsertionPoint(TListTreeNode* iNode, TDropMode iMode, TListTreeNode*& oListNode, int& oIndex,
                         Ref<IBaseList>& oList) override;

protected:
  void DoSetList(const Ref<IBaseList>& iList) override;
  void MetadataChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  Qt::ItemFlags NodeFlags(const TListTreeNode& iNode, int iColumn) override;

private:
  QString ItemCellText(const TListTreeNode& iNode, int iColumn);
  QString SourceText(const Ref<IDBTemplateItem>& iItem);
  static QString FilterText(const Ref<IDBTemplateItem>& iItem);
  // The Time column's picture: the position's timing, or the underrun mark.
  QVariant TimeIcon(const TListTreeNode& iNode, int iColumn) const;
  void RebuildUnderrunRows();

  const Ref<IDBConnection> fDatabase;
  Ref<IDBTemplate> fTemplate;
  Ref<IStrings> fFolders;
  Ref<IStrings> fSubPlaylists;
  QHash<QString, QString> fIDAndTitleCache;
  std::unique_ptr<TDBAdvertisingConfig> fAdConfig;
  bool fCanEdit = false;
  int fTitleLookups = 0;
};
