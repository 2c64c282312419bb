// The streams in real time (BM_EncoderStreams/<format>/<connections>): the program plays a long
// stereo WAV file in automation on the no-audio output with the encoder as its players' device and
// 1, 4 or 8 connections of one format, into a private icecast2 on loopback (MP3 at 128 and 192
// kbit/s, Ogg Vorbis and Opus at 128 kbit/s) or, for FLAC, recorded to files. Once every
// connection's encoder runs (and every mount is up), the processor time of the program and of its
// encoder processes over TREVALON_BENCH_SECONDS (20) of programme is measured; beside it, one
// ffmpeg process reading and decoding the same file once in real time and encoding it into as many
// outputs with the same encoder and settings (libmp3lame, libvorbis at a managed bitrate, libopus;
// for FLAC ffmpeg's own encoder at its default level, as flac's) into the same server or files. Counters, per stream in % of one core:
// "ours_pct" and "ffmpeg_pct", their "ratio" (goal at most 1.2), and "titles": 1 when every mount's
// title in /status-json.xsl is the playing item's, which its ITEM_START set (0 when one is not;
// only an MP3 mount takes titles from its source's requests: the other formats have no "titles").
#include "BenchProcessStat.h"
#include "support/TIcecastServer.h"

#include "Classes/Base/Encodings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kMaterialSeconds = 240;
constexpr int kWarmUpMilliseconds = 3000;
// How long a loaded machine may take until every encoder runs.
constexpr int kStartLimitSeconds = 120;
const QString kArtist = QStringLiteral("Bench Band");
const QString kTitle = QStringLiteral("Long Tone");

struct TStreamFormat {
  const char* Name;
  const char* Format;  // the connection's "Format" ("" for the recording)
  int Bitrate;
  const char* Extension;  // of the mount or the file
  QStringList FFmpegCodec;
  const char* FFmpegContainer;
  const char* ContentType;
};

const TStreamFormat kFormats[] = {
    {"MP3 128k",
     "MP3",
     128,
     "mp3",
     {"-c:a", "libmp3lame", "-b:a", "128k", "-joint_stereo", "1"},
     "mp3",
     "audio/mpeg"},
    {"MP3 192k",
     "MP3",
     192,
     "mp3",
     {"-c:a", "libmp3lame", "-b:a", "192k", "-joint_stereo", "1"},
     "mp3",
     "audio/mpeg"},
    {"Ogg Vorbis 128k",
     "OggVorbis",
     128,
     "ogg",
     {"-c:a", "libvorbis", "-b:a", "128k", "-minrate", "128k", "-maxrate", "128k"},
     "ogg",
     "application/ogg"},
    {"Opus 128k",
     "Opus",
     128,
     "opus",
     {"-c:a", "libopus", "-b:a", "128k", "-ar", "48000"},
     "opus",
     "audio/ogg"},
    {"FLAC recording", "", 0, "flac", {"-c:a", "flac"}, "flac", ""},
};

// Icecast takes a title through its admin request only for an MP3 mount: an Ogg stream's title is
// in the stream.
bool ServerTakesTitles(const TStreamFormat& iFormat) {
  return std::strcmp(iFormat.Format, "MP3") == 0;
}

double Seconds() {
  const char* given = std::getenv("TREVALON_BENCH_SECONDS");
  return given ? std::atof(given) : 20.0;
}

// The benchmark's main thread is pinned to one core; the processes it starts may use every core,
// as a station's encoders do.
void UsesEveryCore(QProcess& ioProcess) {
  ioProcess.setChildProcessModifier([] {
    cpu_set_t all;
    CPU_ZERO(&all);
    for (int core = 0; core < CPU_SETSIZE; ++core) CPU_SET(core, &all);
    sched_setaffinity(0, sizeof all, &all);
  });
}

// The children of a process that run now.
std::vector<qint64> Children(qint64 iProcessID) {
  std::vector<qint64> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    const QList<QByteArray> fields = ProcessStatFields(pid);
    if (fields.size() > 1 && fields[1].toLongLong() == iProcessID) children.push_back(pid);
  }
  return children;
}

// Processor seconds of a process so far, with those of its ended children it has waited for and
// of its running children (its encoders).
double TreeSeconds(qint64 iProcessID) {
  double seconds = ProcessStatSeconds(iProcessID, true);
  for (const qint64 child : Children(iProcessID)) seconds += ProcessStatSeconds(child);
  return seconds;
}

bool WaitUntil(const std::function<bool()>& iDone) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartLimitSeconds);
  while (!iDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QThread::msleep(100);
  }
  return true;
}

// The processor seconds of a set of processes over the measured time, after a warm-up.
double Measure(const std::function<double()>& iSeconds) {
  QThread::msleep(kWarmUpMilliseconds);
  const double before = iSeconds();
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds()));
  return iSeconds() - before;
}

