#pragma once

#include "Playlist/IEnvelope.h"
#include "Classes/Lists/TSerializableList.h"

// The volume envelope: a list of level points (element "VolumeEnvelope", one "EnvelopePoint" per
// point) with the begin and end levels, which are not stored, and the points sorted by position.
// It has a lock of its own, which its points share; a change of any point counts as a change of
// the envelope, whose end rebuilds the sorted points and sends "ENVELOPE_CHANGE".
class TEnvelope : public TSerializableList, public virtual IEnvelope {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Begin and end levels 0 dB.
  explicit TEnvelope(const Ref<IInstanceData>& iInstance);
  TEnvelope(const Ref<IInstanceData>& iInstance, float iBegin, float iEnd);

  using TSerializableList::GetValue;

  Ref<IEnvelopePoint> AddPoint(TTimeValue iPosition, float iValue, const QString& iTag) override;
  TTimeValue GetPosition(int iIndex) override;
  float GetValue(int iIndex) override;
  void GetSortedPoints(TTimeValueArray& oPositions, TSingleArray& oValues) override;
  float GetValueAtPosition(TTimeValue iPosition, TTimeValue iDuration) override;
  Ref<IEnvelopePoint> GetItem(int iIndex) override;
  void RemoveByTag(const QString& iTag) override;
  Ref<IEnvelope> Merge(const Ref<IEnvelope>& iValue, TTimeValue iDuration) override;

  // Copies the begin and end levels too.
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  void IncUpdateState() override;
  void ItemChanged(std::uint32_t iBits, std::int64_t iItemID) override;
  // Every element becomes a point of this envelope, whatever class it names.
  Ref<ISerializable> CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                         const QString& iClassID) override;
  // The source's points become new points of this envelope, which never shares points.
  void AssignItems(const Ref<ISerializable>& iSource, bool iCopy) override;

private:
  Ref<IEnvelopePoint> NewPoint();
  void CheckSortedIndex(int iIndex) const;

  float fBegin = 0;
  float fEnd = 0;
  TTimeValueArray fSortedPositions;
  TSingleArray fSortedValues;
};
