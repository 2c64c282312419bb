/*
 * Turns encoder settings into a running encoder on a stream, and converts whole files with it. The
 * settings are read once and become a command line or a WAV file name, which goes into the setup
 * that starts the encoder. A live recording is then driven by whoever plays the stream, while
 * EncodeFileData pulls the decoded data through itself. MustTranscode tells beforehand whether a
 * file already has the wanted codec and channel count. The calls share just the byte rate of the
 * last setup.
 */
#include "modules/Audio/TBassFileEncoder.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/TBassFileDataChannel.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "platform/audio/AudioLibrary.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Bytes decoded per turn of the conversion loop: for float stereo 131072 / 8 = 16384 frames, about
// 0.37 s at 44100 Hz.
constexpr std::uint32_t kConvertStepBytes = 131072;

Ref<IBassFileEncoderSettings> BassSettings(const Ref<IFileEncoderSettings>& iSettings) {
  const Ref<IBassFileEncoderSettings> settings = Supports<IBassFileEncoderSettings>(iSettings);
  if (!settings) throw Exception(QStringLiteral("Invalid encoder settings class"));
  return settings;
}

// The channel mode letter of lame and twolame.
QString ModeLetter(TEncoderStereoMode iMode, int iChannels, const QString& iProgram, bool iTwoLame) {
  // A mono stream is encoded as mono whatever mode is set, so the mode counts for two channels
  // alone.
  if (iChannels == 1) return QStringLiteral("m");
  if (iChannels != 2)
    throw Exception(FormatText(QStringLiteral("Invalid channel count %d for %s"), {iChannels, iProgram}));
  switch (iMode) {
    case esmMono:
      // More than a letter: the text follows "-m", so the command reads "-m s -a", where -a mixes
      // the two channels down to one.
      return QStringLiteral("s -a");
    case esmStereo:
      return QStringLiteral("j");
    case esmLRStereo:
      return QStringLiteral("s");
    case esmMSStereo:
      // The forced mid/side mode "f" is lame's; twolame gets plain stereo instead.
      return iTwoLame ? QStringLiteral("s") : QStringLiteral("f");
    case esmDualMono:
      return QStringLiteral("d");
  }
  return QStringLiteral("j");
}

// The rate in kHz as its shortest decimal with a point, whatever the locale: 44.1, 48.
QString KiloHertz(int iRate) {
  // Format 'g' drops trailing zeros: 44100 gives "44.1", 48000 gives "48" and 22050 gives "22.05".
  // lame takes its rate in kHz, the other programs theirs in Hz.
  return QString::number(iRate / 1000.0, 'g', 15);
}

}  // namespace

const TInstanceObjectClass& TBassFileEncoder::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassFileEncoder, TUpdateObject>(
      QStringLiteral("TBassFileEncoder"), {});
  return info;
}

