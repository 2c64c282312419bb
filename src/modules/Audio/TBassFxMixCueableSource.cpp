/*
 * Puts a tempo stage over the decoding channel once that is created, and sends tempo and pitch
 * changes to it.
 */
#include "modules/Audio/TBassFxMixCueableSource.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioLastError.h"

const TInstanceObjectClass& TBassFxMixCueableSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassFxMixCueableSource, TBassMixCueableSource>(
      QStringLiteral("TBassFxMixCueableSource"), {});
  return info;
}

void TBassFxMixCueableSource::ChannelCreated() {
  TAudioChannelInfo info;
  if (!AudioChannelGetInfo(fChannel, info) || info.Channels > 2) return;
  // With asfFreeSource, freeing the stage frees the file's channel too, so one handle is enough.
  const TAudioHandle tempo = AudioTempoCreate(fChannel, fFlags | asfDecode | asfFreeSource);
  // Without its stage the channel goes: the preparation reports the layer's error.
  if (tempo == 0) {
    // Saved first, because freeing the stream can overwrite the library's last error.
    const TAudioError error = AudioErrorGetCode();
    AudioStreamFree(fChannel);
    SetAudioError(error);
  }
  // Becomes 0 after a failure.
  fChannel = tempo;
}

void TBassFxMixCueableSource::DoSetTempo(float iValue) {
  AudioChannelSetAttribute(fChannel, aaTempo, iValue);
}

void TBassFxMixCueableSource::DoSetPitch(float iValue) {
  AudioChannelSetAttribute(fChannel, aaTempoPitch, iValue);
}
