/*
 * Holds the choice of format, bitrate, mode, options and extension for a file encoder, and derives
 * from it the extension to use and a one-line summary. The fields are declared once in ClassInfo,
 * which gives their stored names and defaults; the constructor applies those defaults, and access
 * to the values goes through the object's lock.
 */
#include "modules/Audio/TBassFileEncoderSettings.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBassFileEncoderSettings::ClassInfo() {
  using T = TBassFileEncoderSettings;
  // The quoted names are the keys of saved settings: renaming one makes existing configurations
  // lose that value.
  static const auto info = TInstanceObjectClass::Declare<T, TConfigObject>(
      QStringLiteral("TBassFileEncoderSettings"),
      {ClassDescriptionAttribute(QStringLiteral("File encoder settings")),
       PersistentXMLNodeNameAttribute(QStringLiteral("EncoderSettings")),
       PersistentFieldsAttribute({PersistentEnum(&T::fAudioFormat, QStringLiteral("AudioFormat"), QStringLiteral("MP3")),
                                  PersistentInteger(&T::fBitrate, QStringLiteral("Bitrate"), 128),
                                  PersistentEnum(&T::fMode, QStringLiteral("Mode"), QStringLiteral("Stereo")),
                                  PersistentString(&T::fEncoderOptions, QStringLiteral("EncoderOptions")),
                                  PersistentString(&T::fFileExtension, QStringLiteral("FileExtension"))})});
  return info;
}

TBassFileEncoderSettings::TBassFileEncoderSettings(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TBassFileEncoderSettings::GetExtension() {
  TReadGuard guard(*this);
  // An extension set by the user wins over the format's: "oga" stays "oga" for Ogg. The custom
  // format has no default, so without a set extension the result is empty.
  if (!fFileExtension.isEmpty()) return fFileExtension;
  switch (fAudioFormat) {
    case effMP3:
      return QStringLiteral("mp3");
    case effMP2:
      return QStringLiteral("mp2");
    case effOgg:
      return QStringLiteral("ogg");
    case effOpus:
      return QStringLiteral("opus");
    case effFLAC:
      return QStringLiteral("flac");
    case effWAV16:
    case effWAV32:
      return QStringLiteral("wav");
    case effCustom:
      break;
  }
  return QString();
}

// Bitrate and mode appear just for the lossy formats.
QString TBassFileEncoderSettings::GetSummary() {
  TReadGuard guard(*this);
  const QString mode = EnumValueToCaption(&EnumTypeInfo<TEncoderStereoMode>(), fMode);
  switch (fAudioFormat) {
    case effMP3:
      return FormatText(QStringLiteral("MP3, %d kbps, %s"), {fBitrate, mode});
    case effMP2:
      return FormatText(QStringLiteral("MP2, %d kbps, %s"), {fBitrate, mode});
    case effOgg:
      return FormatText(QStringLiteral("Ogg Vorbis, %d kbps, %s"), {fBitrate, mode});
    case effOpus:
      return FormatText(QStringLiteral("Opus, %d kbps, %s"), {fBitrate, mode});
    case effFLAC:
      return QStringLiteral("FLAC");
    case effWAV16:
      return QStringLiteral("WAV (linear PCM, 16 bit)");
    case effWAV32:
      return QStringLiteral("WAV (linear PCM, 32 bit)");
    case effCustom:
      break;
  }
  return Translate("Custom");
}

// Changes the format alone; bitrate, mode, options and a set file extension stay as they were.
void TBassFileEncoderSettings::PreferLinear() {
  BeginUpdate();
  fAudioFormat = effWAV16;
  EndUpdate();
}

Ref<IConfigValues> TBassFileEncoderSettings::GetEmbeddedConfig() {
  const Ref<IConfigValues> values = GetConfig();
  // The values go inside an owner's configuration, so they carry no "Enabled" key of their own.
  values->DeleteKey(QStringLiteral("Enabled"));
  return values;
}
