#include "modules/Audio/TBassDeviceInput.h"

#include "modules/Audio/BassErrors.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/TAudioInput.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <algorithm>

const TInstanceObjectClass& TBassDeviceInput::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassDeviceInput, TBassDeviceStream>(
      QStringLiteral("TBassDeviceInput"), {});
  return info;
}

TBassDeviceInput::TBassDeviceInput(const Ref<IInstanceData>& iInstance, Ref<IAudioBackend> iBackend,
                                   QString iEndpointID, QString iName)
    : TBassDeviceStream(iInstance, std::move(iBackend), std::move(iEndpointID), std::move(iName)) {}

TBassDeviceInput::~TBassDeviceInput() {
  MarkDeleting();
  Close();
}

TAudioHandle TBassDeviceInput::Open(const QString& iContext, const TAudioFormat& iFormat,
                                    int iBufferMilliseconds) {
  TUpdateGuard guard(*this);
  fRecordChannel = AudioStreamCreatePush(iFormat.SampleRate, iFormat.Channels,
                                         std::uint32_t(asfFloat) | std::uint32_t(asfDecode),
                                         std::max(1.0, iBufferMilliseconds / 1000.0));
  try {
    BassCheck(QStringLiteral("BASS_StreamCreate"), fRecordChannel != 0);
    WatchDevice(fRecordChannel);
    auto input = std::make_unique<TAudioInput>(fBackend, fEndpointID,
                                               AudioStreamCreatePushSink(fRecordChannel), iFormat);
    OpenDevice(iContext, [&] { input->Start(); });
    fInput = std::move(input);
  } catch (...) {
    Close();
    throw;
  }
  return fRecordChannel;
}

void TBassDeviceInput::Close() {
  TUpdateGuard guard(*this);
  fInput.reset();
  if (fRecordChannel != 0) AudioStreamFree(fRecordChannel);
  fRecordChannel = 0;
}
