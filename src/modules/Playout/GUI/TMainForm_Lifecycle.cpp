// The main form's first show, close and destruction.
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/MainFormSettings.h"
#include "modules/Playout/GUI/TMainToolsForm.h"

#include "GUI/Config/TToolWindowList.h"
#include "GUI/FormPosition.h"
#include "GUI/IBrowserHostWindow.h"
#include "GUI/MessageDialogs.h"
#include "GUI/StartupErrors.h"
#include "GUI/TBaseInstanceForm.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"
#include "GUI/TPasswordCheckForm.h"
#include "GUI/TSystemLogViewerForm.h"
#include "GUI/TaskbarIcon.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "modules/Playout/DefaultPlaylists.h"
#include "modules/Playout/TDefaultPlaylistLoader.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/TLogger.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>

struct TStartAnnouncement {
  std::mutex Mutex;
  bool Ended = false;
};

namespace {

constexpr std::uint32_t kStartupLogWaitMs = 5000;
// How often the window looks whether the start's own work is done, and how long it waits at most:
// a station that never falls idle still gets its start-up list.
constexpr int kStartupIdlePollMs = 20;
constexpr std::int64_t kStartupIdleWaitMs = 30000;

// Runs a standard action list the user stored; an error is logged with its text and ends nothing.
// The start-up list runs beside the window, the shutdown list to its end before the instance stops.
void RunStandardList(const Ref<IPlayoutInstance>& iInstance, TStandardActionList iKind, bool iWait) {
  const QString filename = StandardActionListFilename(iInstance->GetConfigFolder(), iKind);
  if (!QFile::exists(filename)) return;
  try {
    const Ref<IActionList> actions = CreateActionList(Ref<IInstanceData>(iInstance));
    actions->LoadFromFile(filename);
    if (iWait)
      actions->Execute(-1, 0);
    else
      actions->ExecuteAsync(-1, 0);
  } catch (const std::exception& error) {
    iInstance->GetLogger()->SystemLog(
        lcError,
        FormatText(Translate("Error in action list %s: %s"), {filename, QString::fromUtf8(error.what())}),
        false);
  }
}

// Announces the start ("INSTANCE_STARTUP") on the asynchronous-execution thread, so after the
// start-up list that runs there before it: what waits for the start (notification scripts) finds
// the station as the user's list left it. A window closed before that announces nothing, and the
// shutdown never goes out before the start.
class TAnnounceStartup : public TInterfacedObject, public IRunnable {
public:
  TAnnounceStartup(Ref<IPlayoutInstance> iInstance, std::shared_ptr<TStartAnnouncement> iState)
      : fInstance(std::move(iInstance)), fState(std::move(iState)) {}
  void Run() override {
    const std::lock_guard lock(fState->Mutex);
    if (!fState->Ended) fInstance->Startup();
  }

private:
  const Ref<IPlayoutInstance> fInstance;
  const std::shared_ptr<TStartAnnouncement> fState;
};

// Runs the start-up list once the work the start set going (presets and carts loading) is done, so
// "CARTWALL 2 START" finds its cart loaded, announces the start after it, then runs iThen; the
// window stays responsive meanwhile.
void RunStartupListWhenIdle(QObject& iOwner, const Ref<IPlayoutInstance>& iInstance,
                            const std::shared_ptr<TStartAnnouncement>& iAnnouncement,
                            std::function<void()> iThen) {
  auto* poll = new QTimer(&iOwner);
  const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kStartupIdleWaitMs;
  QObject::connect(
      poll, &QTimer::timeout, &iOwner, [poll, iInstance, iAnnouncement, deadline, then = std::move(iThen)] {
        if (TMessageActivity::Outstanding() > 0 && QDateTime::currentMSecsSinceEpoch() < deadline) return;
        poll->stop();
        poll->deleteLater();
        RunStandardList(iInstance, salStartup, false);
        iInstance->ExecuteAsync(MakeRef<TAnnounceStartup>(iInstance, iAnnouncement));
        then();
      });
  poll->start(kStartupIdlePollMs);
}

}  // namespace

void TMainForm::ShowNotAvailable(const QString& iWhat) {
  const QString text = FormatText(Translate("%s: not available in this version"), {iWhat});
  fStatusPanels[0]->setText(text);
  fStatusPanels[0]->setToolTip(text);
  fInstance->GetLogger()->SystemLog(lcWarning, text, true);
}

void TMainForm::showEvent(QShowEvent* iEvent) {
  QMainWindow::showEvent(iEvent);
  if (!fFirstShow) return FormResize();
  fFirstShow = false;
  FormFirstShow();
}

