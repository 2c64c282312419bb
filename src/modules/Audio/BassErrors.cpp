/*
 * Turns numeric audio error codes into English text and throws them as EBassAudio with the
 * caller's context in front. Both raising functions share one text table and differ only in whose
 * last error they read.
 */
#include "modules/Audio/BassErrors.h"

#include "modules/Audio/EBassAudio.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/devices/AudioAsioLibrary.h"

namespace {

struct TBassErrorText {
  int Code;
  const char* Text;
};

// The codes have gaps, so the table is searched, not indexed. A code should appear once, as the
// first match wins.
constexpr TBassErrorText kBassErrorTexts[] = {
    {1, "memory error"},
    {2, "can't open the file"},
    {3, "can't find a free sound driver"},
    {4, "the sample buffer was lost"},
    {5, "invalid handle"},
    {6, "unsupported sample format"},
    {7, "invalid position"},
    {8, "BASS_Init has not been successfully called"},
    {9, "BASS_Start has not been successfully called"},
    {14, "already initialized/paused/whatever"},
    {18, "can't get a free channel"},
    {19, "an illegal type was specified"},
    {20, "an illegal parameter was specified"},
    {21, "no 3D support"},
    {22, "no EAX support"},
    {23, "illegal device number"},
    {24, "not playing"},
    {25, "illegal sample rate"},
    {27, "the stream is not a file stream"},
    {29, "no hardware voices available"},
    {31, "the MOD music has no sequence data"},
    {32, "no internet connection could be opened"},
    {33, "couldn't create the file"},
    {34, "effects are not enabled"},
    {37, "requested data is not available"},
    {38, "the channel is a \"decoding channel\""},
    {39, "a sufficient DirectX version is not installed"},
    {40, "connection timedout"},
    {41, "unsupported file format"},
    {42, "unavailable speaker"},
    {43, "invalid BASS version (used by add-ons)"},
    {44, "codec is not available/supported"},
    {45, "the channel/file has ended"},
    {2000, "ACM codec selection cancelled"},
    {2100, "access denied (invalid password)"},
    {4000, "Not a decoding channel"},
    {4001, "BPM/Beat detection is in use"},
};

}  // namespace

QString BassErrorToText(int iCode) {
  // Code 5 gives "invalid handle (BASS error 5)"; code 12 has no entry and falls through to "BASS
  // error 12".
  for (const TBassErrorText& entry : kBassErrorTexts)
    if (entry.Code == iCode)
      return QStringLiteral("%1 (BASS error %2)").arg(QString::fromUtf8(entry.Text)).arg(iCode);
  return QStringLiteral("BASS error %1").arg(iCode);
}

// The error code is read here, not passed in, so call this directly after the failed call: another
// audio call in between may replace the code. Both arguments go into one arg call, so a "%2"
// inside the context is not taken for a placeholder.
void RaiseBassError(const QString& iContext) {
  throw EBassAudio(QStringLiteral("%1: %2").arg(iContext, BassErrorToText(AudioErrorGetCode())));
}

// Must follow a failed call of the multichannel interface, since AudioAsioErrorGetCode does not
// report the errors RaiseBassError reads.
void RaiseBassASIOError(const QString& iContext) {
  throw EBassAudio(QStringLiteral("%1: %2").arg(iContext, BassErrorToText(AudioAsioErrorGetCode())));
}
