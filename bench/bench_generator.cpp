// The playlist generator (TDBPlaylistGenerator) on generated SQLite libraries of 1,000, 10,000 and
// 100,000 songs in two folders, with hour templates of 4, 16 and 64 positions (random picks from
// the two folders in turn, the last position a fill up to the top of the hour), logging off, the
// random numbers seeded:
// - the first hour (the generator's creation and the folders' loads) and the mean steady hour of
//   the next 8, in ms;
// - 24 and 168 hours on the 10,000-song library, each hour generated and saved, beside the
//   baseline of saving and loading as many hours through the back end (what storing a hand-made
//   week costs).
// Goals: a steady hour under 20 ms at 10,000 songs; a week within 2 times the baseline.
// Times are the process's processor time, so that a machine shared with other work counts only
// what the generator and the back end do. "bench_generator hours" runs only the first part,
// "bench_generator week" only the second.
#include "BenchSupport.h"

#include "DB/IDBTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/TDBPlaylistGenerator.h"
#include "DB/TDBTemplate.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Playlist/IPlaylist.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "support/GeneratorLibrary.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// 2030-01-07, a Monday.
const TDateTime kFirstHour = EncodeDate(2030, 1, 7);

double MillisecondsOf(const std::function<void()>& iWork) {
  const double start = ProcessCPUSeconds();
  iWork();
  return (ProcessCPUSeconds() - start) * 1e3;
}

// A library file of iSongs songs, half in folder 1 and half in folder 2, filled by the database
// itself.
QString CreateLibrary(const QTemporaryDir& iFolder, int iSongs, const QString& iName) {
  const QString file = iFolder.filePath(QStringLiteral("%1-%2.trdb").arg(iName).arg(iSongs));
  const Ref<ISQLConnection> connection = TDBConnectionLite::CreateConnection(file, QStringLiteral("OFF"), {});
  const QString id = CreateDBSchema(*connection, QStringLiteral("sqlite"));
  const QStringList statements = {
      QStringLiteral("INSERT INTO folders (parent, name) VALUES (NULL, 'Music A'), (NULL, 'Music B')"),
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO items (title, artist, type, duration, totalduration, xmltype) SELECT "
                     "'Song ' || i, 'Artist ' || (i % 700), 'Music', 150 + i % 120, 150 + i % 120, 'Dummy' FROM n")
          .arg(iSongs),
      QStringLiteral("INSERT INTO item_folders (item, folder) SELECT idx, 1 + idx % 2 FROM items"),
  };
  for (const QString& statement : statements) connection->PrepareStatement(statement)->ExecuteUpdatePrepared();
  return id + u'|' + file;
}

struct TBenchLibraryConnection {
  Ref<TDBConnectionLite> Connection;
  QString Hour[3];  // templates of 4, 16 and 64 positions
};

TBenchLibraryConnection OpenLibrary(const Ref<IInstanceData>& iInstance, const QString& iIDAndFile) {
  TBenchLibraryConnection result;
  result.Connection = MakeRef<TDBConnectionLite>(iInstance);
  result.Connection->SetDatabaseID(iIDAndFile.section(u'|', 0, 0));
  result.Connection->SetFilename(iIDAndFile.section(u'|', 1));
  result.Connection->SetSynchronousMode(QStringLiteral("OFF"));
  result.Connection->SetActiveSync();
  const int sizes[] = {4, 16, 64};
  for (int s = 0; s < 3; ++s) {
    const Ref<IDBTemplate> hour = MakeRef<TDBTemplate>(iInstance);
    hour->SetName(QStringLiteral("Bench"));
    for (int p = 0; p < sizes[s]; ++p) {
      const bool last = p == sizes[s] - 1;
      const Ref<IDBTemplateItem> position = Supports<IDBTemplateItem>(iInstance->GetFactory()->CreateObjectByClassID(
          IDBTemplateItem::IID, last ? QStringLiteral("RandomFill") : QStringLiteral("Random")));
      Supports<IBaseRandomDBTemplateItem>(position)->SetFolder(QString::number(1 + p % 2));
      position->SetInfinite(last);
      hour->Add(position);
    }
    result.Hour[s] = StoreTemplate(result.Connection, QStringLiteral("hour"), hour);
  }
  return result;
}

