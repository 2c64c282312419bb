/*
 * Holds the settings shared by connections that feed a command-line encoder, and turns them into
 * its command line and content type. Loading notes format and mode texts that name no known value;
 * SettingsError adds these to its checks of port and bit rate, and CheckSettings logs the result
 * and sets the state. BuildCommandLine checks none of this itself, so a derived kind has to call
 * CheckSettings first.
 */
#include "modules/Encoder/TBaseBassEncEncoderConnection.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TBaseBassEncEncoderConnection::ClassInfo() {
  using T = TBaseBassEncEncoderConnection;
  // The defaults for port, format, bit rate, mode and listener count repeat the initialisers in
  // the class, so change both together. Enum defaults are given as their configuration texts.
  static const auto info = TInstanceObjectClass::Declare<T, TBaseEncoderConnection>(
      QStringLiteral("TBaseBassEncEncoderConnection"),
      {PersistentFieldsAttribute({PersistentString(&T::fHostname, QStringLiteral("Hostname")),
                                  PersistentInteger(&T::fPort, QStringLiteral("Port"), 8000),
                                  PersistentEnum(&T::fAudioFormat, QStringLiteral("Format"), QStringLiteral("MP3")),
                                  PersistentInteger(&T::fBitrate, QStringLiteral("Bitrate"), 128),
                                  PersistentEnum(&T::fMode, QStringLiteral("Mode"), QStringLiteral("JointStereo")),
                                  PersistentString(&T::fEncoderOptions, QStringLiteral("EncoderOptions")),
                                  PersistentString(&T::fMimeType, QStringLiteral("MIMEType")),
                                  PersistentString(&T::fTitle, QStringLiteral("Title")),
                                  PersistentString(&T::fURL, QStringLiteral("URL")),
                                  PersistentString(&T::fGenre, QStringLiteral("Genre")),
                                  PersistentString(&T::fAIM, QStringLiteral("AIM")),
                                  PersistentString(&T::fIRC, QStringLiteral("IRC")),
                                  PersistentString(&T::fICQ, QStringLiteral("ICQ")),
                                  PersistentString(&T::fDescription, QStringLiteral("Description")),
                                  PersistentOnOff(&T::fCountListeners, QStringLiteral("CountListeners"), true)})});
  return info;
}

TBaseBassEncEncoderConnection::TBaseBassEncEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TBaseEncoderConnection(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  // The command lines below count on two channels whatever regions are chosen; opusenc is told so
  // outright with --raw-chan 2.
  fForcedChannelCount = 2;
}

TBassStreamingFormats TBaseBassEncEncoderConnection::GetAllowedAudioFormats() {
  return TBassStreamingFormats::AllValues();
}

QString TBaseBassEncEncoderConnection::BuildCommandLine() {
  // One guard covers the whole build, so the line never mixes settings from before and after a
  // change.
  TReadGuard guard(*this);
  // Read ahead of the switch, so a rate that cannot be read raises for a custom command too,
  // although that command does not use it.
  const int rate = GetStreamSamplerate();
  switch (fAudioFormat) {
    case sfMP3: {
      // The input stays stereo even for mono output, so lame also needs -a to mix it down. At
      // 44100 Hz, 128 kbit/s, joint stereo and no options the result is "lame -m j -r -s 44100 -b
      // 128  -", with two blanks where the options would be.
      const QString mode = fMode == amMono     ? QStringLiteral("m -a")
                           : fMode == amStereo ? QStringLiteral("s")
                                               : QStringLiteral("j");
      return FormatText(QStringLiteral("lame -m %s -r -s %d -b %d %s -"), {mode, rate, fBitrate, fEncoderOptions});
    }
    // The bit rate is given as both minimum and maximum, which keeps oggenc from straying from it.
    // Stereo and joint stereo give the same line here and for Opus; only mono adds a switch.
    case sfOggVorbis:
      return FormatText(QStringLiteral("oggenc -r -R %d -m %d -M %d %s %s -"),
                        {rate, fBitrate, fBitrate, fMode == amMono ? QStringLiteral("--downmix") : QString(),
                         fEncoderOptions});
    case sfOpus:
      // Of the two dashes at the end, the first is the input and the second the output, which
      // opusenc wants named as well.
      return FormatText(
          QStringLiteral("opusenc --raw --raw-bits 16 --raw-rate %d --raw-chan 2 --bitrate %d %s %s - -"),
          {rate, fBitrate, fMode == amMono ? QStringLiteral("--downmix-mono") : QString(), fEncoderOptions});
    // For a custom format the options text is the whole command; bit rate and mode are left out.
    case sfCustom:
      break;
  }
  return fEncoderOptions;
}

// Vorbis and Opus both travel in Ogg but are announced under different types. Only a custom format
// uses the MIME type setting.
QString TBaseBassEncEncoderConnection::GetContentType() {
  TReadGuard guard(*this);
  switch (fAudioFormat) {
    case sfMP3:
      return QStringLiteral("audio/mpeg");
    case sfOggVorbis:
      return QStringLiteral("application/ogg");
    case sfOpus:
      return QStringLiteral("audio/ogg");
    case sfCustom:
      break;
  }
  return fMimeType;
}

void TBaseBassEncEncoderConnection::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseEncoderConnection::LoadFromConfigValues(iValues);
  // An unknown text leaves the field as it was: the connection must not stream in another format
  // than the one configured without saying so.
  fUnknownTexts.clear();
  // Reads the text again after the base has loaded the fields, because the fields no longer show
  // whether it was understood. A missing or empty text is no error, and the ordinal found is not
  // used.
  const auto check = [&](const QString& iKey, const TEnumTypeInfo* iType, const char* iWhat) {
    const QString text = iValues->ReadString(iKey, QString());
    int ordinal = 0;
    if (!text.isEmpty() && !TryEnumKeyToValue(iType, text, ordinal))
      fUnknownTexts.append(FormatText(QStringLiteral("unknown %s \"%s\""), {QString::fromLatin1(iWhat), text}));
  };
  check(QStringLiteral("Format"), &EnumTypeInfo<TBassStreamingFormat>(), "format");
  check(QStringLiteral("Mode"), &EnumTypeInfo<TAudioMode>(), "mode");
}

// Collects every fault instead of stopping at the first: MP3 with port 0 and bit rate 0 gives
// "port 0 is not 1 to 65535; bit rate 0 is not above 0". A custom format skips the bit rate, which
// its command does not take from here.
QString TBaseBassEncEncoderConnection::SettingsError() {
  QStringList errors = fUnknownTexts;
  if (fPort < 1 || fPort > 65535) errors.append(FormatText(QStringLiteral("port %d is not 1 to 65535"), {fPort}));
  if (fAudioFormat != sfCustom && fBitrate <= 0)
    errors.append(FormatText(QStringLiteral("bit rate %d is not above 0"), {fBitrate}));
  return errors.join(QStringLiteral("; "));
}

bool TBaseBassEncEncoderConnection::CheckSettings() {
  // Takes the update lock at once, since SettingsError needs the lock and a fault goes on to
  // change the state under it. Without a fault the state stays untouched.
  TUpdateGuard guard(*this);
  const QString error = SettingsError();
  if (error.isEmpty()) return true;
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcError, FormatText(QStringLiteral("Settings of encoder connection %s: %s"), {DoGetCaption(), error}),
                      false);
  SetState(ecsError);
  return false;
}
