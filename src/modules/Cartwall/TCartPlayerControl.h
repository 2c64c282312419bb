#pragma once

#include "Playlist/IAudioSource.h"
#include "Playlist/ICartPlayerControl.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Objects/TUpdateObject.h"

#include <atomic>
#include <memory>

class ICartwallControl;
class ICartwallPageControl;
class ISourceControl;

// The player of one audio cart (see ICartPlayerControl). It runs on the cartwall's lock and its
// handlers on the shared dispatch worker. The cart's item is loaded by one of the few cart loaders
// (CartLoaders), whose job holds its own reference to the player and takes the lock only by timed
// tries to read the cart and to store the result: a player whose cart leaves its page is detached
// (CancelLoad) and never waited for, and its load gives up at its next look.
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

  // Call inside an update of the page's cart list (iMutex is its lock); starts the load.
  TCartPlayerControl(const Ref<IInstanceData>& iInstance, const Ref<IAudioCartwallItem>& iItem,
                     const Ref<IMutex>& iMutex, ICartwallPageControl* iPageControl);
  ~TCartPlayerControl() override;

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

  static void LoadThreadProc(const Ref<TCartPlayerControl>& iPlayer, const std::shared_ptr<TLoadJob>& iJob);
  // The load's last step, under the lock: takes the three controls (built on the load thread) or
  // the failure.
  void StoreLoadResult(const Ref<ISourceControl> (&iControls)[kModeCount], const TPlaybackDeviceArray (&iDevices)[kModeCount],
                       TTimeValue iEOFWarning, const QString& iError);

  // The engine through the page; none once detached.
  Ref<ICartwallControl> Engine();
  TCartMode CurrentMode();
  TPlaybackDeviceArray ModeDevices(TCartMode iMode);
  Ref<ISourceControl> BuildControl(TCartMode iMode, const TPlaybackDeviceArray& iDevices);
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
  TTimeValue fEOFWarning = 0;
  QString fErrorMessage;
};
