#pragma once

#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Objects/TUpdateObject.h"
#include "support/TNotRecordingDevice.h"
#include "support/TObjectModelTest.h"

// A device as the audio engine would add it; plays and records, so either list takes it (the lists
// and the configuration never record).
class TTestAudioDevice : public TUpdateObject, public virtual IPlaybackDevice, public TNotRecordingDevice {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TTestAudioDevice(QString iID, QString iName, QString iDeviceClass)
      : TUpdateObject(nullptr), fID(std::move(iID)), fName(std::move(iName)), fClass(std::move(iDeviceClass)) {}

  QString GetID() override { return fID; }
  QString GetDisplayName() override { return fName; }
  QString GetSummary() override { return fName; }
  QString GetDeviceClass() override { return fClass; }
  bool IsMuted() override { return false; }

private:
  const QString fID, fName, fClass;
};

// Device lists and configurations without a running instance, on a dispatcher of their own and the
// test clock, in a temporary folder.
class TDevicesTest : public TObjectModelFolderTest {
protected:
  static Ref<TTestAudioDevice> Device(const QString& iID, const QString& iName = {},
                                      const QString& iDeviceClass = QStringLiteral("ALSA")) {
    return MakeRef<TTestAudioDevice>(iID, iName.isEmpty() ? iID : iName, iDeviceClass);
  }
  static Ref<TTestAudioDevice> NoAudio(const QString& iName = QStringLiteral("No audio output")) {
    return Device(kNoAudioDeviceID, iName, kNoAudioDeviceID);
  }
};
