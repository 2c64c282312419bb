#include "TEncoderTest.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "modules/Encoder/TIcecastEncoderConnection.h"
#include "modules/Encoder/TInternalServerEncoderConnection.h"
#include "Classes/Formats/IConfigValues.h"

#include <gtest/gtest.h>

using EncoderSettings = TEncoderTest;

// Settings that cannot work are said once, as an error naming the connection and the fault, and the
// connection goes to ecsError without trying: a server port beyond 65535 is not taken modulo 65536,
// an unknown format or mode does not stream as MP3 in joint stereo, a streaming server needs a host.
TEST_F(EncoderSettings, SettingsThatCannotWorkAreLoggedOnceAndNotTried) {
  struct TCase {
    bool Icecast;
    QString Key;
    QString Value;
    QString Error;
  };
  const TCase cases[] = {
      {false, "Port", "99999", "port 99999 is not 1 to 65535"},
      {false, "Port", "0", "port 0 is not 1 to 65535"},
      {false, "Format", "Garbage", "unknown format \"Garbage\""},
      {false, "Mode", "Quadro", "unknown mode \"Quadro\""},
      {false, "Bitrate", "-5", "bit rate -5 is not above 0"},
      {true, "Hostname", "", "no host name"},
      {true, "Port", "65536", "port 65536 is not 1 to 65535"},
  };
  const Ref<IEncoderConnectionList> connections = fEncoder->GetConnections();
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.Key + '=' + c.Value).toStdString());
    Ref<TBaseBassEncEncoderConnection> connection;
    if (c.Icecast)
      connection = MakeRef<TIcecastEncoderConnection>(Ref<IInstanceData>(fInstance));
    else
      connection = MakeRef<TInternalServerEncoderConnection>(Ref<IInstanceData>(fInstance));
    const Ref<IConfigValues> values = connection->GetConfig();
    values->WriteString(QStringLiteral("Hostname"), QStringLiteral("127.0.0.1"));
    values->WriteString(c.Key, c.Value);
    connection->SetConfig(values);
    connections->Add(Ref<IInterface>(connection));
    const int before = int(LogLines().size());
    connection->SetActive(true);
    EXPECT_EQ(connection->GetState(), ecsError);
    // Time passes as it would for retries.
    Play(12000, 200);
    const QStringList log = LogLines().mid(before);
    ASSERT_EQ(log.size(), 1) << qPrintable(log.join('\n'));
    EXPECT_TRUE(log[0].startsWith("Error:Settings of encoder connection ")) << qPrintable(log[0]);
    EXPECT_TRUE(log[0].endsWith(": " + c.Error)) << qPrintable(log[0]);
    connection->SetActive(false);
    connections->Clear();
  }
}
