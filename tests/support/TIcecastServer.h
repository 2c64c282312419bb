#pragma once

#include "support/ServerLog.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>

// An Icecast server of its own on a private port and folder (run as nobody when started as root,
// which it refuses), and ffmpeg feeding it a tone in real time on a mount ("/live.mp3" unless told;
// no feed with iFeed false, for tests that bring their own sources). Sources log in as "source"
// with the password "source-secret"; the administrator is "admin" with the password
// "admin-secret". Both processes end with the object; its folder and Icecast's log stay when a test
// failed while it ran (TServerLog).
class TIcecastServer {
public:
  explicit TIcecastServer(const QString& iMount = QStringLiteral("/live.mp3"), bool iFeed = true);
  ~TIcecastServer();
  TIcecastServer(const TIcecastServer&) = delete;
  TIcecastServer& operator=(const TIcecastServer&) = delete;

  bool Running() const;
  int Port() const { return fPort; }
  // "http://127.0.0.1:<port>"
  QString ServerURL() const;
  QString StreamURL() const;
  // Sets the mount's title through the admin interface; false when Icecast refused or was not reached
  // (a mount whose source has only just connected may not take it yet).
  bool SetTitle(const QString& iTitle);
  // Whether the mount (the feed's unless told) has its source; its title and listener count as
  // "/status-json.xsl" reports them.
  bool MountUp(const QString& iMount = {});
  QString Title(const QString& iMount = {});
  int Listeners(const QString& iMount = {});
  // What Icecast and the feed said, for a failure's message.
  QString Diagnostics();

private:
  // Icecast on a port free a moment ago: whether it listens there itself.
  bool StartOnFreePort();
  // Whether this object's Icecast answers on the port: another process that took the port first
  // listens there while the server, which could not bind it, is still on its way out. Each server
  // names its own folder as its location, which "/status-json.xsl" reports.
  bool AnswersItself();
  // The "icestats" object of "/status-json.xsl"; empty when the server was not reached.
  QJsonObject Stats();
  // The mount's entry of "/status-json.xsl"; an empty object when it is missing.
  QByteArray StatusJSON(const QString& iMount);

  int fPort = 0;
  const QString fMount;
  QProcess fIcecast;
  QProcess fFeed;
  const QString fFolder;
  TServerLog fLog;
};
