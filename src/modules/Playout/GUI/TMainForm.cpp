/*
 * Builds the station's main window and keeps its display in step with the playout. The constructor
 * does next to nothing; FormCreate reads the settings, makes the playlists, players, tool windows,
 * toolbar and status bar, and only then registers as an observer. From there on two things drive
 * the window: messages arriving through fMessageQueue, and the clock timer, which also refreshes
 * the actions. Many steps of FormCreate use what an earlier one made, so their order matters.
 */
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/MainFormSettings.h"
#include "modules/Playout/GUI/TMainToolsForm.h"
#include "modules/Playout/GUI/TOrdinaryPlayerForm.h"
#include "modules/Playout/GUI/TPlaybackForm.h"
#include "modules/Playout/GUI/TProgressPanel.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"
#include "modules/Playout/TDefaultPlaylistLoader.h"

#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/Config/TToolWindowList.h"
#include "GUI/DrawingTools.h"
#include "GUI/IPngImage.h"
#include "GUI/SkinCategory.h"
#include "GUI/TPNGStore.h"
#include "GUI/TBaseInstanceForm.h"
#include "GUI/TSystemLogViewerForm.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/StandardActionListFiles.h"
#include "modules/Playout/IPlaylistContentInfo.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/PreListenPlace.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// Ten ticks a second. The tick also runs UpdateActions, so a longer interval makes buttons and
// menus react later, not just the clock.
constexpr int kClockIntervalMs = 100;

// The toolbar in its order: name, caption, icon glyph; separators have no caption.
struct TToolbarButton {
  // Serves three purposes: the action's object name, the key for ToolbarAction, and, without its
  // "tb", the end of the skin's "Show" key.
  const char* Name;
  const char* Caption;
  // Only the last part of the picture's name; CreateToolbar puts the icon size in front, as in
  // "trevalon__16__folder".
  const char* Icon;
};
constexpr TToolbarButton kToolbarButtons[] = {
    {"tbNew", "New", "document"},
    {"tbOpen", "Open", "folder"},
    {"tbSave", "Save", "drive"},
    {"tbSeparator0", nullptr, nullptr},
    {"tbInsert", "Insert", "list"},
    {"tbProperties", "Edit", "tag"},
    {"tbDelete", "Delete", "close"},
    {"tbSeparator1", nullptr, nullptr},
    {"tbEvents", "Events", "clock"},
    {"tbActions", "Actions", "gear"},
    {"tbCartwall", "Cartwall", "shapes"},
    {"tbMixEditor", "Mix Editor", "fade"},
    {"tbVoiceTracking", "Voice Tracking", "record"},
    {"tbBrowser", "Browser", "folderroot"},
    {"tbDatabase", "Database", "database"},
    {"tbSeparator2", nullptr, nullptr},
    {"tbTools", "Tools", "dots"},
    {"tbSeparator3", nullptr, nullptr},
    {"tbAbout", "Trevalon", "info"},
};

}  // namespace

// Leaves the window empty: the controls, the message queue and the observers come with FormCreate.
TMainForm::TMainForm(const Ref<IPlayoutInstance>& iInstance) : fInstance(iInstance) {
  setObjectName(QStringLiteral("MainForm"));
  resize(1024, 700);
}

TMainForm::~TMainForm() {
  FormDestroy();
}

