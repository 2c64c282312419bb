/*
 * Keeps audio devices in a TBaseList and tracks beside it which one is the station's default.
 * AddWithMetadata checks a device and, in a sorted list, asks SortedIndex for its place. ItemAdded
 * and ItemRemoved keep fNoAudioDevice and fDefaultCandidates in step with the items, so
 * GetDefaultDevice needs no search. Subclasses narrow what is accepted through AcceptsDevice. The
 * searches and changes made here run under the list's own read or update guard.
 */
#include "Classes/Devices/TAudioDeviceList.h"

#include "Classes/Base/NaturalCompare.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"

#include <vector>

const TInstanceObjectClass& TAudioDeviceList::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAudioDeviceList, TBaseList>(QStringLiteral("TAudioDeviceList"), {});
  return info;
}

// fSorted is const, so the placement rule cannot change while the list holds items.
TAudioDeviceList::TAudioDeviceList(const Ref<IInstanceData>& iInstance, bool iSorted)
    : TBaseList(iInstance), fSorted(iSorted) {}

int TAudioDeviceList::AddWithMetadata(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) {
  TUpdateGuard guard(*this);
  const Ref<IAudioDevice> device = Supports<IAudioDevice>(iItem);
  // This test has to come before SortedIndex, which uses the device without checking it for null.
  if (!device || !AcceptsDevice(iItem)) throw EListError(Translate("Invalid audio device"));
  if (!fSorted) return TBaseList::AddWithMetadata(iItem, iMetadata);
  const int index = SortedIndex(device);
  InsertWithMetadata(index, iItem, iMetadata);
  return index;
}

int TAudioDeviceList::SortedIndex(const Ref<IAudioDevice>& iDevice) const {
  if (iDevice->GetID() == kNoAudioDeviceID) return 0;
  const int count = static_cast<int>(fItems.size());
  if (iDevice->GetDeviceClass() == kEncoderDeviceClass) return count;
  const QString name = iDevice->GetDisplayName();
  for (int index = 0; index < count; ++index) {
    const Ref<IAudioDevice> existing = Supports<IAudioDevice>(fItems[index]);
    // Reaching the encoder's devices ends the search, so a name that sorts after all others still
    // lands before them.
    if (existing->GetDeviceClass() == kEncoderDeviceClass) return index;
    // The no-audio device is not compared by name, or a device whose name sorts earlier would take
    // its first place.
    if (existing->GetID() == kNoAudioDeviceID) continue;
    if (CompareTextNatural(name, existing->GetDisplayName()) < 0) return index;
  }
  return count;
}

void TAudioDeviceList::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  TBaseList::ItemAdded(iItem, iMetadata, iIndex);
  const Ref<IAudioDevice> device = Supports<IAudioDevice>(iItem);
  if (device->GetID() == kNoAudioDeviceID)
    fNoAudioDevice = device;
  // The encoder's inputs are never the station's default output: a player without a device of
  // its own would play into the stream instead of a sound card (or nowhere).
  else if (device->GetDeviceClass() != kEncoderDeviceClass)
    fDefaultCandidates.push_back(device);
}

// A device that goes (a sound card unplugged, a sound server ended) is no longer the default: the
// station's unassigned outputs would hold on to a device that plays nowhere.
void TAudioDeviceList::ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                                   bool iClearing) {
  TBaseList::ItemRemoved(iItem, iMetadata, iIndex, iClearing);
  const Ref<IAudioDevice> device = Supports<IAudioDevice>(iItem);
  if (device == fNoAudioDevice) fNoAudioDevice = nullptr;
  // Devices that were never candidates are simply not found here. When the front one goes, the
  // next oldest becomes the default.
  std::erase(fDefaultCandidates, device);
}

void TAudioDeviceList::ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) {
  if (!AcceptsDevice(iItem)) throw EListError(Translate("Invalid audio device"));
  TBaseList::ValidateItem(iItem, iMetadata, iIndex);
}

bool TAudioDeviceList::AcceptsDevice(const Ref<IInterface>& iItem) const {
  return static_cast<bool>(Supports<IAudioDevice>(iItem));
}

// IDs are compared exactly, and -1 means that no device has the ID.
int TAudioDeviceList::IndexOfID(const QString& iID) {
  TReadGuard guard(*this);
  for (int index = 0; index < static_cast<int>(fItems.size()); ++index)
    if (Supports<IAudioDevice>(fItems[index])->GetID() == iID) return index;
  return -1;
}

Ref<IAudioDevice> TAudioDeviceList::FindByID(const QString& iID) {
  // The guard spans the search and the fetch, so the index cannot go stale between them.
  TReadGuard guard(*this);
  const int index = IndexOfID(iID);
  return index < 0 ? nullptr : GetAudioDevice(index);
}

Ref<IAudioDevice> TAudioDeviceList::GetAudioDevice(int iIndex) { return Supports<IAudioDevice>(GetListItem(iIndex)); }

// Order counts: the same devices at different positions make the lists unequal.
bool TAudioDeviceList::Equals(const Ref<IAudioDeviceList>& iOther) {
  if (!iOther) return false;
  // The other list is read item by item under its own lock: holding both locks could deadlock
  // against a comparison the other way round.
  TReadGuard guard(*this);
  const int count = static_cast<int>(fItems.size());
  if (iOther->GetCount() != count) return false;
  for (int index = 0; index < count; ++index)
    if (!(fItems[index] == iOther->GetListItem(index))) return false;
  return true;
}

void TAudioDeviceList::DeleteByDeviceClass(const QString& iDeviceClass) {
  TUpdateGuard guard(*this);
  // Runs backwards because a deletion moves later items down: going forwards, deleting index 1
  // would bring the item at 2 to 1 and the loop would skip it.
  for (int index = static_cast<int>(fItems.size()) - 1; index >= 0; --index)
    if (Supports<IAudioDevice>(fItems[index])->GetDeviceClass() == iDeviceClass) Delete(index);
}

// Null when the list has neither a candidate nor a no-audio device.
Ref<IAudioDevice> TAudioDeviceList::GetDefaultDevice() {
  TReadGuard guard(*this);
  return fDefaultCandidates.empty() ? fNoAudioDevice : fDefaultCandidates.front();
}

Ref<IAudioDevice> TAudioDeviceList::GetNoAudioDevice() { return ReadLocked(fNoAudioDevice); }
