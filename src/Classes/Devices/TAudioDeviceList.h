#pragma once

#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Lists/TBaseList.h"

#include <vector>

// A list of audio devices. A sorted list keeps the no-audio device first, the streaming encoder's
// devices last and the others in natural order of their display names (case ignored), each new
// device after those with an equal name. Only devices are accepted. The default device is the
// earliest added of those still listed that are neither the no-audio device nor the encoder's, else
// the no-audio device.
class TAudioDeviceList : public TBaseList, public virtual IAudioDeviceList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAudioDeviceList(const Ref<IInstanceData>& iInstance, bool iSorted = false);

  int AddWithMetadata(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata) override;

  int IndexOfID(const QString& iID) override;
  Ref<IAudioDevice> FindByID(const QString& iID) override;
  Ref<IAudioDevice> GetAudioDevice(int iIndex) override;
  bool Equals(const Ref<IAudioDeviceList>& iOther) override;
  void DeleteByDeviceClass(const QString& iDeviceClass) override;
  Ref<IAudioDevice> GetDefaultDevice() override;
  Ref<IAudioDevice> GetNoAudioDevice() override;

  bool IsSorted() const { return fSorted; }

protected:
  void ValidateItem(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex) override;
  void ItemRemoved(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata, int iIndex,
                   bool iClearing) override;
  // Whether the list takes the device; typed lists narrow it to their direction.
  virtual bool AcceptsDevice(const Ref<IInterface>& iItem) const;

private:
  // Where a sorted list places the device; call under the lock.
  int SortedIndex(const Ref<IAudioDevice>& iDevice) const;

  const bool fSorted;
  // The devices that can be the default, in the order they came.
  std::vector<Ref<IAudioDevice>> fDefaultCandidates;
  Ref<IAudioDevice> fNoAudioDevice;
};
