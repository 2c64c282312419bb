#pragma once

#include "Playlist/TPlaylistItem.h"

// The base of the items that produce audio: it stores the fade duration, the amplification and the
// padding, reports the item as playable and plays it in the one output region the caller names.
// Each concrete class supplies BuildSource.
class TPlayablePlaylistItem : public TPlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlayablePlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TPlayablePlaylistItem() override;

  TPlaylistItemCapabilities GetCapabilities() override {
    return TPlaylistItem::GetCapabilities() + TPlaylistItemCapabilities{picPlayable};
  }
  TTimeValue GetFadeDuration() override { return ReadLocked(fFadeDuration); }
  void SetFadeDuration(TTimeValue iValue) override { SetField(fFadeDuration, cdPIItemData, iValue); }
  float GetAmplification() override { return ReadLocked(fAmplification); }
  void SetAmplification(float iValue) override { SetField(fAmplification, cdPIItemData, iValue); }
  TTimeValue GetPadding() override { return ReadLocked(fPadding); }
  void SetPadding(TTimeValue iValue) override { SetField(fPadding, cdPIPositionValue, iValue); }
  TByteSet GetRegions(std::uint8_t iDefault) override;

private:
  TTimeValue fFadeDuration = 0;
  float fAmplification = 0;
  TTimeValue fPadding = 0;
};
