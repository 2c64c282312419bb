/*
 * Builds the playout engine, reacts to its messages and takes it down again. InitializePlayout
 * creates the event list, the playback controls and the cartwall, and registers this instance's
 * message handle as observer of the list, the controls and their players. HandleMessage then
 * receives what they post: player starts and stops update the list of active players, and event
 * announcements go to RunEvent. The members shared between threads are guarded by fPlayoutMutex,
 * which is held only briefly, while loading, saving and building run outside it. Finalize takes
 * the members out under the lock and releases them before the base class finalizes.
 */
#include "modules/Playout/TPlayoutInstance.h"

#include "modules/Playout/IPlayerControl.h"
#include "modules/Playout/IPlaylistModule.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/PlayoutCommands.h"
#include "modules/Playout/TPlaybackControl.h"
#include "Actions/ICartwallControlFactory.h"
#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogInterfaceList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QFile>

#include <algorithm>

Ref<TPlayoutInstance> TPlayoutInstance::Create(const TInstanceArguments& iArguments) {
  // The Ref takes its own reference here, so the Release below leaves the object alive.
  Ref<TPlayoutInstance> instance(new TPlayoutInstance(iArguments));
  // Ends the hold of construction, as TInstanceData::Create does.
  instance->Release();
  return instance;
}

void TPlayoutInstance::InitializePlayout() {
  const Ref<IInstanceData> self(this);
  SystemLog(lcStatus, Translate("Starting Engine..."));
  GetLogger()->GetLogInterfaces()->SetActive(true);
  const Ref<IEventList> eventList = CreateEventList(self);
  // The list is loaded and observed before it is enabled, so that what it announces once enabled
  // comes from the loaded events and has a receiver.
  LoadEventList(eventList);
  eventList->AddObserver(GetMessageHandle());
  eventList->SetEnabled(true);
  {
    std::lock_guard lock(fPlayoutMutex);
    fEventList = eventList;
  }
  SystemLog(lcStatus, Translate("Initializing Players..."));
  // Without the playlist module there are no playback controls, the count stays 0 and no playlist
  // or player commands are declared.
  if (GetModule<IPlaylistModule>(self, false)) {
    const int count = ConfiguredPlaylistCount();
    // Filled locally and moved into the member in one step, so that another thread sees either no
    // playlist or all of them, and the mutex is free while the controls are built.
    std::vector<Ref<TPlaybackControl>> controls;
    for (int i = 0; i < count; ++i) {
      const Ref<TPlaybackControl> control = MakeRef<TPlaybackControl>(self, i);
      control->AddObserver(GetMessageHandle());
      // The players are observed as well as their control, because their start and stop messages
      // are what keeps fActivePlayers up to date.
      for (int p = 0; p < control->GetPlayerCount(); ++p) control->GetPlayer(p)->AddObserver(GetMessageHandle());
      controls.push_back(control);
    }
    {
      std::lock_guard lock(fPlayoutMutex);
      fPlaybackControls = std::move(controls);
    }
    GetRemoteController()->DeclareCommands(QStringLiteral("Playlists"), PlaybackControlCommands());
    GetRemoteController()->DeclareCommands(QStringLiteral("Players"), PlayerCommands());
  }
  if (const Ref<ICartwallControlFactory> cartwall = GetModule<ICartwallControlFactory>(self, false)) {
    const Ref<IUpdateObject> engine = cartwall->CreateCartwallControl();
    std::lock_guard lock(fPlayoutMutex);
    fCartwallControl = engine;
  }
  // Activated only after the controls and the cartwall are in place and the commands are declared.
  GetRemoteController()->SetActive(true);
  if (const Ref<IDatabaseList> databases = GetDatabases()) databases->ConnectAllSync();
}

