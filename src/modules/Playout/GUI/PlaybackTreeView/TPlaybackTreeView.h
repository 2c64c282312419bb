#pragma once

#include "modules/Playout/GUI/PlaybackTreeView/PlaylistNodeData.h"
#include "modules/Playout/GUI/PlaybackTreeView/PlaylistSkinEntries.h"

#include "modules/CoreGUI/ICoreGUIModule.h"

#include "GUI/DrawingTools.h"
#include "GUI/DropMode.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/ListTreeSync.h"
#include "GUI/ProgressBarDrawing.h"
#include "GUI/TListTreeModel.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class IBaseMessage;
class IConfiguration;
class IInstanceData;
class IPlaybackControl;
class IPlaylist;
class IStrings;
class QMenu;
class QTimer;
class TMessageQueue;
class TPlaylistDropTarget;
class TSimpleThread;
struct TPlaybackTreeMenu;

// The columns of a playlist view before the attribute columns.
enum TPlaybackTreeColumn : int { pcTime, pcTitle, pcDuration, pcRamp, pcEnd, pcLink, pcFirstAttribute };

// The multi-column tree of one playlist of the playout (a playback control): a row per item with
// the state of the players that hold it, start times, durations, ramps, links, attributes,
// comments and progress bars; under containers their items, under region containers a row per
// region, and before an item that starts after a gap an underrun row. The rows follow the playback
// control, its players and its items through the view's main-thread message queue; structural
// changes are mirrored once per batch of messages. Every cell is painted by the view itself.
// Main thread only (the album-art thread touches only its work list).
class TPlaybackTreeView : public QTreeView,
                          public IListTreeView,
                          public ISerializableListDragSource,
                          protected TListTreeModelClient {
public:
  TPlaybackTreeView(QWidget* iOwner, const Ref<IPlaybackControl>& iPlaybackControl,
                    const Ref<IInstanceData>& iInstance);
  ~TPlaybackTreeView() override;

  const Ref<IInstanceData>& Instance() const { return fInstance; }
  const Ref<IPlaybackControl>& PlaybackControl() const { return fPlaybackControl; }
  TListTreeModel& Model() const { return *fModel; }
  TMessageQueue& MessageQueue() const { return *fMessageQueue; }

  TPlaylistGUIOptions Options() const { return fOptions; }
  // Applies a new option set: container rows, album art, underrun rows; then OnOptionsChange.
  void SetOptions(TPlaylistGUIOptions iOptions);
  // Header, column 0's width, comment buttons and tree lines after an option change.
  void ApplyOptions();
  TProgressBarOptions ProgressBarOptions() const { return fProgressBarOptions; }
  const QStringList& AttributeColumns() const { return fAttributeColumns; }
  // Column widths came from a stored layout.
  bool ManualColWidths() const { return fManualColWidths; }
  QMenu& HeaderMenu() const { return *fHeaderMenu; }
  void SaveColumnLayout();
  // Forgets the stored layout; the columns stay as they are until the next start.
  void ResetColumnLayout();
  std::function<void()> OnOptionsChange;
  // The look from the skin over the sections (later ones overriding earlier ones); the rows are
  // read again.
  void LoadSkin(const QStringList& iSections);

  // The index of the focused item in the playback control; -1 when the focus is on no item row
  // at the top level.
  int FocusedIndex();
  Ref<IPlaylistItem> FocusedItem();
  Ref<IPlaylistItemMetadata> FocusedMetadata();
  TListTreeNode* NodeOfItem(const Ref<IPlaylistItem>& iItem) const;
  // The playlist that holds the row's item; none for region rows and the root. Raises
  // "Invalid parent." for a row under a row of another kind.
  Ref<IPlaylist> GetParentPlaylistOfNode(const TListTreeNode* iNode);
  // The row's derived state, player and caches, computed again when no longer valid.
  void UpdateNodeCache(TListTreeNode& ioNode);
  // Re-reads the row (state, comment, height) and repaints it.
  void ReinitNode(TListTreeNode& ioNode);
  void ReinitAllNodes();

  // Where new items go for a row and a drop mode (the end of the playlist for no row): the list
  // and the index in it; false where nothing can be inserted (above a region row).
  bool GetInsertionTarget(const TListTreeNode* iNode, TDropMode iMode, Ref<IPlaylist>& oList, int& oIndex);
  // Inserts a copy of dropped items at the index: with Shift as one new container; items put
  // where the playback control is still to play are made unplayed when it recycles.
  void InsertDroppedList(const Ref<IPlaylist>& iList, int iIndex, const Ref<IPlaylist>& iDropped,
                         Qt::KeyboardModifiers iKeyState);
  TPlaylistDropTarget& DropTarget() const { return *fDropTarget; }

  // Deletes the selected items from the list of the first selected row that has one, those the
  // list lets go (a player holding one on air keeps it); returns those that went, with their
  // metadata.
  Ref<IPlaylist> DeleteSelectedItems();
  // Moves the selected items of the list of the first selected row to the row and drop mode: before
  // the first item from there on that does not move (at the end when there is none).
  void MoveSelection(const TListTreeNode* iTarget, TDropMode iMode);
  // Whether the selection may be dropped at the row: not onto or into a row that moves.
  bool CanMoveSelectionTo(const TListTreeNode* iTarget);

  // Clipboard (TPlaybackTreeView_Clipboard.cpp): the selection as "Trevalon Playlist", as text and
  // as the list of its files; a paste goes before the focused row.
  void CopySelection();
  void CutSelection();
  void Paste();

  // The item menu (TPlaybackTreeView_Menu.cpp), built once; its entries are shown, enabled and
  // checked as the selection is each time it opens.
  QMenu& ItemMenu() const;
  void ItemMenuPopup();

  // ISerializableListDragSource: the selection as a playlist. The view is not reference counted.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  bool HasDragData(const TGUID& iGUID) override;
  Ref<ISerializableList> GetDragData(const TGUID& iGUID) override;
  int GetDragDataLevel(const Ref<ISerializableList>& iParentList) override;

  // Selection helpers (TPlaybackTreeView_Edit.cpp). The selection: a new playlist of the selected
  // item rows' items with their metadata, in the order of the rows.
  Ref<IPlaylist> GetSelection();
  // The list that holds the first selected item; none without a selection.
  Ref<IPlaylist> GetSelectionParent();
  // The focused item and the nearest item row before (after) it among its siblings, earlier first;
  // empty when either is missing.
  Ref<IPlaylist> GetFocusedAndPrevious();
  Ref<IPlaylist> GetFocusedAndNext();
  // The top-level items between which a voice track recorded now would go: the focused row's
  // top-level item and the one after it (none after the last).
  void GetVTItems(Ref<IPlaylistItem>& oItemA, Ref<IPlaylistItem>& oItemB);
  // Where an inserted item goes: before the focused row, at the end without one.
  bool GetCurrentInsertionPoint(Ref<IPlaylist>& oList, int& oIndex);

  // Editing operations on the selection. Refusals of the playback control (an item a player holds
  // on air) are silent.
  void SetSelectionState(TPlaylistItemState iState);
  void SkipToSelection();
  void RecycleFromSelection();
  enum TLinkChange { lcLink, lcUnlink, lcToggle };
  void LinkSelection(TLinkChange iChange);
  void SetSelectedItemOption(TPlaylistItemOption iOption, bool iOn);
  void SetSelectedItemTiming(TTiming iTiming);
  // The mass edit dialog on the selection, modal, with database re-read and export; "OK" writes
  // into the selected items.
  void MassEditSelection();
  // A container (iMultiTrack: a multi-track container) of copies of the selection, inserted before
  // the first selected top-level item; then asks whether the originals go.
  void CreateContainerFromSelection(bool iMultiTrack);
  void CreateHookContainerFromSelection();
  void CreateHooksFromSelection();
  void AddHooksToCartwall();
  void UnpackSelectedEmbeddedPlaylist();
  // The mix editor on the selection, or on the focused item and its neighbour.
  enum TMixEditorPair { mepSelection, mepPrevious, mepNext };
  void OpenMixEditor(TMixEditorPair iPair);
  void SetPlaybackControlOption(TPlaybackControlOption iOption, bool iOn);
  void SetGUIOption(TPlaylistGUIOption iOption, bool iOn);
  void SetProgressBarOption(TProgressBarOption iOption, bool iOn);
  void DoPlaylistContentCommand(TPlaylistContentCommand iCommand);

  // A text command of the remote controller; commands for other playlists are left alone
  // (TPlaybackTreeView_Commands.cpp).
  void ExecuteCommand(const QString& iCommand);

  // The item properties of the focused item are asked for.
  std::function<void()> OnEditItem;
  // The mix editor is asked for with these items; iZoom: at the first mix point.
  using TMixEditorEvent = std::function<void(const Ref<IPlaylist>& iItems, bool iZoom)>;
  TMixEditorEvent OnMixEditor;
  // A file command of the playlist (load, insert, append, save) is asked for.
  using TPlaylistContentCommandEvent = std::function<void(TPlaylistContentCommand iCommand)>;
  TPlaylistContentCommandEvent OnPlaylistContentCommand;

  // Re-mirrors the whole tree from the playback control.
  void SyncTree();
  void ForceUpdate() { SyncTree(); }
  // Mirrors the children of the item rows under the row (the root for none), recursively.
  void SyncContainerChildren(TListTreeNode& ioNode);
  // Inserts and removes the underrun rows before items that start after a gap, looking at every row.
  void UpdateUnderrunRows();
  // The overlay text and the moving parts of playing rows; every 50 ms.
  void UpdateOverlay();
  // The row's start time; -1 unknown, -2 overflow, -3 an item with padding. Other rows leave
  // the value as it is.
  virtual void GetNodeStartTime(const TListTreeNode& iNode, TDateTime& ioStartTime);
  const QString& OverlayString() const { return fOverlayString; }
  // How often SyncTree has run (a full re-mirroring is the view's costly work).
  int SyncTreeRuns() const { return fSyncTreeRuns; }

  // IListTreeView
  void BeginSync() override;
  void EndSync() override;
  Ref<IInterface> GetListItemOfNode(const TListTreeNode& iNode) override { return iNode.Item; }
  void InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                            const Ref<IInterface>& iMetadata) override;
  void SetMetadata(TListTreeNode& ioNode, const Ref<IInterface>& iMetadata) override;
  bool IsSorted() override;
  bool IsItemNode(const TListTreeNode& iNode) override;

  // Painting, used by the view's cell delegate.
  void PaintCell(QPainter& ioPainter, const QRect& iRect, bool iSelected, TListTreeNode& ioNode, int iColumn);
  // The row's height, measured once until the row is read again; a run of the rows after it among
  // its siblings that are still to be measured is measured with it, under one hold of the
  // playlist's lock.
  int MeasureRow(TListTreeNode& ioNode);
  // The row's font of a category (its cached name, size, style and colour).
  const TPlaylistNodeFont& NodeFont(TListTreeNode& ioNode, TPlaylistFontCategory iCategory);
  // The font the columns of a category are measured with: the skin's for an empty top-level row
  // (Arial 16 until a skin says otherwise).
  QFont MeasureFont(TPlaylistFontCategory iCategory) const;

  // Album art (TPlaybackTreeView_AlbumArt.cpp). Queues the files of rows still without their cover
  // for the worker and hands finished covers to every row of their file; with the options Icons
  // and AlbumArt only.
  void UpdateArtwork();
  // The row's own icon or cover at that height, kept in the row (IconCachePNG) until the row is
  // read again; nothing when it has neither or it does not load.
  void PrepareNodeImage(TListTreeNode& ioNode, int iSize);
  // Files waiting for the worker or for their rows to take the result.
  int AlbumArtWorkCount();

