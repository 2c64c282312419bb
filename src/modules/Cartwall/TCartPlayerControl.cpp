#include "modules/Cartwall/TCartPlayerControl.h"

#include "modules/Cartwall/CartLoaders.h"
#include "modules/Cartwall/TBaseCartwallItem.h"
#include "modules/Cartwall/TCartwallVTSourceControl.h"
#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TOnAirSourceControl.h"
#include "modules/Playout/TPFLSourceControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr std::uint32_t kCartLoadLockTry = 100;
const char* const kCartModeDeviceSuffix[] = {"OnAir", "PFL", "VT"};

QString CartErrorText(const std::exception& iError) {
  return QString::fromUtf8(iError.what());
}

}  // namespace

// What a load shares with its player: the lock it tries, the flag that makes it give up, and the
// engine, counted here so that a detached player's load never reaches through its page.
struct TCartPlayerControl::TLoadJob {
  Ref<IMutex> Lock;
  Ref<ICartwallControl> Engine;
  std::atomic<bool> Cancelled{false};
};

// One cart of a batch on its way through the load.
struct TCartPlayerControl::TLoadResult {
  Ref<TCartPlayerControl> Player;
  Ref<IPlaylistItem> Item;
  TPlaybackDeviceArray Devices[kModeCount];
  Ref<ISourceControl> Controls[kModeCount];
  TTimeValue EOFWarning = 0;
  // The cart's number and the device configuration's state when the devices were read: the store
  // reads them again only when either changed meanwhile.
  int Number = 0;
  int DeviceState = 0;
  QString Error;

  bool Cancelled() const { return Player->fLoadJob->Cancelled.load(std::memory_order_acquire); }
};

const TInstanceObjectClass& TCartPlayerControl::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TCartPlayerControl, TUpdateObject>(QStringLiteral("TCartPlayerControl"), {});
  return info;
}

TCartPlayerControl::TCartPlayerControl(const Ref<IInstanceData>& iInstance, const Ref<IAudioCartwallItem>& iItem,
                                       const Ref<IMutex>& iMutex, ICartwallPageControl* iPageControl)
    : TUpdateObject(iInstance), fItem(iItem), fPageControl(iPageControl), fLoadJob(std::make_shared<TLoadJob>()) {
  SetSharedLock(iMutex);
  fChangeMessage = kCartPlayerControlChange;
  fLoadJob->Lock = iMutex;
  fLoadJob->Engine = Engine();
}

TCartPlayerControl::~TCartPlayerControl() {
  MarkDeleting();
  // Only the load thread's own reference can be the last while it runs, so it is over by now.
  for (Ref<ISourceControl>& control : fControls) control = nullptr;
}

void TCartPlayerControl::CancelLoad() {
  fLoadJob->Cancelled.store(true, std::memory_order_release);
  TUpdateGuard guard(*this);
  if (TMessageQueue* queue = MessageQueue()) {
    queue->EndObserve(fItem.Get());
    if (const Ref<IPlaylistItem> item = fItem->GetPlaylistItem()) queue->EndObserve(item.Get());
    queue->EndObserve(Instance()->GetDeviceConfig().Get());
    for (const Ref<ISourceControl>& control : fControls)
      if (control) queue->EndObserve(control.Get());
  }
  fPageControl = nullptr;
  fLoadJob->Engine = nullptr;
}

std::unique_ptr<TMessageQueue> TCartPlayerControl::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fItem.Get());
  if (const Ref<IPlaylistItem> item = fItem->GetPlaylistItem()) queue->BeginObserve(item.Get());
  queue->BeginObserve(Instance()->GetDeviceConfig().Get());
  return queue;
}

