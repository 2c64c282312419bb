#include "modules/Playlist/TPlayoutSelfTestMainWindow.h"

#include "modules/Playout/TPlayoutInstance.h"
#include "Actions/IPlaybackControl.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

#include <functional>

namespace {

// Runs iStep for every playback control; a failure is logged and counted.
int ForEachPlaybackControl(const Ref<IPlayoutInstance>& iPlayout, const char* iFailure,
                           const std::function<void(IPlaybackControl&)>& iStep) {
  int failures = 0;
  for (int i = 0; i < iPlayout->GetPlaybackControlCount(); ++i) {
    try {
      iStep(*iPlayout->GetPlaybackControl(i));
    } catch (const Exception& error) {
      iPlayout->GetLogger()->SystemLog(lcError, FormatText(Translate(iFailure), {i + 1, error.Message()}), false);
      ++failures;
    }
  }
  return failures;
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
  int failures = ForEachPlaybackControl(playout, "Error loading the default playlist of playlist %d: %s",
                                        [](IPlaybackControl& iControl) { iControl.ContentLoadDefault(); });
  const int result = TSelfTestMainWindow::Run(iParameters);
  failures += ForEachPlaybackControl(playout, "Error saving the default playlist of playlist %d: %s",
                                     [](IPlaybackControl& iControl) { iControl.ContentSaveDefault(); });
  return failures == 0 ? result : 1;
}
