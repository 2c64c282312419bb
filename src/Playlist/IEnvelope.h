#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Lists/ISerializableList.h"

// One level point of a volume envelope: a level in dB at a position of the item's audio, with a
// tag naming the function that placed it. Setters mark every change bit when the value differs.
class IEnvelopePoint : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{D4CFCD93-DD70-4991-9B33-383BFC16483F}"_guid;

  virtual TTimeValue GetPosition() = 0;
  virtual void SetPosition(TTimeValue iValue) = 0;
  virtual float GetValue() = 0;
  virtual void SetValue(float iValue) = 0;
  virtual QString GetTag() = 0;
  virtual void SetTag(const QString& iValue) = 0;
};

// The volume envelope of an item: level points in list order, joined by straight lines in linear
// gain, with a begin level before the first point and an end level after the last. Besides the list
// it keeps the points sorted by position (equal positions in list order), rebuilt at the end of
// every update that changed them; "ENVELOPE_CHANGE" follows. Its points share its lock.
class IEnvelope : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{5E0A29EA-EBCB-4416-B6B5-D2141CCEE92E}"_guid;

  // Appends a new point of this envelope (its lock, its instance).
  virtual Ref<IEnvelopePoint> AddPoint(TTimeValue iPosition, float iValue, const QString& iTag) = 0;
  // The iIndex-th point in sorted order; an index outside the points raises ERangeError.
  virtual TTimeValue GetPosition(int iIndex) = 0;
  virtual float GetValue(int iIndex) = 0;
  // Copies of the sorted positions and their levels, index for index.
  virtual void GetSortedPoints(TTimeValueArray& oPositions, TSingleArray& oValues) = 0;
  // The level in dB at a position of audio iDuration seconds long (a position beyond it counts as
  // the end).
  virtual float GetValueAtPosition(TTimeValue iPosition, TTimeValue iDuration) = 0;
  // The point at a list index.
  virtual Ref<IEnvelopePoint> GetItem(int iIndex) = 0;
  // Deletes every point whose tag equals iTag exactly, in one update.
  virtual void RemoveByTag(const QString& iTag) = 0;
  // A new envelope applying both: each point of either gets the other's level at its position
  // added. This envelope is locked first, then iValue; neither changes.
  virtual Ref<IEnvelope> Merge(const Ref<IEnvelope>& iValue, TTimeValue iDuration) = 0;
};
