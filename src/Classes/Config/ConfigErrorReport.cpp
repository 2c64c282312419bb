/*
 * Passes error and warning texts to two separately replaceable sinks that share one mutex. Setting
 * and reporting go through common helpers, which receive the sink variable by reference and touch
 * it only under the lock.
 */
#include "Classes/Config/ConfigErrorReport.h"

#include "Classes/Config/DebugLog.h"

#include <QtGlobal>

#include <memory>
#include <mutex>

namespace {

std::mutex gConfigErrorMutex;
std::shared_ptr<const TConfigErrorSink> gConfigErrorSink;
std::shared_ptr<const TConfigErrorSink> gConfigWarningSink;

// Returns a copy of the old sink, so a caller can put it back later.
TConfigErrorSink ReplaceSink(std::shared_ptr<const TConfigErrorSink>& ioSink, TConfigErrorSink iNew) {
  std::lock_guard lock(gConfigErrorMutex);
  TConfigErrorSink previous = ioSink ? *ioSink : TConfigErrorSink();
  ioSink = iNew ? std::make_shared<const TConfigErrorSink>(std::move(iNew)) : nullptr;
  return previous;
}

void Report(const std::shared_ptr<const TConfigErrorSink>& iSink, const QString& iText) {
  std::shared_ptr<const TConfigErrorSink> sink;
  {
    std::lock_guard lock(gConfigErrorMutex);
    // Holding a shared copy lets the call run outside the lock: the sink may itself report or
    // replace sinks without deadlock, and it stays alive if another thread replaces it meanwhile.
    sink = iSink;
  }
  if (sink) {
    (*sink)(iText);
    return;
  }
  DebugLog(iText);
  qWarning("%s", qUtf8Printable(iText));
}

}  // namespace

TConfigErrorSink SetConfigErrorSink(TConfigErrorSink iSink) {
  return ReplaceSink(gConfigErrorSink, std::move(iSink));
}

void ReportConfigError(const QString& iText) {
  Report(gConfigErrorSink, iText);
}

TConfigErrorSink SetConfigWarningSink(TConfigErrorSink iSink) {
  return ReplaceSink(gConfigWarningSink, std::move(iSink));
}

void ReportConfigWarning(const QString& iText) {
  Report(gConfigWarningSink, iText);
}
