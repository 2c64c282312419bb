/*
 * Builds the database window around the library (folder tree, item list, search and listening bar)
 * and the playlist page, and keeps their actions in step with focus, selection, user level and
 * connection state. The constructor fetches the database's lists first, then builds the widgets,
 * restores the preferences and loads the current hour. Later changes arrive through widget signals
 * and through DoProcessMessage. The window is also the progress indicator of its item list, using
 * the status bar. The destructor detaches handlers and saves preferences while the child widgets
 * still exist.
 */
#include "DB/GUI/TDBMainForm.h"

#include "DB/DBTools.h"
#include "DB/GUI/TDBAdminConfigForm.h"
#include "DB/GUI/TDBAdminManageTemplatesForm.h"
#include "DB/GUI/TDBAdvertisingSettingsForm.h"
#include "DB/GUI/TDBFolderConfigForm.h"
#include "DB/GUI/TDBImportFilesForm.h"
#include "DB/GUI/TDBMainFormAdapter.h"
#include "DB/GUI/TDBSyncForm.h"
#include "DB/GUI/TDatabasePlaylist.h"
#include "DB/GUI/TreeViews/TDBMainTextPlaylistTreeView.h"
#include "DB/SlotTime.h"
#include "DB/TPlaylistVersionInfo.h"
#include "DB/GUI/TreeViews/DBBrowserNodes.h"
#include "DB/GUI/TreeViews/TDBBrowserTreeView.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "GUI/ColumnState.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/FormPosition.h"
#include "GUI/MenuTools.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TAboutForm.h"
#include "GUI/TPNGStore.h"
#include "GUI/TProgressForm.h"
#include "GUI/TaskbarIcon.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Playlist/IDBAddablePlaylistItem.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Playlist/IPlaylistItem.h"

#include <QActionGroup>
#include <QDropEvent>
#include <QMouseEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

const QString kPreferences = QStringLiteral("preferences");
const QString kShowItemColorsKeys[] = {QStringLiteral("Row"), QStringLiteral("FirstColumn"), QStringLiteral("Off")};
const QString kDoubleClickKeys[] = {QStringLiteral("Edit"), QStringLiteral("PFL"), QStringLiteral("InsertPlaylist"),
                                    QStringLiteral("InsertPlayout")};
constexpr std::int64_t kProgressBarLimit = std::numeric_limits<std::int32_t>::max();

}  // namespace

// The class information is created once, on the first call. The last argument wraps the form class
// in an adapter for the factory; its dynamic_cast to a reference throws std::bad_cast if another
// kind of form class is passed.
const TDBFormClass& TDBMainForm::FormClassInfo() {
  static const auto info = TDBFormClass::Declare<TDBMainForm, TBaseDBForm>(
      QStringLiteral("TDBMainForm"), {ClassIDAttribute(QStringLiteral("DBMainForm"))},
      [](const TFormClass& iClass) -> Ref<IFactoryClass> {
        return MakeRef<TDBMainFormAdapter>(dynamic_cast<const TDBFormClass&>(iClass));
      });
  return info;
}

TDBMainForm::TDBMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase)
    : TDBMainForm(iOwner, iInstance, iDatabase, false) {}

TDBMainForm* TDBMainForm::CreateAsSubWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                            const Ref<IDBConnection>& iDatabase) {
  // No owner window: the database window has its own taskbar button and does not stay above the
  // playout window; the owner still frees it.
  auto* form = new TDBMainForm(nullptr, iInstance, iDatabase, true);
  // The form is the context object of this connection. If the form goes first, the connection goes
  // with it, so the owner's end cannot delete it twice. Without an owner nothing here frees the
  // form and the caller has to.
  if (iOwner) QObject::connect(iOwner, &QObject::destroyed, form, [form] { delete form; });
  form->setWindowIcon(
      QIcon(QPixmap::fromImage(PNGStore().GetPNG(QStringLiteral("mainicon_02"), 32, false, false, false)->GetImage())));
  return form;
}

TDBMainForm::TDBMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                         bool iSubWindow)
    : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase), fSubWindow(iSubWindow) {
  // Keeps the form a top-level window even when it has an owner widget.
  setWindowFlags(Qt::Window);
  // These lists must be fetched before BuildLayout, which already checks the user level and fills
  // the "New Item" menu from the addable classes. BuildStations likewise needs the stations.
  fPermissions = fDatabase->GetPermissions();
  fStations = fDatabase->GetStations();
  fStorages = fDatabase->GetStorages();
  fDBAddableItemClasses = iInstance->GetFactory()->GetClasses(IDBAddablePlaylistItem::IID);
  fAddableItemClasses = iInstance->GetFactory()->GetClasses(IAddablePlaylistItem::IID);
  fSubPlaylists = fDatabase->GetSubPlaylists();
  fPlaylistStandardAttributes = fDatabase->GetPlaylistStandardAttributes();
  fPlaylistInfo.Content = MakeRef<TDatabasePlaylist>(iInstance, fDatabase->GetUniqueID());
  fPlaylistInfo.OrigContent = MakeRef<TDatabasePlaylist>(iInstance, fDatabase->GetUniqueID());
  fPlaylistInfo.VersionInfo = MakeRef<TPlaylistVersionInfo>(iInstance);
  fPlaylistInfo.Attributes = iInstance->GetFactory()->CreateStrings();
  BuildLayout();
  BuildStations();
  setWindowTitle(Caption());
  // Must follow BuildLayout, because loading sets check marks, buttons and menus that are created
  // there.
  LoadPreferences();
  // Observing starts when the widgets exist, since DoProcessMessage acts on them. Objects that do
  // not support IObservable are left out.
  if (const Ref<IObservable> instance = Supports<IObservable>(iInstance)) MessageQueue().BeginObserve(instance.Get());
  if (const Ref<IObservable> remotes = Supports<IObservable>(iInstance->GetRemoteController()))
    MessageQueue().BeginObserve(remotes.Get());
  if (const Ref<IObservable> content = Supports<IObservable>(fPlaylistInfo.Content))
    MessageQueue().BeginObserve(content.Get());
  UpdatePFLControls();
  UpdateActions();
  UpdateStatusText();
  resize(1000, 650);
  const TDateTime now = Clock().Now();
  // The time is a fraction of a day, so multiplying by 24 and rounding down gives the hour: 14:45
  // is about 0.6146, which becomes 14.75 and then hour 14.
  LoadSlot(0, true, SlotOf(DateOf(now), int(std::floor(TimeOf(now) * 24))));
  fLibraryBrowserTree->setFocus();
}

