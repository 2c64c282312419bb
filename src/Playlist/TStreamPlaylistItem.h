#pragma once

#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/TCueablePlaylistItem.h"

// A network stream played for the item's entered duration (class ID "Stream", type Stream): the
// first device's stream source inside a slave source, whose clock gives the item its position, cue
// positions, fades and end; it ends at its duration or when the stream ends.
class TStreamPlaylistItem : public TCueablePlaylistItem, public virtual IStreamPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TStreamPlaylistItem(const Ref<IInstanceData>& iInstance);

  QString GetURL() override { return ReadLocked(fURL); }
  void SetURL(const QString& iValue) override { SetField(fURL, AllPlaylistItemChangedDetails, iValue); }
  int GetTimeout() override { return ReadLocked(fTimeout); }
  void SetTimeout(int iValue) override { SetField(fTimeout, AllPlaylistItemChangedDetails, iValue); }
  int GetFadeIn() override { return ReadLocked(fFadeIn); }
  void SetFadeIn(int iValue) override { SetField(fFadeIn, AllPlaylistItemChangedDetails, iValue); }
  TPlaylistItemCapabilities GetCapabilities() override {
    return TCueablePlaylistItem::GetCapabilities() + TPlaylistItemCapabilities{picEditDuration};
  }
  // The URL.
  QString GetSummary() override { return GetURL(); }
  // An empty device array raises a range error; failures to open the stream are the device's.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;

protected:
  // "URL must not be empty." and "Duration should be greater than 0 seconds."
  Ref<IStrings> DoConsistencyCheck() override;

private:
  std::int32_t fTimeout = 10;
  QString fURL;
  std::int32_t fFadeIn = 0;
};
