/*
 * Gives the silent input of the no-audio back end the interface of a record device by passing each
 * request on to one TBassDeviceInput, after checking the sub-device number.
 */
#include "modules/Audio/TBassNoRecordDeviceAccess.h"

#include "modules/Audio/TBassDeviceInput.h"
#include "Playlist/IAudioSource.h"
#include "Classes/Base/Translate.h"
#include "platform/audio/devices/TNoAudioBackend.h"

namespace {

// Called first in each method that takes a sub-device, so a wrong number raises before the input
// is touched.
void CheckNoRecordSubDevice(int iSubDevice) {
  if (iSubDevice != 0)
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\BassNoAudioDevice)"));
}

}  // namespace

const TInstanceObjectClass& TBassNoRecordDeviceAccess::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassNoRecordDeviceAccess, TUpdateObject>(
      QStringLiteral("TBassNoRecordDeviceAccess"), {});
  return info;
}

// The format comes from the back end's own settings, so the input is later acquired in the format
// that the back end runs at.
TBassNoRecordDeviceAccess::TBassNoRecordDeviceAccess(const Ref<IInstanceData>& iInstance,
                                                     const Ref<TNoAudioBackend>& iBackend)
    : TUpdateObject(iInstance),
      fFormat(iBackend->Settings().Format),
      fInput(MakeRef<TBassDeviceInput>(iInstance, iBackend, QString::fromLatin1(TNoAudioBackend::kEndpointID),
                                       Translate("No audio input"), QStringLiteral("BASS_StreamCreate"),
                                       [this](const QString& iMessageType, const QVariantList& iData) {
                                         // Messages of the input go out as messages of this
                                         // object; the callback holds a bare this pointer, which
                                         // the destructor has to respect.
                                         SendMessageWithData(iMessageType, iData);
                                       })) {}

TBassNoRecordDeviceAccess::~TBassNoRecordDeviceAccess() {
  MarkDeleting();
  // Closed explicitly while this object is still whole, because the input's callback calls back
  // into it.
  fInput->Close();
}

TAudioHandle TBassNoRecordDeviceAccess::AcquireRecordDevice(int iSubDevice) {
  CheckNoRecordSubDevice(iSubDevice);
  return fInput->AcquireInput(fFormat);
}

void TBassNoRecordDeviceAccess::ReleaseRecordDevice(int iSubDevice) {
  CheckNoRecordSubDevice(iSubDevice);
  fInput->ReleaseInput();
}

Ref<ILevelInfo> TBassNoRecordDeviceAccess::GetRecordLevelInfo(int iSubDevice) {
  CheckNoRecordSubDevice(iSubDevice);
  return fInput->LevelInfo();
}
