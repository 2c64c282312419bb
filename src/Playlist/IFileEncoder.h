#pragma once

// The file encoder as the playlist layer and scripts know it; the audio module serves it
// (modules/Audio/IFileEncoder.h adds its own kinds).

#include "Classes/Config/IConfigObject.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QString>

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
