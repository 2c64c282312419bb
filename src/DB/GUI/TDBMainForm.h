#pragma once

#include "DB/DBSchedulerParameters.h"
#include "DB/DBStationGroups.h"
#include "DB/GUI/TBaseDBForm.h"
#include "DB/GUI/TPlaylistInfo.h"
#include "DB/IDBPermissions.h"

#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <functional>
#include <vector>

class IDBLibraryExporter;
class IDBLibraryImporter;
class IFactoryClass;
class IPersistentArray;
class IPlaylist;
class IPlaylistItem;
class IStandardAttributeList;
class ISourceControl;
class IStrings;
class QAction;
class QComboBox;
class QDateEdit;
class QActionGroup;
class QObject;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class TVTRecorderForm;
class TDBBrowserTreeView;
class TDBImportFilesForm;
class TDBItemTreeView;
class TDBMainTextPlaylistTreeView;
class TPlaylistMerger;
class QTabWidget;
class QSplitter;
class TDBSyncForm;
class TEditPlaylistItemForm;
class TMixEditorForm;

// What the search edit does: ask the database on Enter, or filter the shown rows while typing.
#define TREVALON_TDBSearchMode(V)          \
  V(smSearch, "Search entire database") \
  V(smFilter, "Filter current view")
TREVALON_ENUM(TDBSearchMode, "sm", TREVALON_TDBSearchMode)

// What a double click on an item does.
enum TDBDoubleClickMode : int { dcmEdit, dcmPFL, dcmInsertPlaylist, dcmInsertPlayout };

// The database window of one library: the browser tree with the search edit beside the item list
// with its pre-listening bar, the station tabs, the library commands by the user's level, and the
// status bar, whose progress bar the window offers to long operations as their progress indicator.
// The stand-alone "db" front end runs it as its main window; the playout program opens it as a
// window of its own (CreateAsSubWindow), one per library, and receives the items the user sends to
// playout through OnInsertItems. The remote commands "DB EDIT <ID>" and "VT OPEN" reach it through
// its message queue. Preferences are kept per library in "preferences", "DBMain <unique ID>".
// Main thread.
class TDBMainForm : public TBaseDBForm, public IProgressIndicator {
public:
  static const TDBFormClass& FormClassInfo();

  TDBMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBMainForm() override;
  // The window as the playout program opens it: its own taskbar button, no station tabs, the
  // insert-into-playout mode offered.
  static TDBMainForm* CreateAsSubWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                        const Ref<IDBConnection>& iDatabase);

  TDBBrowserTreeView* BrowserTreeView() const { return fLibraryBrowserTree; }
  TDBItemTreeView* ItemTreeView() const { return fLibraryItemTreeView; }
  bool IsSubWindow() const { return fSubWindow; }
  QString Caption() const;
  // The preference section of the window ("DBMain <unique ID>").
  QString PreferenceSection() const;

  // Stations.
  const TDBStationGroupArray& StationGroups() const { return fStationGroups; }
  QTabBar* StationTabs() const { return fStationTabs; }
  QTabBar* GroupTabs() const { return fGroupTabs; }
  QMenu* StationMenu() const { return fStationMenu; }
  void SwitchStation(const QString& iStationID);
  // The station of that index in group 0, as its "Station" menu entry does.
  void StationMenuClick(int iIndex);
  void GroupTabClick(int iGroup);

  // Search and filter.
  TDBSearchMode SearchMode() const { return fSearchMode; }
  void SetSearchMode(TDBSearchMode iMode);
  TDatabaseSearchFields GetSearchFields();
  void SetSearchFields(TDatabaseSearchFields iFields);
  // The set as a request text: "-" when empty, "All" when complete, else the keys joined by ",".
  static QString SearchFieldsText(TDatabaseSearchFields iFields);
  QLineEdit* SearchEdit() const { return edSearch; }
  QAction* SearchClearButton() const { return fSearchClear; }
  // Enter in the search edit.
  void SearchEnter();

  // Double clicks and items.
  TDBDoubleClickMode DoubleClickMode() const;
  void SetDoubleClickMode(TDBDoubleClickMode iMode);
  void LibraryDblClick();
  void InsertSelectionIntoPlayout();
  Ref<IPlaylist> GetSelectedItems();
  std::function<void(TDBMainForm& iSender, const Ref<IPlaylist>& iItems)> OnInsertItems;

  void EditSelectedItem();
  void EditItemByID(const QString& iID);
  void ShowNewItemDialog(const Ref<IPlaylistItem>& iItem);
  const std::vector<TEditPlaylistItemForm*>& EditItemForms() const { return fEditItemForms; }
  void EditDialogLoadPrevious(TEditPlaylistItemForm& iDialog);
  void EditDialogLoadNext(TEditPlaylistItemForm& iDialog);
  void EditDialogSave(TEditPlaylistItemForm& iDialog, bool& ioSuccess);
  void LibraryNewItemMenuClick(int iClassIndex);
  void AddRemoteFile();
  void DuplicateItem();
  void DeleteSelectedItems();
  // Deletes the items, then offers their files for deletion.
  void DeleteItemsAndFiles(const QStringList& iIDs);
  // Offers each file for deletion ("Yes", "Yes to All", "No", "No to All"): local files and this
  // library's "dbserver:" files; others are never offered.
  void DeleteFiles(const QStringList& iFilenames);
  void NewFolder();
  void DeleteFolder();
  void ReloadLibrary();
  // The administration tools of a library served from SQL in this program.
  void CloneDatabaseDialog();
  void ShowSQLConsole();
  void SetShowItemColors(int iMode);
  // "Manage Templates...": the template manager, modal.
  void ManageTemplates();
  QAction* AdminTemplatesAction() const { return fAcAdminTemplates; }

  // Audio files (TDBMainForm_Files.cpp).
  // "Import Files...": the chosen files into the browser's focused folder.
  void ImportFilesExecute();
  // Files dropped on the item list: into the focused folder or the unsorted node, else no folder.
  void ItemViewDropFiles(const Ref<IStrings>& iFiles);
  // A playlist of the files in a new import files window beside this one.
  void ImportFilesIntoFolder(const Ref<IStrings>& iFiles, const QString& iFolder);
  // The items in a new import files window beside this one; the list reloads when it imported.
  TDBImportFilesForm* OpenImportFilesForm(const Ref<IPlaylist>& iItems, const QString& iFolder);
  const std::vector<TDBImportFilesForm*>& ImportFilesForms() const { return fImportFilesForms; }
  // A voice track just recorded on the playlist page: with the database's option "Import new voice
  // tracks recorded in the playlist editor" it opens in a new import files window, the station's
  // voice-track folder ("VoiceTrackImportFolder") chosen; without it nothing happens.
  void ImportRecordedVoiceTrack(const Ref<IPlaylistItem>& iVoiceTrack);
  QAction* fAcImportFiles;
  // "Synchronize": one entry per storage, disabled for a storage that is no local folder and on a
  // connection not served in this process.
  QMenu* SynchronizeMenu() const { return fSynchronizeMenu; }
  // The storage's synchronisation window, brought to front when it is open; a storage whose location
  // is no local folder is refused with a message.
  void OpenStorageSync(const QString& iStorageID);
  const std::vector<TDBSyncForm*>& SyncForms() const { return fDBSyncForms; }

  // Replacing files and dummies (TDBMainForm_Replace.cpp). Each is true when it stored something.
  // An audio file chosen in the open dialog as a new file item; refused (with the existing item's
  // ID) when the file is an item of this library already.
  bool PickReplacementFile(Ref<IPlaylistItem>& oItem);
  // The old item (a dummy or an item whose file is missing) on a chosen file: stored directly when
  // the file lies in a storage, else uploaded through the import files dialog in replace mode.
  bool ReplaceByFile(const Ref<IPlaylistItem>& iOldItem, Ref<IPlaylistItem>& oNewItem);
  // A copy of the item's local file in a chosen place, recorded in the attribute that the
  // database's "ArchivedFilenamesAttribute" names.
  bool SaveCopyOfFile(const Ref<IPlaylistItem>& iItem);
  // The item as a dummy, after the user chose to keep a copy or not: the dummy is stored before
  // the audio file is deleted, so a failed save keeps the file.
  bool ConvertToDummy(const Ref<IPlaylistItem>& iItem, Ref<IPlaylistItem>& oDummy);
  // The item list's "Upload audio file for dummy", "Convert into dummy" and "Replace audio file"
  // (which picks the new file before it converts, so a cancelled pick loses nothing).
  void ReplaceDummyByFile();
  void ReplaceFileByDummy();
  void ReplaceFileByFile();

  // Exchange with other systems (TDBMainForm_Exchange.cpp).
  // "Select Export Format" among the registered exporters, the last one preselected with its
  // settings ("preferences", "DBMainExport <database ID>"); another one starts from empty settings.
  bool SelectLibraryExporter(Ref<IDBLibraryExporter>& oExporter, Ref<IStrings>& oSettings);
  // "Export Entire Library...", "Export Current View..." and "Export Selection...".
  void ExportLibrary();
  void ExportCurrentView();
  void ExportSelection();
  // "Import...": a file of a registered importer's format, shown in the import preview and saved
  // as the user chose there; "There aren't any database import filters available." without one.
  bool SelectLibraryImportFile(Ref<IDBLibraryImporter>& oImporter, QString& oFilename);
  void LibraryImportExecute();
  // The preview of an import's items, then the modified ones saved and, when chosen, the new ones
  // added to the chosen folder with the chosen type; the list reloads also after a failure.
  void SaveImportedItems(const Ref<IPlaylist>& iModified, const Ref<IPlaylist>& iNew);
  // "Run Script...", with the scripting module only.
  void RunScriptExecute();
  QAction* fAcLibraryImport;
  // The library's three exports, in the "Database" menu and the toolbar's "Export" drop-down.
  QAction* fAcLibraryExportLibrary;
  QAction* fAcLibraryExportView;
  QAction* fAcLibraryExportSelection;
  QAction* fAcDatabaseRunScript;

  // Remote commands: "DB EDIT <ID>" opens the item's properties, "VT OPEN" records a voice track
  // when this is the active window.
  void ExecuteCommand(const QString& iCommand);

  // Pre-fade listening on the "TrevalonDB" devices.
  void StartPFL(const Ref<IPlaylistItem>& iItem);
  void StopPFL();
  void StartPFLOfSelection();
  void EndMonPFL();
  void UpdatePFLControls();
  void PFLTimer();
  void PFLPositionChanged(int iValue);
  // Whether a drag from that source can be listened to: a view dragging playable items.
  static bool AcceptsPFLDrag(QObject* iSource);
  void DropOnPFL(QObject* iSource, bool iHook);
  // Plays the dragged items: one as a copy, several in a container, with iHook in a hook container.
  void PlayDroppedItems(const Ref<IPlaylist>& iItems, bool iHook);
  const Ref<ISourceControl>& PFLSourceControl() const { return fPFLSourceControl; }
  QSlider* PFLPosition() const { return tbPFLPosition; }
  QLabel* PFLTime() const { return lblPFLTime; }
  QPushButton* PFLStartButton() const { return btnPFLStart; }
  QPushButton* PFLStopButton() const { return btnPFLStop; }
  QPushButton* PFLEndButton() const { return btnPFLEndMon; }

  // Sets the actions' enabled and visible state by the connection, the user's level and the focus.
  void UpdateActions();
  QAction* fAcLibraryNewFolder;
  QAction* fAcLibraryDeleteFolder;
  QAction* fAcLibraryDeleteItem;
  QAction* fAcLibraryNewItem;
  QAction* fAcLibraryAddRemoteFile;
  QAction* fAcLibraryReload;
  QAction* fAcVoiceTracking;
  // For libraries served from SQL in this program only.
  QAction* fAcLibraryCloneDatabase;
  QAction* fAcSQLConsole;
  QAction* fAcAdminAdvertisingSettings;
  QAction* fAcAdminConfig;
  QAction* fAcDatabaseClose;
  QAction* fAcShowItemColors[3];
  QAction* fAcRecursiveFolders;
  QAction* fAcAdminTemplates;

  // The "Playlist" page: the stored playlist of one slot (a date and a whole hour; hour 0 is the
  // day itself) of one sub-playlist of the current station (TDBMainForm_Playlist.cpp).
  QTabWidget* Pages() const { return fPages; }
  void ShowPlaylistPage();
  TDBMainTextPlaylistTreeView* PlaylistTreeView() const { return fPlaylistTreeView; }
  const TPlaylistInfo& PlaylistInfo() const { return fPlaylistInfo; }
  TDateTime PlaylistSlot() const { return fPlaylistSlot; }
  int SubPlaylist() const { return fSubPlaylist; }
  QDateEdit* PlaylistDate() const { return dtpPlaylistDate; }
  QComboBox* PlaylistHour() const { return cbPlaylistHour; }
  QTabBar* SubPlaylistTabs() const { return tcSubPlaylist; }
  QLineEdit* PlaylistAttributesText() const { return edPlaylistAttributes; }
  // Loads the slot and sub-playlist; without iForce nothing happens for the shown ones, and
  // nothing when the user cancels saving the modified playlist. True when it was (re)loaded.
  bool LoadSlot(int iSubPlaylist, bool iForce, TDateTime iSlot);
  // Asks "Playlist has been modified. Save it?" when it is; false when the user cancels.
  bool QuerySaveModified();
  void ShowSlotInSelectors();
  // The date picker's day plus the hour box's hour.
  void PlaylistDateChange();
  void PlaylistPrevious();
  void PlaylistNext();
  void SubPlaylistTabClick(int iIndex);
  // "Go To...": the week grid.
  void PlaylistSelect();
  // Saves with a version check; another user's save is merged in first (CheckConflictAndSave).
  // False when nothing was saved.
  bool PlaylistSave();
  // Merges the stored playlist of the slot into Content; true when Content now holds both.
  bool CheckConflictAndSave();
  // The version stamped with this user, computer and the current time.
  void StampVersionInfo(const Ref<IPlaylistVersionInfo>& ioVersionInfo);
  // Saves many slots of the sub-playlist; an existing one is overwritten with iOverwrite, else the
  // user decides ("Overwrite existing playlists").
  void SaveSlotPlaylists(int iSubPlaylist, const std::vector<std::pair<TDateTime, Ref<IPlaylist>>>& iPlaylists,
                         bool iOverwrite);
  void EditPlaylistAttributes();
  void UpdateAttributesText();
  void PlaylistDelete();
  // The window's one mix editor, made on first use; edits mark the items customized.
  void OpenMixEditor(const Ref<IPlaylist>& iItems, bool iZoom);
  void PlaylistInsertMenuClick(int iClassIndex);
  // "VT": the open recorder again, else the single recorder for the item around the cursor and the
  // next one, VoiceTrackDone taking its saved take.
  void PlaylistVoiceTracking();
  // A saved take: the voice file is written first (a failure shows and changes nothing, the
  // recorder stays open), then A and B take their new versions and the voice goes in after A
  // (appended without A), all marked customized where they belong to this database.
  bool VoiceTrackDone(TVTRecorderForm& iRecorder, const Ref<IPlaylistItem>& iItemA,
                      const Ref<IPlaylistItem>& iItemB);
  void SetBacktimingOptions(TBacktimingOptions iOptions);
  TBacktimingOptions BacktimingOptions() const { return fBacktimingOptions; }
  void PlaylistImportSingle();
  void PlaylistImportMulti();
  // "Playlist Contents...": files of a day or an hour each, read into their slots, shown in the
  // preview and saved on "Save" (an existing playlist only when the user agrees).
  void ImportPlaylistContents();
  void PlaylistExportSingle();
  void PlaylistExportMulti();
  QAction* fAcPlaylistPrevious;
  QAction* fAcPlaylistNext;
  QAction* fAcPlaylistSelect;
  QAction* fAcPlaylistSave;
  QAction* fAcPlaylistDelete;
  QAction* fAcPlaylistMixEditor;
  TMixEditorForm* fMixEditor = nullptr;
  QAction* fAcPlaylistInsert;
  QAction* fAcPlaylistImport;
  QAction* fAcPlaylistImportSingle;
  QAction* fAcPlaylistImportMulti;
  QAction* fAcPlaylistImportContents;
  QAction* fAcPlaylistExport;
  QAction* fAcPlaylistExportSingle;
  QAction* fAcPlaylistExportMulti;
  QAction* fAcWaitHard;
  QAction* fAcWaitSoft;
  QPushButton* btnPlaylistAttributes;

  // Playlist generation from the templates (TDBMainForm_Generate.cpp). The "Generate" menu: "Mini
  // Scheduler", "This Playlist...", "Update Advertising" and, with the database's templates menu
  // option, the hour templates with their music and transition choices, the assigned ones shown as
  // default (bold) entries.
  QMenu* GenerateMenu() const { return mnuPlaylistGenerate; }
  void mnuPlaylistGeneratePopup();
  // The shown slot's playlist from the templates at these indexes of the lists of the menu's last
  // opening (-1: none); Content takes it as a modified playlist.
  void GenerateFromTemplatesMenuClick(int iHourTemplate, int iMusicTemplate, int iTransitionTemplate);
  void acScheduleThisPlaylistExecute();
  void acMiniSchedulerExecute();
  // The "Generate" button: the Mini Scheduler.
  void acPlaylistGenerateExecute() { acMiniSchedulerExecute(); }
  // The run over the period once its parameters are known: slots, optional assignment dialog,
  // generation under a progress window, optional preview, saving, reloading the shown slot.
  void RunMiniScheduler(const TDBSchedulerParameters& iParameters);
  void acPlaylistUpdateAdvertisingExecute();
  QAction* fAcPlaylistGenerate;
  QAction* fAcMiniScheduler;
  QAction* fAcScheduleThisPlaylist;
  QAction* fAcPlaylistUpdateAdvertising;

  // Status bar.
  void UpdateStatusText();
  QString StatusText() const;
  QProgressBar* ProgressBar() const { return fProgressBar; }

  // IProgressIndicator: the status bar's progress bar. The window is not reference counted.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  void StartProgress() override;
  void StopProgress() override;
  void SetRateMode(TProgressRateMode) override {}
  void SetMax(std::int64_t iValue) override;
  void SetPosition(std::int64_t iValue) override;
  void StepIt() override;
  void SetTitle(const QString& iText) override;
  void SetCurrentItem(const QString& iText) override;
  void AddMessage(const QString&) override {}
  TAbortRetryIgnore QueryAbortRetryIgnore(const QString& iMessage) override;
  void Cancel() override { fProgressWasCanceled = true; }
  bool WasCanceled() override { return fProgressWasCanceled; }
  Ref<IProgressIndicator> CreateSubIndicator() override;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void RestorePosition() override;
  void hideEvent(QHideEvent* iEvent) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  TDBMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
              bool iSubWindow);

  bool HasLevel(TDBUserLevel iLevel) const;
  void BuildLayout();
  void BuildMenus(QMenuBar& ioMenuBar);
  QWidget* BuildPFLBar();
  void BuildStations();
  void BuildStationTabs(int iGroup);
  void LoadPreferences();
  void SavePreferences();
  void SearchFieldsChanged();
  void SearchTextChanged();
  QString StationName(const QString& iID) const;
  // The previous or next row of the dialog's item, wrapping at the ends, loaded into the dialog.
  void LoadNeighbour(TEditPlaylistItemForm& iDialog, int iStep);
  // Adds the dialog's new item (to the focused folder or "Unsorted") or updates its stored one.
  void SaveDialogItem(TEditPlaylistItemForm& iDialog);
  TEditPlaylistItemForm* OpenItemDialog(const Ref<IPlaylistItem>& iItem, bool iNew);
  void ImportFilesFormReleased(TDBImportFilesForm& iForm);
  QString ExportSection() const;
  void ExportRows(const Ref<IPersistentArray>& iItems, const QString& iNoneMessage);
  // The second half of ReplaceByFile, on a file already picked.
  bool StoreReplacement(const Ref<IPlaylistItem>& iOldItem, const Ref<IPlaylistItem>& iNewItem);
  void BuildSynchronizeMenu();
  void SyncFormReleased(TDBSyncForm& iForm);
  // The edited copy of an item, imported over it in a modal import files window.
  void ImportEditedFile(const Ref<IPlaylist>& iItems, const QString& iDefaultFolder);

  QWidget* BuildPlaylistPage();
  void BuildGenerateActions(QToolBar& ioToolbar);
  void AddTransitionMenuItems(QMenu& ioMenu, int iHourTemplate, int iMusicTemplate, const QString& iAssigned);
  // The shown slot's playlist from the three template IDs into Content, its messages shown.
  void GenerateShownSlot(const QString& iHourID, const QString& iMusicID, const QString& iTransitionID);
  double TargetDuration() const;
  void BuildPlaylistActions(QToolBar& ioToolbar);
  void PlaylistPageChanged();
  // Content changed: whether it still equals what was loaded or saved.
  void PlaylistContentChanged();
  // The merge of the stored playlist into Content, asking the user about conflicting items.
  bool MergeStoredPlaylist(TPlaylistMerger& ioMerger, const Ref<IPlaylistVersionInfo>& iTheirs);

  const bool fSubWindow;
  TPlaylistInfo fPlaylistInfo;
  TDateTime fPlaylistSlot = 0;
  int fSubPlaylist = -1;
  TBacktimingOptions fBacktimingOptions;
  Ref<IStrings> fSubPlaylists;
  Ref<IStandardAttributeList> fPlaylistStandardAttributes;
  std::vector<Ref<IFactoryClass>> fAddableItemClasses;
  bool fShowingSlot = false;
  // A save or merge of the slot playlist is running (its dialogs serve events meanwhile).
  bool fSavingPlaylist = false;
  QTabWidget* fPages;
  QSplitter* fLibraryPane;
  QSplitter* fPlaylistSplitter;
  QWidget* fLibraryPage;
  TDBMainTextPlaylistTreeView* fPlaylistTreeView;
  QMenu* mnuPlaylistGenerate;
  // The template lists of the generation menu's last opening.
  Ref<IPersistentArray> fTemplates;
  Ref<IPersistentArray> fMusicTemplates;
  Ref<IPersistentArray> fTransitionTemplates;
  QDateEdit* dtpPlaylistDate;
  QComboBox* cbPlaylistHour;
  QTabBar* tcSubPlaylist;
  QLineEdit* edPlaylistAttributes;
  Ref<IDBPermissions> fPermissions;
  Ref<IStrings> fStations;
  TDBStationGroupArray fStationGroups;
  bool fDontSwitchStation = false;
  Ref<IStrings> fStorages;
  bool fFirstShow = true;
  std::vector<Ref<IFactoryClass>> fDBAddableItemClasses;
  std::vector<TEditPlaylistItemForm*> fEditItemForms;
  std::vector<TDBImportFilesForm*> fImportFilesForms;
  std::vector<TDBSyncForm*> fDBSyncForms;
  QMenu* fSynchronizeMenu;
  TDBSearchMode fSearchMode = smSearch;
  TDatabaseSearchFields fCurrentSearchFields;
  bool fCurrentSearchFieldsValid = false;
  QString fStatusText;
  bool fProgressWasCanceled = false;
  std::int64_t fProgressPosition = 0;
  std::int64_t fProgressFactor = 1;
  Ref<ISourceControl> fPFLSourceControl;
  bool fDontSeek = false;

  TDBBrowserTreeView* fLibraryBrowserTree;
  TDBItemTreeView* fLibraryItemTreeView;
  QLineEdit* edSearch;
  QAction* fSearchOptions;
  QAction* fSearchClear;
  QMenu* mnuSearchFields;
  QActionGroup* fSearchModeGroup;
  QMenu* fStationMenu;
  QMenu* fNewItemMenu;
  QTabBar* fStationTabs;
  QTabBar* fGroupTabs;
  QLabel* fStatusLabel;
  QProgressBar* fProgressBar;
  // The PFL bar, which takes drops.
  QWidget* pnlLibraryPFL = nullptr;
  QPushButton* btnPFLStart;
  QPushButton* btnPFLStop;
  QPushButton* btnPFLEndMon;
  QSlider* tbPFLPosition;
  QLabel* lblPFLTime;
  QPushButton* fDoubleClickButtons[4];
  QTimer* timPFL;
};