TDBMainForm::~TDBMainForm() {
  // Focus changes while the window goes must not reach its half-destroyed actions.
  disconnect(qApp, nullptr, this, nullptr);
  // The list must not reach the window as its indicator once the window's part is gone.
  fLibraryItemTreeView->SetProgressIndicator({});
  StopPFL();
  // Has to run in the destructor's body: it reads the colours, columns, search fields and buttons
  // from child widgets, which are destroyed later by the base class.
  SavePreferences();
  // Open item dialogs go with the window; their release handlers must not reach it any more.
  const std::vector<TEditPlaylistItemForm*> dialogs = fEditItemForms;
  // The deletions below walk over the copy, so a change to the member list while a dialog goes
  // cannot disturb the loop.
  fEditItemForms.clear();
  // Import windows just lose their handler here and are not deleted by this loop, unlike the
  // synchronisation and item windows.
  for (TDBImportFilesForm* form : fImportFilesForms) form->OnRelease = nullptr;
  // Synchronisation windows have no owner: they go with the window.
  const std::vector<TDBSyncForm*> syncForms = fDBSyncForms;
  fDBSyncForms.clear();
  for (TDBSyncForm* form : syncForms) {
    form->OnRelease = nullptr;
    delete form;
  }
  for (TEditPlaylistItemForm* dialog : dialogs) delete dialog;
  SaveFormPosition(Instance(), QStringLiteral("DBMain"), *this);
}

bool TDBMainForm::HasLevel(TDBUserLevel iLevel) const {
  // Levels are compared by their order in the enum, so a higher level includes the lower ones.
  // Without permissions every check fails, which also means that a true result guarantees
  // fPermissions is set.
  return fPermissions && fPermissions->GetUserLevel() >= iLevel;
}

QString TDBMainForm::PreferenceSection() const {
  return QStringLiteral("DBMain ") + fDatabase->GetUniqueID();
}

// Layout ---------------------------------------------------------------------------------------------