class TStreamsBench {
public:
  explicit TStreamsBench(const TStreamFormat& iFormat, int iConnections)
      : fFormat(iFormat),
        fConnections(iConnections),
        fRecording(QString::fromLatin1(iFormat.Format).isEmpty()) {}

  bool Prepare(QString& oError) {
    if (!fServer.Running()) {
      oError = QStringLiteral("icecast2 did not start: ") + fServer.Diagnostics();
      return false;
    }
    fMaterial = fFolder.filePath(QStringLiteral("tone.wav"));
    // Distinct channels, 16-bit: neither side spends much on reading it.
    if (QProcess::execute(QStringLiteral("ffmpeg"),
                          {"-v", "error", "-y", "-f", "lavfi", "-i",
                           QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):s=44100:d=%1")
                               .arg(kMaterialSeconds),
                           "-c:a", "pcm_s16le", fMaterial}) != 0) {
      oError = QStringLiteral("ffmpeg could not write the material");
      return false;
    }
    return true;
  }

  // Our program with its connections: the processor seconds over the measured time, or a negative
  // number with the reason.
  double Ours(bool& oTitles, QString& oError) {
    const QString root = fFolder.filePath(QStringLiteral("station"));
    QDir().mkpath(root + QStringLiteral("/config"));
    Write(root + QStringLiteral("/config/devices.ini"), "[Playback]\r\nDefault=Encoder\r\n");
    QString connections;
    for (int index = 0; index < fConnections; ++index) {
      connections += QStringLiteral("[Connection%1]\r\n").arg(index);
      if (fRecording)
        connections += QStringLiteral(
                           "Type=Aircheck\r\nAudioFormat=FLAC\r\nFileExtension=flac\r\nDirectory=%1\r\n"
                           "FilenameFormat=ours-%2\r\n")
                           .arg(fFolder.filePath(QStringLiteral("ours")))
                           .arg(index);
      else
        connections += QStringLiteral(
                           "Type=Icecast\r\nHostname=127.0.0.1\r\nPort=%1\r\nMount=%2\r\nFormat=%3\r\n"
                           "Bitrate=%4\r\nPassword=%5\r\nLogFormat=%a - %b\r\nConnectDelay=1\r\n")
                           .arg(fServer.Port())
                           .arg(Mount(QStringLiteral("ours"), index))
                           .arg(QString::fromLatin1(fFormat.Format))
                           .arg(fFormat.Bitrate)
                           .arg(EncodePassword(QStringLiteral("source-secret")));
    }
    Write(root + QStringLiteral("/config/encoder.ini"), connections.toUtf8());
    const QString playlist = fFolder.filePath(QStringLiteral("show.trp"));
    Write(playlist,
          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Playlist><PlaylistItem Class=\"File\">"
                         "<Filename>%1</Filename><Title>%2</Title><Artist>%3</Artist>"
                         "<Duration>%4.000</Duration></PlaylistItem></Playlist>")
              .arg(fMaterial, kTitle, kArtist)
              .arg(kMaterialSeconds)
              .toUtf8());
    QProcess program;
    UsesEveryCore(program);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(fFolder.filePath(QStringLiteral("program.log")));
    program.start(
        QStringLiteral(TREVALON_PROGRAM),
        {"-rootfolder", root, "-mode", "selftest",
         QStringLiteral("ENCODER CONNECT;PLAYLIST 1 LOAD %1;AUTOMATION 1 ON;AUTOMATION 1 PLAY;SLEEP %2")
             .arg(playlist)
             .arg(kMaterialSeconds * 1000)});
    if (!program.waitForStarted(30000)) {
      oError = QStringLiteral("the program did not start");
      return -1;
    }
    const qint64 pid = program.processId();
    const bool running = WaitUntil([&] {
      return int(Children(pid).size()) >= fConnections && (fRecording || AllMountsUp(QStringLiteral("ours")));
    });
    double seconds = -1;
    if (running) {
      seconds = Measure([pid] { return TreeSeconds(pid); });
      oTitles = ServerTakesTitles(fFormat) && AllTitled(QStringLiteral("ours"));
    } else {
      oError = QStringLiteral("the encoders did not all run; see ") +
               fFolder.filePath(QStringLiteral("program.log"));
    }
    program.kill();
    program.waitForFinished(30000);
    return seconds;
  }

  // One ffmpeg reading the file once in real time, decoding it once and encoding it into as many
  // outputs as the program has connections: what the program does, one decoder and one pace.
  double FFmpeg(QString& oError) {
    QDir().mkpath(fFolder.filePath(QStringLiteral("ffmpeg")));
    QStringList arguments = {"-nostdin", "-v", "error", "-re", "-i", fMaterial};
    for (int index = 0; index < fConnections; ++index) {
      arguments += fFormat.FFmpegCodec;
      if (fRecording) {
        arguments += {"-y", fFolder.filePath(QStringLiteral("ffmpeg/%1.flac").arg(index))};
      } else {
        arguments += {"-content_type", QString::fromLatin1(fFormat.ContentType), "-f",
                      QString::fromLatin1(fFormat.FFmpegContainer),
                      QStringLiteral("icecast://source:source-secret@127.0.0.1:%1%2")
                          .arg(fServer.Port())
                          .arg(Mount(QStringLiteral("ffmpeg"), index))};
      }
    }
    QProcess encoder;
    UsesEveryCore(encoder);
    encoder.setStandardOutputFile(QProcess::nullDevice());
    encoder.setStandardErrorFile(fFolder.filePath(QStringLiteral("ffmpeg.log")));
    encoder.start(QStringLiteral("ffmpeg"), arguments);
    encoder.waitForStarted(30000);
    // Without an event loop a process's state changes only in the waits: a file written is the sign
    // of a running recording.
    const bool running = WaitUntil([&] {
      if (!fRecording) return AllMountsUp(QStringLiteral("ffmpeg"));
      for (int index = 0; index < fConnections; ++index)
        if (!QFile::exists(fFolder.filePath(QStringLiteral("ffmpeg/%1.flac").arg(index)))) return false;
      return true;
    });
    double seconds = -1;
    if (running)
      seconds = Measure([&] { return TreeSeconds(encoder.processId()); });
    else
      oError = QStringLiteral("ffmpeg did not stream; see ") + fFolder.filePath(QStringLiteral("ffmpeg.log"));
    encoder.kill();
    encoder.waitForFinished(30000);
    return seconds;
  }

