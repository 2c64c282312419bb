#pragma once

#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/TCueablePlaylistItem.h"

// A live input played for the item's entered duration (class ID "LiveFeed"): the first device's
// record-device source inside a slave source, whose clock gives position, cue positions, fades and end.
class TFiniteLiveFeedPlaylistItem : public TCueablePlaylistItem, public virtual IFiniteLiveFeedPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TCueablePlaylistItem::TCueablePlaylistItem;

  int GetRecordDeviceIndex() override { return ReadLocked(fRecordDeviceIndex); }
  void SetRecordDeviceIndex(int iValue) override { SetFieldDefault(fRecordDeviceIndex, iValue); }
  TTimeValue GetDelay() override { return ReadLocked(fDelay); }
  void SetDelay(TTimeValue iValue) override { SetFieldDefault(fDelay, iValue); }
  int GetFadeIn() override { return ReadLocked(fFadeIn); }
  void SetFadeIn(int iValue) override { SetFieldDefault(fFadeIn, iValue); }
  TPlaylistItemCapabilities GetCapabilities() override {
    return TCueablePlaylistItem::GetCapabilities() + TPlaylistItemCapabilities{picEditDuration};
  }
  // An empty device array raises a range error; a missing input is the device's affair.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;

protected:
  // "Duration should be greater than 0 seconds."
  Ref<IStrings> DoConsistencyCheck() override;

private:
  std::int32_t fRecordDeviceIndex = 1;
  TTimeValue fDelay = 0;
  std::int32_t fFadeIn = 0;
};