void TCartPlayerControl::StartLoads(const std::vector<Ref<TCartPlayerControl>>& iPlayers) {
  if (iPlayers.empty()) return;
  // Every loader gets a share of a few carts; a page of thousands goes in batches small enough
  // that a slow file holds back only its own batch.
  const std::size_t perJob = std::clamp<std::size_t>(
      (iPlayers.size() + std::size_t(kCartLoaderCount) - 1) / std::size_t(kCartLoaderCount), 1,
      std::size_t(kCartsPerLoadJob));
  for (std::size_t first = 0; first < iPlayers.size(); first += perJob) {
    const auto begin = iPlayers.begin() + std::ptrdiff_t(first);
    std::vector<Ref<TCartPlayerControl>> batch(begin, begin + std::ptrdiff_t(std::min(perJob, iPlayers.size() - first)));
    const void* owner = batch.front()->Instance().Get();
    // The load counts as work in flight until it is done, as a playlist player's build does:
    // whoever waits for the program to be idle (the self test before its commands) finds the cart
    // loaded, not still loading, where a start would do nothing.
    CartLoaders().Post(owner, [batch = std::move(batch)] { LoadThreadProc(batch); });
  }
}

bool TCartPlayerControl::LockUnlessAllCancelled(const std::vector<TLoadResult>& iLoads) {
  const auto wanted = [&] {
    return std::any_of(iLoads.begin(), iLoads.end(), [](const TLoadResult& iLoad) { return !iLoad.Cancelled(); });
  };
  const Ref<IMutex>& lock = iLoads.front().Player->fLoadJob->Lock;
  while (wanted())
    if (lock->LockWithTimeout(kCartLoadLockTry)) {
      if (wanted()) return true;
      lock->Unlock();
    }
  return false;
}

void TCartPlayerControl::LoadThreadProc(const std::vector<Ref<TCartPlayerControl>>& iPlayers) {
  std::vector<TLoadResult> loads(iPlayers.size());
  for (std::size_t i = 0; i < iPlayers.size(); ++i) loads[i].Player = iPlayers[i];
  // Whatever happens, the players stop counting as loading.
  struct TLoadsDone {
    std::vector<TLoadResult>& Loads;
    ~TLoadsDone() {
      for (TLoadResult& load : Loads) load.Player->fLoading.store(false, std::memory_order_release);
    }
  } done{loads};
  struct TUnlock {
    const Ref<IMutex>& Lock;
    ~TUnlock() { Lock->Unlock(); }
  };
  const Ref<IMutex> lock = iPlayers.front()->fLoadJob->Lock;
  if (!LockUnlessAllCancelled(loads)) return;
  {
    TUnlock unlock{lock};
    for (TLoadResult& load : loads) {
      if (load.Cancelled()) continue;
      TCartPlayerControl& player = *load.Player;
      try {
        if (player.fLoadJob->Engine) load.EOFWarning = player.fLoadJob->Engine->GetEOFWarning();
        load.Item = player.fItem->GetPlaylistItem();
        load.Number = player.fItem->GetIndex();
      } catch (const std::exception& failure) {
        load.Error = CartErrorText(failure);
      }
    }
  }
  // The slow part (the devices of every region of every mode, a source of the file for each mode,
  // the file's tags read by the first: TBassFileDataTags) holds no lock: a click on another cart,
  // whatever the mode, never waits for these carts' files.
  for (TLoadResult& load : loads) {
    if (load.Cancelled() || !load.Error.isEmpty()) continue;
    try {
      const Ref<IAudioDeviceConfig> config = load.Player->Instance()->GetDeviceConfig();
      // The instance lets go of its devices as it ends, which a load may outlive: it then builds
      // nothing.
      if (!config) throw Exception(Translate("The audio devices are closed"));
      load.DeviceState = config->GetUpdateState();
      for (int mode = 0; mode < kModeCount; ++mode)
        load.Devices[mode] = config->GetPlaybackDevices(ModeDeviceName(load.Number, TCartMode(mode)));
      if (!load.Item) throw Exception(Translate("The cart has no item"));
      for (int mode = 0; mode < kModeCount; ++mode)
        load.Controls[mode] =
            load.Player->BuildControl(TCartMode(mode), load.Item, load.Devices[mode], load.EOFWarning);
    } catch (const std::exception& failure) {
      for (Ref<ISourceControl>& control : load.Controls) control = nullptr;
      load.Error = CartErrorText(failure);
    }
  }
  if (!LockUnlessAllCancelled(loads)) return;
  TUnlock unlock{lock};
  for (TLoadResult& load : loads) {
    if (load.Cancelled()) continue;
    try {
      load.Player->StoreLoadResult(load);
    } catch (const std::exception&) {
      // What the log or a handler raised cannot reach anyone on this thread.
    }
  }
}