private:
  QString Mount(const QString& iSide, int iIndex) const {
    return QStringLiteral("/%1-%2.%3").arg(iSide).arg(iIndex).arg(QString::fromLatin1(fFormat.Extension));
  }

  // The server's mounts of one side with their titles, from one status request.
  QMap<QString, QString> Mounts(const QString& iSide) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {"-s", fServer.ServerURL() + QStringLiteral("/status-json.xsl")});
    curl.waitForFinished(30000);
    const QJsonValue sources = QJsonDocument::fromJson(curl.readAllStandardOutput())
                                   .object()
                                   .value("icestats")
                                   .toObject()
                                   .value("source");
    QMap<QString, QString> mounts;
    for (const QJsonValue& source : sources.isArray() ? sources.toArray() : QJsonArray{sources}) {
      const QString url = source.toObject().value("listenurl").toString();
      if (url.contains(QStringLiteral("/%1-").arg(iSide)))
        mounts.insert(url.section('/', -1), source.toObject().value("title").toString());
    }
    return mounts;
  }
  bool AllMountsUp(const QString& iSide) { return Mounts(iSide).size() == fConnections; }
  bool AllTitled(const QString& iSide) {
    const QMap<QString, QString> mounts = Mounts(iSide);
    for (const QString& title : mounts)
      if (title != kArtist + QStringLiteral(" - ") + kTitle) return false;
    return mounts.size() == fConnections;
  }
  static void Write(const QString& iPath, const QByteArray& iContent) {
    QFile file(iPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(iContent) != iContent.size())
      std::fprintf(stderr, "could not write %s\n", qPrintable(iPath));
  }

  const TStreamFormat& fFormat;
  const int fConnections;
  const bool fRecording;
  QTemporaryDir fFolder;
  QString fMaterial;
  TIcecastServer fServer{QStringLiteral("/unused.mp3"), false};
};

void BM_EncoderStreams(benchmark::State& ioState) {
  const TStreamFormat& format = kFormats[ioState.range(0)];
  const int connections = int(ioState.range(1));
  ioState.SetLabel(format.Name);
  TStreamsBench bench(format, connections);
  QString error;
  if (!bench.Prepare(error)) {
    ioState.SkipWithError(qPrintable(error));
    return;
  }
  double ours = 0, ffmpeg = 0;
  bool titles = false;
  for (auto _ : ioState) {
    ours = bench.Ours(titles, error);
    if (ours >= 0) ffmpeg = bench.FFmpeg(error);
  }
  if (ours < 0 || ffmpeg < 0) {
    ioState.SkipWithError(qPrintable(error));
    return;
  }
  const double perStream = 100.0 / (Seconds() * connections);
  ioState.counters["ours_pct"] = ours * perStream;
  ioState.counters["ffmpeg_pct"] = ffmpeg * perStream;
  ioState.counters["ratio"] = ffmpeg > 0 ? ours / ffmpeg : 0;
  if (ServerTakesTitles(format)) ioState.counters["titles"] = titles ? 1 : 0;
}
BENCHMARK(BM_EncoderStreams)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 4, 8}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
