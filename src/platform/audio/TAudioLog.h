#pragma once

#include "platform/audio/AudioTypes.h"

#include <QByteArray>

// What FFmpeg's messages are about while a decoder calls it: the decoder's file, and how many of
// FFmpeg's errors about it were told as errors.
struct TAudioLogSubject {
  QByteArray Name;  // UTF-8; empty for the program's own stream
  int Errors = 0;
};

// The layer's messages: one place that FFmpeg's log (av_log) is routed into, and that the program
// points at its own logging (AudioSetLogProc). Thread-safe; never called on a mixing thread.
class TAudioLog {
public:
  static void SetProc(TAudioLogProc iProc, void* iUser);
  static void Write(TAudioLogLevel iLevel, const QByteArray& iText);
  // Routes FFmpeg's messages here (once per process; a decoder calls it before it opens).
  static void RouteFFmpeg();

  // FFmpeg's messages on this thread are about iSubject while the scope lives (scopes nest).
  class TSubjectScope {
  public:
    explicit TSubjectScope(TAudioLogSubject& iSubject);
    ~TSubjectScope();
    TSubjectScope(const TSubjectScope&) = delete;
    TSubjectScope& operator=(const TSubjectScope&) = delete;

  private:
    TAudioLogSubject* fPrevious;
  };
};
