#include "modules/Playout/TPlayoutSelfTestMainWindow.h"

#include "modules/Playout/DefaultPlaylists.h"
#include "modules/Playout/TPlayoutInstance.h"
#include "Playlist/IActionList.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/StandardActionListFiles.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Logging/ILogger.h"

#include <QFile>

namespace {

// The operator's pages of the cartwall, which no window opens here: remotes, REST and scripts fire
// the carts of the default preset of the configuration folder.
void LoadDefaultCartwallPreset(const Ref<IPlayoutInstance>& iPlayout) {
  const Ref<ICartwallControl> cartwall = Supports<ICartwallControl>(iPlayout->GetCartwallControl());
  const QString filename = iPlayout->GetConfigFolder() + QStringLiteral("/default.cwpx");
  if (!cartwall || !QFile::exists(filename)) return;
  try {
    cartwall->LoadPageListFromFile(filename);
  } catch (const Exception& error) {
    iPlayout->GetLogger()->SystemLog(
        lcError, FormatText(Translate("Error loading cartwall preset %s: %s"), {filename, error.Message()}), false);
  }
}

}  // namespace

const TMainWindowClass& TPlayoutSelfTestMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TPlayoutSelfTestMainWindow"), false, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TPlayoutSelfTestMainWindow>};
  return info;
}

TPlayoutSelfTestMainWindow::TPlayoutSelfTestMainWindow(const TMainWindowArguments& iArguments)
    : TSelfTestMainWindow(iArguments, WindowClassInfo()) {}

Ref<IInstanceData> TPlayoutSelfTestMainWindow::CreateInstance() {
  return TPlayoutInstance::Create(InstanceArguments());
}

int TPlayoutSelfTestMainWindow::Run(const Ref<IStrings>& iParameters) {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  playout->InitializePlayout();
  LoadDefaultCartwallPreset(playout);
  const std::set<int> unreadable = LoadDefaultPlaylists(playout);
  // As the playout front end does: what waits for the start (background scripts) starts now and
  // stops before the default playlists are saved.
  playout->Startup();
  // The station's lists "After Startup" and "Before Shutdown" run whole on this thread: the first
  // and the last thing of the session.
  LoadStandardActionList(Instance(), salStartup)->Execute(0, 0);
  const int result = TSelfTestMainWindow::Run(iParameters);
  LoadStandardActionList(Instance(), salShutdown)->Execute(0, 0);
  playout->Shutdown();
  // Work still running (a playlist still loading) would be saved half done over the default.
  if (GaveUp()) {
    playout->GetLogger()->SystemLog(
        lcWarning, Translate("Kept the default playlists as they were: the self test gave up while work was running"),
        false);
    return result;
  }
  return SaveDefaultPlaylists(playout, unreadable) ? result : 1;
}
