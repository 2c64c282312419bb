#pragma once

#include <QString>

// The English text of an error code of the audio library layer (AudioErrorGetCode); codes without
// a text give "BASS error %d". The texts are not translated.
QString BassErrorToText(int iCode);
// Raises EBassAudio "<context>: <text of the calling thread's last error>"; the context is, by
// convention, the name of the call that failed.
[[noreturn]] void RaiseBassError(const QString& iContext);
// RaiseBassError(iContext) unless iSuccess.
inline void BassCheck(const QString& iContext, bool iSuccess) {
  if (!iSuccess) RaiseBassError(iContext);
}
