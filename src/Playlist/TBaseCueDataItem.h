#pragma once

#include "Playlist/ICueData.h"
#include "Classes/Serialization/TSerializableObject.h"

// The base of the markers: an element "CueDataItem" with the class ID in "Class" and the position
// in the attribute "Position" (left out when 0). Each marker keeps its own lock.
class TBaseCueDataItem : public TSerializableObject, public virtual ICueDataItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseCueDataItem(const Ref<IInstanceData>& iInstance);
  TBaseCueDataItem(const Ref<IInstanceData>& iInstance, TTimeValue iPosition);

  QString GetDescription() override { return GetObjectClassDescription(); }
  TTimeValue GetPosition() override { return ReadLocked(fPosition); }
  void SetPosition(TTimeValue iValue) override { SetFieldDefault(fPosition, iValue); }
  QString GetParameters() override;

protected:
  // What GetParameters returns, under the read lock; empty here.
  virtual QString GetParametersText() { return {}; }

private:
  TTimeValue fPosition = 0;
};
