/*
 * Logs a source in to an Icecast or Shoutcast server over a plain TCP socket, feeds it stream
 * bytes, and updates the stream's title through separate HTTP requests. Connect, SetTitle and
 * TakesTitles parse the address text afresh, and a slash after the scheme prefix selects Icecast.
 * The connection lives in fSocket, where -1 means none: Connect fills it, Send writes to it,
 * Shutdown unblocks a waiting Send, and Close releases it. The title functions are static and do
 * not touch that socket.
 */
#include "platform/encoder/TCastSource.h"

#include "platform/encoder/TAudioEncoder.h"
#include "Classes/Net/ConnectTCP.h"
#include "Classes/Net/TIdHTTPEx.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <cerrno>
#include <stdexcept>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMilliseconds = 10000;
// Icecast's statistics of one mount are a few kilobytes.
constexpr qsizetype kMaxStatsBytes = 64 * 1024;

// The parts of a server address.
struct TCastAddress {
  QByteArray Host;
  int Port = 0;
  QByteArray Mount;  // Icecast: the path; empty for Shoutcast
  QByteArray StreamID;
  bool Icecast = false;
};

// Cuts the text from the outside in: prefix, path, stream ID, then port. "radio:8010/live" gives
// Host "radio", Port 8010 and Mount "/live"; "radio:8010,2" gives StreamID "2" and leaves Icecast
// false.
TCastAddress ParseAddress(const QByteArray& iServer) {
  TCastAddress address;
  QByteArray rest = iServer;
  for (const char* prefix : {"http://", "https://"})
    if (rest.toLower().startsWith(prefix)) rest = rest.mid(int(std::strlen(prefix)));
  // The path comes off before the comma and colon are looked for, so that either may occur in a
  // mount name.
  const int slash = rest.indexOf('/');
  if (slash >= 0) {
    address.Icecast = true;
    address.Mount = rest.mid(slash);
    rest = rest.left(slash);
  }
  const int comma = rest.indexOf(',');
  if (comma >= 0) {
    address.StreamID = rest.mid(comma + 1);
    rest = rest.left(comma);
  }
  const int colon = rest.lastIndexOf(':');
  address.Host = colon >= 0 ? rest.left(colon) : rest;
  address.Port = colon >= 0 ? rest.mid(colon + 1).toInt() : 8000;
  return address;
}

// The user and password of the password text (Icecast's user "source" when none is given).
std::pair<QByteArray, QByteArray> SplitCredentials(const QByteArray& iPassword) {
  // The first colon separates, so a password may hold more of them: "dj:a:b" gives user "dj" and
  // password "a:b".
  const int colon = iPassword.indexOf(':');
  if (colon < 0) return {QByteArrayLiteral("source"), iPassword};
  return {iPassword.left(colon), iPassword.mid(colon + 1)};
}

int ConnectSocket(const QByteArray& iHost, int iPort, QString& oError) {
  const int descriptor = ConnectTCP(iHost, iPort, kTimeoutMilliseconds, oError);
  if (descriptor < 0) return -1;
  // The limits hold for one call, not a whole transfer. A send that runs out of time fails with
  // EAGAIN, which Send reports as a time-out.
  timeval timeout{kTimeoutMilliseconds / 1000, 0};
  ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  return descriptor;
}

bool SendAll(int iSocket, const char* iData, std::size_t iBytes, int& oError) {
  while (iBytes > 0) {
    // MSG_NOSIGNAL turns a connection the peer has closed into the error EPIPE; otherwise SIGPIPE
    // could end the whole process.
    const ssize_t sent = ::send(iSocket, iData, iBytes, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      oError = errno;
      return false;
    }
    iData += sent;
    iBytes -= std::size_t(sent);
  }
  return true;
}

// The server's answer up to its blank line (or a first line for Shoutcast's "OK2"), at most 4 KiB.
QByteArray ReadAnswer(int iSocket, bool iOneLine) {
  QByteArray answer;
  char c = 0;
  // Reading single bytes takes nothing beyond the end of the answer from the socket. A time-out,
  // an error or a closed connection also ends the loop, and what came until then is returned,
  // possibly nothing.
  while (answer.size() < 4096 && ::recv(iSocket, &c, 1, 0) == 1) {
    answer.append(c);
    if (iOneLine ? answer.endsWith('\n') : answer.endsWith("\r\n\r\n") || answer.endsWith("\n\n")) break;
  }
  return answer.trimmed();
}

QByteArray HeaderLine(const char* iName, const QByteArray& iValue) {
  return QByteArray(iName) + ": " + iValue + "\r\n";
}

QByteArray FirstLine(const QByteArray& iAnswer) {
  const int end = iAnswer.indexOf('\n');
  return (end < 0 ? iAnswer : iAnswer.left(end)).trimmed();
}

