#include "platform/audio/TAudioLog.h"

#include "platform/audio/AudioLibrary.h"

#include <QLoggingCategory>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcAudioLayer, "trevalon.audio", QtWarningMsg)

struct TAudioLogState {
  std::mutex Lock;
  TAudioLogProc Proc = nullptr;
  void* User = nullptr;
  QByteArray Last;  // the message written last, and how often it came again since
  TAudioLogLevel LastLevel = allDebug;
  int Repeats = 0;
};

TAudioLogState& AudioLogState() {
  static TAudioLogState state;
  return state;
}

// Lock held.
void AudioLogEmit(TAudioLogState& ioState, TAudioLogLevel iLevel, const QByteArray& iText) {
  if (ioState.Proc) {
    ioState.Proc(iLevel, iText.constData(), ioState.User);
    return;
  }
  switch (iLevel) {
    case allError:
      qCCritical(lcAudioLayer, "%s", iText.constData());
      break;
    case allWarning:
      qCWarning(lcAudioLayer, "%s", iText.constData());
      break;
    case allInfo:
      qCInfo(lcAudioLayer, "%s", iText.constData());
      break;
    case allDebug:
      qCDebug(lcAudioLayer, "%s", iText.constData());
      break;
  }
}

TAudioLogLevel AudioLogLevelOfFFmpeg(int iLevel) {
  if (iLevel <= AV_LOG_ERROR) return allError;
  if (iLevel <= AV_LOG_WARNING) return allWarning;
  if (iLevel <= AV_LOG_VERBOSE) return allInfo;
  return allDebug;
}

// One file's damage is told as an error a few times, not once for every broken frame: the rest are
// details for the debug trace.
constexpr int kAudioLogErrorsPerSubject = 3;

// FFmpeg writes some lines in parts ("Packet corrupt (...)", then "."): each thread gathers its
// parts until the line ends, or a line's worth of them.
constexpr qsizetype kAudioLogLineMax = 4096;
struct TAudioLogLine {
  QByteArray Text;
  int PrintPrefix = 1;
};

thread_local TAudioLogSubject* gAudioLogSubject = nullptr;
thread_local TAudioLogLine gAudioLogLine;

void AudioLogFFmpegCallback(void* iContext, int iLevel, const char* iFormat, va_list iArguments) {
  if (iLevel > av_log_get_level()) return;
  char part[1024];
  va_list arguments;
  va_copy(arguments, iArguments);
  av_log_format_line2(iContext, iLevel, iFormat, arguments, part, sizeof part, &gAudioLogLine.PrintPrefix);
  va_end(arguments);
  gAudioLogLine.Text += part;
  // av_log_format_line2 asks for the prefix again once a part ends the line.
  if (!gAudioLogLine.PrintPrefix && gAudioLogLine.Text.size() < kAudioLogLineMax) return;
  const QByteArray line = std::exchange(gAudioLogLine.Text, {}).trimmed();
  if (line.isEmpty()) return;
  TAudioLogSubject* subject = gAudioLogSubject;
  QByteArray text = QByteArrayLiteral("FFmpeg: ");
  if (subject && !subject->Name.isEmpty()) text += subject->Name + ": ";
  TAudioLogLevel level = AudioLogLevelOfFFmpeg(iLevel);
  if (level == allError && subject && ++subject->Errors > kAudioLogErrorsPerSubject) level = allDebug;
  TAudioLog::Write(level, text + line);
}

}  // namespace

void TAudioLog::SetProc(TAudioLogProc iProc, void* iUser) {
  TAudioLogState& state = AudioLogState();
  std::lock_guard guard(state.Lock);
  state.Proc = iProc;
  state.User = iUser;
}

void TAudioLog::Write(TAudioLogLevel iLevel, const QByteArray& iText) {
  TAudioLogState& state = AudioLogState();
  std::lock_guard guard(state.Lock);
  if (iText == state.Last && iLevel == state.LastLevel) {
    ++state.Repeats;
    return;
  }
  if (state.Repeats > 0)
    AudioLogEmit(state, state.LastLevel,
                 "Last message repeated " + QByteArray::number(state.Repeats) + " times");
  state.Last = iText;
  state.LastLevel = iLevel;
  state.Repeats = 0;
  AudioLogEmit(state, iLevel, iText);
}

TAudioLog::TSubjectScope::TSubjectScope(TAudioLogSubject& iSubject)
    : fPrevious(std::exchange(gAudioLogSubject, &iSubject)) {}

TAudioLog::TSubjectScope::~TSubjectScope() {
  gAudioLogSubject = fPrevious;
}

void TAudioLog::RouteFFmpeg() {
  static std::once_flag routed;
  std::call_once(routed, [] { av_log_set_callback(AudioLogFFmpegCallback); });
}

void AudioSetLogProc(TAudioLogProc iProc, void* iUser) {
  TAudioLog::SetProc(iProc, iUser);
  SetAudioError(aeOK);
}
