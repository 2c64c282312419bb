#pragma once

#include "modules/Playout/GUI/MainFormActions.h"

#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <set>
#include <vector>

class IActionList;
class ICartwallWindow;
class IBaseMessage;
class IDBConnection;
class IFactoryClass;
class IPlaylistItem;
class IPlaylistItemMetadata;
class IPlaylist;
class IPlayoutInstance;
class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class TDefaultPlaylistLoader;
class TMessageQueue;
class TPlaybackTreeView;
struct TStartAnnouncement;
class TBaseInstanceForm;
class TBaseToolWindowForm;
class IBrowserHostWindow;
class TMainToolsForm;
class TMixEditorForm;
class TProgressPanel;
class TToolWindowList;
class TSystemLogViewerForm;

// The common main window of the playout: one playlist window per playlist, one player panel per
// player, the toolbar, and the status bar with the last log line, the on-air state and the clock.
// Derived forms decide where each part goes (the Place… operations). Create it with Create<T>, which
// runs the construction once every override is in place; the first show starts the instance, a
// close asks whether players on air may stop, and the destructor runs the shutdown. Main thread.
class TMainForm : public QMainWindow {
public:
  template <class T>
  static std::unique_ptr<T> Create(const Ref<IPlayoutInstance>& iInstance) {
    std::unique_ptr<T> form(new T(iInstance));
    form->FormCreate();
    return form;
  }
  ~TMainForm() override;

  const Ref<IPlayoutInstance>& Instance() const { return fInstance; }
  // The queue of the window's messages (DoProcessMessage).
  TMessageQueue& MessageQueue() const { return *fMessageQueue; }
  // Brings the window back for a second start of the same station (also out of the tray).
  void RestoreFromOtherStart();
  // The toolbar's action for a button ("tbNew" … "tbAbout"); none for another name.
  QAction* ToolbarAction(const QString& iName) const;
  QToolBar* Toolbar() const { return tbMain; }
  // The status bar's three texts: log line, on-air state, clock.
  QLabel* StatusPanel(int iIndex) const;
  // From the first show until the default playlists are in.
  bool LoadingDefaultPlaylists() const;
  int PlaylistWindowCount() const { return int(fPlaybackForm.size()); }
  QWidget* PlaylistWindow(int iPlaylist) const;
  QWidget* PlayerPanel(int iPlaylist, int iPlayer) const;
  int PlayerCount() const { return fPlayerCount; }
  TProgressPanel* ProgressPanel() const { return fProgressPanel; }
  // The cartwall window; none without a cartwall.
  TBaseInstanceForm* CartwallForm() const { return fCartwallForm.get(); }
  bool CartwallHasOwnWindow() const { return fCartwallOwnWindow; }
  // The mix editor window; none before it was first opened.
  TMixEditorForm* MixEditorForm() const;
  // Whether a close now would be allowed; asks what the close asks ("At least one player is
  // playing. Exit anyway?", the playlists' save questions, the shutdown password). Derived forms
  // add their own questions after these.
  virtual bool CloseQuery();
  // Whether the playlist's content may be replaced or dropped: not changed since it was loaded or
  // saved, no question asked by its options, or the user's answer ("Save changes to %s?" and its
  // kin). Yes saves, and agrees only when the content was written.
  bool PlaylistSaveConfirmation(int iPlaylist);
  // New, open, save, insert or append for the playlist (from 0); the dialogs say what went wrong.
  void ExecutePlaylistContentCommand(int iPlaylist, TPlaylistContentCommand iCommand);

