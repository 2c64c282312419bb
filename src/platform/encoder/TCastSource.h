#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// What a source tells a streaming server. The address decides the protocol: "host:port/mount" is
// an Icecast server (HTTP PUT, then the older SOURCE request where PUT is not known), "host:port"
// a Shoutcast server (version 1 protocol on port + 1) and "host:port,sid" a Shoutcast server of
// version 2 with stream ID sid (the password becomes "password:#sid"). A leading "http://" or
// "https://" of the host is dropped. Texts are 8-bit as the server expects them.
struct TCastSettings {
  QByteArray Server;
  // "user:password", or the password alone (Icecast's user is then "source").
  QByteArray Password;
  QByteArray ContentType;
  QByteArray Name;
  QByteArray URL;
  QByteArray Genre;
  QByteArray Description;
  // Extra header lines, each ended by CR LF ("icy-aim:…").
  QByteArray Headers;
  int Bitrate = 0;
  bool Public = true;
};

enum TCastResult {
  crConnected,
  crFailed,        // the server refused or could not be reached
  crSourceActive,  // the server has another source on the mount
};

// A source connection to a streaming server: log in, then send the stream. Send is called by one
// thread at a time; time-outs are ten seconds.
class TCastSource {
public:
  TCastSource();
  ~TCastSource();
  TCastSource(const TCastSource&) = delete;
  TCastSource& operator=(const TCastSource&) = delete;

  // Connects and logs in; oError says why it failed.
  TCastResult Connect(const TCastSettings& iSettings, QString& oError);
  // Sends stream bytes: 0 when sent, else kEncodeNotifyCastDied or kEncodeNotifyCastTimeout.
  int Send(const char* iData, std::size_t iBytes);
  void Close();
  // Ends the connection from another thread: a Send waiting on the server returns at once.
  void Shutdown();

  // Sets the title of the server's stream through its administration requests; iCharset names the
  // title's 8-bit character set for the server ("UTF-8" or "ISO-8859-1"). A server that does not
  // answer within iTimeoutMilliseconds fails. False with oError.
  static bool SetTitle(const TCastSettings& iSettings, const QByteArray& iTitle, const QByteArray& iCharset,
                       int iTimeoutMilliseconds, QString& oError);

  // Whether a title update may reach the stream on the server: an Icecast server handles an Ogg
  // stream's headers specially, and an update that arrives before it has taken them in is refused
  // or (while it reads them) leaves the mount serving no listener. Such a mount names its codec in
  // the server's statistics of it, which its source may read, once the headers are in. True at
  // once for other streams; false while the statistics do not show the codec or cannot be read.
  static bool TakesTitles(const TCastSettings& iSettings);

private:
  int fSocket = -1;
};
