/*
 * Declares the class info of the no-audio input once, on first use, and translates its display
 * name at each call.
 */
#include "modules/Audio/TBassNoRecordDevice.h"

#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TBassNoRecordDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassNoRecordDevice, TUpdateObject>(
      QStringLiteral("TBassNoRecordDevice"), {});
  return info;
}

QString TBassNoRecordDevice::GetDisplayName() {
  return Translate("No audio input");
}
