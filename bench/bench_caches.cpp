// The GUI's caches against the plain work they stand for. The album art cache: a hit of
// ExtractArtwork (its own connection, the table statements, the select and the mark of use) beside
// reading the same cover from the file's tag; goal at most 1.5 times the read. The peak data cache:
// a lookup of one block (GetPeakData, which opens its connection, makes sure of its table and refreshes the
// blocks of the source) beside a SELECT of the same row through the SQL wrapper, on a connection
// kept open (argument 0) and on one opened for the row (argument 1); goal at most 1.5 times the
// SELECT. And 1,000 stores of new blocks by a new service, whose first store prunes.
#include "BenchSupport.h"

#include "modules/Audio/TID3v2Tag.h"
#include "modules/CoreGUI/AlbumArt/TAlbumArtService.h"
#include "modules/CoreGUI/PeakData/TPeakDataService.h"

#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLResultSet.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Playlist/IInlineData.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A cover as shops and taggers embed them: a JPEG of some 100 KB.
constexpr int kCoverBytes = 100 * 1024;
constexpr int kSources = 100;
// A waveform's first levels: 1 + 2 + 4 blocks.
constexpr int kLevels = 3;
constexpr int kStores = 1000;

QString SourceURL(int iSource) {
  return QStringLiteral("file:///music/track %1.wav").arg(iSource);
}

// An MP3 file of an ID3v2.3 tag with the cover as its front cover, before some audio bytes.
QByteArray Mp3WithCover(const QByteArray& iCover) {
  const QByteArray body = QByteArray(1, '\0') + "image/jpeg" + QByteArray(1, '\0') + char(3) + "cover" +
                          QByteArray(1, '\0') + iCover;
  QByteArray frameSize(4, '\0');
  qToBigEndian(quint32(body.size()), frameSize.data());
  const QByteArray frame = "APIC" + frameSize + QByteArray(2, '\0') + body;
  QByteArray header("ID3\x03\x00\x00", 6);
  for (int shift : {21, 14, 7, 0}) header += char((frame.size() >> shift) & 0x7F);
  return header + frame + QByteArray(64 * 1024, '\xFF');
}

// An instance with an album art cache that holds the cover of one MP3 file.
struct TBenchAlbumArt {
  TBenchInstance Instance{std::vector<const TInstanceObjectClass*>{}};
  Ref<TAlbumArtService> Service = MakeRef<TAlbumArtService>(Instance.Get());
  QString Filename;
  QByteArray Cover;
  TBenchAlbumArt() {
    for (int i = 0; i < kCoverBytes; ++i) Cover += char((i * 7919) >> 3);
    Filename = QFileInfo(Service->DatabaseFilename()).path() + QStringLiteral("/cover.mp3");
    QFile file(Filename);
    if (!file.open(QIODevice::WriteOnly) || file.write(Mp3WithCover(Cover)) < 0) return;
    // Older than the row the first extraction stores, whatever the clock's resolution.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    file.close();
    QString mimeType;
    Ref<IInlineData> data;
    Service->ExtractArtwork(Filename, mimeType, data);
  }
};

TBenchAlbumArt& BenchAlbumArt() {
  static TBenchAlbumArt albumArt;
  return albumArt;
}

void BM_AlbumArtHit(benchmark::State& state) {
  TBenchAlbumArt& albumArt = BenchAlbumArt();
  QString mimeType;
  Ref<IInlineData> data;
  for (auto _ : state)
    if (!albumArt.Service->ExtractArtwork(albumArt.Filename, mimeType, data)) state.SkipWithError("no cover");
  if (!data || data->AsString() != albumArt.Cover) state.SkipWithError("another cover");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlbumArtHit)->Unit(benchmark::kMicrosecond);