TBassFileEncoder::TBassFileEncoder(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {}

// Builds the target of an encoder from plain values, so that a split recording can call it again
// for each next file without the settings object. The programs read raw samples from standard
// input ("-"), and rate and channel count must be those of the stream, as raw data has no header
// to tell them.
QString TBassFileEncoder::CommandLine(TEncoderFileFormat iFormat, int iBitrate, TEncoderStereoMode iMode,
                                      const QString& iOptions, int iRate, int iChannels, const QString& iFilename) {
  switch (iFormat) {
    case effMP3:
      return FormatText(QStringLiteral("lame -m %s -r --bitwidth 16 -s %s -b %d %s - \"%s\""),
                        {ModeLetter(iMode, iChannels, QStringLiteral("LAME"), false), KiloHertz(iRate), iBitrate,
                         iOptions, iFilename});
    case effMP2:
      return FormatText(QStringLiteral("twolame -r --samplesize 16 -s %d -N %d -m %s -b %d %s - \"%s\""),
                        {iRate, iChannels, ModeLetter(iMode, iChannels, QStringLiteral("TwoLAME"), true), iBitrate,
                         iOptions, iFilename});
    case effOgg:
      return FormatText(iMode == esmMono ? QStringLiteral("oggenc --downmix -r -C %d -R %d -b %d %s -o \"%s\" -")
                                         : QStringLiteral("oggenc -r -C %d -R %d -b %d %s -o \"%s\" -"),
                        {iChannels, iRate, iBitrate, iOptions, iFilename});
    case effOpus:
      return FormatText(
          QStringLiteral("opusenc --raw --raw-bits 16 --raw-rate %d --raw-chan %d --bitrate %d %s %s - \"%s\""),
          {iRate, iChannels, iBitrate, iMode == esmMono ? QStringLiteral("--downmix-mono") : QString(), iOptions,
           iFilename});
    case effFLAC:
      // flac refuses raw input without its sign, and takes a second file name as a second input:
      // the samples are signed 16-bit, the file is named with -o.
      return FormatText(QStringLiteral("flac --force-raw-format --endian=little --sign=signed --channels=%d --bps=16 "
                                       "--sample-rate=%d -o \"$FILENAME\" -"),
                        {iChannels, iRate})
          .replace(QStringLiteral("$FILENAME"), iFilename);
    case effWAV16:
    case effWAV32:
      // For WAV the target is the file name itself, since no program runs.
      return iFilename;
    case effCustom:
      // The user's options are the whole command here; each $FILENAME in them becomes the file
      // name. The copy is needed because replace changes the string in place.
      return QString(iOptions).replace(QStringLiteral("$FILENAME"), iFilename);
  }
  throw Exception(QStringLiteral("Unhandled format"));
}

std::unique_ptr<TAudioEncoder> TBassFileEncoder::SetupEncoder(const Ref<IFileEncoderSettings>& iSettings,
                                                              TAudioHandle iStream, QString& ioFilename, double iLimit,
                                                              bool iPaused, const TAudioEncodeNotifyProc& iNotify) {
  return SetupSplitEncoder(iSettings, iStream, ioFilename, iLimit, iPaused, nullptr, iNotify);
}

// Reads the settings, completes the file name, works out the byte rate and starts the encoder. The
// caller gets the name with its extension back in ioFilename, and an exception instead of a null
// encoder when the start fails.
std::unique_ptr<TAudioEncoder> TBassFileEncoder::SetupSplitEncoder(const Ref<IFileEncoderSettings>& iSettings,
                                                                   TAudioHandle iStream, QString& ioFilename,
                                                                   double iLimit, bool iPaused,
                                                                   std::function<TNextFile(int iFile)> iNextFile,
                                                                   const TAudioEncodeNotifyProc& iNotify) {
  const Ref<IBassFileEncoderSettings> settings = BassSettings(iSettings);
  TEncoderFileFormat format;
  int bitrate;
  TEncoderStereoMode mode;
  QString options;
  QString extension;
  {
    // One guard over the five reads, so that a change from another thread cannot mix the old
    // format with a new bitrate or extension.
    TReadGuard guard(*settings);
    format = settings->GetAudioFormat();
    bitrate = settings->GetBitrate();
    mode = settings->GetMode();
    options = settings->GetEncoderOptions();
    extension = settings->GetExtension();
  }
  // "Take" becomes "Take.mp3" with MP3 settings, while a name that has a suffix of its own stays
  // as it is.
  if (QFileInfo(ioFilename).suffix().isEmpty()) ioFilename += u'.' + extension;
  TAudioChannelInfo info;
  if (!AudioChannelGetInfo(iStream, info))
    throw Exception(FormatText(QStringLiteral("Error determining stream samplerate for %s"), {ioFilename}));
  const QString commandLine =
      CommandLine(format, bitrate, mode, options, int(info.Frequency), int(info.Channels), ioFilename);
  const bool sixteenBit = format != effWAV32;
  // The stream's samples are 4-byte floats, and all formats but effWAV32 are fed 16 bits, half of
  // that. At 44100 Hz stereo the stream has 352800 bytes a second and the encoder gets 176400.
  const std::int64_t bytesPerSecond = AudioChannelSeconds2Bytes(iStream, 1.0) / (sixteenBit ? 2 : 1);
  fBytesPerSecond.store(int(bytesPerSecond));
  TAudioEncodeSetup setup;
  setup.Kind = format == effWAV16 ? aekWav16 : format == effWAV32 ? aekWav32 : aekProgram;
  setup.Target = commandLine;
  setup.Paused = iPaused;
  // 64 bits: a split of many hours must not overflow.
  const auto limitBytes = [bytesPerSecond](double iSeconds) {
    // At 176400 bytes a second, 10 hours are 6350400000 bytes, more than 32 bits hold. Zero or a
    // negative length gives 0, which EncodeFileData passes to convert a whole file.
    return iSeconds > 0 ? std::uint64_t(std::trunc(double(bytesPerSecond) * iSeconds)) : 0;
  };
  setup.LimitBytes = limitBytes(iLimit);
  setup.Notify = iNotify;
  if (iNextFile) {
    const int rate = int(info.Frequency);
    const int channels = int(info.Channels);
    const bool program = setup.Kind == aekProgram;
    // Everything is captured by value, because the encoder calls this after the method has
    // returned. Later changes to the settings therefore don't reach the files of a running split.
    setup.NextFile = [=, next = std::move(iNextFile)](int iFile) {
      const TNextFile file = next(iFile);
      TAudioEncodeNextFile result{file.Filename, limitBytes(file.Limit)};
      // A program needs a new command line for each file. An empty name ends the recording and
      // gets none.
      if (program && !file.Filename.isEmpty())
        result.Target = CommandLine(format, bitrate, mode, options, rate, channels, file.Filename);
      return result;
    };
  }
  TAudioEncodeError error;
  std::unique_ptr<TAudioEncoder> encoder = TAudioEncoder::Start(iStream, setup, error);
  if (encoder) return encoder;
  // Code 2 at the start of lame or oggenc is reported with a hint that the program may be missing;
  // the hint names the first word of the command line, such as "lame missing?".
  if (error.Code == 2 && (format == effMP3 || format == effOgg))
    throw Exception(FormatText(Translate("Error starting encoder process %s: %s"),
                               {commandLine, FormatText(Translate("%s missing?"), {commandLine.section(u' ', 0, 0)})}));
  throw Exception(FormatText(Translate("Error starting encoder for %s: %s"), {ioFilename, error.Text}));
}

// Compares codec and channel count as the library reads them from the data, not from the file
// name. The bitrate is not compared: an MP3 of 320 kbps passes for settings of 128. The fixed
// conditions are answered first, before the settings or the data are touched.
bool TBassFileEncoder::MustTranscode(const Ref<IFileEncoderSettings>& iSettings, const Ref<IFileData>& iData,
                                     TTranscodeCondition iCondition) {
  if (iCondition == tcNever) return false;
  if (iCondition == tcAlways) return true;
  const Ref<IBassFileEncoderSettings> settings = BassSettings(iSettings);
  const TEncoderFileFormat format = settings->GetAudioFormat();
  const TEncoderStereoMode mode = settings->GetMode();
  // What a user's own command produces is unknown here, so no file can be taken as already
  // matching.
  if (format == effCustom) return true;
  TBassFileDataChannel channel(iData, 0, QString());
  BassCheck(QStringLiteral("BASS_StreamCreateFileUser"), channel.Handle() != 0);
  TAudioChannelInfo info;
  BassCheck(QStringLiteral("BASS_ChannelGetInfo"), AudioChannelGetInfo(channel.Handle(), info));
  // Mono settings want exactly one channel, the other modes exactly two; a mono MP3 is transcoded
  // for stereo settings.
  if (mode == esmMono ? info.Channels != 1 : info.Channels != 2) return true;
  const std::uint32_t type = info.CodecType;
  switch (format) {
    case effMP3:
      return type != actMP3;
    case effMP2:
      return type != actMP2;
    case effOgg:
      return type != actOgg;
    case effOpus:
      return type != actOpus;
    case effFLAC:
      // Compared under the mask, so types with further bits beside those of actFlac count as FLAC
      // too.
      return (type & actFlac) != actFlac;
    case effWAV16:
      // The two WAV forms differ in the low bits of the codec type: 1 here, 3 for effWAV32.
      return type != (actWave | 1u);
    case effWAV32:
      return type != (actWave | 3u);
    case effCustom:
      break;
  }
  return true;
}

void TBassFileEncoder::EncodeFileData(const Ref<IFileEncoderSettings>& iSettings, const Ref<IFileData>& iData,
                                      QString& ioFilename, const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IProgressIndicator> progress =
      iProgressIndicator ? iProgressIndicator : Ref<IProgressIndicator>(MakeRef<TDummyProgressIndicator>());
  TBassFileDataChannel channel(iData, 0, QString());
  BassCheck(QStringLiteral("BASS_StreamCreateFileUser"), channel.Handle() != 0);
  const std::int64_t length = AudioChannelGetLength(channel.Handle(), apmByte);
  BassCheck(QStringLiteral("BASS_ChannelGetLength"), length >= 0);
  // Declared after the channel, so it is destroyed first, while the stream it is attached to still
  // exists.
  std::unique_ptr<TAudioEncoder> encoder = SetupEncoder(iSettings, channel.Handle(), ioFilename, 0, false);
  TAudioChannelInfo info;
  AudioChannelGetInfo(channel.Handle(), info);
  // At 44100 Hz stereo the wait below gets 88200 - 16384 = 71816 frames: two seconds less the step
  // about to be decoded.
  const int stepFrames = int(kConvertStepBytes / (sizeof(float) * std::max<std::uint32_t>(info.Channels, 1)));
  std::vector<char> buffer(kConvertStepBytes);
  try {
    progress->SetTitle(FormatText(Translate("Converting into %s"), {ioFilename}));
    progress->SetMax(1000);
    progress->StartProgress();
    while (!progress->WasCanceled() && encoder->IsActive()) {
      // The file decodes faster than the encoder takes it: nothing may be dropped.
      encoder->WaitForRoom(int(info.Frequency) * 2 - stepFrames);
      // Reading the channel is what feeds the attached encoder; the buffer's contents are not
      // used. No more data ends the loop, as a cancel does, and neither raises.
      if (AudioChannelGetData(channel.Handle(), buffer.data(), kConvertStepBytes) <= 0) break;
      const std::int64_t position = AudioChannelGetPosition(channel.Handle(), apmByte);
      // A third of the length gives 333, shown as "33.3%". The clamp holds positions beyond the
      // length at 1000, and an empty file stays at 0.
      const auto permille =
          length > 0 ? std::clamp<std::int64_t>(std::llround(double(position) / double(length) * 1000.0), 0, 1000) : 0;
      progress->SetPosition(permille);
      progress->SetCurrentItem(QString::asprintf("%.1f", double(permille) / 10.0) + u'%');
    }
  } catch (...) {
    // The encoder is stopped before the exception goes on; a failing StopProgress below is handled
    // alike.
    encoder->Stop();
    throw;
  }
  try {
    progress->StopProgress();
  } catch (...) {
    encoder->Stop();
    throw;
  }
  encoder->Stop();
}
