#pragma once

#include "Playlist/CuePositions.h"
#include "Playlist/TPlayablePlaylistItem.h"

class TCueData;

// The playable item whose audio has a time line: the sixteen cue positions (element "Markers"),
// a marker list (element "CueData"), tempo and pitch, and the effective ends and durations derived
// from them. The marker list, made when first needed, keeps the lock the item had when it was made;
// its changes reach the item through the item's queue. Subclasses build the source.
class TCueablePlaylistItem : public TPlayablePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCueablePlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TCueablePlaylistItem() override;

  TPlaylistItemCapabilities GetCapabilities() override {
    return TPlayablePlaylistItem::GetCapabilities() + TPlaylistItemCapabilities{picCueable};
  }
  TTimeValue GetEffectivePlaybackDuration() override;
  TTimeValue GetEffectivePlaybackEnd() override;
  TTimeValue GetEffectiveDisplayDuration() override;
  TTimeValue GetEffectiveDisplayEnd() override;
  TTimeValue GetAudibleDuration() override;
  TTimeValue GetCuePosition(TCuePositionType iType) override;
  // A change within 0.001 s is none; the value is stored rounded to milliseconds (halves to even).
  void SetCuePosition(TCuePositionType iType, TTimeValue iValue) override;
  TTimeValue GetEffectiveCuePosition(TCuePositionType iType) override;
  Ref<ICueData> GetCueData() override;
  float GetPitch() override { return ReadLocked(fPitch); }
  void SetPitch(float iValue) override { SetField(fPitch, cdPIPitch, iValue); }
  float GetTempo() override { return ReadLocked(fTempo); }
  void SetTempo(float iValue) override { SetField(fTempo, cdPITempo, iValue); }
  TTimeValue GetFadeEnd() override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

  // The positions every effective value is computed from, under the read lock: the stored ones.
  virtual TCuePositions GetCuePositions() { return fCuePosition; }

private:
  // Reads the "Type" and "Position" attributes of a marker element of the current or an older form.
  void ReadCuePositionElement(const Ref<ISXMLNode>& iElement, bool iCompat3x);
  TTimeValue FadeEnd(const TCuePositions& iPositions);
  bool Compat3x();
  // The marker list, made now when there is none yet.
  Ref<TCueData> MakeCueData();

  float fTempo = 0;
  float fPitch = 0;
  // None until needed.
  Ref<TCueData> fCueData;
  TCuePositions fCuePosition{};
};
