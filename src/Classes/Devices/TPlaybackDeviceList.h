/*
 * Narrows TAudioDeviceList to playback devices by overriding AcceptsDevice, which the base
 * consults when adding and validating; sorting and default tracking are inherited.
 */
#pragma once

#include "Classes/Devices/TAudioDeviceList.h"

// The instance's list of playback devices; takes only playback devices.
class TPlaybackDeviceList : public TAudioDeviceList, public virtual IPlaybackDeviceList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaybackDeviceList(const Ref<IInstanceData>& iInstance, bool iSorted = false)
      : TAudioDeviceList(iInstance, iSorted) {}

  // The cast relies on AcceptsDevice having let in only items with this interface.
  Ref<IPlaybackDevice> GetItem(int iIndex) override { return Supports<IPlaybackDevice>(GetListItem(iIndex)); }

protected:
  bool AcceptsDevice(const Ref<IInterface>& iItem) const override {
    return static_cast<bool>(Supports<IPlaybackDevice>(iItem));
  }
};