void TMainForm::FormCreate() {
  // Made before anything else because ObserveInstance registers this queue's handle with the
  // observed objects.
  fMessageQueue = std::make_unique<TMainThreadMessageQueue>(Ref<IInstanceData>(fInstance), false,
                                                            QStringLiteral("TMainForm"));
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { DoProcessMessage(iMessage); });

  IConfiguration& config = *fInstance->GetConfig();
  const TMainFormSettings settings = ReadMainFormSettings(config);
  fOptions = settings.Options;
  fClockFormat = settings.ClockFormat;
  fLogCategories = settings.LogCategories;
  fShutdownPassword = settings.ShutdownPassword;
  fFullCaption = settings.FullCaption;
  fConfigPassword = settings.ConfigPassword;
  // The control panel starts locked exactly when a password is configured.
  fControlPanelLocked = !fConfigPassword.isEmpty();

  // Adds up the players of all playlists: two playlists with 3 and 2 players add 5.
  for (int i = 0; i < fInstance->GetPlaybackControlCount(); ++i)
    fPlayerCount += fInstance->GetPlaybackControl(i)->GetPlayerCount();

  const TColor color =
      config.ReadColorEx(SkinCategory(), {QStringLiteral("MainWindow")}, QStringLiteral("Color"), clNone);
  // clNone is the default passed to the read, so it means that the skin names no colour and the
  // inherited palette stays.
  if (color != clNone) {
    QPalette colored = palette();
    colored.setColor(QPalette::Window, ToQColor(color));
    setPalette(colored);
    setAutoFillBackground(true);
  }

  fMenuActions = LoadStandardActionList(Ref<IInstanceData>(fInstance), salMenu);
  // Has to precede CreateToolWindows and ApplyToolbarSkin, which both look into fActions.
  CreateActions();
  CreateToolbar();
  BuildActionsMenu();
  for (int i = 0; i < fInstance->GetPlaybackControlCount(); ++i) {
    // The window goes into the vector before it is placed, so that index i is valid by then; it is
    // shown last and so does not appear at one spot and jump to another.
    fPlaybackForm.push_back(CreatePlaylistWindow(i));
    PlacePlaylist(i);
    fPlaybackForm[i]->show();
    // Opens this playlist's row, even for a playlist without players, so that fPlayer and
    // fPlaybackForm share the same playlist index.
    fPlayer.emplace_back();
    for (int j = 0; j < fInstance->GetPlaybackControl(i)->GetPlayerCount(); ++j) {
      fPlayer[i].push_back(CreatePlayerPanel(i, j));
      PlacePlayer(i, j);
      fPlayer[i][j]->show();
    }
  }
  CreateCartwall();
  // The panel is made only when enabled, so switching the option on later takes a new window.
  if (TProgressPanel::ReadOptions(config).Contains(pboEnabled)) {
    fProgressPanel = new TProgressPanel(this, fInstance);
    PlaceProgressPanel();
  }
  CreateBrowser();
  fAddableItemClasses = fInstance->GetFactory()->GetClasses(IAddablePlaylistItem::IID);
  BuildInsertMenu();
  // Must come before ApplyToolbarSkin, which shows or hides the Tools button by the
  // fToolsWindowUsed set in here.
  CreateToolWindows();
  ApplyToolbarSkin();
  // The labels are needed even when the bar is hidden: ShowOnAirState, ShowPreListenOnAir and the
  // clock write to them without asking whether they exist.
  CreateStatusBar();
  statusBar()->setVisible(fOptions.Contains(mfoStatusBar));
  CreateTrayIcon();
  BuildPlaylistMenus();
  fLogViewerForm = new TSystemLogViewerForm(this, fInstance);
  CreateHelperWindows();
  BuildAboutMenu();
  ConnectActions();
  // Registered before the state is first shown, so that a change between reading the state and
  // observing it is not missed.
  ObserveInstance(true);
  ShowOnAirState();
  ShowPreListenOnAir();
  UpdateActiveDatabases();
  UpdateCaption();
}