void TDBMainForm::BuildLayout() {
  auto* menuBar = new QMenuBar(this);
  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

  fLibraryPane = new QSplitter(Qt::Horizontal, this);
  QSplitter* splitter = fLibraryPane;
  auto* left = new QWidget(splitter);
  auto* right = new QWidget(splitter);
  fLibraryItemTreeView = new TDBItemTreeView(right, Instance(), fDatabase);
  // The list reports its progress to this window, which shows it in the status bar. The destructor
  // takes the indicator away again before anything else is torn down.
  fLibraryItemTreeView->SetProgressIndicator(Ref<IProgressIndicator>(this));
  // ShowingErrors returns a callable around the given action, so the second pair of parentheses is
  // what runs it. Without them the action would never be executed.
  fLibraryItemTreeView->OnDoubleClick = [this] { ShowingErrors([this] { LibraryDblClick(); })(); };
  fLibraryItemTreeView->OnEditItem = [this] { EditSelectedItem(); };
  fLibraryItemTreeView->OnDuplicateItem = [this] { DuplicateItem(); };
  fLibraryItemTreeView->OnReplaceDummyByFile = [this] { ShowingErrors([this] { ReplaceDummyByFile(); })(); };
  fLibraryItemTreeView->OnReplaceFileByDummy = [this] { ShowingErrors([this] { ReplaceFileByDummy(); })(); };
  fLibraryItemTreeView->OnReplaceFileByFile = [this] { ShowingErrors([this] { ReplaceFileByFile(); })(); };
  fLibraryItemTreeView->OnImportEditedFile = [this](const Ref<IPlaylist>& iItems, const QString& iFolder) {
    ImportEditedFile(iItems, iFolder);
  };
  fLibraryItemTreeView->OnDropFiles = [this](const Ref<IStrings>& iFiles) {
    // Only users above folder managers take files into the library.
    if (HasLevel(ulManager)) ShowingErrors([this, iFiles] { ItemViewDropFiles(iFiles); })();
  };
  fLibraryItemTreeView->OnSelectionChange = [this] { UpdateStatusText(); };
  fLibraryItemTreeView->SetOnContentChange([this] { UpdateStatusText(); });
  // The column state is keyed by GetDatabaseID, whereas the other preferences use GetUniqueID.
  // SavePreferences must build the same name or the layout is not found again.
  LoadColumnState(*Instance()->GetConfig(), kPreferences, QStringLiteral("DBMainLibrary ") + fDatabase->GetDatabaseID(),
                  *fLibraryItemTreeView->header(), QString());
  fLibraryBrowserTree = new TDBBrowserTreeView(left, Instance(), fDatabase, fLibraryItemTreeView);
  fLibraryBrowserTree->OnFolderProperties = [this](const QString& iFolder) {
    ShowingErrors([this, iFolder] {
      TDBFolderConfigForm form(fLibraryBrowserTree, Instance(), fDatabase, iFolder);
      form.exec();
    })();
  };
  fLibraryBrowserTree->setExpanded(fLibraryBrowserTree->model()->index(0, 0), true);

  edSearch = new QLineEdit(left);
  mnuSearchFields = new QMenu(this);
  fSearchOptions = edSearch->addAction(QIcon(), QLineEdit::LeadingPosition);
  fSearchOptions->setToolTip(Translate("Search Options..."));
  connect(fSearchOptions, &QAction::triggered, this, [this] {
    // The user may change the fields in the menu that is about to open, so the remembered set of
    // search fields is marked as out of date.
    fCurrentSearchFieldsValid = false;
    mnuSearchFields->popup(edSearch->mapToGlobal(QPoint(0, edSearch->height())));
  });
  fSearchClear = edSearch->addAction(QIcon(), QLineEdit::TrailingPosition);
  fSearchClear->setText(QStringLiteral("×"));
  fSearchClear->setToolTip(Translate("Clear"));
  connect(fSearchClear, &QAction::triggered, edSearch, &QLineEdit::clear);
  connect(edSearch, &QLineEdit::textChanged, this, [this] { SearchTextChanged(); });
  connect(edSearch, &QLineEdit::returnPressed, this, [this] { ShowingErrors([this] { SearchEnter(); })(); });

  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(fLibraryBrowserTree, 1);
  leftLayout->addWidget(edSearch);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(fLibraryItemTreeView, 1);
  rightLayout->addWidget(BuildPFLBar());
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({250, 750});

  fGroupTabs = new QTabBar(this);
  fStationTabs = new QTabBar(this);
  for (QTabBar* tabs : {fGroupTabs, fStationTabs}) {
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setExpanding(false);
    tabs->setDocumentMode(true);
  }
  // tabBarClicked is emitted for clicks by the user and not for setCurrentIndex, so refilling the
  // tabs does not come back here. A click beside the tabs delivers -1, which the check below
  // drops.
  connect(fStationTabs, &QTabBar::tabBarClicked, this, [this](int iIndex) {
    const int group = std::max(0, fGroupTabs->currentIndex());
    if (iIndex < 0 || group >= int(fStationGroups.size())) return;
    const auto& stations = fStationGroups[std::size_t(group)].Stations;
    if (iIndex < int(stations.size())) SwitchStation(stations[std::size_t(iIndex)].ID);
  });
  connect(fGroupTabs, &QTabBar::tabBarClicked, this, [this](int iIndex) {
    if (iIndex >= 0) GroupTabClick(iIndex);
  });

  auto* statusBar = new QStatusBar(this);
  fProgressBar = new QProgressBar(statusBar);
  fProgressBar->setFixedWidth(135);
  fProgressBar->setTextVisible(false);
  fProgressBar->hide();
  fStatusLabel = new QLabel(statusBar);
  statusBar->addWidget(fProgressBar);
  statusBar->addWidget(fStatusLabel, 1);
  statusBar->setSizeGripEnabled(false);

  // Actions.
  const auto action = [this](const QString& iCaption, std::function<void()> iDo) {
    auto* result = new QAction(iCaption, this);
    connect(result, &QAction::triggered, this, [iDo = std::move(iDo)] { ShowingErrors(iDo)(); });
    // A shortcut works just while its action belongs to a widget. Adding the action to the window
    // makes the keys work even when no toolbar or menu holds it.
    addAction(result);
    return result;
  };
  fAcDatabaseClose = action(Translate("Exit"), [this] { close(); });
  fAcLibraryNewFolder = action(Translate("New Folder"), [this] { NewFolder(); });
  fAcLibraryNewFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  fAcLibraryDeleteFolder = action(Translate("Delete Folder"), [this] { DeleteFolder(); });
  fAcLibraryDeleteItem = action(Translate("Delete Item"), [this] { DeleteSelectedItems(); });
  // UpdateActions enables this action solely while the item list has the focus and a focused row.
  // Elsewhere it is disabled, so the Delete key does not remove library items from the search box,
  // for example.
  fAcLibraryDeleteItem->setShortcut(QKeySequence::Delete);
  fAcLibraryDeleteItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  fAcLibraryAddRemoteFile = action(Translate("File on HTTP/FTP server..."), [this] { AddRemoteFile(); });
  fAcLibraryReload = action(Translate("Reload"), [this] { ReloadLibrary(); });
  fAcLibraryReload->setShortcut(QKeySequence(Qt::Key_F5));
  // The voice-track recorder comes with the voice-tracking module.
  fAcVoiceTracking = action(Translate("VT"), [this] { PlaylistVoiceTracking(); });
  fAcVoiceTracking->setVisible(bool(GetModule<IVTModule>(Instance(), false)));
  fAcLibraryCloneDatabase = action(Translate("Clone database..."), [this] { CloneDatabaseDialog(); });
  fAcSQLConsole = action(Translate("SQL Console"), [this] { ShowSQLConsole(); });
  fAcAdminAdvertisingSettings = action(Translate("Advertising Settings..."), [this] {
    TDBAdvertisingSettingsForm form(this, Instance(), fDatabase);
    form.exec();
  });
  fAcAdminAdvertisingSettings->setVisible(fDatabase->AdvertisingModuleAvailable());
  fAcAdminConfig = action(Translate("Configuration..."), [this] {
    TDBAdminConfigForm form(this, Instance(), fDatabase);
    form.exec();
  });
  // Cloning and the SQL console need a connection that supports ILocalDBConnection; with any other
  // connection the two actions stay hidden.
  for (QAction* local : {fAcLibraryCloneDatabase, fAcSQLConsole})
    local->setVisible(static_cast<bool>(Supports<ILocalDBConnection>(fDatabase)));
  fAcImportFiles = action(Translate("Import Files..."), [this] { ImportFilesExecute(); });
  fNewItemMenu = new QMenu(this);
  BuildFactoryClassMenu(*fNewItemMenu, fDBAddableItemClasses,
                        [this](int iTag) { ShowingErrors([this, iTag] { LibraryNewItemMenuClick(iTag); })(); });
  // The class entries come last: the menu builder starts from an empty menu.
  QAction* firstClass = fNewItemMenu->actions().value(0);
  // Each insertion goes directly before the first class entry, so the order becomes import files,
  // separator, remote file, separator, classes. Without any class firstClass is null, and Qt then
  // appends, which gives the same order.
  fNewItemMenu->insertAction(firstClass, fAcImportFiles);
  fNewItemMenu->insertSeparator(firstClass);
  fNewItemMenu->insertAction(firstClass, fAcLibraryAddRemoteFile);
  fNewItemMenu->insertSeparator(firstClass);
  fAcLibraryNewItem = new QAction(Translate("New Item"), this);
  fAcLibraryNewItem->setMenu(fNewItemMenu);
  fAcAdminTemplates = action(Translate("Manage Templates..."), [this] { ManageTemplates(); });

  toolbar->addAction(fAcLibraryNewFolder);
  toolbar->addAction(fAcLibraryDeleteFolder);
  toolbar->addAction(fAcLibraryNewItem);
  // The action has no handler of its own and merely carries a menu, so the button opens that menu
  // at once instead of waiting for a long press or an arrow.
  if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(fAcLibraryNewItem)))
    button->setPopupMode(QToolButton::InstantPopup);
  toolbar->addAction(fAcLibraryDeleteItem);
  // Has to come before the action below, which takes the finished fSynchronizeMenu.
  BuildSynchronizeMenu();
  auto* synchronize = new QAction(Translate("Synchronize"), this);
  synchronize->setMenu(fSynchronizeMenu);
  synchronize->setVisible(HasLevel(ulManager));
  toolbar->addAction(synchronize);
  if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(synchronize)))
    button->setPopupMode(QToolButton::InstantPopup);
  fAcLibraryExportLibrary = action(Translate("Export Entire Library..."), [this] { ExportLibrary(); });
  fAcLibraryExportView = action(Translate("Export Current View..."), [this] { ExportCurrentView(); });
  fAcLibraryExportSelection = action(Translate("Export Selection..."), [this] { ExportSelection(); });
  auto* exportMenu = new QMenu(this);
  exportMenu->addActions({fAcLibraryExportLibrary, fAcLibraryExportView, fAcLibraryExportSelection});
  auto* exportLibrary = new QAction(Translate("Export"), this);
  exportLibrary->setMenu(exportMenu);
  toolbar->addAction(exportLibrary);
  if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(exportLibrary)))
    button->setPopupMode(QToolButton::InstantPopup);
  toolbar->addAction(fAcLibraryReload);

  // The menus reuse the actions created above, so this call must stay behind them; an action still
  // missing at this point could not be added.
  BuildMenus(*menuBar);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(toolbar);
  layout->addWidget(BuildPlaylistPage(), 1);
  layout->addWidget(fStationTabs);
  layout->addWidget(fGroupTabs);
  layout->addWidget(statusBar);

  // Actions follow the focus and the selection.
  connect(qApp, &QApplication::focusChanged, this, [this] {
    UpdateActions();
    UpdatePFLControls();
  });
  // These connections belong to the selection models in use now. A later setModel on either view
  // would install a new selection model, and the actions would no longer follow its current row.
  connect(fLibraryItemTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateActions(); });
  connect(fLibraryBrowserTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateActions(); });
}

