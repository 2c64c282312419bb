#include "TDevicesTest.h"

const TInstanceObjectClass& TTestAudioDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestAudioDevice, TUpdateObject>(
      QStringLiteral("TTestAudioDevice"), {});
  return info;
}
