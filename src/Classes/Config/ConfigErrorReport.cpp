#include "Classes/Config/ConfigErrorReport.h"

#include "Classes/Config/DebugLog.h"

#include <QtGlobal>

#include <memory>
#include <mutex>

namespace {

std::mutex gConfigErrorMutex;
std::shared_ptr<const TConfigErrorSink> gConfigErrorSink;

}  // namespace

TConfigErrorSink SetConfigErrorSink(TConfigErrorSink iSink) {
  std::lock_guard lock(gConfigErrorMutex);
  TConfigErrorSink previous = gConfigErrorSink ? *gConfigErrorSink : TConfigErrorSink();
  gConfigErrorSink = iSink ? std::make_shared<const TConfigErrorSink>(std::move(iSink)) : nullptr;
  return previous;
}

void ReportConfigError(const QString& iText) {
  std::shared_ptr<const TConfigErrorSink> sink;
  {
    std::lock_guard lock(gConfigErrorMutex);
    sink = gConfigErrorSink;
  }
  if (sink) {
    (*sink)(iText);
    return;
  }
  DebugLog(iText);
  qWarning("%s", qUtf8Printable(iText));
}
