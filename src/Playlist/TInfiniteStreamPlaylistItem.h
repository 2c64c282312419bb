#pragma once

#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/TPlayablePlaylistItem.h"

// A network stream played until the player stops it or the stream ends (class ID "InfiniteStream",
// type Stream): the first device's stream source itself.
class TInfiniteStreamPlaylistItem : public TPlayablePlaylistItem, public virtual IStreamPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TInfiniteStreamPlaylistItem(const Ref<IInstanceData>& iInstance);

  QString GetURL() override { return ReadLocked(fURL); }
  void SetURL(const QString& iValue) override { SetField(fURL, AllPlaylistItemChangedDetails, iValue); }
  int GetTimeout() override { return ReadLocked(fTimeout); }
  void SetTimeout(int iValue) override { SetField(fTimeout, AllPlaylistItemChangedDetails, iValue); }
  int GetFadeIn() override { return ReadLocked(fFadeIn); }
  void SetFadeIn(int iValue) override { SetField(fFadeIn, AllPlaylistItemChangedDetails, iValue); }
  // An empty device array raises a range error; failures to open the stream are the device's.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;

protected:
  // "URL must not be empty."
  Ref<IStrings> DoConsistencyCheck() override;

private:
  std::int32_t fTimeout = 10;
  QString fURL;
  std::int32_t fFadeIn = 0;
};
