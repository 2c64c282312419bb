#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Config/IConfigObject.h"
#include "Classes/Objects/IUpdateObject.h"
#include "platform/audio/AudioTypes.h"
#include "platform/encoder/TAudioEncoder.h"

#include <memory>

class IConfigValues;
class IFileData;
class IProgressIndicator;

// What a file encoder produces: format, bit rate (the lossy formats), channel mode, extra encoder
// options (the whole command line of a custom format) and the file extension. Owners keep the
// settings inside their own configuration. Any thread; guarded by the object's lock.
class IFileEncoderSettings : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{0B6C3A51-7E2D-4F18-9C44-2D1E5A7B9F03}"_guid;

  virtual TEncoderFileFormat GetAudioFormat() = 0;
  virtual void SetAudioFormat(TEncoderFileFormat iValue) = 0;
  virtual int GetBitrate() = 0;
  virtual void SetBitrate(int iValue) = 0;
  virtual TEncoderStereoMode GetMode() = 0;
  virtual void SetMode(TEncoderStereoMode iValue) = 0;
  virtual QString GetEncoderOptions() = 0;
  virtual void SetEncoderOptions(const QString& iValue) = 0;
  virtual QString GetFileExtension() = 0;
  virtual void SetFileExtension(const QString& iValue) = 0;
  // The file extension, else the format's own (none for a custom format).
  virtual QString GetExtension() = 0;
  // One line for lists: "MP3, 128 kbps, joint stereo", "FLAC", ...
  virtual QString GetSummary() = 0;
  // Makes linear 16-bit WAV the format without change bits: for fresh settings before their
  // configuration is read, where nothing configured should mean WAV.
  virtual void PreferLinear() = 0;
};

class IBassFileEncoderSettings : public virtual IFileEncoderSettings {
public:
  static constexpr TGUID IID = "{5E0A7C92-1B3F-4D6E-8A25-9C7F0E3B4D16}"_guid;

  // The settings' configuration values without "Enabled", for the owner's section.
  virtual Ref<IConfigValues> GetEmbeddedConfig() = 0;
};

// Turns audio into files: whole files of the database's import paths.
class IFileEncoder : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{9D3E6B07-52A4-4C81-B7F0-1A6E8C2D5F39}"_guid;

  // Whether the file must be converted to match the settings under the condition.
  virtual bool MustTranscode(const Ref<IFileEncoderSettings>& iSettings, const Ref<IFileData>& iData,
                             TTranscodeCondition iCondition) = 0;
  // Converts the whole file into ioFilename (an extension may be added); a cancel of the progress
  // leaves a partial file. Raises on failure.
  virtual void EncodeFileData(const Ref<IFileEncoderSettings>& iSettings, const Ref<IFileData>& iData,
                              QString& ioFilename, const Ref<IProgressIndicator>& iProgressIndicator) = 0;
};

// The encoder attached to a channel, for recorders and the aircheck.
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