void TDBMainForm::BuildMenus(QMenuBar& ioMenuBar) {
  QMenu* database = ioMenuBar.addMenu(Translate("Database"));
  // Menu entries made here are not added to the window itself, unlike those of the helper in
  // BuildLayout, so a shortcut given to one depends on the menu holding it.
  const auto entry = [this](QMenu& ioMenu, const QString& iCaption, std::function<void()> iDo) {
    QAction* result = ioMenu.addAction(iCaption);
    connect(result, &QAction::triggered, this, [iDo = std::move(iDo)] { ShowingErrors(iDo)(); });
    return result;
  };
  QMenu* exportMenu = database->addMenu(Translate("Export"));
  exportMenu->addActions({fAcLibraryExportLibrary, fAcLibraryExportView, fAcLibraryExportSelection});
  exportMenu->addSeparator();
  exportMenu->addAction(fAcLibraryCloneDatabase);
  fAcLibraryImport = entry(*database, Translate("Import..."), [this] { LibraryImportExecute(); });
  fAcDatabaseRunScript = entry(*database, Translate("Run Script..."), [this] { RunScriptExecute(); });
  fAcDatabaseRunScript->setVisible(static_cast<bool>(GetModule<IScriptingModule>(Instance(), false)));
  database->addAction(fAcDatabaseClose);
  fStationMenu = ioMenuBar.addMenu(Translate("Station"));
  QMenu* view = ioMenuBar.addMenu(Translate("View"));
  QMenu* colors = view->addMenu(Translate("Item Colors"));
  auto* colorGroup = new QActionGroup(this);
  const char* colorCaptions[] = {"Full Row", "First Column", "Off"};
  // The mode number is at once the index of the caption, of the action and of the key in
  // kShowItemColorsKeys, so all three must keep the same order.
  for (int mode = 0; mode < 3; ++mode) {
    fAcShowItemColors[mode] = colors->addAction(Translate(colorCaptions[mode]));
    fAcShowItemColors[mode]->setCheckable(true);
    colorGroup->addAction(fAcShowItemColors[mode]);
    connect(fAcShowItemColors[mode], &QAction::triggered, this, [this, mode] { SetShowItemColors(mode); });
  }
  QMenu* columns = view->addMenu(Translate("Library Columns"));
  connect(columns, &QMenu::aboutToShow, this, [this, columns] {
    // The menu is rebuilt whenever it opens. Its check marks therefore match the columns as they
    // are then, also after they were hidden or shown by other means.
    columns->clear();
    QAbstractItemModel* model = fLibraryItemTreeView->model();
    for (int column = 0; column < model->columnCount(); ++column) {
      QAction* entry = columns->addAction(model->headerData(column, Qt::Horizontal).toString());
      entry->setCheckable(true);
      entry->setChecked(!fLibraryItemTreeView->isColumnHidden(column));
      // Connected after setChecked, so presetting the mark does not touch the column; the handler
      // runs when the user toggles the entry.
      connect(entry, &QAction::toggled, this,
              [this, column](bool iShown) { fLibraryItemTreeView->setColumnHidden(column, !iShown); });
    }
  });
  fAcRecursiveFolders = view->addAction(Translate("Show items from subfolders"));
  fAcRecursiveFolders->setCheckable(true);
  // toggled rather than triggered is used because it also fires when code changes the mark. That
  // is how LoadPreferences passes the stored setting on to the tree.
  connect(fAcRecursiveFolders, &QAction::toggled, this,
          [this](bool iOn) { fLibraryBrowserTree->SetRecursiveFolders(iOn); });
  QMenu* administration = ioMenuBar.addMenu(Translate("Administration"));
  administration->addAction(fAcAdminTemplates);
  administration->addAction(fAcAdminAdvertisingSettings);
  administration->addAction(fAcAdminConfig);
  QMenu* help = ioMenuBar.addMenu(Translate("Help"));
  help->addAction(fAcSQLConsole);
  help->addAction(Translate("About..."), this, [this] {
    TAboutForm about(this, Instance());
    about.exec();
  });

  // The search options: the two modes, then the fields.
  fSearchModeGroup = new QActionGroup(this);
  // The group receives its actions in the order of TDBSearchMode. The handler for opening the menu
  // relies on this when it uses fSearchMode as an index into the group.
  for (int mode = 0; mode < TEnum<TDBSearchMode>::Count(); ++mode) {
    QAction* entry = mnuSearchFields->addAction(TEnum<TDBSearchMode>::ToCaption(TDBSearchMode(mode)));
    entry->setCheckable(true);
    fSearchModeGroup->addAction(entry);
    connect(entry, &QAction::triggered, this, [this, mode] { SetSearchMode(TDBSearchMode(mode)); });
  }
  mnuSearchFields->addSeparator();
  connect(mnuSearchFields, &QMenu::aboutToShow, this, [this] {
    fCurrentSearchFieldsValid = false;
    fSearchModeGroup->actions().at(fSearchMode)->setChecked(true);
  });
}

