#pragma once

#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Lists/TBaseList.h"

// A list of audio devices. A sorted list keeps the no-audio device first, the streaming encoder's
// devices last and the others in natural order of their display names (case ignored), each new
// device after those with an equal name. Only devices are accepted.
class TAudioDeviceList : public TBaseList, public virtual IAudioDeviceList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAudioDeviceList(const Ref<IInstanceData>& iInstance, bool iSorted = false);

  // Adding remembers the default and the no-audio device, then places the device.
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
  // Whether the list takes the device; typed lists narrow it to their direction.
  virtual bool AcceptsDevice(const Ref<IInterface>& iItem) const;

private:
  // Where a sorted list places the device; call under the lock.
  int SortedIndex(const Ref<IAudioDevice>& iDevice) const;

  const bool fSorted;
  Ref<IAudioDevice> fFirstDevice;
  Ref<IAudioDevice> fNoAudioDevice;
};