void TMainForm::CreateToolWindows() {
  fToolsForm = new TMainToolsForm(this, fInstance);
  fToolWindows = MakeRef<TToolWindowList>(Ref<IInstanceData>(fInstance));
  fToolWindows->SetConfig(fInstance->GetConfig()->ReadMultiSectionValues(QStringLiteral("screenobjects"),
                                                                         QStringLiteral("ScreenObject")));
  int total = 0;
  // Runs from the last entry to the first, which is therefore also the order in which the windows
  // are placed.
  for (int i = fToolWindows->GetCount() - 1; i >= 0; --i) {
    if (!fToolWindows->GetItem(i)->GetEnabled()) continue;
    TBaseToolWindowForm* window = ToolWindow(i);
    window->SetOnRunControlPanel([this](QObject*, const TGUID& iPage) { RunControlPanel(iPage); });
    const int height = window->GetPreferredHeight() + 2 * kToolWindowMargin;
    window->resize(window->width(), height);
    // Windows at the browser's top or bottom go into this window and do not count towards the
    // height of the tools form.
    if (window->Position() == twcBrowserTop || window->Position() == twcBrowserBottom) {
      PlaceToolWindow(window);
    } else {
      total += height;
      fToolsForm->PlaceToolWindow(window);
    }
    window->SetActive(true);
    window->show();
  }
  fToolsWindowUsed = fToolsForm->ToolWindowCount() > 0;
  fActions[acTools]->setVisible(fToolsWindowUsed);
  // total holds the preferred heights plus two margins for each window. Two windows preferring 100
  // and 60 give 160 plus four margins, and the form gets 4 pixels on top.
  if (fToolsWindowUsed) fToolsForm->resize(fToolsForm->width(), total + 4);
}

// Zero as long as the list has not been made, so ToolWindow and ToolWindowEnabled reject every
// index until then.
int TMainForm::ToolWindowCount() const {
  return fToolWindows ? fToolWindows->GetCount() : 0;
}

bool TMainForm::ToolWindowEnabled(int iIndex) const {
  return iIndex >= 0 && iIndex < ToolWindowCount() && fToolWindows->GetItem(iIndex)->GetEnabled();
}

// Checks the range only, not whether the window is enabled; a caller that cares asks for that
// first, as CreateToolWindows does.
TBaseToolWindowForm* TMainForm::ToolWindow(int iIndex) const {
  if (iIndex < 0 || iIndex >= ToolWindowCount()) return nullptr;
  return Supports<IToolWindow>(fToolWindows->GetListItem(iIndex))->GetForm();
}

QWidget* TMainForm::CreatePlaylistWindow(int iPlaylist) {
  // Made without a parent; FormCreate places it afterwards.
  auto* form = new TPlaybackForm(nullptr, fInstance->GetPlaybackControl(iPlaylist), fInstance);
  // The callbacks capture this reference, which stands for the tree view itself and not for a
  // local of this function, so they remain usable after the return.
  TPlaybackTreeView& view = *form->TreeView();
  view.OnPlaylistContentCommand = [this, iPlaylist](TPlaylistContentCommand iCommand) {
    ExecutePlaylistContentCommand(iPlaylist, iCommand);
  };
  view.OnEditItem = [this, &view] {
    // The focused item is looked up when the command arrives; without one the command does
    // nothing.
    if (const Ref<IPlaylistItem> item = view.FocusedItem())
      OpenItemEditor(item, view.PlaybackControl()->GetMetadataOfItem(item), false, view);
  };
  view.OnMixEditor = [this](const Ref<IPlaylist>& iItems, bool iZoom) { OpenMixEditor(iItems, iZoom); };
  form->OnSelectionChange = [this, &view] { PlaylistItemsSelected(view); };
  return form;
}

// Passes a selection on to the tool windows. Parent and selection are read once, so each window
// gets the same pair.
void TMainForm::PlaylistItemsSelected(TPlaybackTreeView& iView) {
  const Ref<IPlaylist> parent = iView.GetSelectionParent();
  const Ref<IPlaylist> selection = iView.GetSelection();
  for (int i = 0; i < ToolWindowCount(); ++i)
    if (TBaseToolWindowForm* window = ToolWindow(i)) window->PlaylistItemsSelected(parent, selection);
}

QWidget* TMainForm::CreatePlayerPanel(int iPlaylist, int iPlayer) {
  const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(iPlaylist);
  auto* panel = new TOrdinaryPlayerForm(nullptr, control, control->GetPlayer(iPlayer), fInstance);
  panel->OnAppearanceChanged = [this] { PlayerAppearanceChanged(); };
  return panel;
}

