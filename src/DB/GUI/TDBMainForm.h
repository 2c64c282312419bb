#pragma once

#include "DB/DBStationGroups.h"
#include "DB/GUI/TBaseDBForm.h"
#include "DB/IDBPermissions.h"

#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <functional>
#include <vector>

class IFactoryClass;
class IPlaylist;
class IPlaylistItem;
class ISourceControl;
class IStrings;
class QAction;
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
class QToolButton;
class TDBBrowserTreeView;
class TDBItemTreeView;
class TEditPlaylistItemForm;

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
  void SetShowItemColors(int iMode);
  // "Manage Templates...": the template manager, modal.
  void ManageTemplates();
  QAction* AdminTemplatesAction() const { return fAcAdminTemplates; }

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
  QAction* fAcDatabaseClose;
  QAction* fAcShowItemColors[3];
  QAction* fAcRecursiveFolders;
  QAction* fAcAdminTemplates;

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
  TEditPlaylistItemForm* OpenItemDialog(const Ref<IPlaylistItem>& iItem, bool iNew);

  const bool fSubWindow;
  Ref<IDBPermissions> fPermissions;
  Ref<IStrings> fStations;
  TDBStationGroupArray fStationGroups;
  bool fDontSwitchStation = false;
  Ref<IStrings> fStorages;
  bool fFirstShow = true;
  std::vector<Ref<IFactoryClass>> fDBAddableItemClasses;
  std::vector<TEditPlaylistItemForm*> fEditItemForms;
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
