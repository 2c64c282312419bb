/*
 * Creates the on-air kind of source control and hands it out as a plain ISourceControl, so callers
 * need not include its class.
 */
#include "modules/Playout/OnAirSourceControls.h"

#include "modules/Playout/TOnAirSourceControl.h"

Ref<ISourceControl> CreateOnAirSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                             const TPlaybackDeviceArray& iDevices) {
  return MakeRef<TOnAirSourceControl>(iInstance, iItem, iDevices);
}