QByteArray Percent(const QByteArray& iText) {
  return iText.toPercentEncoding();
}

// The content types Icecast streams as Ogg (its parameters aside).
bool IsOgg(const QByteArray& iContentType) {
  const QByteArray type = iContentType.split(';').value(0).trimmed().toLower();
  return type == "application/ogg" || type == "application/x-ogg" || type == "audio/ogg" || type == "video/ogg";
}

// The administration address of the Icecast server of iSettings, with the source's login.
QByteArray AdminURL(const TCastSettings& iSettings, const TCastAddress& iAddress, const char* iCommand) {
  // Both parts are percent-encoded below, since an '@', ':' or '/' in them would shift the borders
  // of the URL; the mount "/live" becomes "%2Flive".
  const auto [user, password] = SplitCredentials(iSettings.Password);
  return "http://" + Percent(user) + ':' + Percent(password) + '@' + iAddress.Host + ':' +
         QByteArray::number(iAddress.Port) + "/admin/" + iCommand + "?mount=" + Percent(iAddress.Mount);
}

// Whether Icecast's statistics of a mount name its codec ("subtype").
bool StatsShowCodec(const QByteArray& iStats, const QByteArray& iMount) {
  const QString mount = QString::fromUtf8(iMount);
  QXmlStreamReader reader(iStats);
  bool inMount = false;
  while (!reader.atEnd()) {
    reader.readNext();
    // Start and end tags both pass here: a start tag sets inMount by its mount and an end tag
    // clears it, so a subtype of another mount is not taken for this one. Malformed XML ends the
    // loop and gives false.
    if (reader.name() == u"source")
      inMount = reader.isStartElement() && reader.attributes().value(QStringLiteral("mount")) == mount;
    else if (inMount && reader.isStartElement() && reader.name() == u"subtype")
      return !reader.readElementText().trimmed().isEmpty();
  }
  return false;
}

}  // namespace

TCastSource::TCastSource() = default;

TCastSource::~TCastSource() {
  Close();
}

TCastResult TCastSource::Connect(const TCastSettings& iSettings, QString& oError) {
  Close();
  const TCastAddress address = ParseAddress(iSettings.Server);
  // Shoutcast takes sources one port above its address: 8000 in the settings connects to 8001,
  // while SetTitle still asks 8000.
  const int port = address.Icecast ? address.Port : address.Port + 1;
  // Each method gets a connection of its own. The second pass is for Icecast alone, since the
  // Shoutcast branch returns in the first.
  for (const char* method : {"PUT", "SOURCE"}) {
    fSocket = ConnectSocket(address.Host, port, oError);
    if (fSocket < 0) return crFailed;
    int error = 0;
    QByteArray request;
    if (address.Icecast) {
      const auto [user, password] = SplitCredentials(iSettings.Password);
      request = QByteArray(method) + ' ' + (address.Mount.isEmpty() ? QByteArray("/") : address.Mount) +
                " HTTP/1.1\r\n" + HeaderLine("Host", address.Host + ':' + QByteArray::number(address.Port)) +
                HeaderLine("Authorization", "Basic " + (user + ':' + password).toBase64()) +
                HeaderLine("User-Agent", "Trevalon") + HeaderLine("Content-Type", iSettings.ContentType) +
                HeaderLine("ice-name", iSettings.Name) + HeaderLine("ice-url", iSettings.URL) +
                HeaderLine("ice-genre", iSettings.Genre) + HeaderLine("ice-description", iSettings.Description) +
                HeaderLine("ice-bitrate", QByteArray::number(iSettings.Bitrate)) +
                HeaderLine("ice-public", iSettings.Public ? "1" : "0") + iSettings.Headers + "\r\n";
    } else {
      // Password "secret" with stream ID "2" logs in as "secret:#2".
      const QByteArray password =
          address.StreamID.isEmpty() ? iSettings.Password : iSettings.Password + ":#" + address.StreamID;
      if (!SendAll(fSocket, password.constData(), std::size_t(password.size()), error) ||
          !SendAll(fSocket, "\r\n", 2, error)) {
        oError = QString::fromLocal8Bit(std::strerror(error));
        Close();
        return crFailed;
      }
      // One line is enough here: waiting for a blank line could last until the time-out when the
      // server sends just its OK.
      const QByteArray answer = ReadAnswer(fSocket, true);
      if (!answer.startsWith("OK")) {
        oError = answer.isEmpty() ? QStringLiteral("No answer from the server") : QString::fromLatin1(answer);
        Close();
        return crFailed;
      }
      request = HeaderLine("content-type", iSettings.ContentType) + HeaderLine("icy-name", iSettings.Name) +
                HeaderLine("icy-genre", iSettings.Genre) + HeaderLine("icy-url", iSettings.URL) +
                HeaderLine("icy-pub", iSettings.Public ? "1" : "0") +
                HeaderLine("icy-br", QByteArray::number(iSettings.Bitrate)) + iSettings.Headers + "\r\n";
    }
    if (!SendAll(fSocket, request.constData(), std::size_t(request.size()), error)) {
      oError = QString::fromLocal8Bit(std::strerror(error));
      Close();
      return crFailed;
    }
    if (!address.Icecast) return crConnected;
    const QByteArray answer = ReadAnswer(fSocket, false);
    const QByteArray status = FirstLine(answer);
    // "HTTP/1.1 200 OK" gives 200; an empty answer gives 0 and ends in crFailed.
    const int code = status.split(' ').value(1).toInt();
    if (code == 200 || code == 100) return crConnected;
    Close();
    // This text may stay in oError even if SOURCE then succeeds, so callers have to go by the
    // result and not by oError.
    oError = status.isEmpty() ? QStringLiteral("No answer from the server") : QString::fromLatin1(status);
    if (code == 403 || answer.toLower().contains("mountpoint in use")) return crSourceActive;
    // An older server that knows only SOURCE answers PUT with one of these.
    if (code != 400 && code != 405 && code != 501) return crFailed;
  }
  return crFailed;
}