int TPlayoutInstance::ConfiguredPlaylistCount() {
  const int configured = GetConfig()->ReadInteger(kInstanceCategory, QStringLiteral("General"),
                                                  QStringLiteral("PlaylistCount"), 1);
  // Every playlist has threads of its own: a mistyped count would keep the start from ever ending.
  const int count = std::clamp(configured, 0, kMaxPlaylistCount);
  // A configured 40 gives 16 and -3 gives 0, each with a warning; a missing entry reads as 1. The
  // configuration itself is not changed.
  if (count != configured)
    SystemLog(lcWarning, FormatText(Translate("The number of playlists %d is out of range; %d are used"),
                                    {configured, count}));
  return count;
}

QString TPlayoutInstance::EventListFilename() {
  return GetConfigFolder() + QStringLiteral("/events.tre");
}

void TPlayoutInstance::LoadEventList(const Ref<IEventList>& iEventList) {
  // The order is the precedence: the user's own list in the configuration folder hides the
  // standard lists.
  for (const QString& filename : {EventListFilename(), GetRootFolder() + QStringLiteral("standard0.tre"),
                                  GetRootFolder() + QStringLiteral("standard.tre")}) {
    if (!QFile::exists(filename)) continue;
    try {
      iEventList->LoadFromFile(filename);
    } catch (const Exception& error) {
      SystemLog(lcError, FormatText(Translate("Error loading event list: %s"), {error.Message()}));
      std::lock_guard lock(fPlayoutMutex);
      // Only a failure of the user's own file sets the flag. The standard files are never written
      // by SaveEventList, so their failure does not block saving.
      fKeepEventListFile = filename == EventListFilename();
    }
    // Reached after a failed load too: the first file that exists decides, and the next one is not
    // tried in its place.
    return;
  }
}

Ref<IEventList> TPlayoutInstance::GetEventList() {
  std::lock_guard lock(fPlayoutMutex);
  return fEventList;
}

void TPlayoutInstance::SaveEventList() {
  // The local Ref keeps the list alive while it is written, even if Finalize takes the member
  // meanwhile. Before InitializePlayout there is no list and nothing is saved.
  const Ref<IEventList> eventList = GetEventList();
  if (!eventList) return;
  bool keepFile = false;
  {
    // The flag is copied so that neither the logging nor the writing of the file happens under the
    // lock.
    std::lock_guard lock(fPlayoutMutex);
    keepFile = fKeepEventListFile;
  }
  if (keepFile) {
    SystemLog(lcError, FormatText(Translate("Error saving event list: %s"),
                                  {FormatText(Translate("%s could not be loaded and is kept as it was"),
                                              {EventListFilename()})}));
    return;
  }
  try {
    eventList->SaveToFile(EventListFilename());
  } catch (const Exception& error) {
    SystemLog(lcError, FormatText(Translate("Error saving event list: %s"), {error.Message()}));
  }
}

int TPlayoutInstance::GetPlaybackControlCount() {
  std::lock_guard lock(fPlayoutMutex);
  return int(fPlaybackControls.size());
}

Ref<IPlaybackControl> TPlayoutInstance::GetPlaybackControl(int iIndex) {
  // One lock covers both the range check and the access, so the vector cannot be emptied between
  // them.
  std::lock_guard lock(fPlayoutMutex);
  if (iIndex < 0 || iIndex >= int(fPlaybackControls.size())) throw ERangeError(Translate("Range check error"));
  return fPlaybackControls[std::size_t(iIndex)];
}

Ref<IUpdateObject> TPlayoutInstance::GetCartwallControl() {
  std::lock_guard lock(fPlayoutMutex);
  return fCartwallControl;
}

std::vector<Ref<IInterface>> TPlayoutInstance::GetActivePlayers() {
  // The caller gets a copy in the order of the list, the most recently started player first.
  std::lock_guard lock(fPlayoutMutex);
  return fActivePlayers;
}

