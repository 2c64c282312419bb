/*
 * Keeps a volume curve as a list of points and answers what level applies at a given time. The
 * points stay in list order, while IncUpdateState rebuilds two parallel arrays sorted by position
 * whenever an update ends with changes. Lookups by position and by sorted index read only these
 * arrays, so they see a change once its update is finished. Merge combines two curves by adding
 * their levels.
 */
#include "Playlist/TEnvelope.h"

#include "Playlist/TEnvelopePoint.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/Translate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

const TInstanceObjectClass& TEnvelope::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEnvelope, TSerializableList>(
      QStringLiteral("TEnvelope"), {PersistentXMLNodeNameAttribute(QStringLiteral("VolumeEnvelope")),
                                    SerializableListGUIDsAttribute(IEnvelope::IID, IEnvelopePoint::IID)});
  return info;
}

TEnvelope::TEnvelope(const Ref<IInstanceData>& iInstance) : TEnvelope(iInstance, 0, 0) {}

TEnvelope::TEnvelope(const Ref<IInstanceData>& iInstance, float iBegin, float iEnd)
    : TSerializableList(iInstance), fBegin(iBegin), fEnd(iEnd) {
  fChangeMessage = QStringLiteral("ENVELOPE_CHANGE");
}

Ref<IEnvelopePoint> TEnvelope::NewPoint() {
  const Ref<TEnvelopePoint> point = MakeRef<TEnvelopePoint>(Instance());
  // The point takes the envelope's lock before anyone else can see it, so its fields and the list
  // are guarded together from the start.
  point->SetSharedLock(Mutex());
  return point;
}

Ref<IEnvelopePoint> TEnvelope::AddPoint(TTimeValue iPosition, float iValue, const QString& iTag) {
  // Setting the fields and adding the point count as one update, so the sorted arrays are rebuilt
  // once, with the finished point.
  TUpdateGuard guard(*this);
  const Ref<IEnvelopePoint> point = NewPoint();
  point->SetPosition(iPosition);
  point->SetValue(iValue);
  point->SetTag(iTag);
  Add(point);
  return point;
}

// Checks against the sorted arrays and not against GetCount, because the two can differ while an
// update is open.
void TEnvelope::CheckSortedIndex(int iIndex) const {
  if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= fSortedPositions.size())
    throw ERangeError(Translate("Range check error"));
}

// The index counts in sorted order, whereas GetItem counts in list order. With points added at 5
// and then at 2, GetPosition(0) gives 2 but GetItem(0) is the point at 5.
TTimeValue TEnvelope::GetPosition(int iIndex) {
  TReadGuard guard(*this);
  CheckSortedIndex(iIndex);
  return fSortedPositions[static_cast<std::size_t>(iIndex)];
}

float TEnvelope::GetValue(int iIndex) {
  TReadGuard guard(*this);
  CheckSortedIndex(iIndex);
  return fSortedValues[static_cast<std::size_t>(iIndex)];
}

void TEnvelope::GetSortedPoints(TTimeValueArray& oPositions, TSingleArray& oValues) {
  // Both arrays are copied under one lock, so equal indexes in them belong to the same point.
  TReadGuard guard(*this);
  oPositions = fSortedPositions;
  oValues = fSortedValues;
}

float TEnvelope::GetValueAtPosition(TTimeValue iPosition, TTimeValue iDuration) {
  TReadGuard guard(*this);
  // A time past the end is treated as the end itself.
  const TTimeValue position = std::min(iPosition, iDuration);
  TTimeValue leftPosition = 0, rightPosition = iDuration;
  float leftLevel = fBegin, rightLevel = fEnd;
  std::size_t next = 0;
  for (; next < fSortedPositions.size(); ++next) {
    // Of several points at one position the first in list order answers for that exact time, while
    // the last becomes the left neighbour for later times. Points (5, 0 dB) and (5, -10 dB) thus
    // form a step: 0 dB at 5, and a line starting from -10 dB after it.
    if (fSortedPositions[next] == position) return fSortedValues[next];
    if (fSortedPositions[next] > position) break;
    leftPosition = fSortedPositions[next];
    leftLevel = fSortedValues[next];
  }
  // Without a point to the right, the line runs to the end level at iDuration.
  if (next < fSortedPositions.size()) {
    rightPosition = fSortedPositions[next];
    rightLevel = fSortedValues[next];
  }
  const double leftGain = DecibelToLinear(leftLevel), rightGain = DecibelToLinear(rightLevel);
  // The straight line in linear gain between the neighbours, however close they are; neighbours
  // that do not lie apart give the left level.
  const double distance = rightPosition - leftPosition;
  // With gain 1 at position 0 and gain 0.5 at position 10, position 4 gives 1 + 4 * (-0.5) / 10 =
  // 0.8. The test for a positive distance also avoids a division by zero.
  const double gain =
      distance > 0 ? leftGain + (position - leftPosition) * (rightGain - leftGain) / distance : leftGain;
  return LinearToDecibel(static_cast<float>(gain));
}

