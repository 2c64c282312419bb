#pragma once

#include "GUI/TSerializableListTreeView.h"
#include "modules/CoreGUI/ICoreGUIModule.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnumSet.h"

#include <QElapsedTimer>

#include <functional>

class IPlaylist;
class IPlaylistItem;
class IPlaylistItemMetadata;
class IStrings;
class TPlaylistDropTarget;

#define TREVALON_TTextPlaylistTreeViewOption(V) \
  V(poDragSource) \
  V(poDragDestination) \
  V(poSorting) \
  V(poEditItem) \
  V(poUnderruns) \
  V(poExpandContainers)
TREVALON_ENUM(TTextPlaylistTreeViewOption, "po", TREVALON_TTextPlaylistTreeViewOption)
using TTextPlaylistTreeViewOptions = TEnumSet<TTextPlaylistTreeViewOption>;

class TTextPlaylistTreeView;
// Lets the owner give the start time of a top-level item (a time of day, or a negative code).
using TGetTimeValueEvent = std::function<void(TTextPlaylistTreeView& iSender, const Ref<IPlaylistItem>& iItem,
                                              TDateTime& ioValue)>;

// The plain text view of a playlist wherever one is edited rather than played: one row per item
// with up to eight columns ("#", "Time", "ID", "Ext. ID", "Title", "Artist", "Duration",
// "Filename"), optional red "Underrun" rows before items that start after a gap, optional child
// rows for the content of containers and the regions of region containers, rows coloured by item
// or item type, sorting by column, drops of items and files (Shift: all in one new container),
// paste of files, an error check and the item properties dialog. The column layout is kept in the
// "preferences" under the section it is created with (none: not kept). Main thread only.
class TTextPlaylistTreeView : public TSerializableListTreeView {
public:
  static constexpr int kUnderrunKind = 2;
  static constexpr int kRegionKind = 3;
  enum TColumn : int { tcNumber, tcTime, tcID, tcExtID, tcTitle, tcArtist, tcDuration, tcFilename, tcCount };
  // Start time codes of GetNodeStartTime.
  static constexpr TDateTime kUnknownTime = -1;
  static constexpr TDateTime kOverflowTime = -2;
  static constexpr TDateTime kPaddedTime = -3;

  TTextPlaylistTreeView(QWidget* iOwner, const QString& iColumnConfigSection, const Ref<IInstanceData>& iInstance);
  static TTextPlaylistTreeView* CreateWithPlaylist(QWidget* iOwner, const Ref<IPlaylist>& iPlaylist,
                                                   const QString& iColumnConfigSection,
                                                   const Ref<IInstanceData>& iInstance);
  ~TTextPlaylistTreeView() override;

  const Ref<IPlaylist>& Playlist() const { return fPlaylist; }
  TTextPlaylistTreeViewOptions PlaylistOptions() const { return fPlaylistOptions; }
  // The format of the "Time" column's times of day.
  const QString& ClockFormat() const { return fClockFormat; }
  virtual void SetPlaylistOptions(TTextPlaylistTreeViewOptions iValue);
  TGetTimeValueEvent OnGetTimeValue;

  // Shows exactly the columns whose index is in the set (bit n: column n).
  void UseColumns(std::uint32_t iColumns);
  virtual std::uint32_t GetDefaultColumns();
  Ref<IPlaylistItem> PlaylistItemOfNode(const TListTreeNode& iNode) const;
  // The title, followed by " - " and the artist while the "Artist" column is hidden.
  QString TitleOf(const Ref<IPlaylistItem>& iItem) const;
  // The focused row's index in the playlist (-1 for a nested row), the count without focus.
  int GetInsertIndex();
  // A new playlist of the nearest item row before the focused one and the focused one (or the
  // focused one and the nearest after it) among its siblings, with their metadata; empty when the
  // focused row is no item row or has no such neighbour.
  Ref<IPlaylist> GetFocusedAndPrevious();
  Ref<IPlaylist> GetFocusedAndNext();
  // The top-level item holding the focused row and the item after it in the playlist (none at
  // the end); both none without playlist or focus.
  void GetVTItems(Ref<IPlaylistItem>& oItemA, Ref<IPlaylistItem>& oItemB);
  bool GetInsertionPoint(TListTreeNode* iNode, TDropMode iMode, TListTreeNode*& oListNode, int& oIndex,
                         Ref<IBaseList>& oList) override;
  // Opens the item properties dialog on the focused item row.
  virtual void PopupPropertiesClick();
  // Inserts a copy of the items at the index, or with Shift one new container holding them.
  void InsertPlaylist(const Ref<IBaseList>& iList, int iIndex, const Ref<IPlaylist>& iItems,
                      Qt::KeyboardModifiers iKeys);

  void PopupMenuPopup() override;
  void Paste() override;

  TPlaylistDropTarget* DropTarget() const { return fDropTarget; }
  QAction* ErrorCheckAction() const { return fMIErrorCheck; }
  QAction* PropertiesAction() const { return fMIProperties; }
  // The time of day of a row (days) or a negative code: kUnknownTime, kOverflowTime, kPaddedTime.
  virtual void GetNodeStartTime(const TListTreeNode& iNode, TDateTime& oValue);

protected:
  // The columns with their captions and widths, the default ones shown. The constructor runs this
  // class's own: a derived view that shows other columns applies them after its construction.
  virtual void InitColumns();
  virtual void BeforeEditItem(const Ref<IPlaylistItem>&) {}
  virtual void AfterEditItem(const Ref<IPlaylistItem>&, int) {}

  void DoSetList(const Ref<IBaseList>& iList) override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void SyncWithList() override;
  Ref<IBaseList> GetListOfNode(const TListTreeNode& iNode) override;
  void MetadataChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) override;
  void ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) override;
  void InsertDragData(const Ref<IBaseList>& iList, int iIndex, const Ref<ISerializableList>& iData) override;
  bool CanStartDrag() override;
  void PutOnClipboard(const Ref<ISerializableList>& iList) override;
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  int CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) override;
  void keyboardSearch(const QString& iSearch) override;

private:
  QString ItemCellText(const TListTreeNode& iNode, int iColumn);
  QString UnderrunCellText(const TListTreeNode& iNode, int iColumn);
  QString RegionCellText(const TListTreeNode& iNode, int iColumn);
  // The content of a region row's region.
  Ref<IBaseList> RegionContentOf(const TListTreeNode& iRegionRow);
  void SyncChildren(TListTreeNode& ioParent);
  void SyncRegionRows(TListTreeNode& ioNode);
  void RebuildUnderrunRows();
  Ref<IPlaylist> FocusedAndNeighbour(int iStep);
  void CreateDropTarget();
  void ColumnDoubleClicked();

  Ref<IPlaylist> fPlaylist;
  TTextPlaylistTreeViewOptions fPlaylistOptions;
  const QString fColumnConfigSection;
  QString fClockFormat;
  Ref<IStrings> fRegions;
  Ref<ICoreGUIModule> fCoreGUIModule;
  TPlaylistItemTypeColorArray fItemTypeColors;
  QAction* fMIErrorCheck = nullptr;
  QAction* fMIProperties = nullptr;
  TPlaylistDropTarget* fDropTarget = nullptr;
  QString fSearchText;
  QElapsedTimer fSearchTimer;
};