  // The window's actions (TMainForm_Actions.cpp) and the menus of its drop-down buttons ("tbNew",
  // "tbOpen", "tbSave", "tbInsert", "tbActions", "tbDatabase", "tbAbout"; none for another button).
  QAction* Action(TMainAction iAction) const { return fActions[iAction]; }
  QMenu* ToolbarMenu(const QString& iButton) const;
  // The view of the first playlist window whose view has the keyboard focus; none when no view has.
  TPlaybackTreeView* FocusedTreeView() const;
  // The view that had the focus last (kept while the focus is elsewhere).
  TPlaybackTreeView* LastFocusedTreeView() const { return fLastFocusedTreeView; }
  // What the model does when the application is idle: the actions' states from the window's state.
  void UpdateActions();
  // Items from the browser for the first playlist: ipAuto is the top with Shift held, else the end
  // with Ctrl, else the cursor (TMainForm_Insert.cpp).
  void InsertFromBrowser(QObject* iSender, const Ref<IPlaylist>& iPlaylist, TInsertPosition iPosition,
                         Qt::KeyboardModifiers iKeys);
  // The control panel on the page (kControlPanelLastPage: the page it chooses), after the password
  // while it is locked.
  void RunControlPanel(const TGUID& iPage);
  bool ControlPanelLocked() const { return fControlPanelLocked; }
  // The helper windows of the available helper window classes, made hidden with the window.
  const std::vector<std::unique_ptr<TBaseInstanceForm>>& HelperWindows() const { return fHelperWindows; }
  // The window caption from "FullCaption", the version, the first playlist's content and the
  // instance name.
  QString BuildCaption();
  // A double click on the status bar at a point of it: the clock, the on-air state or the log line.
  void StatusBarDoubleClick(const QPoint& iPosition);
  // The configured tool windows ("screenobjects"), disabled ones included, and the tools window.
  int ToolWindowCount() const;
  TBaseToolWindowForm* ToolWindow(int iIndex) const;
  bool ToolWindowEnabled(int iIndex) const;
  TMainToolsForm* ToolsForm() const { return fToolsForm; }
  // The browser host and the control whose visibility the Browser button and the BROWSER SHOW and
  // HIDE commands switch; none while no module offers a browser.
  TBaseInstanceForm* BrowserForm() const { return fBrowserForm.get(); }
  QWidget* BrowserShowHideControl() const { return fBrowserShowHideControl; }
  // The enabled library connections that ask for the Database button, in the list's order
  // (TMainForm_Databases.cpp).
  const std::vector<Ref<IDBConnection>>& ActiveDatabases() const { return fActiveDatabases; }

protected:
  explicit TMainForm(const Ref<IPlayoutInstance>& iInstance);

  // The construction, in its fixed order; derived forms add their steps around it.
  virtual void FormCreate();
  // Runs once, on the first show: default playlists, position, the instance's start.
  virtual void FormFirstShow();
  virtual void FormResize();

  // The toolbar (tbMain) goes into the layout; its visibility is the skin's, set afterwards.
  virtual void PlaceToolbar() = 0;
  virtual void PlacePlaylist(int iPlaylist) = 0;
  virtual void PlacePlayer(int iPlaylist, int iPlayer) = 0;
  // The embedded cartwall window (CartwallForm) goes into the layout.
  virtual void PlaceCartwall() = 0;
  virtual void PlaceProgressPanel() = 0;
  // The browser host (BrowserForm) goes into the layout, or stays a window of its own with
  // "SeparateWindow"; either way the override sets fBrowserShowHideControl.
  virtual void PlaceBrowser() = 0;
  // A tool window above or below the browser; it already has its preferred height.
  virtual void PlaceToolWindow(TBaseToolWindowForm* iWindow) = 0;
  virtual void DoProcessMessage(const Ref<IBaseMessage>& iMessage);
  // An "EXECUTE" text command, compared exactly; the commands this window does not own are
  // ignored (TMainForm_Commands.cpp).
  virtual void ExecuteCommand(const QString& iCommand);
  // A player panel asked for another height (its look changed).
  virtual void PlayerAppearanceChanged() {}

  // The panel's preferred height.
  static int OptimalHeightOf(QWidget* iPlayerPanel);