QWidget* TDBMainForm::BuildPFLBar() {
  auto* bar = new QWidget(this);
  bar->setAcceptDrops(true);
  // The style's media icons: the desktop's fonts may not have the media symbols' glyphs.
  btnPFLStart = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QString(), bar);
  btnPFLStart->setToolTip(Translate("Listen to selected item"));
  btnPFLStart->setCheckable(true);
  btnPFLStop = new QPushButton(style()->standardIcon(QStyle::SP_MediaStop), QString(), bar);
  btnPFLStop->setToolTip(Translate("Stop playback"));
  btnPFLStop->setCheckable(true);
  tbPFLPosition = new QSlider(Qt::Horizontal, bar);
  tbPFLPosition->setRange(0, 1001);
  tbPFLPosition->setPageStep(10);
  lblPFLTime = new QLabel(QStringLiteral("---"), bar);
  btnPFLEndMon = new QPushButton(style()->standardIcon(QStyle::SP_MediaSkipForward), QString(), bar);
  btnPFLEndMon->setToolTip(Translate("Jump to the end of the item"));
  connect(btnPFLStart, &QPushButton::clicked, this, [this] { ShowingErrors([this] { StartPFLOfSelection(); })(); });
  connect(btnPFLStop, &QPushButton::clicked, this, [this] { StopPFL(); });
  connect(btnPFLEndMon, &QPushButton::clicked, this, [this] { EndMonPFL(); });
  // valueChanged is emitted for the user's moves and equally when code sets the slider, so
  // PFLPositionChanged has to expect both.
  connect(tbPFLPosition, &QSlider::valueChanged, this, [this](int iValue) { PFLPositionChanged(iValue); });
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(btnPFLStart);
  layout->addWidget(btnPFLStop);
  layout->addWidget(tbPFLPosition, 1);
  layout->addWidget(lblPFLTime);
  layout->addWidget(btnPFLEndMon);
  const char* hints[] = {"Double-clicking an item opens its Properties dialog", "Double-clicking an item starts playback",
                         "Double-clicking an item inserts it into playlist",
                         "Double-clicking an item inserts it into playout"};
  const QString glyphs[] = {QStringLiteral("✎"), QStringLiteral("♪"), QStringLiteral("≡"), QStringLiteral("⇥")};
  // The button index is the double-click mode and also the index into kDoubleClickKeys, so glyphs,
  // hints and keys must be kept in the same order.
  for (int mode = 0; mode < 4; ++mode) {
    fDoubleClickButtons[mode] = new QPushButton(glyphs[mode], bar);
    fDoubleClickButtons[mode]->setToolTip(Translate(hints[mode]));
    fDoubleClickButtons[mode]->setCheckable(true);
    // Auto-exclusive buttons switch each other off among siblings that have this setting. The
    // start and stop buttons share the bar but lack it, so they are not affected.
    fDoubleClickButtons[mode]->setAutoExclusive(true);
    layout->addWidget(fDoubleClickButtons[mode]);
  }
  // Inserting into a playlist comes with the Playlist page; into playout only inside the playout program.
  fDoubleClickButtons[dcmInsertPlaylist]->hide();
  fDoubleClickButtons[dcmInsertPlayout]->setVisible(fSubWindow);
  fDoubleClickButtons[dcmEdit]->setChecked(true);
  timPFL = new QTimer(this);
  timPFL->setInterval(100);
  connect(timPFL, &QTimer::timeout, this, [this] { PFLTimer(); });
  // The timer runs from here on for as long as the window exists, so PFLTimer is called about ten
  // times a second even when nothing is being played.
  timPFL->start();
  pnlLibraryPFL = bar;
  // The bar is a plain widget without drop handling of its own; its drag and drop events are
  // processed in the window's eventFilter.
  bar->installEventFilter(this);
  return bar;
}

// Preferences --------------------------------------------------------------------------------------

void TDBMainForm::LoadPreferences() {
  IConfiguration& config = *Instance()->GetConfig();
  const QString section = PreferenceSection();
  const QString colors = config.ReadString(kPreferences, section, QStringLiteral("ShowItemColors"), QStringLiteral("Off"));
  // A stored value that matches none of the keys leaves the colours off.
  int colorMode = sicOff;
  for (int mode = 0; mode < 3; ++mode)
    if (colors == kShowItemColorsKeys[mode]) colorMode = mode;
  SetShowItemColors(colorMode);
  // The search below starts at mode 1, because BuildPFLBar has already checked the edit button. An
  // empty or unknown value therefore means edit.
  const QString doubleClick = config.ReadString(kPreferences, section, QStringLiteral("DoubleClickMode"), QString());
  // A stored insert-into-playout mode stays even where its button is hidden.
  for (int mode = 1; mode < 4; ++mode)
    if (doubleClick == kDoubleClickKeys[mode]) fDoubleClickButtons[mode]->setChecked(true);
  fAcRecursiveFolders->setChecked(
      config.ReadOnOff(kPreferences, section, QStringLiteral("RecursiveFolders"), false));
  // A field without a stored entry counts as switched on, so a library opened for the first time
  // is searched in all fields.
  TDatabaseSearchFields fields;
  for (int field = 0; field < TEnum<TDatabaseSearchField>::Count(); ++field)
    if (config.ReadOnOff(kPreferences, section + QStringLiteral(" SearchFields"),
                         TEnum<TDatabaseSearchField>::ToKey(TDatabaseSearchField(field)), true))
      fields.Include(TDatabaseSearchField(field));
  // Appends the field entries below the two modes and the separator that BuildMenus has put into
  // this menu, so it must run after BuildLayout.
  BuildSearchFieldMenu(*mnuSearchFields, fields, false, [this](int) { SearchFieldsChanged(); });
  SetSearchMode(TEnum<TDBSearchMode>::FromKey(
      config.ReadString(kPreferences, section, QStringLiteral("SearchMode"), QStringLiteral("Search")), smSearch));
  TBacktimingOptions waits;
  if (config.ReadOnOff(kPreferences, section, QStringLiteral("FixedTimeHardWait"), false)) waits.Include(btoWaitHard);
  if (config.ReadOnOff(kPreferences, section, QStringLiteral("FixedTimeSoftWait"), false)) waits.Include(btoWaitSoft);
  SetBacktimingOptions(waits);
}

