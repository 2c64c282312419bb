#pragma once

#include "Playlist/IEnvelope.h"
#include "Classes/Serialization/TSerializableObject.h"

// One point of an envelope, stored as the attributes "Position", "Value" and "Tag" of an
// "EnvelopePoint" element (no "Class": envelopes always make points). Made by its envelope, with
// the envelope's lock.
class TEnvelopePoint : public TSerializableObject, public virtual IEnvelopePoint {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEnvelopePoint(const Ref<IInstanceData>& iInstance);

  using TSerializableObject::GetValue;
  using TSerializableObject::SetValue;

  TTimeValue GetPosition() override { return ReadLocked(fPosition); }
  void SetPosition(TTimeValue iValue) override { SetFieldDefault(fPosition, iValue); }
  float GetValue() override { return ReadLocked(fValue); }
  void SetValue(float iValue) override { SetFieldDefault(fValue, iValue); }
  QString GetTag() override { return ReadLocked(fTag); }
  void SetTag(const QString& iValue) override { SetFieldDefault(fTag, iValue); }

private:
  TTimeValue fPosition = 0;
  float fValue = 0;
  QString fTag;
};