  void showEvent(QShowEvent* iEvent) override;
  void resizeEvent(QResizeEvent* iEvent) override;
  void closeEvent(QCloseEvent* iEvent) override;
  void changeEvent(QEvent* iEvent) override;
  // The status bar's double clicks.
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

  QToolBar* tbMain = nullptr;
  std::vector<QWidget*> fPlaybackForm;
  std::vector<std::vector<QWidget*>> fPlayer;
  TMainFormOptions fOptions;
  int fPlayerCount = 0;
  // The bar across the window for what is on air; none unless "ProgressBar"/"Enabled" is on.
  TProgressPanel* fProgressPanel = nullptr;
  QWidget* fBrowserShowHideControl = nullptr;
  // The browser's options as the host read them (the defaults without a host).
  TBrowserOptions fBrowserOptions;

private:
  TPlaybackTreeView* PlaylistView(int iPlaylist) const;
  // Saving back to where the content came from, else to a file the user chooses; false when
  // nothing was written (the chooser cancelled, or an error, which is shown).
  bool SavePlaylistContent(int iPlaylist);
  bool SavePlaylistContentAs(int iPlaylist);
  // The windows the main form hosts for playlists and players (the hosting is here, once).
  QWidget* CreatePlaylistWindow(int iPlaylist);
  QWidget* CreatePlayerPanel(int iPlaylist, int iPlayer);
  void CreateToolbar();
  // TMainForm_Actions.cpp: alMain, the menus per playlist and the Actions and About menus.
  void CreateActions();
  void ConnectActions();
  QMenu* AttachMenu(const char* iButton, bool iClickOpensMenu);
  void BuildPlaylistMenus();
  void BuildInsertMenu();
  void BuildActionsMenu();
  void CreateHelperWindows();
  // The tools window and the enabled tool windows in their places, from the last entry to the
  // first; without any in the tools window its button stays hidden.
  void CreateToolWindows();
  void BuildAboutMenu();
  void RunMenuAction(int iIndex);
  // The item actions follow the focused playlist view.
  void FocusChanged();
  // Every tool window learns the view's selection and the playlist that holds it.
  void PlaylistItemsSelected(TPlaybackTreeView& iView);
  // TMainForm_Insert.cpp.
  void InsertFiles();
  void InsertPlaylist();
  void InsertContainer();
  void InsertRemoteFile();
  void InsertItemOfClass(int iClassIndex);
  // A new item into the item properties of the last focused view.
  void EditNewItem(const Ref<IPlaylistItem>& iItem);
  void EditFocusedItem();
  // TMainForm_Commands.cpp.
  void RunScript();
  void GenerateBugReport();
  void UpdateCaption();
  // TMainForm_Browser.cpp: 1 shows, 0 hides, -1 toggles the browser.
  void SetBrowserVisible(int iVisible);
  void CreateBrowser();
  void DestroyBrowser();
  // The tray (TMainForm_Tray.cpp): the icon exists with the option on a desktop with a tray; a
  // minimised window goes there and comes back by a double click or the icon's menu.
  void CreateTrayIcon();
  void MinimizeToTray();
  void RestoreWindow();
  // A button whose window is not part of this version says so at once in the status bar's log
  // panel, whatever categories it shows, and in the system log.
  void ShowNotAvailable(const QString& iWhat);
  // The non-modal item properties dialog for an item of the view (TMainForm_ItemEditor.cpp):
  // nothing while only a single dialog may be open and one is. Previous and Next step through the
  // item's siblings in the view, wrapping round.
  void OpenItemEditor(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata, bool iIsNew,
                      TPlaybackTreeView& ioView);
  // TMainForm_Databases.cpp: the active databases again, the Database button and its menu with them.
  void UpdateActiveDatabases();
  // The Database button: the only active database's window, else the menu of them.
  void DatabaseActionExecute();
  void OpenDatabaseWindow(int iIndex);
  // TMainForm_MixEditor.cpp: the window's one mix editor, opened without a modal loop.
  void OpenMixEditor(const Ref<IPlaylist>& iItems, bool iZoom);
  void MixEditorActionExecute();
  // TMainForm_VoiceTracking.cpp: the recorder for the focused item and the next one, or the one
  // already open.
  void VoiceTrackingActionExecute();
  // TMainForm_Cartwall.cpp.
  void CreateCartwall();
  void ShowCartwallAtFirstShow();
  void CartwallActionExecute();
  bool CartwallSaveConfirmation();
  void DestroyCartwall();
  // The destruction, in its fixed order: the shutdown action list, the instance's shutdown, the
  // default playlists and the window position.
  void FormDestroy();
  void ApplyToolbarSkin();
  void CreateStatusBar();
  void ShowOnAirState();
  // Says in the status bar, once at the start, that pre-listen plays on the on-air device.
  void ShowPreListenOnAir();
  void ShowLogLine(TLogCategory iCategory, const QString& iText);
  void UpdateClock();
  void RestoreMainWindowPosition();
  // The default playlists are in: the start-up list runs.
  void DefaultPlaylistsLoaded(const std::set<int>& iUnreadable);
  void RunStartupActions();
  void ObserveInstance(bool iObserve);

