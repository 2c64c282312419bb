#pragma once

#include "Classes/Base/Exception.h"

#include <QString>

// A failure reported by a database driver or server; the message is the server's own text.
class ESQLError : public Exception {
public:
  // iNativeCode is the driver's error number, iState the SQLSTATE where the driver has one.
  // iSerializationFailure marks errors after which the whole transaction may be run again
  // (serialisation failures and deadlocks).
  ESQLError(QString iMessage, int iNativeCode = 0, QString iState = {}, bool iSerializationFailure = false)
      : Exception(std::move(iMessage)),
        fNativeCode(iNativeCode),
        fState(std::move(iState)),
        fSerializationFailure(iSerializationFailure) {}

  int NativeCode() const noexcept { return fNativeCode; }
  const QString& State() const noexcept { return fState; }
  bool IsSerializationFailure() const noexcept { return fSerializationFailure; }

private:
  int fNativeCode;
  QString fState;
  bool fSerializationFailure;
};
