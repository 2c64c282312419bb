#pragma once

#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/TPlayablePlaylistItem.h"

// A live input played until the player stops it (class ID "InfiniteLiveFeed"): the first device's
// record-device source itself.
class TInfiniteLiveFeedPlaylistItem : public TPlayablePlaylistItem, public virtual IInfiniteLiveFeedPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TPlayablePlaylistItem::TPlayablePlaylistItem;

  int GetRecordDeviceIndex() override { return ReadLocked(fRecordDeviceIndex); }
  void SetRecordDeviceIndex(int iValue) override { SetFieldDefault(fRecordDeviceIndex, iValue); }
  TTimeValue GetDelay() override { return ReadLocked(fDelay); }
  void SetDelay(TTimeValue iValue) override { SetFieldDefault(fDelay, iValue); }
  int GetFadeIn() override { return ReadLocked(fFadeIn); }
  void SetFadeIn(int iValue) override { SetFieldDefault(fFadeIn, iValue); }
  // An empty device array raises a range error; a missing input is the device's affair.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;

private:
  std::int32_t fRecordDeviceIndex = 1;
  TTimeValue fDelay = 0;
  std::int32_t fFadeIn = 0;
};