  const Ref<IPlayoutInstance> fInstance;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  QTimer* tiClock = nullptr;
  QLabel* fStatusPanels[3] = {};
  // Only with "Minimize to tray" on a desktop that has a tray.
  QSystemTrayIcon* fTrayIcon = nullptr;
  std::vector<std::pair<QString, QAction*>> fToolbarActions;
  QAction* fActions[kMainActionCount] = {};
  std::vector<std::pair<QString, QMenu*>> fToolbarMenus;
  TPlaybackTreeView* fLastFocusedTreeView = nullptr;
  QMetaObject::Connection fFocusWatch;
  // The standard action list "Menu", one Actions menu entry per action.
  Ref<IActionList> fMenuActions;
  // The factory's item classes a user adds by hand, one Insert menu entry each.
  std::vector<Ref<IFactoryClass>> fAddableItemClasses;
  // Windows of their own (no Qt parent, so not kept above this one), owned here.
  std::vector<std::unique_ptr<TBaseInstanceForm>> fHelperWindows;
  QString fFullCaption;
  QString fConfigPassword;
  bool fControlPanelLocked = false;
  TSystemLogViewerForm* fLogViewerForm = nullptr;
  Ref<TToolWindowList> fToolWindows;
  TMainToolsForm* fToolsForm = nullptr;
  bool fToolsWindowUsed = false;
  QString fClockFormat;
  TLogCategories fLogCategories;
  bool fFirstShow = true;
  bool fStarted = false;
  // Shared with the announcement of the start, which runs after the start-up list.
  std::shared_ptr<TStartAnnouncement> fStartAnnouncement;
  // Filled once the default playlists are in: those that could not be read are not saved over.
  std::set<int> fUnreadableDefaultPlaylists;
  // Loads the default playlists from the first show on, reading them off the main thread.
  std::unique_ptr<TDefaultPlaylistLoader> fDefaultPlaylistLoader;
  QString fShutdownPassword;
  std::unique_ptr<TBaseInstanceForm> fCartwallForm;
  // A TMixEditorForm, made on first use.
  std::unique_ptr<TBaseInstanceForm> fMixEditorForm;
  // The same window as the cartwall's interface.
  ICartwallWindow* fCartwallWindow = nullptr;
  bool fCartwallOwnWindow = false;
  TCartwallWindowOptions fCartwallWindowOptions;
  std::vector<Ref<IDBConnection>> fActiveDatabases;
  // The open database windows, one per library; they close with this window.
  std::vector<QPointer<TBaseInstanceForm>> fDatabaseWindows;
  std::unique_ptr<TBaseInstanceForm> fBrowserForm;
  // The same window as the host's interface.
  IBrowserHostWindow* fBrowserHost = nullptr;
};
