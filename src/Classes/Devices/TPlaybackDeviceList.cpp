/*
 * Supplies the type's class description, declared under TAudioDeviceList and built once on first
 * use.
 */
#include "Classes/Devices/TPlaybackDeviceList.h"

const TInstanceObjectClass& TPlaybackDeviceList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlaybackDeviceList, TAudioDeviceList>(
      QStringLiteral("TPlaybackDeviceList"), {});
  return info;
}
