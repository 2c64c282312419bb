#include "support/TIcecastServer.h"

#include "support/LoopbackPorts.h"
#include "support/TestProcesses.h"

#include "Classes/Base/Exception.h"
#include "Classes/Net/TCurlTransfer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <unistd.h>

#include <chrono>

namespace {

// How often the server is started on another port when a process took the one chosen first.
constexpr int kStartAttempts = 5;

QString NewIcecastFolder() {
  char folder[] = "/tmp/trevalon-icecast-XXXXXX";
  return QString::fromLocal8Bit(::mkdtemp(folder));
}

}  // namespace

TIcecastServer::TIcecastServer(const QString& iMount, bool iFeed)
    : fMount(iMount),
      fFolder(NewIcecastFolder()),
      fLog(QStringLiteral("icecast2"), fFolder + QStringLiteral("/log/error.log"),
           [this] { return ProcessState(fIcecast); }) {
  QDir(fFolder).mkpath(QStringLiteral("log"));
  // Icecast drops root before it writes its logs.
  for (const QString& path : {fFolder, fFolder + QStringLiteral("/log")})
    QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
  EndWithTheTest(fIcecast);
  EndWithTheTest(fFeed);
  // The port was free when chosen; a process that binds it before Icecast does makes Icecast end.
  for (int attempt = 0; attempt < kStartAttempts && !StartOnFreePort(); ++attempt) {
    fIcecast.kill();
    fIcecast.waitForFinished(5000);
  }
  if (!iFeed) return;
  fFeed.start(QStringLiteral("ffmpeg"),
              {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("warning"), QStringLiteral("-re"),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):s=44100"), QStringLiteral("-c:a"),
               QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
               QStringLiteral("-content_type"), QStringLiteral("audio/mpeg"), QStringLiteral("-f"), QStringLiteral("mp3"),
               QStringLiteral("icecast://source:source-secret@127.0.0.1:%1%2").arg(fPort).arg(fMount)});
}

bool TIcecastServer::StartOnFreePort() {
  fPort = FreeLoopbackPort();
  const QString config = fFolder + QStringLiteral("/icecast.xml");
  QFile file(config);
  file.open(QIODevice::WriteOnly);
  // Room for the sources and listeners of eight connections and their title requests at once.
  file.write(QStringLiteral(
                 // The folder as the location tells this server from another on the same port.
                 "<icecast><location>%2</location>"
                 "<limits><clients>64</clients><sources>16</sources><burst-size>65536</burst-size></limits>"
                 "<authentication><source-password>source-secret</source-password><admin-user>admin</admin-user>"
                 "<admin-password>admin-secret</admin-password></authentication><hostname>127.0.0.1</hostname>"
                 "<listen-socket><port>%1</port><bind-address>127.0.0.1</bind-address></listen-socket>"
                 "<paths><basedir>%2</basedir><logdir>%2/log</logdir><webroot>/usr/share/icecast2/web</webroot>"
                 "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
                 "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>"
                 "<security><chroot>0</chroot>%3</security></icecast>")
                 .arg(fPort)
                 .arg(fFolder)
                 .arg(::getuid() == 0 ? QStringLiteral("<changeowner><user>nobody</user><group>nogroup</group></changeowner>")
                                      : QString())
                 .toUtf8());
  file.close();
  fIcecast.start(QStringLiteral("icecast2"), {QStringLiteral("-c"), config});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fIcecast.state() != QProcess::NotRunning && !AnswersItself() && std::chrono::steady_clock::now() < deadline)
    fIcecast.waitForFinished(20);
  return fIcecast.state() == QProcess::Running && AnswersItself();
}

bool TIcecastServer::AnswersItself() {
  return Stats().value("location").toString() == fFolder;
}

TIcecastServer::~TIcecastServer() {
  for (QProcess* process : {&fFeed, &fIcecast}) {
    process->kill();
    process->waitForFinished(5000);
  }
  if (!fLog.KeepAfterFailure()) QDir(fFolder).removeRecursively();
}

bool TIcecastServer::Running() const {
  return fIcecast.state() == QProcess::Running && Listening(fPort);
}

QString TIcecastServer::ServerURL() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(fPort);
}

QString TIcecastServer::StreamURL() const {
  return ServerURL() + fMount;
}

bool TIcecastServer::SetTitle(const QString& iTitle) {
  TCurlTransfer transfer;
  transfer.SetOption(CURLOPT_URL, (ServerURL() + QStringLiteral("/admin/metadata?mount=%1&mode=updinfo&song=%2")
                                                     .arg(fMount, QString::fromLatin1(QUrl::toPercentEncoding(iTitle))))
                                      .toUtf8());
  transfer.SetOption(CURLOPT_USERPWD, QByteArray("admin:admin-secret"));
  transfer.SetOption(CURLOPT_FAILONERROR, 1L);
  try {
    transfer.Perform();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

QJsonObject TIcecastServer::Stats() {
  QByteArray body;
  TCurlTransfer transfer;
  transfer.SetOption(CURLOPT_URL, (ServerURL() + QStringLiteral("/status-json.xsl")).toUtf8());
  // Another process on the port may take the request and never answer it; the callers ask again.
  transfer.SetOption(CURLOPT_TIMEOUT_MS, 10000L);
  transfer.SetSink([&body](const char* iData, qsizetype iSize) { body.append(iData, iSize); });
  try {
    transfer.Perform();
  } catch (const Exception&) {
    return {};
  }
  return QJsonDocument::fromJson(body).object().value("icestats").toObject();
}

QByteArray TIcecastServer::StatusJSON(const QString& iMount) {
  const QString mount = iMount.isEmpty() ? fMount : iMount;
  // One source is an object, several an array.
  const QJsonValue sources = Stats().value("source");
  const QJsonArray list = sources.isArray() ? sources.toArray() : QJsonArray{sources};
  for (const QJsonValue& source : list)
    if (source.toObject().value("listenurl").toString().endsWith(mount))
      return QJsonDocument(source.toObject()).toJson();
  return "{}";
}

bool TIcecastServer::MountUp(const QString& iMount) {
  return QJsonDocument::fromJson(StatusJSON(iMount)).object().contains("listenurl");
}

QString TIcecastServer::Title(const QString& iMount) {
  return QJsonDocument::fromJson(StatusJSON(iMount)).object().value("title").toString();
}

int TIcecastServer::Listeners(const QString& iMount) {
  return QJsonDocument::fromJson(StatusJSON(iMount)).object().value("listeners").toInt(-1);
}

QString TIcecastServer::Diagnostics() {
  QFile log(fFolder + QStringLiteral("/log/error.log"));
  log.open(QIODevice::ReadOnly);
  // The test runs no event loop: the feed's output is read here.
  fFeed.waitForReadyRead(100);
  return QStringLiteral("icecast (%1): %2\nffmpeg (%3, exit code %4): %5")
      .arg(fIcecast.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"),
           QString::fromUtf8(log.readAll().right(4096)),
           fFeed.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"))
      .arg(fFeed.exitCode())
      .arg(QString::fromUtf8(fFeed.readAllStandardError()));
}
