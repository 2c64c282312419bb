#pragma once

#include <QString>

#include <functional>

// Receives the text of an error that a client caught and did not raise (asynchronous requests).
using TNetErrorReport = std::function<void(const QString& iMessage)>;

// What a client takes from its surroundings. Until the running instance exists, callers fill it in
// themselves; the instance will build it from its configuration and logger:
// - ReadTimeout: section "Options", key "HTTPTimeout" of the main configuration (milliseconds;
//   0 or less waits without limit);
// - ReportError: the logger's SystemLog with category lcError;
// - VerifyPeer: switched off only for a peer configured to use a self-signed certificate.
struct TNetSettings {
  static constexpr int kDefaultReadTimeout = 10000;

  int ReadTimeout = kDefaultReadTimeout;
  bool VerifyPeer = true;
  // Called on the worker thread; empty drops the report.
  TNetErrorReport ReportError;
};