Ref<IInterface> TPlayoutInstance::PlayerOf(const Ref<IBaseMessage>& iMessage) {
  // The data are the kind of player, the playlist's index and the player's index within it:
  // ptOrdinaryPlayer, 1, 0 names the first player of the second playlist.
  if (iMessage->GetDataCount() < 3 || iMessage->GetData(0).toInt() != int(ptOrdinaryPlayer))
    throw Exception(Translate("Invalid sender"));
  // A player that ends while the playout is finalized reports it after its playlist went.
  const int playlist = iMessage->GetData(1).toInt();
  if (playlist < 0 || playlist >= GetPlaybackControlCount()) return {};
  return GetPlaybackControl(playlist)->GetPlayer(iMessage->GetData(2).toInt());
}

void TPlayoutInstance::HandleMessage(const Ref<IBaseMessage>& iMessage) {
  TInstanceData::HandleMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kPlayerControlStart) {
    // Looked up before the lock is taken: PlayerOf locks fPlayoutMutex itself through
    // GetPlaybackControlCount, and a std::mutex must not be locked twice by one thread.
    const Ref<IInterface> player = PlayerOf(iMessage);
    if (!player) return;
    std::lock_guard lock(fPlayoutMutex);
    fActivePlayers.insert(fActivePlayers.begin(), player);
  } else if (type == kPlayerControlStop) {
    const Ref<IInterface> player = PlayerOf(iMessage);
    std::lock_guard lock(fPlayoutMutex);
    // Removes every entry of this player. A player that is not listed, or an empty one from a
    // playlist that is gone, changes nothing.
    fActivePlayers.erase(std::remove(fActivePlayers.begin(), fActivePlayers.end(), player), fActivePlayers.end());
  } else if (type == kEventListEventMessage && GetEventList()) {
    RunEvent(iMessage->GetData(0).toLongLong(), iMessage->GetData(1).toBool());
  }
}

void TPlayoutInstance::RunEvent(std::int64_t iEventID, bool iSkipModeTest) {
  const Ref<IEventListItem> event = Supports<IEventListItem>(GetEventList()->FindByID(iEventID));
  // An announced ID that no longer leads to an event is ignored.
  if (!event) return;
  const int playlist = event->GetPlaylist();
  // The mode test needs an existing playlist to ask. An event with playlist -1, for example, skips
  // it and goes straight to the on-air test.
  if (!iSkipModeTest && playlist >= 0 && playlist < GetPlaybackControlCount()) {
    const bool automation = GetPlaybackControl(playlist)->GetAutomation();
    // In automation the event needs RunInAutomation, otherwise RunInAssist; one with both set runs
    // in either mode.
    if (!(event->GetRunInAutomation() && automation) && !(event->GetRunInAssist() && !automation)) return;
  }
  // This test applies even when iSkipModeTest is set.
  if (!(GetOnAir() ? event->GetRunOnAir() : event->GetRunOffAir())) return;
  try {
    if (!event->GetNoLogging())
      SystemLog(lcInfo, FormatText(Translate("Executing event %s"), {event->GetDescription()}));
    event->GetActions()->ExecuteAsync(playlist, 0);
  } catch (const Exception& error) {
    SystemLog(lcError, error.Message());
    SaveExceptionBugReport(Ref<IInstanceData>(this), error);
  }
}

void TPlayoutInstance::Finalize() {
  std::vector<Ref<TPlaybackControl>> controls;
  Ref<IEventList> eventList;
  Ref<IUpdateObject> cartwall;
  {
    std::lock_guard lock(fPlayoutMutex);
    // The members are only taken out here and released after the lock ends, so teardown that calls
    // one of the getters does not block on the mutex.
    fActivePlayers.clear();
    eventList = std::move(fEventList);
    controls = std::move(fPlaybackControls);
    cartwall = std::move(fCartwallControl);
  }
  // The carts go with their players, before the modules and devices they play on.
  cartwall = {};
  if (eventList) eventList->RemoveObserver(GetMessageHandle());
  eventList = {};
  // The observers are removed before the references are dropped, so the controls stop posting to
  // this instance first.
  for (const Ref<TPlaybackControl>& control : controls) control->RemoveObserver(GetMessageHandle());
  controls.clear();
  // Comes last, because the controls and the cartwall released above still depend on what the base
  // class takes down.
  TInstanceData::Finalize();
}