Ref<IEnvelopePoint> TEnvelope::GetItem(int iIndex) {
  return Supports<IEnvelopePoint>(GetListItem(iIndex));
}

void TEnvelope::RemoveByTag(const QString& iTag) {
  TUpdateGuard guard(*this);
  for (int i = 0; i < GetCount();) {
    if (GetItem(i)->GetTag() == iTag)
      Delete(i);
    else
      ++i;
  }
}

// Each point of either curve gets the other curve's level at its position added, since adding
// decibels multiplies gains. If both have a point at 5, with -3 and -6 dB, the result holds two
// points there, both at -9 dB.
Ref<IEnvelope> TEnvelope::Merge(const Ref<IEnvelope>& iValue, TTimeValue iDuration) {
  TReadGuard guard(*this);
  const Ref<TEnvelope> result = MakeRef<TEnvelope>(Instance(), fBegin, fEnd);
  // Holds the new envelope in one update, so its arrays are sorted once at the end and not after
  // every point.
  TUpdateGuard resultGuard(*result);
  for (int i = 0, count = GetCount(); i < count; ++i) {
    const Ref<IEnvelopePoint> point = GetItem(i);
    result->AddPoint(point->GetPosition(),
                     point->GetValue() + iValue->GetValueAtPosition(point->GetPosition(), iDuration),
                     point->GetTag());
  }
  TReadGuard otherGuard(*iValue);
  for (int i = 0, count = iValue->GetCount(); i < count; ++i) {
    const Ref<IEnvelopePoint> point = iValue->GetItem(i);
    result->AddPoint(point->GetPosition(),
                     point->GetValue() + GetValueAtPosition(point->GetPosition(), iDuration),
                     point->GetTag());
  }
  return result;
}

void TEnvelope::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TSerializableList::AssignFields(iSource, iCopy);
  if (auto* source = dynamic_cast<TEnvelope*>(iSource->GetImplementor())) {
    fBegin = source->fBegin;
    fEnd = source->fEnd;
  }
}

void TEnvelope::AssignItems(const Ref<ISerializable>& iSource, bool) {
  const Ref<IEnvelope> source = Supports<IEnvelope>(iSource);
  if (!source) return;
  TReadGuard sourceGuard(*source);
  for (int i = 0, count = source->GetCount(); i < count; ++i) {
    const Ref<IEnvelopePoint> point = source->GetItem(i);
    AddPoint(point->GetPosition(), point->GetValue(), point->GetTag());
  }
}

Ref<ISerializable> TEnvelope::CreateItemByClassID(const std::vector<Ref<IFactoryClass>>&, const QString&) {
  return NewPoint();
}

void TEnvelope::ItemChanged(std::uint32_t iBits, std::int64_t iItemID) {
  TSerializableList::ItemChanged(iBits, iItemID);
  AddChanged(kAllChanged);
}

void TEnvelope::IncUpdateState() {
  TSerializableList::IncUpdateState();
  const int count = GetCount();
  std::vector<Ref<IEnvelopePoint>> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) points.push_back(GetItem(i));
  TTimeValueArray positions(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) positions[i] = points[i]->GetPosition();
  // By position, equal positions in list order; a position that is not a number sorts last.
  const auto key = [&](std::size_t iIndex) {
    // Any comparison with NaN is false, which would break the ordering rules that the sort relies
    // on; infinity gives such points a defined place.
    return std::isnan(positions[iIndex]) ? std::numeric_limits<double>::infinity() : positions[iIndex];
  };
  // Indexes are sorted instead of the points, so the list order stays untouched. Positions 5, 2, 5
  // give the order 1, 0, 2 and the sorted positions 2, 5, 5.
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t iA, std::size_t iB) { return key(iA) < key(iB); });
  fSortedPositions.assign(order.size(), 0);
  fSortedValues.assign(order.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    fSortedPositions[k] = positions[order[k]];
    fSortedValues[k] = points[order[k]]->GetValue();
  }
}
