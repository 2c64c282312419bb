#pragma once

#include "TEncoderTest.h"

#include "modules/Encoder/IEncoderConnection.h"

#include <functional>

class IConfiguration;

// The encoder with connections of real kinds that run real encoder programs: a long tone plays
// into it, and the programme is rendered on the test clock in small steps while a test waits for
// what the programs and servers show.
class TStreamingTest : public TEncoderTest {
protected:
  void TearDown() override;

  // Settings of connection iIndex: its kind and keys.
  static void WriteConnection(IConfiguration& iConfig, int iIndex, const QString& iType,
                              const QList<std::pair<QString, QString>>& iKeys);
  // Plays a long tone into the encoder and connects it.
  void StartStreaming();
  // Renders the programme until iDone holds; false after three minutes of real time: three encoders
  // and a reader share a machine that the whole suite loads.
  bool PlayUntil(const std::function<bool()>& iDone);
  // What ffprobe decodes of a stream ("codec,rate,channels"), read while the programme plays on.
  QString Probe(const QString& iURL);
  int CountLog(const QString& iText);
  Ref<IEncoderConnection> Connection(int iIndex);

  Ref<IAudioSource> fTone;
};