Ref<IPlaylist> Generate(TDBPlaylistGenerator& ioGenerator, const QString& iTemplate, TDateTime iSlot) {
  Ref<IStrings> warnings;
  return ioGenerator.GenerateSinglePlaylist(iTemplate, {}, {}, iSlot, 3600, warnings);
}

void BenchHours(const Ref<IInstanceData>& iInstance, const QTemporaryDir& iFolder) {
  const int templateSizes[] = {4, 16, 64};
  std::printf("%-8s %-10s %14s %16s\n", "songs", "positions", "first hour ms", "steady hour ms");
  for (const int songs : {1000, 10000, 100000}) {
    const TBenchLibraryConnection library = OpenLibrary(iInstance, CreateLibrary(iFolder, songs, QStringLiteral("hours")));
    for (int s = 0; s < 3; ++s) {
      std::unique_ptr<TDBPlaylistGenerator> generator;
      const double first = MillisecondsOf([&] {
        generator = std::make_unique<TDBPlaylistGenerator>(iInstance, library.Connection, kFirstHour, QString());
        generator->RandomNumbers().SetFixedSeed(88);
        Generate(*generator, library.Hour[s], kFirstHour);
      });
      constexpr int kSteadyHours = 8;
      const double steady = MillisecondsOf([&] {
        for (int h = 1; h <= kSteadyHours; ++h) Generate(*generator, library.Hour[s], kFirstHour + h * kOneHour);
      });
      std::printf("%-8d %-10d %14.1f %16.2f\n", songs, templateSizes[s], first, steady / kSteadyHours);
    }
    library.Connection->SetActive(false);
  }
}

// A day and a week on 10,000 songs with the saves, beside storing and loading as many hours.
void BenchWeek(const Ref<IInstanceData>& iInstance, const QTemporaryDir& iFolder) {
  const TBenchLibraryConnection library = OpenLibrary(iInstance, CreateLibrary(iFolder, 10000, QStringLiteral("week")));
  std::printf("\n%-6s %22s %24s\n", "hours", "generate and save ms", "save and load ms (base)");
  for (const int hours : {24, 168}) {
    std::vector<Ref<IPlaylist>> generated;
    const TDateTime start = kFirstHour + (hours == 24 ? 0 : 7);
    const double generate = MillisecondsOf([&] {
      TDBPlaylistGenerator generator(iInstance, library.Connection, start, QString());
      generator.RandomNumbers().SetFixedSeed(88);
      for (int h = 0; h < hours; ++h) {
        const TDateTime slot = start + h * kOneHour;
        generated.push_back(Generate(generator, library.Hour[1], slot));
        library.Connection->SavePlaylist(slot, 0, generated.back());
      }
    });
    const double baseline = MillisecondsOf([&] {
      for (int h = 0; h < hours; ++h) {
        const TDateTime slot = start + 14 + h * kOneHour;
        library.Connection->SavePlaylist(slot, 0, generated[static_cast<std::size_t>(h)]);
        library.Connection->GetPlaylist(slot, 0);
      }
    });
    std::printf("%-6d %22.0f %24.0f\n", hours, generate, baseline);
  }
  library.Connection->SetActive(false);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const char* part = argc > 1 ? argv[1] : "";
  TBenchInstance instance{{&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo()}};
  QTemporaryDir folder;
  if (std::strcmp(part, "week") != 0) BenchHours(instance.Get(), folder);
  if (std::strcmp(part, "hours") != 0) BenchWeek(instance.Get(), folder);
  return 0;
}
