/*
 * Declares encoder settings whose single values are read and set through the locking helpers of
 * the base class, while the derived answers are worked out in the source file.
 */
#pragma once

#include "modules/Audio/IFileEncoder.h"
#include "Classes/Config/TConfigObject.h"

// The settings of a file encoder, kept by their owners inside their own configuration (and as the
// XML element "EncoderSettings" of objects saved as XML).
class TBassFileEncoderSettings : public TConfigObject, public virtual IBassFileEncoderSettings {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassFileEncoderSettings(const Ref<IInstanceData>& iInstance);

  TEncoderFileFormat GetAudioFormat() override { return ReadLocked(fAudioFormat); }
  void SetAudioFormat(TEncoderFileFormat iValue) override { SetFieldDefault(fAudioFormat, iValue); }
  int GetBitrate() override { return ReadLocked(fBitrate); }
  void SetBitrate(int iValue) override { SetFieldDefault(fBitrate, iValue); }
  TEncoderStereoMode GetMode() override { return ReadLocked(fMode); }
  void SetMode(TEncoderStereoMode iValue) override { SetFieldDefault(fMode, iValue); }
  QString GetEncoderOptions() override { return ReadLocked(fEncoderOptions); }
  void SetEncoderOptions(const QString& iValue) override { SetFieldDefault(fEncoderOptions, iValue); }
  // The extension as set, empty when the user gave none; GetExtension then falls back to the
  // format's.
  QString GetFileExtension() override { return ReadLocked(fFileExtension); }
  void SetFileExtension(const QString& iValue) override { SetFieldDefault(fFileExtension, iValue); }
  QString GetExtension() override;
  QString GetSummary() override;
  void PreferLinear() override;
  Ref<IConfigValues> GetEmbeddedConfig() override;

private:
  // These initial values repeat the defaults in ClassInfo, which the constructor applies over
  // them. Change both together, or the declared default wins.
  TEncoderFileFormat fAudioFormat = effMP3;
  int fBitrate = 128;
  TEncoderStereoMode fMode = esmStereo;
  QString fEncoderOptions;
  QString fFileExtension;
};