// The cast is unchecked: the widget has to be a player panel as made by CreatePlayerPanel, never
// null or some other widget.
int TMainForm::OptimalHeightOf(QWidget* iPlayerPanel) {
  return static_cast<TBasePlayerForm*>(iPlayerPanel)->OptimalHeight();
}

void TMainForm::CreateToolbar() {
  tbMain = new QToolBar(this);
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setMovable(false);
  tbMain->setFloatable(false);
  // Decides both the size of the buttons and which picture is fetched, so each size needs its own
  // set of pictures.
  const int iconSize = fOptions.Contains(mfoSmallIcons) ? 16 : 22;
  tbMain->setIconSize(QSize(iconSize, iconSize));
  tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const TToolbarButton& button : kToolbarButtons) {
    QAction* action = nullptr;
    if (button.Caption) {
      const QString caption = QString::fromLatin1(button.Name) == QLatin1String("tbAbout")
                                  ? QStringLiteral("Trevalon")
                                  : Translate(button.Caption);
      action = tbMain->addAction(caption);
      const auto png =
          PNGStore().GetPNG(QStringLiteral("trevalon__%1__%2").arg(iconSize).arg(QLatin1String(button.Icon)),
                            iconSize, false, false, true);
      // A picture that is not found leaves the button with its caption alone.
      if (png) action->setIcon(QIcon(QPixmap::fromImage(png->GetImage())));
    } else {
      action = tbMain->addSeparator();
    }
    action->setObjectName(QString::fromLatin1(button.Name));
    // Separators are kept too, since ApplyToolbarSkin shows and hides them by name like buttons.
    fToolbarActions.emplace_back(QString::fromLatin1(button.Name), action);
  }
  // The result is used unchecked, so "tbAbout" has to stay in kToolbarButtons; the same holds for
  // the names given to show() in ApplyToolbarSkin.
  ToolbarAction(QStringLiteral("tbAbout"))
      ->setToolTip(FormatText(Translate("About %s..."), {QStringLiteral("Trevalon")}));
  PlaceToolbar();
}

void TMainForm::ApplyToolbarSkin() {
  // What has a function here; the Database button follows the database list.
  const auto show = [this](const char* iName, bool iVisible) {
    ToolbarAction(QString::fromLatin1(iName))->setVisible(iVisible);
  };
  show("tbCartwall", fActions[acCartWall]->isVisible());
  show("tbMixEditor", true);
  show("tbVoiceTracking", fActions[acVoiceTracking]->isVisible());
  show("tbBrowser", fActions[acBrowser]->isVisible());
  show("tbTools", fToolsWindowUsed);
  show("tbSeparator3", fToolsWindowUsed);
  // Relies on BuildActionsMenu having run; a button whose menu is empty would open nothing.
  show("tbActions", !ToolbarMenu(QStringLiteral("tbActions"))->isEmpty());
  show("tbNew", fInstance->GetPlaybackControlCount() > 0);
  show("tbProperties", fInstance->GetFeatures().Contains(mfProperties));
  show("tbEvents", bool(fInstance->GetEventList()));
  // Reads what the calls above have just set, so it has to follow those for Actions, Cartwall and
  // Events.
  show("tbSeparator2", ToolbarAction(QStringLiteral("tbActions"))->isVisible() ||
                           ToolbarAction(QStringLiteral("tbCartwall"))->isVisible() ||
                           ToolbarAction(QStringLiteral("tbEvents"))->isVisible());
  IConfiguration& config = *fInstance->GetConfig();
  const QString toolbar = QStringLiteral("Toolbar");
  for (const auto& [name, action] : fToolbarActions) {
    // Cuts off "tb": "tbNew" is governed by "ShowNew", and "tbSeparator0" by "ShowSeparator0".
    const QString key = QStringLiteral("Show") + name.mid(2);
    // The Database button has no "Show" key.
    if (name == QLatin1String("tbDatabase")) continue;
    // A "Show" key only hides: a button without its function stays hidden. "ShowAbout" alone
    // decides its button.
    const bool wanted = config.ReadOnOff(SkinCategory(), toolbar, key, true);
    if (name == QLatin1String("tbAbout"))
      action->setVisible(wanted);
    else if (!wanted)
      action->setVisible(false);
  }
  tbMain->setVisible(config.ReadOnOff(SkinCategory(), toolbar, QStringLiteral("Visible"), true));
  const bool list = config.ReadOnOff(SkinCategory(), toolbar, QStringLiteral("List"), false);
  const bool captions = config.ReadOnOff(SkinCategory(), toolbar, QStringLiteral("Captions"), true);
  // "Captions" off wins over "List": without text there is nothing to put beside the icon.
  tbMain->setToolButtonStyle(!captions ? Qt::ToolButtonIconOnly
                             : list    ? Qt::ToolButtonTextBesideIcon
                                       : Qt::ToolButtonTextUnderIcon);
  // The toolbar's present font and text colour go in as defaults. The size is cut to whole points,
  // so 9.75 becomes 9.
  TFontSettings font{tbMain->font().family(), int(tbMain->font().pointSizeF()), 0,
                     FromQColor(palette().color(QPalette::ButtonText))};
  config.ReadFont(SkinCategory(), toolbar, QString(), font);
  tbMain->setFont(ToQFont(font));
}

