#pragma once

#include "platform/audio/AudioTypes.h"

#include <QByteArray>

// The layer's messages: one place that FFmpeg's log (av_log) is routed into, and that the program
// points at its own logging (AudioSetLogProc). Thread-safe; never called on a mixing thread.
class TAudioLog {
public:
  static void SetProc(TAudioLogProc iProc, void* iUser);
  static void Write(TAudioLogLevel iLevel, const QByteArray& iText);
  // Routes FFmpeg's messages here (once per process; a decoder calls it before it opens).
  static void RouteFFmpeg();
};
