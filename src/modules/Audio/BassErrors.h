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

// The same for the calls of the multichannel interface (AudioAsioLibrary.h, JACK), with its own
// last error (AudioAsioErrorGetCode) and the same texts.
[[noreturn]] void RaiseBassASIOError(const QString& iContext);
inline void BassASIOCheck(const QString& iContext, bool iSuccess) {
  if (!iSuccess) RaiseBassASIOError(iContext);
}
