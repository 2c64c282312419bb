#pragma once

#include "DB/GUI/TreeViews/TDBQueryTreeView.h"

#include "GUI/ISerializableListDragSource.h"

#include "DB/IDBPermissions.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "modules/CoreGUI/ICoreGUIModule.h"

#include <functional>

class IFilePlaylistItem;
class IPersistentArray;
class IPlaylist;
class IPlaylistItem;
class IStandardAttributeList;
class QAction;
class QMenu;

// The library's item list: the items of "/items" that a filter (the browser tree's selection or a
// search) names, one row per answer object, with their IDs, texts, type, duration, file, folders,
// scheduling dates and comment, and hidden columns for the cue points and levels, beside one column
// per standard attribute. Rows are sorted and filtered on the client; the selection is dragged as a
// playlist, copied, exported, edited in the audio editor and mass edited from the row menu, and
// files dropped from other programs go to OnDropFiles. Main thread.
class TDBItemTreeView : public TDBQueryTreeView, public ISerializableListDragSource {
public:
  enum TColumnIndex : int {
    icID,
    icExternalID,
    icTitle,
    icArtist,
    icType,
    icDuration,
    icFilename,
    icFolders,
    icLastScheduled,
    icNextScheduled,
    icComment,
    icFirstMarker
  };

  TDBItemTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBItemTreeView() override;

  // Lists the items that match the parameters ("folder", "search", ...; null: every item).
  void SetItemFilter(const Ref<IStrings>& iParameters);
  // Lists nothing.
  void ClearItemFilter();
  // Hides the rows that do not match the words in those fields (see ApplyTextFilter).
  void SetTextFilter(const QString& iValue, TDatabaseSearchFields iFields);
  // Shows the rows of which every word of the filter text starts (with dbsfFullText: is found in)
  // one of the shown texts of the chosen fields, ignoring case; with dbsfAdvanced the words are the
  // blank-separated parts of the text, else the whole text is one word.
  void ApplyTextFilter();
  bool IsRowHidden(int iRow) const;

  // The selected rows' items, loaded from the database in list order; raises as the database does.
  Ref<IPlaylist> GetSelection();
  QStringList GetSelectedIDs() const;
  // The sum of the selected rows' "Duration" in seconds.
  double GetSelectionDuration() const;
  // The row objects of every row (filtered ones too) and of the selected rows.
  Ref<IPersistentArray> GetAllItemData() const;
  Ref<IPersistentArray> GetSelectedItemData() const;
  // The first row of that ID, -1 for none.
  int RowOfID(const QString& iID) const { return FirstRowOfID(iID); }

  // Fetches the saved item's row again with the list's parameters: replaced, or removed when it no
  // longer belongs to the list; the text filter then applies again (not after a removal).
  void UpdateItem(const Ref<IPlaylistItem>& iItem);
  // A row for a new item, sorted in, focused and the only one selected.
  void AddItem(const Ref<IPlaylistItem>& iItem);
  // The answer object of an item as the list reads it.
  static void FillItemObject(const Ref<IPersistentObject>& iObject, const Ref<IPlaylistItem>& iItem);

  // Copies or downloads one audio file to a local file; a failure becomes one message of the
  // progress indicator ("Error exporting %s: %s") and goes no further. True when it was exported.
  bool ExportAudioFile(const QString& iSourceFilename, const QString& iDestinationFilename,
                       const Ref<IProgressIndicator>& iProgressIndicator);
  // Exports the items' files into the folder under the names, stepping the indicator; the number
  // of files exported, -1 when the user cancelled.
  int ExportItems(const Ref<IPlaylist>& iItems, const QString& iFolder, const QStringList& iNames,
                  const Ref<IProgressIndicator>& iProgress);
  // "Export...": the selection's files into a chosen file or folder, each named as configured.
  // Returns the number of files exported.
  int ExportSelectedAudioFiles();
  // "Edit audio file...": the first selected item's file is exported to a temporary file, edited in
  // the audio editor and, when changed, handed to OnImportEditedFile as the item on the edited copy
  // (the owner imports it in replace mode); the copy is removed afterwards. A failed export raises
  // its error before the editor opens.
  void EditAudioFile();
  // "Mass Edit" on the selection; changes are stored and the list reloads.
  void MassEdit();

  TShowItemColors ShowItemColors() const { return fShowItemColors; }
  void SetShowItemColors(TShowItemColors iValue);

  // The row menu; UpdateMenu shows its entries as the selection and the user's rights allow.
  QMenu& Menu() const { return *fMenu; }
  void UpdateMenu();
  QAction* fMICopy;
  QAction* fMIDuplicateItem;
  QAction* fMIExportAudioFiles;
  QAction* fMIEditAudioFile;
  QAction* fMIReplaceDummyByFile;
  QAction* fMIReplaceFileByFile;
  QAction* fMIReplaceFileByDummy;
  QAction* fMIMassEditItem;
  QAction* fMIEditItem;

  std::function<void()> OnEditItem;
  std::function<void()> OnDuplicateItem;
  std::function<void()> OnReplaceDummyByFile;
  std::function<void()> OnReplaceFileByFile;
  std::function<void()> OnReplaceFileByDummy;
  // Files dropped from another program; without it the list takes no files.
  std::function<void(const Ref<IStrings>& iFiles)> OnDropFiles;
  // Imports the edited copy of an item (a playlist of that one item) over the item, iDefaultFolder
  // being the item's ID; without it "Edit audio file..." is not offered.
  std::function<void(const Ref<IPlaylist>& iItems, const QString& iDefaultFolder)> OnImportEditedFile;
  std::function<void()> OnDoubleClick;
  std::function<void()> OnSelectionChange;

  // ISerializableListDragSource: the selection as a playlist. The view is not reference counted.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  bool HasDragData(const TGUID& iGUID) override;
  Ref<ISerializableList> GetDragData(const TGUID& iGUID) override;
  int GetDragDataLevel(const Ref<ISerializableList>& iParentList) override;

protected:
  void PrepareObject(const Ref<IPersistentObject>& iObject) override;
  QString CellText(const Ref<IPersistentObject>& iObject, int iColumn) const override;
  QVariant SortKey(const Ref<IPersistentObject>& iObject, int iColumn) const override;
  QVariant CellBackground(const Ref<IPersistentObject>& iObject, int iColumn) const override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void contextMenuEvent(QContextMenuEvent* iEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* iEvent) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;

private:
  void BuildMenu();
  // Copies or downloads the file; raises on failure.
  void CopyAudioFile(const QString& iSourceFilename, const QString& iDestinationFilename,
                     const Ref<IProgressIndicator>& iProgress);
  QString FilenameText(const Ref<IPersistentObject>& iObject) const;
  bool HasLevel(TDBUserLevel iLevel) const;
  bool RowMatches(int iRow, const QStringList& iWords) const;
  void ResortAndFocus(const QString& iID);

  Ref<IStandardAttributeList> fAttributes;
  int fFirstMarkerColumn;
  int fFirstAttributeColumn;
  int fFirstLevelColumn;
  QString fDatabaseID;
  Ref<ICoreGUIModule> fCoreGUIModule;
  TPlaylistItemTypeColorArray fItemTypeColors;
  TShowItemColors fShowItemColors = sicFirstColumn;
  QString fTextFilter;
  TDatabaseSearchFields fTextFilterFields;
  QMenu* fMenu;
};