void TCartPlayerControl::StoreLoadResult(TLoadResult& ioLoad) {
  TUpdateGuard guard(*this);
  fEOFWarning = ioLoad.EOFWarning;
  if (!ioLoad.Error.isEmpty()) {
    for (Ref<ISourceControl>& control : fControls) control = nullptr;
    fErrorMessage = ioLoad.Error;
    // A load thread may outlive the instance's logger at its end.
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError,
                        FormatText(Translate("Error loading cart player %d: %s"), {fItem->GetIndex(), ioLoad.Error}),
                        false);
    SetState(psError);
    return;
  }
  fDevicesNumber = ioLoad.Number;
  // The devices are moved, not copied: an array holds a device for every region, each copy a
  // count taken on every one of them, under the lock every cart shares.
  for (int mode = 0; mode < kModeCount; ++mode) {
    fLastDevices[mode] = std::move(ioLoad.Devices[mode]);
    fControls[mode] = std::move(ioLoad.Controls[mode]);
    fControls[mode]->SetVolume(fVolume);
    ObserveControl(fControls[mode]);
  }
  SetState(psStopped);
  ApplyLogging();
  SendMessage(QStringLiteral("LEVELINFO_CHANGE"));
  // What changed while the files were opened; the devices of every region of every mode are read
  // again only then (a few hundred look-ups a cart).
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  if (!config || config->GetUpdateState() != ioLoad.DeviceState || fItem->GetIndex() != ioLoad.Number)
    ApplyDeviceChange();
}

Ref<ISourceControl> TCartPlayerControl::BuildControl(TCartMode iMode, const Ref<IPlaylistItem>& iItem,
                                                     const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning) {
  // The EOF warning is given at the construction: set afterwards it places the item's cue data a
  // second time.
  Ref<ISourceControl> control;
  switch (iMode) {
    case cmOnAir:
      control = MakeRef<TOnAirSourceControl>(Instance(), iItem, iDevices, iEOFWarning);
      break;
    case cmPFL:
      control = MakeRef<TPFLSourceControl>(Instance(), iItem, iDevices, iEOFWarning);
      break;
    case cmVT:
      return MakeRef<TCartwallVTSourceControl>(Instance(), iItem, iDevices, iEOFWarning);
  }
  control->SetOptions(control->GetOptions() + TSourceControlOptions{scoAutoFadeOut, scoAutoCueOut, scoAutoRewind});
  return control;
}

void TCartPlayerControl::ObserveControl(const Ref<ISourceControl>& iControl) {
  if (TMessageQueue* queue = EnsureMessageQueue()) queue->BeginObserve(iControl.Get());
}

Ref<ICartwallControl> TCartPlayerControl::Engine() {
  return fPageControl ? fPageControl->GetCartwallControl() : nullptr;
}

TCartPlayerControl::TCartMode TCartPlayerControl::CurrentMode() {
  const Ref<ICartwallControl> engine = Engine();
  switch (engine ? engine->GetOnAirMode() : oamOnAir) {
    case oamPFL:
      return cmPFL;
    case oamVT:
      return cmVT;
    default:
      return cmOnAir;
  }
}

QString TCartPlayerControl::ModeDeviceName(int iNumber, TCartMode iMode) {
  return FormatText(QStringLiteral("Cartwall_%d_"), {iNumber}) + QLatin1String(kCartModeDeviceSuffix[iMode]);
}

TPlaybackDeviceArray TCartPlayerControl::ModeDevices(TCartMode iMode) {
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  if (!config) throw Exception(Translate("The audio devices are closed"));
  return config->GetPlaybackDevices(ModeDeviceName(fItem->GetIndex(), iMode));
}

Ref<ISourceControl> TCartPlayerControl::GetCurrentSourceControl() {
  TReadGuard guard(*this);
  return fControls[CurrentMode()];
}