int TCastSource::Send(const char* iData, std::size_t iBytes) {
  int error = 0;
  if (fSocket >= 0 && SendAll(fSocket, iData, iBytes, error)) return 0;
  // Without a connection error is still 0, which counts as died. After a time-out part of the
  // block may already be on its way, so sending it again could repeat bytes in the stream.
  return error == EAGAIN || error == EWOULDBLOCK ? kEncodeNotifyCastTimeout : kEncodeNotifyCastDied;
}

void TCastSource::Shutdown() {
  // The descriptor stays open and fSocket keeps its value, so its number cannot be reused under a
  // thread still in send; Close must follow to release it.
  if (fSocket >= 0) ::shutdown(fSocket, SHUT_RDWR);
}

void TCastSource::Close() {
  if (fSocket >= 0) ::close(fSocket);
  fSocket = -1;
}

bool TCastSource::SetTitle(const TCastSettings& iSettings, const QByteArray& iTitle, const QByteArray& iCharset,
                           int iTimeoutMilliseconds, QString& oError) {
  const TCastAddress address = ParseAddress(iSettings.Server);
  const QByteArray base = "http://" + address.Host + ':' + QByteArray::number(address.Port);
  QByteArray url;
  if (address.Icecast) {
    url = AdminURL(iSettings, address, "metadata") + "&mode=updinfo&charset=" + iCharset + "&song=" + Percent(iTitle);
  } else {
    url = base + "/admin.cgi?pass=" + Percent(iSettings.Password) + "&mode=updinfo&song=" + Percent(iTitle);
    if (!address.StreamID.isEmpty()) url += "&sid=" + Percent(address.StreamID);
  }
  try {
    TIdHTTPEx client(true, iTimeoutMilliseconds);
    const QByteArray answer = client.Get(QString::fromLatin1(url));
    // Icecast refuses a title with a success status and says why in its answer (an Ogg mount
    // takes its titles only from the stream).
    const qsizetype message = answer.indexOf("<message>");
    // For Shoutcast an answer that arrives without an exception is success, whatever it says; for
    // Icecast one without a message element is too.
    if (!address.Icecast || message < 0 || answer.contains("<message>Metadata update successful</message>"))
      return true;
    // The 9 is the length of the opening tag: with that at 20 and the closing tag at 40, the 11
    // bytes from 29 on are the text.
    oError = QString::fromUtf8(answer.mid(message + 9, answer.indexOf("</message>", message) - message - 9));
    return false;
  } catch (const std::exception& e) {
    // The request's address holds the password: the error names the server only.
    oError = QString::fromUtf8(e.what()).replace(QString::fromLatin1(url), QString::fromLatin1(base));
    return false;
  }
}

bool TCastSource::TakesTitles(const TCastSettings& iSettings) {
  const TCastAddress address = ParseAddress(iSettings.Server);
  if (!address.Icecast || !IsOgg(iSettings.ContentType)) return true;
  QByteArray stats;
  try {
    TIdHTTPEx client;
    // The size check comes before the append, so stats never grows beyond 65536 bytes; the throw
    // refuses the piece that would pass it.
    client.Get(QString::fromLatin1(AdminURL(iSettings, address, "stats")), [&stats](QByteArrayView iData) {
      if (stats.size() + iData.size() > kMaxStatsBytes) throw std::length_error("statistics too long");
      stats.append(iData);
    });
  } catch (const std::exception&) {
    return false;
  }
  return StatsShowCodec(stats, address.Mount);
}