// Gives null for an unknown name. The linear search is enough for a table this short.
QAction* TMainForm::ToolbarAction(const QString& iName) const {
  for (const auto& [name, action] : fToolbarActions)
    if (name == iName) return action;
  return nullptr;
}

void TMainForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  // Panel 0 takes log lines and the pre-listen notice and stretches, panel 1 shows the on-air
  // state, panel 2 the clock.
  for (int i = 0; i < 3; ++i) {
    fStatusPanels[i] = new QLabel(bar);
    fStatusPanels[i]->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i));
  }
  fStatusPanels[1]->setAlignment(Qt::AlignCenter);
  fStatusPanels[2]->setAlignment(Qt::AlignCenter);
  fStatusPanels[1]->setFixedWidth(70);
  fStatusPanels[2]->setFixedWidth(80);
  bar->addWidget(fStatusPanels[0], 1);
  bar->addPermanentWidget(fStatusPanels[1]);
  bar->addPermanentWidget(fStatusPanels[2]);
  bar->installEventFilter(this);
  tiClock = new QTimer(this);
  tiClock->setInterval(kClockIntervalMs);
  // The clock's tick is the window's idle time: the actions follow the window's state there.
  connect(tiClock, &QTimer::timeout, this, [this] {
    UpdateClock();
    UpdateActions();
  });
  tiClock->start();
  // Fills the clock at once; otherwise it would stay blank until the first tick.
  UpdateClock();
}

QLabel* TMainForm::StatusPanel(int iIndex) const {
  return iIndex >= 0 && iIndex < 3 ? fStatusPanels[iIndex] : nullptr;
}

QWidget* TMainForm::PlaylistWindow(int iPlaylist) const {
  return iPlaylist >= 0 && iPlaylist < int(fPlaybackForm.size()) ? fPlaybackForm[iPlaylist] : nullptr;
}

TPlaybackTreeView* TMainForm::PlaylistView(int iPlaylist) const {
  QWidget* window = PlaylistWindow(iPlaylist);
  // The cast holds because fPlaybackForm is filled from CreatePlaylistWindow, which makes a
  // TPlaybackForm.
  return window ? static_cast<TPlaybackForm*>(window)->TreeView() : nullptr;
}

QWidget* TMainForm::PlayerPanel(int iPlaylist, int iPlayer) const {
  // The playlist is checked first because its row is needed for the second check: playlists may
  // have different numbers of players.
  if (iPlaylist < 0 || iPlaylist >= int(fPlayer.size())) return nullptr;
  return iPlayer >= 0 && iPlayer < int(fPlayer[iPlaylist].size()) ? fPlayer[iPlaylist][iPlayer] : nullptr;
}