bool TCartPlayerControl::IsLoaded() const {
  return fState != psLoading && fState != psError && fState != psEmpty;
}

void TCartPlayerControl::SetState(TPlayerState iValue) {
  SetField(fState, kChangedState, iValue);
}

QVariant TCartPlayerControl::CartData() const {
  return QVariant::fromValue(fItem);
}

void TCartPlayerControl::SendTriggers(TCartwallTriggerCondition iCondition) {
  SendMessageWithData(kCartPlayerControlTriggers, {CartData(), int(iCondition)});
}

void TCartPlayerControl::SetVolume(float iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fVolume) return;
  fVolume = iValue;
  for (const Ref<ISourceControl>& control : fControls)
    if (control) control->SetVolume(iValue);
  AddChanged(kChangedState);
}

void TCartPlayerControl::GetLevels(TLevelArray& oLevels) {
  const Ref<ILevelInfo> levels = Supports<ILevelInfo>(GetCurrentSourceControl());
  if (levels)
    levels->GetLevels(oLevels);
  else
    oLevels = {};
}

void TCartPlayerControl::ApplyLogging() {
  if (!IsLoaded() || !fControls[cmOnAir]) return;
  const Ref<ICartwallControl> engine = Engine();
  const bool logging = engine && engine->GetOptions().Contains(coLogging);
  TSourceControlOptions options = fControls[cmOnAir]->GetOptions();
  if (logging)
    options.Include(scoLogging);
  else
    options.Exclude(scoLogging);
  fControls[cmOnAir]->SetOptions(options);
}

void TCartPlayerControl::ApplyDeviceChange() {
  if (!IsLoaded() || !Instance()->GetDeviceConfig()) return;
  const int number = fItem->GetIndex();
  bool failed = false;
  for (int mode = 0; mode < kModeCount; ++mode) {
    const TPlaybackDeviceArray devices = ModeDevices(TCartMode(mode));
    if (SamePlaybackDeviceArrays(devices, fLastDevices[mode])) continue;
    const Ref<ISourceControl>& control = fControls[mode];
    if (!control) continue;
    const Ref<IAudioSource> source = control->GetSource();
    if (!source->CanChangeDevices(devices)) {
      failed = true;
      Instance()->GetLogger()->SystemLog(
          lcWarning, QStringLiteral("Unable to change cart player device, devices are not compatible"), false);
      continue;
    }
    try {
      source->ChangeDevices(devices);
      fLastDevices[mode] = devices;
    } catch (const std::exception& failure) {
      failed = true;
      Instance()->GetLogger()->SystemLog(
          lcWarning, FormatText(QStringLiteral("Unable to change cart player device: %s"), {CartErrorText(failure)}),
          false);
    }
  }
  fDevicesNumber = failed ? -1 : number;
}

void TCartPlayerControl::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  const bool running = IsPlayingOrFading(fState);
  if (type == kSourceControlEOF) {
    if (running) Stop();
  } else if (type == kSourceControlChange) {
    if (running) AddChanged(kAllChanged);
  } else if (type == kSourceControlStartNext) {
    if (running) SendTriggers(tcOnStartNext);
  } else if (type == kSourceControlFade) {
    if (fState == psPlaying) SetState(psFading);
  } else if (type == kSourceControlEOFWarning) {
    SendMessageWithData(kCartPlayerControlEOFWarning, {CartData()});
  } else if (type == QLatin1String("PLAYLISTITEM_CHANGE")) {
    AddChanged(kChangedPlaylistItem);
  } else if (type == kCartwallItemChange) {
    const std::uint32_t bits = iMessage->GetData(0).toUInt();
    // The first numbering of a page reaches every cart, most of them loaded with their number's
    // devices already (the store read them anew where the number had changed meanwhile).
    if ((bits & TBaseCartwallItem::kChangedIndex) && fItem->GetIndex() != fDevicesNumber) ApplyDeviceChange();
    if (bits & TBaseCartwallItem::kChangedOptions) ApplyLogging();
  } else if (type == QLatin1String("AUDIODEVICECONFIG_CHANGE")) {
    ApplyDeviceChange();
  }
}
