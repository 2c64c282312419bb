#include "platform/audio/TAudioFileFormats.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

struct TAudioContainer {
  const char* Demuxer;     // one of the demuxer's names (FFmpeg matches any of them)
  AVCodecID Codec;         // the codec that files of it usually carry
  const char* Extensions;  // the usual extensions, where FFmpeg names none or not all
};

// Audio containers among FFmpeg's demuxers; the rest are video, images, subtitles, devices or
// protocols.
constexpr TAudioContainer kAudioContainers[] = {
    {"wav", AV_CODEC_ID_PCM_S16LE, "wav,wave,bwf"},
    {"w64", AV_CODEC_ID_PCM_S16LE, "w64"},
    {"aiff", AV_CODEC_ID_PCM_S16BE, "aif,aiff,aifc"},
    {"caf", AV_CODEC_ID_PCM_S16LE, "caf"},
    {"au", AV_CODEC_ID_PCM_S16BE, "au,snd"},
    {"mp3", AV_CODEC_ID_MP3, "mp3,mp2"},
    {"aac", AV_CODEC_ID_AAC, "aac"},
    {"mov", AV_CODEC_ID_AAC, "m4a,m4b,mp4"},
    {"flac", AV_CODEC_ID_FLAC, "flac"},
    {"ogg", AV_CODEC_ID_VORBIS, "ogg,oga,opus,spx"},
    {"matroska", AV_CODEC_ID_VORBIS, "mka,webm"},
    {"asf", AV_CODEC_ID_WMAV2, "wma,asf"},
    {"ac3", AV_CODEC_ID_AC3, "ac3"},
    {"eac3", AV_CODEC_ID_EAC3, "eac3"},
    {"dts", AV_CODEC_ID_DTS, "dts"},
    {"ape", AV_CODEC_ID_APE, "ape"},
    {"wv", AV_CODEC_ID_WAVPACK, "wv"},
    {"mpc", AV_CODEC_ID_MUSEPACK7, "mpc"},
    {"tta", AV_CODEC_ID_TTA, "tta"},
    {"tak", AV_CODEC_ID_TAK, "tak"},
    {"amr", AV_CODEC_ID_AMR_NB, "amr"},
    {"dsf", AV_CODEC_ID_DSD_LSBF_PLANAR, "dsf"},
};

// What a demuxer of audio containers also lists but is not audio (images, video-only, subtitles).
bool AudioFormatsIsAudioExtension(const QString& iExtension) {
  static const QStringList kNotAudio = {QStringLiteral("avif"), QStringLiteral("mj2"),
                                        QStringLiteral("psp"),  QStringLiteral("mk3d"),
                                        QStringLiteral("mks"),  QStringLiteral("ismv")};
  return !kNotAudio.contains(iExtension);
}

void AudioFormatsAddExtensions(QStringList& ioExtensions, const char* iList) {
  if (!iList) return;
  for (const QString& extension :
       QString::fromLatin1(iList).toLower().split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (AudioFormatsIsAudioExtension(extension) && !ioExtensions.contains(extension))
      ioExtensions.append(extension);
}

QList<TAudioFileFormat> AudioFormatsCollect() {
  QList<TAudioFileFormat> formats;
  for (const TAudioContainer& container : kAudioContainers) {
    const AVInputFormat* demuxer = av_find_input_format(container.Demuxer);
    if (!demuxer || !avcodec_find_decoder(container.Codec)) continue;
    TAudioFileFormat format{QString::fromLatin1(demuxer->name), QString::fromUtf8(demuxer->long_name), {}};
    AudioFormatsAddExtensions(format.Extensions, demuxer->extensions);
    AudioFormatsAddExtensions(format.Extensions, container.Extensions);
    formats.append(format);
  }
  return formats;
}

}  // namespace

const QList<TAudioFileFormat>& AudioFileFormats() {
  static const QList<TAudioFileFormat> formats = AudioFormatsCollect();
  return formats;
}
