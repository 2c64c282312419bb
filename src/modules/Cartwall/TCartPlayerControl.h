#pragma once

#include "Playlist/IAudioSource.h"
#include "Playlist/ICartPlayerControl.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Objects/TUpdateObject.h"

#include <atomic>
#include <memory>
#include <vector>

class ICartwallControl;
class ICartwallPageControl;
class ISourceControl;

// The player of one audio cart (see ICartPlayerControl). It runs on the cartwall's lock and its
// handlers on the shared dispatch worker. The cart's item is loaded by one of the few cart loaders
// (CartLoaders), in batches of the carts a page took in one update (StartLoads): a batch's job
// holds its own references to the players and takes the lock only by timed tries, once to read
// its carts and once to store their results, so that a page of thousands of carts costs a few
// hundred lock hand-overs and its players' change messages arrive in runs the page takes as one. A
// player whose cart leaves its page is detached (CancelLoad) and never waited for, and its load
// gives up at its next look.
// The load builds all three source controls (on air, PFL, VT) there, outside the lock: a start in
// any mode opens no file under the lock every cart shares, and an idle cart has the current
// control of every mode for its time and prefixes.
// Change bits: 1 state or volume, 2 the playlist item, all after a source control change.
class TCartPlayerControl : public TUpdateObject, public virtual ICartPlayerControl, public virtual ILevelInfo {
public:
  static constexpr std::uint32_t kChangedState = 1;
  static constexpr std::uint32_t kChangedPlaylistItem = 2;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Call inside an update of the page's cart list (iMutex is its lock); StartLoads loads it.
  TCartPlayerControl(const Ref<IInstanceData>& iInstance, const Ref<IAudioCartwallItem>& iItem,
                     const Ref<IMutex>& iMutex, ICartwallPageControl* iPageControl);
  ~TCartPlayerControl() override;

  // The most carts one loader's job takes.
  static constexpr int kCartsPerLoadJob = 32;

  // Loads the players (made on one lock) on the cart loaders, a batch of a few dozen per job.
  static void StartLoads(const std::vector<Ref<TCartPlayerControl>>& iPlayers);

  // The cart left its page: the player forgets the page, hears nothing more and its load gives up.
  void CancelLoad();
  // Whether the load is still waiting or at work (for the owner's tests and diagnostics).
  bool IsLoading() const { return fLoading.load(std::memory_order_acquire); }

  Ref<IAudioCartwallItem> GetItem() override { return fItem; }
  TPlayerState GetState() override { return ReadLocked(fState); }
  Ref<ISourceControl> GetCurrentSourceControl() override;
  QString GetErrorMessage() override { return ReadLocked(fErrorMessage); }
  float GetVolume() override { return ReadLocked(fVolume); }
  void SetVolume(float iValue) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void FadeOut() override;
  void StopOrFadeOut() override;
  void Click() override;
  void ExecuteCommand(const QString& iCommand) override;
  void ExecuteItemCommand(TCartwallItemCommand iCommand) override;

  void GetLevels(TLevelArray& oLevels) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  struct TLoadJob;
  enum TCartMode { cmOnAir, cmPFL, cmVT };
  static constexpr int kModeCount = 3;

  struct TLoadResult;
  // A loader's job: reads the carts under one hold of the lock, builds their controls outside it
  // and stores the results under a second hold, skipping the players detached meanwhile.
  static void LoadThreadProc(const std::vector<Ref<TCartPlayerControl>>& iPlayers);
  // Takes the players' shared lock in timed tries; false once every one of them is detached.
  static bool LockUnlessAllCancelled(const std::vector<TLoadResult>& iLoads);
  // The load's last step, under the lock: takes the three controls (built on the load thread, the
  // EOF warning set) and their devices over, or the failure.
  void StoreLoadResult(TLoadResult& ioLoad);

  // The engine through the page; none once detached.
  Ref<ICartwallControl> Engine();
  TCartMode CurrentMode();
  // The device assignment of a cart number's mode.
  static QString ModeDeviceName(int iNumber, TCartMode iMode);
  TPlaybackDeviceArray ModeDevices(TCartMode iMode);
  // Of the item read under the lock: the cart's own lock is the one every cart shares.
  Ref<ISourceControl> BuildControl(TCartMode iMode, const Ref<IPlaylistItem>& iItem,
                                   const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning);
  void ObserveControl(const Ref<ISourceControl>& iControl);
  void SetState(TPlayerState iValue);
  bool IsLoaded() const;
  QVariant CartData() const;
  void SendTriggers(TCartwallTriggerCondition iCondition);
  void ApplyLogging();
  void ApplyDeviceChange();
  // The VOLUME forms; false when the text is none of them.
  bool ExecuteVolumeCommand(const QString& iCommand);

  const Ref<IAudioCartwallItem> fItem;
  // Not counted: the page owns the player; cleared when the cart leaves it.
  ICartwallPageControl* fPageControl;
  std::shared_ptr<TLoadJob> fLoadJob;
  std::atomic<bool> fLoading{true};
  TPlayerState fState = psLoading;
  float fVolume = 0;
  Ref<ISourceControl> fControls[kModeCount];
  TPlaybackDeviceArray fLastDevices[kModeCount];
  // The cart number fLastDevices are those of; -1 when a mode's source could not move to them.
  int fDevicesNumber = -1;
  TTimeValue fEOFWarning = 0;
  QString fErrorMessage;
};
