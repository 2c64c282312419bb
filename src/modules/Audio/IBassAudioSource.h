#pragma once

#include "Playlist/IAudioSource.h"
#include "platform/audio/AudioTypes.h"

// A source that plays through one channel of the audio library layer.
class IBassAudioSource : public virtual IAudioSource {
public:
  static constexpr TGUID IID = "{0C8E5D14-7A2B-4F6E-9D31-B4E2A7C05F19}"_guid;

  virtual TAudioHandle GetChannel() = 0;
};

inline const QString kBassMarkerSync = QStringLiteral("BASS_MARKERSYNC");
inline const QString kBassEOF = QStringLiteral("BASS_EOF");
inline const QString kBassEndOfFade = QStringLiteral("BASS_ENDOFFADE");
inline const QString kBassCueSync = QStringLiteral("BASS_CUESYNC");