// What the cache saves: opening the file and taking the cover out of its tag.
void BM_AlbumArtTagRead(benchmark::State& state) {
  TBenchAlbumArt& albumArt = BenchAlbumArt();
  QString mimeType;
  QByteArray cover;
  for (auto _ : state) {
    QFile file(albumArt.Filename);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("no file");
    const qint64 size = TID3v2Tag::TagSize(file.read(10));
    file.seek(0);
    TID3v2Tag tag;
    if (!tag.Parse(file.read(size)) || !tag.FrontCover(mimeType, cover)) state.SkipWithError("no cover");
  }
  if (cover != albumArt.Cover) state.SkipWithError("another cover");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlbumArtTagRead)->Unit(benchmark::kMicrosecond);

TPeakData BenchBlock(float iValue) {
  TPeakData data;
  data.fill(iValue);
  return data;
}

// An instance whose peak data cache holds the first levels of kSources sources.
struct TBenchCache {
  TBenchInstance Instance{std::vector<const TInstanceObjectClass*>{}};
  Ref<TPeakDataService> Service = MakeRef<TPeakDataService>(Instance.Get());
  TBenchCache() {
    for (int source = 0; source < kSources; ++source)
      for (int level = 0; level < kLevels; ++level)
        for (int index = 0; index < (1 << level); ++index)
          Service->SetPeakData(SourceURL(source), level, BenchBlock(float(source) / kSources), index);
  }
  Ref<ISQLConnection> Connect() {
    return CreateSQLConnection(QStringLiteral("Database=") + Service->DatabaseFilename() +
                               QStringLiteral(";Synchronous=off;SharedCache=False;LockingMode=Normal;"
                                              "DateTimeFormat=String;StringFormat=Unicode;DriverID=SQLite"));
  }
};

TBenchCache& BenchCache() {
  static TBenchCache cache;
  return cache;
}

void BM_PeakDataLookup(benchmark::State& state) {
  TPeakDataService& service = *BenchCache().Service;
  TPeakData data;
  int found = 0;
  int i = 0;
  for (auto _ : state) {
    const int source = (i * 37) % kSources;
    found += service.GetPeakData(SourceURL(source), 2, data, 0, i % 4) ? 1 : 0;
    ++i;
  }
  benchmark::DoNotOptimize(data);
  if (found != i) state.SkipWithError("a block was not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeakDataLookup)->Unit(benchmark::kMicrosecond);

void BM_PeakDataPlainSelect(benchmark::State& state) {
  TBenchCache& cache = BenchCache();
  const bool connectEach = state.range(0) != 0;
  Ref<ISQLConnection> connection = connectEach ? Ref<ISQLConnection>() : cache.Connect();
  const QString select = QStringLiteral("SELECT data FROM peakdata2 WHERE url=:url AND level=:level AND idx=:idx");
  TPeakData data;
  int i = 0;
  for (auto _ : state) {
    if (connectEach) connection = cache.Connect();
    const Ref<ISQLPreparedStatement> statement = connection->PrepareStatement(select);
    statement->SetStringByName(QStringLiteral("url"), SourceURL((i * 37) % kSources));
    statement->SetIntByName(QStringLiteral("level"), 2);
    statement->SetIntByName(QStringLiteral("idx"), i % 4);
    const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
    if (!rows->First()) state.SkipWithError("a block was not found");
    const QByteArray bytes = rows->GetBinaryStream(1);
    std::memcpy(data.data(), bytes.constData(), sizeof data);
    ++i;
  }
  benchmark::DoNotOptimize(data);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeakDataPlainSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PeakDataStores(benchmark::State& state) {
  TBenchCache& cache = BenchCache();
  const TPeakData block = BenchBlock(0.5f);
  int round = 0;
  for (auto _ : state) {
    // A new service prunes at its first store, as after a start of the program.
    const auto service = MakeRef<TPeakDataService>(cache.Instance.Get());
    for (int i = 0; i < kStores; ++i)
      service->SetPeakData(QStringLiteral("http://stream.example/%1").arg(round), 0, block, i);
    state.PauseTiming();
    service->DeletePeakData(QStringLiteral("http://stream.example/%1").arg(round));
    ++round;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kStores);
}
BENCHMARK(BM_PeakDataStores)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  PinToOneCore();
  return RunBenchmarksInterleaved(argc, argv);
}
