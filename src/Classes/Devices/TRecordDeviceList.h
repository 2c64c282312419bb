/*
 * Narrows TAudioDeviceList to record devices by overriding AcceptsDevice, which the base consults
 * when adding and validating; sorting and default tracking are inherited.
 */
#pragma once

#include "Classes/Devices/TAudioDeviceList.h"

// The instance's list of record devices; takes only record devices.
class TRecordDeviceList : public TAudioDeviceList, public virtual IRecordDeviceList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRecordDeviceList(const Ref<IInstanceData>& iInstance, bool iSorted = false)
      : TAudioDeviceList(iInstance, iSorted) {}

  // The cast relies on AcceptsDevice having let in only items with this interface.
  Ref<IRecordDevice> GetItem(int iIndex) override { return Supports<IRecordDevice>(GetListItem(iIndex)); }

protected:
  bool AcceptsDevice(const Ref<IInterface>& iItem) const override {
    return static_cast<bool>(Supports<IRecordDevice>(iItem));
  }
};