void TDBMainForm::SavePreferences() {
  IConfiguration& config = *Instance()->GetConfig();
  const QString section = PreferenceSection();
  // The list's colour mode is used directly as an index into the keys, so it must lie between 0
  // and 2.
  config.WriteString(kPreferences, section, QStringLiteral("ShowItemColors"),
                     kShowItemColorsKeys[fLibraryItemTreeView->ShowItemColors()]);
  config.WriteString(kPreferences, section, QStringLiteral("SearchMode"), TEnum<TDBSearchMode>::ToKey(fSearchMode));
  config.WriteOnOff(kPreferences, section, QStringLiteral("RecursiveFolders"), fLibraryBrowserTree->RecursiveFolders());
  // The mode is read from the buttons, so a mode whose button is hidden is written back unchanged.
  config.WriteString(kPreferences, section, QStringLiteral("DoubleClickMode"), kDoubleClickKeys[DoubleClickMode()]);
  const TDatabaseSearchFields fields = GetSearchFields();
  for (int field = 0; field < TEnum<TDatabaseSearchField>::Count(); ++field)
    config.WriteOnOff(kPreferences, section + QStringLiteral(" SearchFields"),
                      TEnum<TDatabaseSearchField>::ToKey(TDatabaseSearchField(field)),
                      fields.Contains(TDatabaseSearchField(field)));
  SaveColumnState(config, kPreferences, QStringLiteral("DBMainLibrary ") + fDatabase->GetDatabaseID(),
                  *fLibraryItemTreeView->header(), QString());
  config.WriteOnOff(kPreferences, section, QStringLiteral("FixedTimeHardWait"), fBacktimingOptions.Contains(btoWaitHard));
  config.WriteOnOff(kPreferences, section, QStringLiteral("FixedTimeSoftWait"), fBacktimingOptions.Contains(btoWaitSoft));
}

void TDBMainForm::RestorePosition() {
  // The name contains no database ID, so the windows of all databases share one stored position.
  // The destructor saves under the same name.
  RestoreFormPosition(Instance(), QStringLiteral("DBMain"), *this, true);
}

// Stations and caption -----------------------------------------------------------------------------

QString TDBMainForm::StationName(const QString& iID) const {
  // Without a station list the name is empty, as it is for a connection that returned none.
  return fStations ? fStations->GetValue(iID) : QString();
}

// Joins the parts from the inside out. With instance "Studio", database "Main" and the current
// station "North" among several, the result is "Studio - TrevalonDB - Main - North"; without an
// instance name it starts with "TrevalonDB", and with fewer than two stations the last part is
// left out.
QString TDBMainForm::Caption() const {
  QString caption = FormatText(QStringLiteral("%s - %s"), {QStringLiteral("TrevalonDB"), fDatabase->GetCaption()});
  if (fStations && fStations->GetCount() >= 2)
    caption = FormatText(QStringLiteral("%s - %s"), {caption, StationName(fDatabase->GetStation())});
  const QString instance = Instance()->GetInstanceName();
  return instance.isEmpty() ? caption : instance + QStringLiteral(" - ") + caption;
}

void TDBMainForm::BuildStations() {
  // The first group has a special role: the station menu is built from it, and SwitchStation falls
  // back to it when the shown group lacks the new station.
  fStationGroups = BuildStationGroups(fStations);
  // Station switching is offered to a standalone window with at least two stations. Inside the
  // playout program the menu and both tab bars stay hidden, and the rest of the method is skipped.
  const bool tabs = !fSubWindow && fStations && fStations->GetCount() > 1;
  fStationMenu->menuAction()->setVisible(tabs);
  fStationTabs->setVisible(tabs);
  fGroupTabs->setVisible(tabs && fStationGroups.size() > 1);
  if (!tabs) return;
  // While this flag is set SwitchStation returns at once, so filling the tab bars cannot change
  // the database's station.
  fDontSwitchStation = true;
  for (const TDBStationGroup& group : fStationGroups) fGroupTabs->addTab(group.Name);
  fDontSwitchStation = false;
  GroupTabClick(0);
  auto* group = new QActionGroup(this);
  const QString current = fDatabase->GetStation();
  const auto& stations = fStationGroups.front().Stations;
  for (int i = 0; i < int(stations.size()); ++i) {
    QAction* entry = fStationMenu->addAction(stations[std::size_t(i)].Name);
    entry->setCheckable(true);
    entry->setChecked(stations[std::size_t(i)].ID == current);
    group->addAction(entry);
    connect(entry, &QAction::triggered, this, [this, i] { StationMenuClick(i); });
  }
}