protected:
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, bool iIsLast);
  // One message's own work; what is costly waits for the end of the batch.
  void ProcessMessage(const IBaseMessage& iMessage);
  // The core GUI module's item type colours changed: the rows take them afresh.
  void ItemTypeColorsChanged();
  void paintEvent(QPaintEvent* iEvent) override;
  void startDrag(Qt::DropActions iActions) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;
  void contextMenuEvent(QContextMenuEvent* iEvent) override;
  void keyPressEvent(QKeyEvent* iEvent) override;
  void mousePressEvent(QMouseEvent* iEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* iEvent) override;
  void scrollContentsBy(int iDx, int iDy) override;
  // What the user selects with the mouse or the keys holds rows of one parent: the current row's;
  // rows of other parents leave the selection.
  void setSelection(const QRect& iRect, QItemSelectionModel::SelectionFlags iCommand) override;

  // TListTreeModelClient
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  bool SetNodeData(TListTreeNode&, int, const QVariant&, int) override { return false; }
  Qt::ItemFlags NodeFlags(const TListTreeNode& iNode, int iColumn) override;
  int CompareNodes(const TListTreeNode&, const TListTreeNode&, int) override { return 0; }
  void NodeFreed(TListTreeNode& ioNode) override;

private:
  void CreateWnd();
  // Playlists of other instances and files from a file manager, dropped onto the rows.
  void CreateDropTarget();
  void ReadAttributeColumns();
  void CreateColumns();
  // The widths of the time, duration, ramp and end columns from their measuring fonts, as made.
  void MeasureColumns();
  // MeasureRow's work on one row, under the playlist's lock.
  int MeasureRowHeld(TListTreeNode& ioNode);
  // The time column as the options show it, wide enough for a clock time in the duration font.
  void MeasureTimeColumn();
  void BuildHeaderMenu();
  void ReadSettings();
  void Observe(bool iOn);
  void InitItemNode(TListTreeNode& ioNode, const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata);
  TListTreeNode* InsertNode(TListTreeNode& ioParent, int iRow, TPlaylistNodeType iType);
  // The record of a row the model has just made: a freed row's, renewed, where the model kept one.
  TPlaylistNodeData& NodeDataOfNewRow(TListTreeNode& ioNode);
  void SyncChildrenWithList(TListTreeNode& ioNode, const Ref<IPlaylist>& iList);
  // UpdateUnderrunRows for the rows whose underrun may have changed since its last run (every row
  // when that is not known).
  void UpdateChangedUnderrunRows();
  // Notes whose underrun a "PLAYLIST_CHANGE" reports changed: whether it reports any, or cannot say.
  bool NoteUnderrunChanges(const IBaseMessage& iMessage);
  // A row made or given other metadata: its underrun row is looked at by the next run.
  void NoteUnderrunRowToCheck(TListTreeNode& ioNode);
  void RepaintNode(const TListTreeNode* iNode);
  void RepaintNow(const TListTreeNode& iNode);
  // A row's look changed (iMeasure: its height may have too). Between BeginRowChanges and the
  // outermost EndRowChanges the rows are gathered and told to the tree at the end.
  void RowChanged(const TListTreeNode& iNode, bool iMeasure);
  void BeginRowChanges();
  void EndRowChanges();
  void RepaintCell(const TListTreeNode* iNode, int iColumn);
  void RepaintColumn(int iColumn);
  void ForAllItemNodes(const std::function<void(TListTreeNode&)>& iVisit);
  // The selected item rows in the order they are shown.
  std::vector<TListTreeNode*> SelectedItemNodes();
  TListTreeNode* FocusedNode() const;
  // Focuses the row alone and shows it.
  void FocusOnly(TListTreeNode* iNode);
  Ref<IPlaylist> GetFocusedAndNeighbour(int iDirection);
  // Where the playback control's items made from the selection go: before its first top-level item.
  int SelectionInsertionIndex(const Ref<IPlaylist>& iSelection);
  void LogCommandIgnored(const QString& iReason);
  // The command's rows that move the focused item: iTarget computes the new index from the old.
  void MoveFocusedItem(const std::function<int(int iIndex, int iCount)>& iTarget);
  void MoveCursor(bool iDown);
  // Pre-listening in the item properties window's playback mode (TPlaybackTreeView_ExtraPFL.cpp):
  // one selected item itself, several in a container titled "Selection PFL", the whole playlist in
  // one titled "Playlist PFL"; a command or an icon click opens, closes or switches the window of
  // one item.
  void ExtraPFLOfSelection();
  void ExtraPFLOfPlaylist();
  // The items in the mixdown module's dialog (nothing without the module).
  void MixdownPlaylist(const Ref<IPlaylist>& iItems);
  enum TExtraPFLSwitch { epOn, epOff, epToggle };
  void SwitchExtraPFL(const Ref<IPlaylistItem>& iItem, TExtraPFLSwitch iSwitch);
  void ShowExtraPFLOfCopies(const Ref<IPlaylist>& iItems, const QString& iTitle);
  bool OptionCommand(const QString& iCommand, const QString& iPrefix);
  void LoadFocusedIntoPlayer(int iPlayer);
  void BuildItemMenu();
  void CheckOptionEntries();
  // A click on a row's cell: the icon opens pre-listening, the link column links the item.
  void CellClicked(const QModelIndex& iIndex);
  // A press on a row's comment button opens or closes the comment; false for a press elsewhere.
  bool CommentButtonPressed(const QPoint& iPoint);
  // Whether a drag from iSource may drop at the point; a drop from another view of the program.
  bool CanDropAt(QObject* iSource, const QPoint& iPoint);
  void DropFromView(ISerializableListDragSource& iSource, const TListTreeNode* iTarget, TDropMode iMode,
                    Qt::KeyboardModifiers iKeyState);
  QString GetCommentText(const Ref<IPlaylistItem>& iItem);
  // The row's conditions for the skin lists, drawing a text of that category.
  TSkinRow SkinRowOf(TListTreeNode& ioNode, TPlaylistFontCategory iCategory);
  void LoadColumnSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections);
  // The tree's own look from the skin: its colours, grid lines, selection and main column.
  void LoadTreeSkin(IConfiguration& iConfig, const QString& iCategory, const QStringList& iSections);
  void AlbumArtWork();

  // Painting (TPlaybackTreeView_Paint.cpp).
  void PaintUnderrunRow(QPainter& ioPainter, const QRect& iContent, TListTreeNode& ioNode, int iColumn);
  void PaintItemRow(QPainter& ioPainter, const QRect& iCell, const QRect& iContent, bool iSelected,
                    TListTreeNode& ioNode, int iColumn);
  void PaintTimeCell(QPainter& ioPainter, const QRect& iBase, bool iSelected, TListTreeNode& ioNode);
  void PaintTitleCell(QPainter& ioPainter, const QRect& iCell, const QRect& iContent, const QRect& iBase,
                      bool iSelected, TListTreeNode& ioNode);
  // The comment button of a row: an arrow pointing down while the comment shows.
  void PaintCommentButton(QPainter& ioPainter, const QRect& iRect, bool iOpen);
  void PaintClockCell(QPainter& ioPainter, const QRect& iArea, const QString& iTime, const QString& iIcon,
                      bool iGreyed, int iIconHeight);
  void PaintOverlay(QPainter& ioPainter);
  void ApplyNodeFont(QPainter& ioPainter, TListTreeNode& ioNode, TPlaylistFontCategory iCategory, bool iSelected,
                     bool iUseSelectedColor);
  TColor GetRowColor(TListTreeNode& ioNode);
  // The item's colour (with the option), else the skin's for the row, else the list's default.
  TColor RowColorOf(TListTreeNode& ioNode, TPlaylistGUIOption iItemColors, const TColorSkinEntryList& iSkin);
  TColor GetRibbonColor(TListTreeNode& ioNode);
  int GetRowPadding(TListTreeNode& ioNode);
  int GetTitlePadding(TListTreeNode& ioNode);
  QString FormatDurationText(TTimeValue iSeconds) const;
  // The pixel height of a font, measured once per face, size and style.
  int TextHeight(const TPlaylistNodeFont& iFont);
  void PaintGridLines(QPainter& ioPainter, const QRect& iCell);
  int TreeLevel(const TListTreeNode& iNode) const;

  const Ref<IInstanceData> fInstance;
  std::unique_ptr<TListTreeModel> fModel;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  const Ref<IPlaybackControl> fPlaybackControl;
  QStringList fRegions;
  bool fInitialized = false;
  TPlaylistGUIOptions fOptions;
  bool fRTLTextOption = false;
  TProgressBarOptions fProgressBarOptions{pboEnabled, pboRamp, pboSplit};
  int fFixedIconSize = 0;
  bool fManualColWidths = false;
  QStringList fAttributeColumns;
  int fProgressBarHeight = 28;
  TProgressBarColors fProgressBarColors;
  QString fTimeFormatDuration;
  QString fTimeFormatRamp;
  QString fTimeFormatRampOverlay;
  QString fTimeFormatEOFWarningOverlay;
  QString fClockFormat;
  QString fAutoCommentFormat;
  QString fRampSeparator;
  QString fOverlayString;
  QFont fOverlayFont;
  TColor fOverlayFontColor = 0x0000FF;
  TColor fOverlayBackgroundColor = clBlack;
  bool fOverlayBackgroundColorSet = false;
  TColor fOverlayOutlineColor = 0xFFFFFF;
  int fOverlayOutlineWidth = 2;
  QString fOverlayPosition = QStringLiteral("C");
  int fOverlayPaddingX = 0;
  int fOverlayPaddingY = 0;
  TColor fPlayerBorderColor = clBlack;
  QTimer* fUpdateTimer = nullptr;
  bool fSyncPending = false;
  // The underrun rows are brought into line at the end of the current message batch.
  bool fUnderrunsPending = false;
  // What the next run of UpdateChangedUnderrunRows looks at: every row when a change message could
  // not say whose underrun changed, else the rows of the items whose underrun the playlist reported
  // changed or whose metadata changed, and the rows made or given other metadata since.
  bool fUnderrunsUnknown = true;
  std::vector<std::int64_t> fUnderrunItems;
  std::unordered_set<TListTreeNode*> fUnderrunRowsToCheck;
  std::unordered_map<std::int64_t, TListTreeNode*> fItemIDNodeMap;
  // Item rows at any level whose item has content (containers, region containers): without any,
  // a synchronisation need not look into every row's record for them.
  int fContentRows = 0;
  int fTitlePercentage = 50;
  // The core GUI module's item type colours (clNone for all without the module).
  Ref<ICoreGUIModule> fCoreGUIModule;
  TPlaylistItemTypeColorArray fItemTypeColors;
  TColor fSelectedFontColor = 0xFFFFFF;
  // The tree's colours from the skin; clNone leaves a colour to the desktop (grid lines: silver).
  TTreeColors fTreeColors{.GridLineColor = 0xC0C0C0};
  bool fHorizontalGridLines = true;
  bool fVerticalGridLines = false;
  bool fSolidGridLines = false;
  // Selected rows look selected only while the view has the focus.
  bool fHideSelection = false;
  QMenu* fHeaderMenu = nullptr;
  TPlaylistDropTarget* fDropTarget = nullptr;
  // One entry per file name, shared with the worker under fAlbumArtLock.
  struct TAlbumArtInfo {
    bool WorkDone = false;
    bool HasAlbumArt = false;
    QString MimeType;
    Ref<IInlineData> Data;
  };
  std::mutex fAlbumArtLock;
  std::map<QString, TAlbumArtInfo> fAlbumArtWorkList;
  std::unique_ptr<TPlaybackTreeMenu> fMenu;
  // Where the last mouse button went down, in the viewport.
  int fLastMouseX = 0;
  int fLastMouseY = 0;
  std::unique_ptr<TSimpleThread> fAlbumArtWorkThread;
  QHash<QString, int> fTextHeights;
  int fSyncTreeRuns = 0;
  int fRowChangeDepth = 0;
  std::unordered_map<const TListTreeNode*, bool> fChangedRows;
  // A batch of messages is being handled (its rows are told to the tree after its last message).
  bool fBatchOpen = false;
  int fUpdateDepth = 0;
  TColorSkinEntryList fRowColorList{QStringLiteral("RowColor"), clWhite};
  TColorSkinEntryList fRibbonColorList{QStringLiteral("RibbonColor"), 0xF0F0F0};
  TIntegerSkinEntryList fRowPaddingList{QStringLiteral("RowPadding"), 1};
  TIntegerSkinEntryList fTitlePaddingList{QStringLiteral("TitlePadding"), 8};
  TStringSkinEntryList fFontNameList{QStringLiteral("FontName"), QStringLiteral("Arial")};
  TIntegerSkinEntryList fFontSizeList{QStringLiteral("FontSize"), 16};
  TColorSkinEntryList fFontColorList{QStringLiteral("FontColor"), clBlack};
  TFontStylesSkinEntryList fFontStyleList{QStringLiteral("FontStyle"), 0};
};
