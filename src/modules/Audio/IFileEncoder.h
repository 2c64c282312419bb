#pragma once

#include "Playlist/IFileEncoder.h"
#include "platform/audio/AudioTypes.h"
#include "platform/encoder/TAudioEncoder.h"

#include <memory>

class IConfigValues;

class IBassFileEncoderSettings : public virtual IFileEncoderSettings {
public:
  static constexpr TGUID IID = "{5E0A7C92-1B3F-4D6E-8A25-9C7F0E3B4D16}"_guid;

  // The settings' configuration values without "Enabled", for the owner's section.
  virtual Ref<IConfigValues> GetEmbeddedConfig() = 0;
};

class IBassFileEncoder : public virtual IFileEncoder {
public:
  static constexpr TGUID IID = "{C47A1E38-6D09-4B52-8E3F-7B2A9D1C6E84}"_guid;

  // Attaches an encoder to iStream that writes ioFilename (its extension added when it has none);
  // iLimit seconds of audio at most (0: no limit), started paused when told. iNotify hears the
  // encoder's end (kEncodeNotifyEnded) on the encoder's thread. Raises on failure.
  virtual std::unique_ptr<TAudioEncoder> SetupEncoder(const Ref<IFileEncoderSettings>& iSettings,
                                                      TAudioHandle iStream, QString& ioFilename, double iLimit,
                                                      bool iPaused, const TAudioEncodeNotifyProc& iNotify = {}) = 0;
  // Bytes per second of input that the last SetupEncoder worked out.
  virtual int GetBytesPerSecond() = 0;
};