void TDBMainForm::GroupTabClick(int iGroup) {
  if (iGroup < 0 || iGroup >= int(fStationGroups.size())) return;
  fDontSwitchStation = true;
  {
    // Selecting the group by code must not be reported as a change of tab. The inner scope ends
    // the blocking before the station tabs are rebuilt.
    const QSignalBlocker blocker(fGroupTabs);
    fGroupTabs->setCurrentIndex(iGroup);
  }
  const QSignalBlocker blocker(fStationTabs);
  while (fStationTabs->count() > 0) fStationTabs->removeTab(0);
  const QString current = fDatabase->GetStation();
  // Stays -1 when the current station is in another group. For example, with stations A, B, C in
  // this group and C current it becomes 2.
  int selected = -1;
  const auto& stations = fStationGroups[std::size_t(iGroup)].Stations;
  for (int i = 0; i < int(stations.size()); ++i) {
    fStationTabs->addTab(stations[std::size_t(i)].Name);
    if (stations[std::size_t(i)].ID == current) selected = i;
  }
  // Without the current station no tab is selected.
  fStationTabs->setCurrentIndex(selected);
  fDontSwitchStation = false;
}

void TDBMainForm::StationMenuClick(int iIndex) {
  const auto& stations = fStationGroups.front().Stations;
  if (iIndex >= 0 && iIndex < int(stations.size())) SwitchStation(stations[std::size_t(iIndex)].ID);
}

void TDBMainForm::SwitchStation(const QString& iStationID) {
  if (fDontSwitchStation) return;
  // The station must be set first, because both the caption and GroupTabClick ask the database for
  // the current one.
  fDatabase->SetStation(iStationID);
  setWindowTitle(Caption());
  const auto& all = fStationGroups.front().Stations;
  const QList<QAction*> entries = fStationMenu->actions();
  // Entry i belongs to station i of the first group, as BuildStations added them in that order.
  // Both sizes are checked, since the menu may be empty while the group is not.
  for (int i = 0; i < int(all.size()) && i < entries.size(); ++i) entries[i]->setChecked(all[std::size_t(i)].ID == iStationID);
  const int group = std::max(0, fGroupTabs->currentIndex());
  const auto& shown = fStationGroups[std::size_t(group)].Stations;
  const bool inGroup =
      std::any_of(shown.begin(), shown.end(), [&](const TDBStationInfo& iStation) { return iStation.ID == iStationID; });
  // The shown group stays if it contains the new station. Otherwise, for instance after a choice
  // from the menu, the first group is shown so that a tab can be selected. Either way the tabs are
  // rebuilt and the new station is marked.
  GroupTabClick(inGroup ? group : 0);
}

// Status and progress ------------------------------------------------------------------------------

QString TDBMainForm::StatusText() const {
  return fStatusLabel->text();
}

void TDBMainForm::UpdateStatusText() {
  QString text = FormatText(Translate("%d items"), {fLibraryItemTreeView->RowCount()});
  const std::vector<int> selected = fLibraryItemTreeView->SelectedRows();
  if (!selected.empty())
    text += QStringLiteral(", ") +
            FormatText(Translate("%d items selected, %s"),
                       {int(selected.size()),
                        FormatDuration(QStringLiteral("hh:nn:ss"), false, fLibraryItemTreeView->GetSelectionDuration())});
  // The text is always remembered but shown just while no progress is running, because progress
  // uses the same label. StopProgress puts the latest text back. isHidden tells whether the bar
  // itself was hidden, regardless of whether the window is on screen.
  fStatusText = text;
  if (fProgressBar->isHidden()) fStatusLabel->setText(text);
}

void TDBMainForm::StartProgress() {
  SetPosition(0);
  fProgressBar->show();
}

void TDBMainForm::StopProgress() {
  // Clears a cancellation so that it does not carry over to the next operation.
  fProgressWasCanceled = false;
  fProgressBar->hide();
  fStatusLabel->setText(fStatusText);
}

void TDBMainForm::SetMax(std::int64_t iValue) {
  // A bar counts in 32 bits: larger maxima are divided down, positions with them.
  fProgressFactor = iValue / kProgressBarLimit + 1;
  // With a maximum of 5,000,000,000 the division by 2,147,483,647 gives 2, so the factor is 3 and
  // the bar ends at 1,666,666,666. Smaller values than the limit have factor 1 and stay as they
  // are. Positions use the factor of the latest SetMax, so that call has to come before them.
  fProgressBar->setMaximum(int(iValue / fProgressFactor));
}

void TDBMainForm::SetPosition(std::int64_t iValue) {
  // The undivided position is kept so that StepIt can count in single steps. With a factor of 3
  // the bar moves on after every third step, and no step is lost by rounding.
  fProgressPosition = iValue;
  fProgressBar->setValue(int(iValue / fProgressFactor));
}

void TDBMainForm::StepIt() {
  SetPosition(fProgressPosition + 1);
}

void TDBMainForm::SetTitle(const QString& iText) {
  fStatusLabel->setText(iText);
  // repaint draws the label immediately. A long operation on the main thread may not return to the
  // event loop in time, and the new title would not appear until later.
  fStatusLabel->repaint();
}

void TDBMainForm::SetCurrentItem(const QString& iText) {
  fStatusLabel->setText(FormatText(QStringLiteral("(%d/%d) %s"), {fProgressBar->value(), fProgressBar->maximum(), iText}));
}

TAbortRetryIgnore TDBMainForm::QueryAbortRetryIgnore(const QString& iMessage) {
  return QueryAbortRetryIgnoreDialog(iMessage, QString());
}

Ref<IProgressIndicator> TDBMainForm::CreateSubIndicator() {
  // A nested operation gets an indicator of its own, so it leaves the maximum and position of the
  // status bar alone.
  return MakeRef<TProgressFormWrapper>(Instance(), true);
}

// Messages and actions -----------------------------------------------------------------------------

void TDBMainForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseDBForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // The branches are tried in order, and an EXECUTE message needs at least one data value, its
  // command. The last branch needs a loaded playlist and is skipped while fSavingPlaylist is set,
  // so messages handled during the window's own save do not start a conflict check.
  if (type == QLatin1String("EXECUTE") && iMessage->GetDataCount() > 0)
    ShowingErrors([this, command = iMessage->GetData(0).toString()] { ExecuteCommand(command); })();
  else if (type == QLatin1String("PLAYLIST_CHANGE") || type == QLatin1String("PLAYLIST_ITEMCHANGE"))
    // The slot playlist is the only playlist the window observes.
    PlaylistContentChanged();
  else if (fPlaylistInfo.Loaded && !fSavingPlaylist &&
           IsPlaylistChangeMessage(iMessage, fDatabase, fSubPlaylist, fPlaylistInfo.VersionInfo, fPlaylistSlot))
    // Another workstation saved the shown hour: its changes join the edited playlist.
    ShowingErrors([this] { CheckConflictAndSave(); })();
}

