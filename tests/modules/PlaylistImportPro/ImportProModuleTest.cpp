/*
 * Compares the class IDs the factory gives for playlist importers and library exporters with fixed
 * lists, then lets a playlist open small files by their names alone. The files carry database IDs
 * from the fixture's library, so the expected titles appear only if a fitting importer took the
 * file and the library had the item.
 */
#include "TImportProTest.h"

#include "DB/IDBLibraryExporter.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

#include <gtest/gtest.h>

class ImportProModule : public TImportProTest {};

// The module's importers follow the core module's, in the order that decides between formats of
// one extension; a file opened by its extension goes to the first of them.
TEST_F(ImportProModule, OffersItsImportersInOrderAndOpensFilesByExtension) {
  QStringList classIDs;
  for (const Ref<IFactoryClass>& importer : Instance()->GetFactory()->GetClasses(IPlaylistImporter::IID))
    classIDs << importer->GetClassID();
  const QStringList own{"TPI",
                        "Powergold",
                        "MusicMaster",
                        "MusicGen",
                        "Ukimedia",
                        "Zillenbiller",
                        "DigASImport",
                        "CarmenCommercial",
                        "RadiohostCSCInternalID",
                        "RadiohostCSCExternalID",
                        "NaturalLogInternalID",
                        "NaturalLogExternalID",
                        "EDT",
                        "TLFInternalID",
                        "TLFExternalID"};
  ASSERT_GE(classIDs.size(), own.size());
  // Only the last 15 IDs are compared, so importers listed before them may grow in number: with 20
  // IDs, mid(5) is checked. The assertion above keeps that start from going negative.
  EXPECT_EQ(classIDs.mid(classIDs.size() - own.size()), own);
  QStringList exporters;
  for (const Ref<IFactoryClass>& exporter : Instance()->GetFactory()->GetClasses(IDBLibraryExporter::IID))
    exporters << exporter->GetClassID();
  EXPECT_EQ(exporters, (QStringList{"Powergold", "MusicMaster", "MusicGen"}));

  struct TCase {
    const char* Name;
    QString Content;
    QStringList Entries;
  };
  // The .csc and .tlf lines hold database IDs, so they depend on the InternalID classes standing
  // before the ExternalID ones. The .log line has its ID before the time, which is MusicGen's form
  // and not NaturalLog's.
  const TCase cases[] = {
      {"show.txt", QStringLiteral(",,D,A dummy\n"), {"A dummy"}},
      {"day.log", QStringLiteral("%1 14:00:00\n").arg(LibraryIDs[0]), {"Song 1 H 14:00:00"}},
      {"day.csc", QStringLiteral("1402 7 %1\n").arg(LibraryIDs[1]), {"Song 2"}},
      {"day.tlf", QStringLiteral("14:02:00\t03:10\tT\tA\tB\t%1\n").arg(LibraryIDs[2]), {"Song 3"}},
  };
  for (const TCase& c : cases) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    playlist->LoadFromFile(WriteTempFile(QString::fromLatin1(c.Name), c.Content.toUtf8()));
    EXPECT_EQ(Describe(playlist), c.Entries) << c.Name;
  }
}