void TMainForm::UpdateClock() {
  // A pattern the formatter cannot take shows nothing rather than stop the clock.
  try {
    // Takes the time from the instance, not from the system, as ShowLogLine does, so both show the
    // same time.
    fStatusPanels[2]->setText(FormatDateTimeEx(fClockFormat, fInstance->FakeNow()));
  } catch (const std::exception&) {
    fStatusPanels[2]->clear();
  }
}

void TMainForm::ShowOnAirState() {
  const bool onAir = fInstance->GetOnAir();
  fStatusPanels[1]->setText(onAir ? Translate("ON AIR") : Translate("OFF AIR"));
  // The empty style sheet takes the red away again when the station goes off the air.
  fStatusPanels[1]->setStyleSheet(
      onAir ? QStringLiteral("QLabel { background-color: #c62828; color: white; font-weight: bold; }")
            : QString());
}

void TMainForm::ShowPreListenOnAir() {
  const Ref<IAudioDeviceConfig> config = fInstance->GetDeviceConfig();
  const Ref<IAudioDevice> onAir = config ? PreListenOnAirDevice(*config) : nullptr;
  // Without a device configuration or such a device the panel keeps its text. The notice is not
  // permanent: the next line from ShowLogLine replaces it.
  if (!onAir) return;
  // Whatever the station's log categories: a station that hears pre-listen on air must know.
  const QString text = PreListenOnAirText(onAir);
  fStatusPanels[0]->setText(text);
  fStatusPanels[0]->setToolTip(text);
}

void TMainForm::ShowLogLine(TLogCategory iCategory, const QString& iText) {
  if (!fLogCategories.Contains(iCategory)) return;
  QString line = iText;
  try {
    // line is assigned only once the whole text is put together, so an exception leaves the plain
    // text set above.
    line = FormatDateTimeEx(fClockFormat, fInstance->FakeNow()) + QStringLiteral(": ") + iText;
  } catch (const std::exception&) {
    // A clock format the formatter cannot take leaves the time out, as the clock does.
  }
  fStatusPanels[0]->setText(line);
  // The tooltip gives the full line when the panel is too narrow for it.
  fStatusPanels[0]->setToolTip(line);
}

// Adds or removes the window's handle at the same set of objects, so that both directions stay
// matched. It needs fMessageQueue, so removal has to happen while the queue still exists.
void TMainForm::ObserveInstance(bool iObserve) {
  const TMessageHandle handle = fMessageQueue->GetHandle();
  const Ref<IObservable> instance = Supports<IObservable>(fInstance);
  const Ref<ILogger> logger = fInstance->GetLogger();
  const Ref<IRemoteController> controller = fInstance->GetRemoteController();
  // The caption follows the first playlist's content.
  const Ref<IObservable> content =
      fInstance->GetPlaybackControlCount() > 0
          ? Supports<IObservable>(fInstance->GetPlaybackControl(0)->GetContentInfo())
          : Ref<IObservable>();
  const Ref<IObservable> databases = Supports<IObservable>(fInstance->GetDatabases());
  for (const Ref<IObservable>& observed :
       {instance, Ref<IObservable>(logger), Ref<IObservable>(controller), content, databases}) {
    // Some of these can be absent, such as the content when there is no playlist; they are passed
    // over in both directions.
    if (!observed) continue;
    if (iObserve)
      observed->AddObserver(handle);
    else
      observed->RemoveObserver(handle);
  }
}

// Reached through the process lock's OnRestore when the program is started a second time.
void TMainForm::RestoreFromOtherStart() {
  RestoreWindow();
}

void TMainForm::resizeEvent(QResizeEvent* iEvent) {
  // QMainWindow goes first, so that FormResize finds its own layout already handled.
  QMainWindow::resizeEvent(iEvent);
  FormResize();
}

void TMainForm::FormResize() {}
