/*
 * Checks what the Icecast and Shoutcast connections derive from their settings without connecting
 * to a server. Each test creates connection objects on the fixture's instance, sets fields and
 * compares the results: addresses, captions, listener requests, parsed listener answers and title
 * charsets. The address test works through the base type that both kinds share, so one table of
 * cases covers both.
 */
#include "TEncoderTest.h"

#include "modules/Encoder/TIcecastEncoderConnection.h"
#include "modules/Encoder/TShoutcastEncoderConnection.h"

#include <gtest/gtest.h>

using StreamingConnection = TEncoderTest;

// The source address keeps the host as entered; listener requests use the bare host, the mount
// path (a leading "/", "/" when empty) and the login of the kind.
TEST_F(StreamingConnection, AddressesAndListenerRequestsFollowTheFields) {
  // One row of settings and the results expected from them. MountOrStreamID is the mount for
  // Icecast and the stream ID for Shoutcast.
  struct TCase {
    bool Icecast;
    QString Host;
    int Port;
    QString MountOrStreamID;
    QString User;
    QString Address;
    QString ListenersURL;
    QString ListenersUser;
  };
  const TCase cases[] = {
      {true, "stream.example", 8000, "live", "", "stream.example:8000/live",
       "http://stream.example:8000/admin/listclients?mount=%2Flive", "source"},
      {true, "HTTPS://Stream.example", 8010, "", "dj", "HTTPS://Stream.example:8010/",
       "http://Stream.example:8010/admin/listclients?mount=%2F", "dj"},
      {false, "http://sc.example", 8000, "1", "", "http://sc.example:8000,1",
       "http://sc.example:8000/admin.cgi?pass=p%26w&mode=viewxml&sid=1", ""},
      {false, "sc.example", 8002, "", "", "sc.example:8002", "http://sc.example:8002/admin.cgi?pass=p%26w&mode=viewxml",
       ""},
  };
  for (const TCase& c : cases) {
    Ref<TBaseShoutcastEncoderConnection> connection;
    if (c.Icecast) {
      // The kind's own field is set through its concrete type before the object is handed to the
      // base reference.
      auto icecast = MakeRef<TIcecastEncoderConnection>(Ref<IInstanceData>(fInstance));
      icecast->SetMount(c.MountOrStreamID);
      connection = icecast;
    } else {
      auto shoutcast = MakeRef<TShoutcastEncoderConnection>(Ref<IInstanceData>(fInstance));
      shoutcast->SetStreamID(c.MountOrStreamID);
      connection = shoutcast;
    }
    connection->SetHostname(c.Host);
    connection->SetPort(c.Port);
    connection->SetUser(c.User);
    // The "&" would split the query if it went in unescaped; the Shoutcast URLs therefore expect
    // "p%26w".
    connection->SetPassword(QStringLiteral("p&w"));
    EXPECT_EQ(connection->GetServerAddress(), c.Address);
    EXPECT_EQ(connection->GetCaption(), (c.Icecast ? "Icecast - " : "Shoutcast - ") + c.Address);
    const TListenersRequest request = connection->GetListenersURL();
    EXPECT_EQ(request.URL, c.ListenersURL);
    EXPECT_EQ(request.User, c.ListenersUser);
    // Icecast gets the password beside the URL as a login, Shoutcast inside the URL, so its
    // separate password is empty.
    EXPECT_EQ(request.Password, c.Icecast ? QStringLiteral("p&w") : QString());
  }
}

// Listener answers: the element in any letter case; an answer without it raises with the answer.
TEST_F(StreamingConnection, ListenerAnswersAreReadByTheirElement) {
  auto icecast = MakeRef<TIcecastEncoderConnection>(Ref<IInstanceData>(fInstance));
  auto shoutcast = MakeRef<TShoutcastEncoderConnection>(Ref<IInstanceData>(fInstance));
  EXPECT_EQ(icecast->ParseListeners("<icestats><source><listeners>7</listeners></source></icestats>"), 7);
  // The outer element is left open here: the count is found by its own element, and the document
  // need not be complete.
  EXPECT_EQ(shoutcast->ParseListeners("<SHOUTCASTSERVER><CURRENTLISTENERS>12</CURRENTLISTENERS>"), 12);
  try {
    icecast->ParseListeners("<icestats/>");
    // Reached only when ParseListeners returns instead of throwing.
    ADD_FAILURE() << "no element, no count";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot find Listeners node in XML: <icestats/>");
  }
  EXPECT_THROW(shoutcast->ParseListeners("<html>denied</html>"), Exception);
}

// Titles go out in UTF-8 where the server expects it (Ogg and Opus on Icecast, a stream ID on
// Shoutcast), else in Latin1. Shoutcast offers MP3 and custom commands only.
TEST_F(StreamingConnection, TheDefaultCharsetFollowsFormatAndStreamID) {
  auto icecast = MakeRef<TIcecastEncoderConnection>(Ref<IInstanceData>(fInstance));
  EXPECT_EQ(icecast->GetAudioFormat(), sfMP3);
  const std::pair<TBassStreamingFormat, TEncoderConnectionCharset> formats[] = {
      {sfMP3, eccsLatin1}, {sfOggVorbis, eccsUTF8}, {sfOpus, eccsUTF8}, {sfCustom, eccsLatin1}};
  // One connection goes through the formats in turn. The last step, from Opus to custom, shows
  // that the charset falls back to Latin1 and does not stick at UTF-8.
  for (const auto& [format, charset] : formats) {
    icecast->SetAudioFormat(format);
    EXPECT_EQ(icecast->GetDefaultCharset(), charset) << int(format);
  }
  auto shoutcast = MakeRef<TShoutcastEncoderConnection>(Ref<IInstanceData>(fInstance));
  EXPECT_EQ(shoutcast->GetDefaultCharset(), eccsLatin1);
  shoutcast->SetStreamID(QStringLiteral("1"));
  EXPECT_EQ(shoutcast->GetDefaultCharset(), eccsUTF8);
  EXPECT_EQ(shoutcast->GetAllowedAudioFormats(), (TBassStreamingFormats{sfMP3, sfCustom}));
}
