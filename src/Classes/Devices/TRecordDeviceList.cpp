/*
 * Supplies the type's class description, declared under TAudioDeviceList and built on first use.
 */
#include "Classes/Devices/TRecordDeviceList.h"

const TInstanceObjectClass& TRecordDeviceList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRecordDeviceList, TAudioDeviceList>(
      QStringLiteral("TRecordDeviceList"), {});
  return info;
}
