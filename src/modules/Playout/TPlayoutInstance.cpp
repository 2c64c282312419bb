#include "modules/Playout/TPlayoutInstance.h"

#include "modules/Playout/IPlayerControl.h"
#include "modules/Playout/IPlaylistModule.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/TPlaybackControl.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogInterfaceList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"

#include <algorithm>

Ref<TPlayoutInstance> TPlayoutInstance::Create(const TInstanceArguments& iArguments) {
  Ref<TPlayoutInstance> instance(new TPlayoutInstance(iArguments));
  // Ends the hold of construction, as TInstanceData::Create does.
  instance->Release();
  return instance;
}

void TPlayoutInstance::InitializePlayout() {
  const Ref<IInstanceData> self(this);
  SystemLog(lcStatus, Translate("Starting Engine..."));
  GetLogger()->GetLogInterfaces()->SetActive(true);
  SystemLog(lcStatus, Translate("Initializing Players..."));
  if (GetModule<IPlaylistModule>(self, false)) {
    const int count =
        GetConfig()->ReadInteger(kInstanceCategory, QStringLiteral("General"), QStringLiteral("PlaylistCount"), 1);
    std::vector<Ref<TPlaybackControl>> controls;
    for (int i = 0; i < count; ++i) {
      const Ref<TPlaybackControl> control = MakeRef<TPlaybackControl>(self, i);
      control->AddObserver(GetMessageHandle());
      for (int p = 0; p < control->GetPlayerCount(); ++p) control->GetPlayer(p)->AddObserver(GetMessageHandle());
      controls.push_back(control);
    }
    std::lock_guard lock(fPlayoutMutex);
    fPlaybackControls = std::move(controls);
  }
  // The cartwall engine comes with the cartwall module, which this program does not have yet.
  GetRemoteController()->SetActive(true);
}

int TPlayoutInstance::GetPlaybackControlCount() {
  std::lock_guard lock(fPlayoutMutex);
  return int(fPlaybackControls.size());
}

Ref<IPlaybackControl> TPlayoutInstance::GetPlaybackControl(int iIndex) {
  std::lock_guard lock(fPlayoutMutex);
  if (iIndex < 0 || iIndex >= int(fPlaybackControls.size())) throw ERangeError(Translate("Range check error"));
  return fPlaybackControls[std::size_t(iIndex)];
}

std::vector<Ref<IInterface>> TPlayoutInstance::GetActivePlayers() {
  std::lock_guard lock(fPlayoutMutex);
  return fActivePlayers;
}

Ref<IInterface> TPlayoutInstance::PlayerOf(const Ref<IBaseMessage>& iMessage) {
  if (iMessage->GetDataCount() < 3 || iMessage->GetData(0).toInt() != int(ptOrdinaryPlayer))
    throw Exception(Translate("Invalid sender"));
  return GetPlaybackControl(iMessage->GetData(1).toInt())->GetPlayer(iMessage->GetData(2).toInt());
}

void TPlayoutInstance::HandleMessage(const Ref<IBaseMessage>& iMessage) {
  TInstanceData::HandleMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kPlayerControlStart) {
    const Ref<IInterface> player = PlayerOf(iMessage);
    std::lock_guard lock(fPlayoutMutex);
    fActivePlayers.insert(fActivePlayers.begin(), player);
  } else if (type == kPlayerControlStop) {
    const Ref<IInterface> player = PlayerOf(iMessage);
    std::lock_guard lock(fPlayoutMutex);
    fActivePlayers.erase(std::remove(fActivePlayers.begin(), fActivePlayers.end(), player), fActivePlayers.end());
  }
}

void TPlayoutInstance::Finalize() {
  std::vector<Ref<TPlaybackControl>> controls;
  {
    std::lock_guard lock(fPlayoutMutex);
    fActivePlayers.clear();
    controls = std::move(fPlaybackControls);
  }
  for (const Ref<TPlaybackControl>& control : controls) control->RemoveObserver(GetMessageHandle());
  controls.clear();
  TInstanceData::Finalize();
}
