/*
 * Guards the timing values of one position and announces a change only if they differ at the end
 * of an update from those at its start. DoBeginUpdate takes the snapshot, the setters write within
 * an update, and DoEndUpdate compares.
 */
#include "DB/TDBTemplateItemMetadata.h"

const TInstanceObjectClass& TDBTemplateItemMetadata::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBTemplateItemMetadata, TSerializableListMetadata>(
      QStringLiteral("TDBTemplateItemMetadata"), {});
  return info;
}

TDBTemplateItemMetadata::TDBTemplateItemMetadata(const Ref<IInstanceData>& iInstance, TSerializableList* iOwner)
    : TSerializableListMetadata(iInstance, iOwner) {}

double TDBTemplateItemMetadata::GetCalculatedDuration(TDBTemplateItemDurationType iType) {
  TReadGuard guard(*this);
  // The type itself is the array index and is not checked, so its value must lie between 0 and 2.
  return fCalculatedDurations[iType];
}

void TDBTemplateItemMetadata::SetCalculatedDuration(TDBTemplateItemDurationType iType, double iValue) {
  TUpdateGuard guard(*this);
  fCalculatedDurations[iType] = iValue;
}

void TDBTemplateItemMetadata::SetStatusFlags(TDBTemplateItemStatusFlags iValue) {
  TUpdateGuard guard(*this);
  fStatusFlags = iValue;
}

void TDBTemplateItemMetadata::DoBeginUpdate() {
  TSerializableListMetadata::DoBeginUpdate();
  fLastCalculatedDurations = fCalculatedDurations;
  fLastStatusFlags = fStatusFlags;
}

// A value that moves and returns within one update counts as unchanged. The comparison is exact,
// without a tolerance for rounding.
void TDBTemplateItemMetadata::DoEndUpdate() {
  TSerializableListMetadata::DoEndUpdate();
  // Observers (the template's view) hear once per pass of a position whose values moved.
  if (fCalculatedDurations != fLastCalculatedDurations || fStatusFlags != fLastStatusFlags)
    AddChanged(kTimingChanged);
}
