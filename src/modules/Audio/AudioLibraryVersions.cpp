/*
 * Asks the linked audio libraries for their versions at run time and returns them as name and text
 * pairs in a fixed order. Numeric versions are first turned into dotted text.
 */
#include "modules/Audio/AudioLibraryVersions.h"

#include <ebur128.h>
#include <SoundTouch.h>
#include <soxr.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace {

// FFmpeg's libraries give their version as major << 16 | minor << 8 | micro.
QString FFmpegVersion(unsigned iVersion) {
  // For example, 60 << 16 | 3 << 8 | 100 gives "60.3.100".
  return QStringLiteral("%1.%2.%3").arg(iVersion >> 16).arg((iVersion >> 8) & 0xFF).arg(iVersion & 0xFF);
}

}  // namespace

std::vector<TAudioLibraryVersion> AudioLibraryVersions() {
  int major = 0;
  int minor = 0;
  int patch = 0;
  // libebur128 fills three integers instead of returning a string, so this call must come before
  // the list that formats them.
  ebur128_get_version(&major, &minor, &patch);
  return {{QStringLiteral("FFmpeg"), QString::fromUtf8(av_version_info())},
          {QStringLiteral("libavformat"), FFmpegVersion(avformat_version())},
          {QStringLiteral("libavcodec"), FFmpegVersion(avcodec_version())},
          {QStringLiteral("libsoxr"), QString::fromUtf8(soxr_version())},
          {QStringLiteral("libebur128"), QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch)},
          {QStringLiteral("SoundTouch"), QString::fromUtf8(soundtouch::SoundTouch::getVersionString())}};
}