void TDBMainForm::ExecuteCommand(const QString& iCommand) {
  // Matches the whole command and a single ID without blanks: "DB EDIT 4711" opens item 4711,
  // while "DB EDIT 47 11" or lower-case text does nothing. "VT OPEN" is obeyed just by the active
  // window, so several open windows do not all react. Other commands are ignored.
  static const QRegularExpression editItem(QStringLiteral("^DB EDIT (\\S+)$"));
  if (const QRegularExpressionMatch match = editItem.match(iCommand); match.hasMatch())
    EditItemByID(match.captured(1));
  else if (iCommand == QLatin1String("VT OPEN") && isActiveWindow() && fAcVoiceTracking->isVisible())
    fAcVoiceTracking->trigger();
}

void TDBMainForm::ManageTemplates() {
  TDBAdminManageTemplatesForm dialog(nullptr, Instance(), fDatabase);
  dialog.exec();
}

void TDBMainForm::UpdateActions() {
  // Each state below is computed afresh from the connection, level, focus and selection, so the
  // method can be called at any time after BuildLayout. A new condition needs a signal that leads
  // here, or the action keeps its old state.
  const bool connected = fDatabase->GetState() == dsConnected;
  TDBBrowserNode* node = fLibraryBrowserTree->FocusedNode();
  const TDBBrowserNodeType nodeType = node ? node->Data.NodeType : bnNone;
  // True implies that a node exists. The delete condition below depends on this, as it reads the
  // node after testing folder.
  const bool folder = nodeType == bnFolder;
  fAcLibraryNewFolder->setEnabled(connected && HasLevel(ulFolderManager) && (folder || nodeType == bnFolderRoot));
  // A folder can be deleted while the tree has the focus and the folder has no subfolders.
  // ExpectChildren covers a node that has no child nodes yet but is marked as having some.
  fAcLibraryDeleteFolder->setEnabled(connected && HasLevel(ulFolderManager) && folder &&
                                     fLibraryBrowserTree->hasFocus() && !node->hasChildren() &&
                                     !node->Data.ExpectChildren);
  // The order of the tests matters: HasLevel is false without permissions, so the permission set
  // is not read through a null reference.
  fAcLibraryDeleteItem->setEnabled(connected && HasLevel(ulManager) &&
                                   fPermissions->GetGeneralPermissions().Contains(gpDeleteFiles) &&
                                   fLibraryItemTreeView->hasFocus() && fLibraryItemTreeView->FocusedRow() >= 0);
  fAcLibraryNewItem->setEnabled(connected && HasLevel(ulManager) && (folder || nodeType == bnUnsorted));
  fAcAdminTemplates->setEnabled(connected && HasLevel(ulManager));
  for (int mode = 0; mode < 3; ++mode) fAcShowItemColors[mode]->setChecked(fLibraryItemTreeView->ShowItemColors() == mode);
  fLibraryBrowserTree->setEnabled(connected);
  fLibraryItemTreeView->setEnabled(connected);
  edSearch->setEnabled(connected);
  const bool dj = connected && HasLevel(ulDJ);
  for (QAction* navigation : {fAcPlaylistPrevious, fAcPlaylistNext, fAcPlaylistSelect, fAcPlaylistExport})
    navigation->setEnabled(connected);
  // Saving needs the DJ level, a loaded playlist and an actual change, so this method has to run
  // again after edits for the button to follow.
  fAcPlaylistSave->setEnabled(dj && fPlaylistInfo.Loaded && fPlaylistInfo.IsModified());
  fAcPlaylistDelete->setEnabled(dj && fPlaylistInfo.Loaded && fPlaylistTreeView->selectionModel()->hasSelection());
  fAcPlaylistInsert->setEnabled(dj && fPlaylistInfo.Loaded);
  btnPlaylistAttributes->setEnabled(dj && fPlaylistInfo.Loaded);
}

bool TDBMainForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == tcSubPlaylist && iEvent->type() == QEvent::MouseButtonPress) {
    // The tab changes only after the user agreed to leave the shown playlist.
    const int index = tcSubPlaylist->tabAt(static_cast<QMouseEvent*>(iEvent)->position().toPoint());
    // A press beside the tabs passes -1, which SubPlaylistTabClick has to handle.
    ShowingErrors([this, index] { SubPlaylistTabClick(index); })();
    // The press is swallowed, so the tab bar never changes its tab on its own and the switch is
    // left to SubPlaylistTabClick. This holds for all mouse buttons.
    return true;
  }
  if (iWatched == edPlaylistAttributes && iEvent->type() == QEvent::MouseButtonDblClick) {
    // The double click obeys the same condition as the attributes button, so both ways to the
    // editor open and close together.
    if (btnPlaylistAttributes->isEnabled()) ShowingErrors([this] { EditPlaylistAttributes(); })();
    return true;
  }
  if (iWatched == pnlLibraryPFL) {
    if (iEvent->type() == QEvent::DragEnter || iEvent->type() == QEvent::DragMove) {
      // The cast fits both event types, as QDragEnterEvent derives from QDragMoveEvent. Refusing
      // the drag here also means that no drop event follows.
      auto* drag = static_cast<QDragMoveEvent*>(iEvent);
      drag->setAccepted(AcceptsPFLDrag(drag->source()));
      return true;
    }
    if (iEvent->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(iEvent);
      // The source widget is null when the drag comes from another program. The pressed Shift key
      // is handed on as a flag. The event pointer may be captured because the action runs before
      // this line ends.
      ShowingErrors([this, drop] { DropOnPFL(drop->source(), drop->modifiers().testFlag(Qt::ShiftModifier)); })();
      drop->acceptProposedAction();
      return true;
    }
  }
  return TBaseDBForm::eventFilter(iWatched, iEvent);
}

void TDBMainForm::hideEvent(QHideEvent* iEvent) {
  // Listening stops as soon as the window is hidden, since the controls to stop it would be out of
  // reach.
  StopPFL();
  TBaseDBForm::hideEvent(iEvent);
}
