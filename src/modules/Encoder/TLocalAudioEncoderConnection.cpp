/*
 * Plays the encoder's programme on one more local device by moving this connection's signal to
 * that device's mixer. StartConnection finds the device and moves the signal there; StopConnection
 * and a failed start move it back with a null mixer, so the signal is never left on a device that
 * is not in use.
 */
#include "modules/Encoder/TLocalAudioEncoderConnection.h"

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TLocalAudioEncoderConnection::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TLocalAudioEncoderConnection, TBaseEncoderConnection>(
      QStringLiteral("TLocalAudioEncoderConnection"),
      {ClassIDAttribute(QStringLiteral("LocalAudio")),
       ClassDescriptionAttribute(QStringLiteral("Additional local audio output")),
       PersistentFieldsAttribute(
           {PersistentString(&TLocalAudioEncoderConnection::fPlaybackDevice, QStringLiteral("PlaybackDevice"))})});
  return info;
}

TLocalAudioEncoderConnection::TLocalAudioEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TBaseEncoderConnection(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  // Set after the defaults, so they cannot put another value in its place.
  fMuteChannel = false;
}

TLocalAudioEncoderConnection::~TLocalAudioEncoderConnection() {
  // Must run in this destructor, while virtual calls still reach this class's StopConnection.
  StopBeforeDestruction();
}

void TLocalAudioEncoderConnection::StartConnection() {
  try {
    // A device that is found but lacks the mixer interface gives null as well, and is reported
    // with the same error as an unknown ID.
    const Ref<IBassMixerPlaybackDevice> device =
        Supports<IBassMixerPlaybackDevice>(Instance()->GetPlaybackDevices()->FindByID(fPlaybackDevice));
    if (!device) throw Exception(FormatText(Translate("Unknown playback device: %s"), {fPlaybackDevice}));
    // The state follows the move, so an exception from the move goes to the handler without
    // ecsConnected ever being reported.
    MoveToMixer(device->GetMixer(0));
    SetState(ecsConnected);
  } catch (const std::exception& e) {
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, QString::fromUtf8(e.what()), false);
    // Also undoes a move that failed part of the way; the state is set last, when the signal is
    // off the device.
    MoveToMixer(nullptr);
    SetState(ecsError);
  }
}

void TLocalAudioEncoderConnection::StopConnection() {
  MoveToMixer(nullptr);
  SetState(ecsDisconnected);
}