void TMainForm::FormFirstShow() {
  if (fInstance->GetOptions().Contains(goStartOnAir)) fInstance->SetOnAir(true);
  // A default playlist of 100,000 entries takes a while to read: the window is painted and answers
  // meanwhile, and each playlist takes its whole list over on this thread once it was read.
  fStartAnnouncement = std::make_shared<TStartAnnouncement>();
  fDefaultPlaylistLoader = std::make_unique<TDefaultPlaylistLoader>(
      fInstance, [this](const std::set<int>& iUnreadable) { DefaultPlaylistsLoaded(iUnreadable); });
  ShowCartwallAtFirstShow();
  if (fBrowserHost) fBrowserHost->LoadDefaultPreset();
  RestoreMainWindowPosition();
  FormResize();
  fStarted = true;
}

bool TMainForm::LoadingDefaultPlaylists() const {
  return fDefaultPlaylistLoader && fDefaultPlaylistLoader->Loading();
}

void TMainForm::DefaultPlaylistsLoaded(const std::set<int>& iUnreadable) {
  fUnreadableDefaultPlaylists = iUnreadable;
  // The start-up list acts on the default playlists ("AUTOMATION 1 PLAY"). The report of start-up
  // errors is a modal dialog: it opens once the window is up and the start-up list was read, with
  // what the logger's thread has taken in by then.
  RunStartupListWhenIdle(*this, fInstance, fStartAnnouncement, [this] {
    WaitUntilLogged(fInstance->GetLogger(), kStartupLogWaitMs);
    if (ShowStartupErrors(fInstance)) fLogViewerForm->show();
  });
}

void TMainForm::RestoreMainWindowPosition() {
  const int monitor =
      EffectiveMonitor(fInstance->GetConfig()->ReadInteger(
                           QStringLiteral("gui"), QStringLiteral("MainWindow"), QStringLiteral("Monitor"), 0),
                       int(QGuiApplication::screens().size()));
  if (monitor == 0) return RestoreFormPosition(fInstance, QStringLiteral("MainWindow"), *this, true);
  const QScreen* screen = QGuiApplication::screens().at(monitor - 1);
  move(screen->geometry().topLeft());
  showMaximized();
}

bool TMainForm::CloseQuery() {
  if (fOptions.Contains(mfoCloseConfirmation)) {
    bool playing = false;
    for (int i = 0; i < fInstance->GetPlaybackControlCount() && !playing; ++i) {
      const Ref<IPlaybackControl> control = fInstance->GetPlaybackControl(i);
      for (int j = 0; j < control->GetPlayerCount() && !playing; ++j)
        playing = IsPlayingOrFading(control->GetPlayer(j)->GetState());
    }
    if (playing && !ConfirmYesNo(Translate("At least one player is playing. Exit anyway?"), false))
      return false;
  }
  for (int i = 0; i < PlaylistWindowCount(); ++i)
    if (!PlaylistSaveConfirmation(i)) return false;
  if (!CartwallSaveConfirmation()) return false;
  return TPasswordCheckForm::CheckPassword(fShutdownPassword);
}

void TMainForm::closeEvent(QCloseEvent* iEvent) {
  if (!CloseQuery()) return iEvent->ignore();
  iEvent->accept();
  // The tools and log windows may still be open: the main form's close ends the program.
  QCoreApplication::quit();
}

void TMainForm::changeEvent(QEvent* iEvent) {
  QMainWindow::changeEvent(iEvent);
  if (iEvent->type() == QEvent::ActivationChange && isActiveWindow()) UpdateTaskbarIcon(fInstance, *this);
  if (iEvent->type() == QEvent::WindowStateChange) MinimizeToTray();
}

void TMainForm::FormDestroy() {
  if (!fMessageQueue) return;
  // The views go below: the focus they give up is no longer followed.
  disconnect(fFocusWatch);
  fLastFocusedTreeView = nullptr;
  ObserveInstance(false);
  fMessageQueue.reset();
  fActiveDatabases.clear();
  // Helper windows and the cartwall window observe the instance's parts: they go before the shutdown.
  fHelperWindows.clear();
  DestroyCartwall();
  DestroyBrowser();
  if (fStarted) {
    // A window closed while the default playlists are read saves them only with all they hold.
    if (fDefaultPlaylistLoader && fDefaultPlaylistLoader->Loading())
      fUnreadableDefaultPlaylists = fDefaultPlaylistLoader->Finish();
    fDefaultPlaylistLoader.reset();
    RunStandardList(fInstance, salShutdown, true);
    {
      const std::lock_guard lock(fStartAnnouncement->Mutex);
      fStartAnnouncement->Ended = true;
    }
    fInstance->Shutdown();
    SaveDefaultPlaylists(fInstance, fUnreadableDefaultPlaylists);
  }
  if (fOptions.Contains(mfoRememberPosition))
    SaveFormPosition(fInstance, QStringLiteral("MainWindow"), *this);
  // The panels observe their players: they go before the instance finalises them.
  for (auto& players : fPlayer)
    for (QWidget* panel : players) delete panel;
  fPlayer.clear();
  for (QWidget* window : fPlaybackForm) delete window;
  fPlaybackForm.clear();
  fPlayerCount = 0;
  // The entries own their windows: they go before the panels the windows sit in.
  fToolWindows = {};
  delete std::exchange(fToolsForm, nullptr);
}
