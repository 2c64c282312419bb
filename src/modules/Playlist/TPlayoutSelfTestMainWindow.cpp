#include "modules/Playlist/TPlayoutSelfTestMainWindow.h"

#include "modules/Playout/TPlayoutInstance.h"
#include "Actions/IPlaybackControl.h"
#include "Playlist/IActionList.h"
#include "Playlist/StandardActionListFiles.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

#include <functional>
#include <set>

namespace {

// Runs iStep for every playback control whose index iSkipped does not list; the indices whose step
// failed are logged and returned.
std::set<int> ForEachPlaybackControl(const Ref<IPlayoutInstance>& iPlayout, const char* iFailure,
                                     const std::set<int>& iSkipped,
                                     const std::function<void(IPlaybackControl&)>& iStep) {
  std::set<int> failed;
  for (int i = 0; i < iPlayout->GetPlaybackControlCount(); ++i) {
    if (iSkipped.contains(i)) continue;
    try {
      iStep(*iPlayout->GetPlaybackControl(i));
    } catch (const Exception& error) {
      iPlayout->GetLogger()->SystemLog(lcError, FormatText(Translate(iFailure), {i + 1, error.Message()}),
                                       false);
      failed.insert(i);
    }
  }
  return failed;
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
  const std::set<int> unreadable =
      ForEachPlaybackControl(playout, "Error loading the default playlist of playlist %d: %s", {},
                             [](IPlaybackControl& iControl) { iControl.ContentLoadDefault(); });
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
  // A default playlist that could not be read stays as it is: saving the session's content over it
  // would lose what the user may still repair.
  for (const int index : unreadable)
    playout->GetLogger()->SystemLog(
        lcWarning,
        FormatText(Translate("Kept the default playlist of playlist %d as it was: it could not be loaded"),
                   {index + 1}),
        false);
  const std::set<int> unsaved =
      ForEachPlaybackControl(playout, "Error saving the default playlist of playlist %d: %s", unreadable,
                             [](IPlaybackControl& iControl) { iControl.ContentSaveDefault(); });
  return unreadable.empty() && unsaved.empty() ? result : 1;
}
