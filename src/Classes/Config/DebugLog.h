#pragma once

#include <QString>

#include <functional>

// The debug trace: low-level code hands diagnostic texts here. The product discards them; a
// diagnostic build or a test installs a sink. Thread-safe; the sink runs on the caller's thread
// and must not log through the logger (it is used below it).
using TDebugLogSink = std::function<void(const QString& iText)>;

// Installs the sink (an empty one discards); returns the previous one.
TDebugLogSink SetDebugLogSink(TDebugLogSink iSink);
void DebugLog(const QString& iText);
bool DebugLogEnabled();

// "%1", "%2", ... of the format replaced by the arguments; nothing is formatted while no sink
// listens.
template <class... TArgs>
void DebugLogFmt(const QString& iFormat, const TArgs&... iArgs) {
  if (!DebugLogEnabled()) return;
  QString text = iFormat;
  ((text = text.arg(iArgs)), ...);
  DebugLog(text);
}
