/*
 * Exports the fixture's items through several text exporters and compares the files line by line.
 * Most tests go through ExportLines, which runs the export and reads the file back without its
 * mark and line ends. Items are picked by title with Objects, which reads the stored data, so a
 * changed title is saved first and then looked up under its new text. The custom exporter is
 * driven directly, as its settings come from the scripted dialogs.
 */
#include "TExchangeTest.h"

#include "DB/Exchange/RadugaDBExporters.h"
#include "DB/Exchange/SchedulerDBExporters.h"
#include "DB/Exchange/TCustomDBLibraryExporter.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QFile>

#include <gtest/gtest.h>

class TextExports : public TExchangeTest {
protected:
  // The stored objects of the songs, without the dummy item.
  Ref<IPersistentArray> Songs() { return Objects({"One", "Two", "Three"}); }
  QStringList ExportLines(const Ref<IDBLibraryExporter>& iExporter, const Ref<IPersistentArray>& iItems,
                          QStringList iSettings = {}) {
    // Each call uses the same file, so the comparisons count on an exporter replacing what an
    // earlier one wrote.
    const QString file = TempPath("export.txt");
    Export(iExporter, file, iSettings, iItems);
    return FileLines(file);
  }
};

TEST_F(TextExports, RadugaListsNameTheFiles) {
  const QString one = fStorage + "/one.wav", two = fStorage + "/two.wav", three = fStorage + "/three.wav";
  EXPECT_EQ(ExportLines(MakeRef<TRadugaRotationDBExporter>(fInstance), Songs()),
            QStringList({"[playlist]", "NumberOfEntries=3", "NextIndex=1", "File1=" + one, "File2=" + two,
                         "File3=" + three}));
  EXPECT_EQ(ExportLines(MakeRef<TRadugaAlbumDBExporter>(fInstance), Songs()), QStringList({one, two, three}));
  // The shuffled lists hold the same files, numbered in the order written.
  QStringList shuffled = ExportLines(MakeRef<TShuffledRadugaRotationDBExporter>(fInstance), Songs());
  // Fatal, because the loop below reads the lines at index 3 to 5.
  ASSERT_EQ(shuffled.size(), 6);
  // Three header lines come first, so entry 1 is at index 3. Only the numbering is checked, as the
  // file behind each number is random.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(shuffled[2 + i].startsWith(QString("File%1=").arg(i)));
  QStringList files = ExportLines(MakeRef<TShuffledRadugaAlbumDBExporter>(fInstance), Songs());
  // Sorting removes the random order; by name, "three" comes before "two".
  files.sort();
  EXPECT_EQ(files, QStringList({one, three, two}));
}

TEST_F(TextExports, ADummyItemFailsARadugaExportAndLeavesNoFile) {
  for (const Ref<IDBLibraryExporter>& exporter :
       {Ref<IDBLibraryExporter>(MakeRef<TRadugaAlbumDBExporter>(fInstance)),
        Ref<IDBLibraryExporter>(MakeRef<TRadugaRotationDBExporter>(fInstance))}) {
    const QString file = TempPath("raduga.txt");
    try {
      // No items are passed, so the whole library is exported and the dummy "Station ID" is among
      // them.
      Export(exporter, file);
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Error: Cannot export the item \"Station ID\" - only files are supported.");
    }
    // Songs handed over along with the dummy must not leave a partial file behind.
    EXPECT_FALSE(QFile::exists(file));
  }
}

TEST_F(TextExports, SchedulerFilesWriteIDsAndValues) {
  // The database assigns the IDs, so the expected lines are built from the stored ones.
  const QString id = Item("One")->GetDatabaseID();
  const QString one = fStorage + "/one.wav";
  struct TCase {
    const char* Name;
    Ref<IDBLibraryExporter> Exporter;
    bool ExternalIDs;
    QStringList Lines;
  };
  // Powergold pads database IDs with zeros to 8 characters, so "1" would be "00000001", but writes
  // external IDs as they are, and durations in milliseconds: 180 s is 180000. MusicMaster writes
  // minutes and seconds, where the ramp of 12.5 s becomes 00:12. The dummy has no external ID,
  // artist or file, and those fields stay empty while their delimiters remain.
  const TCase cases[] = {
      {"Powergold",
       MakeRef<TPowergoldDBExporter>(fInstance),
       false,
       {id.rightJustified(8, '0') + ",One,ABBA," + one + ",180000",
        Item("Station ID")->GetDatabaseID().rightJustified(8, '0') + ",\"Station ID\",,,5000"}},
      {"Powergold, external IDs",
       MakeRef<TPowergoldDBExporter>(fInstance),
       true,
       {"E1,One,ABBA," + one + ",180000", ",\"Station ID\",,,5000"}},
      {"MusicMaster",
       MakeRef<TMusicMasterDBExporter>(fInstance),
       false,
       {id + "\tABBA\tOne\t03:00\t03:00\t00:12\t\t\t" + one,
        Item("Station ID")->GetDatabaseID() + "\t\tStation ID\t00:05\t00:05\t\t\t\t"}},
      {"MusicMaster, external IDs",
       MakeRef<TMusicMasterDBExporter>(fInstance),
       true,
       {"E1\tABBA\tOne\t03:00\t03:00\t00:12\t\t\t" + one, "\t\tStation ID\t00:05\t00:05\t\t\t\t"}},
  };
  const Ref<IPersistentArray> items = Objects({"One", "Station ID"});
  for (const TCase& c : cases) {
    // The cases share fLibrary, so the option is set or removed explicitly for each one; otherwise
    // it would carry over from the row before.
    fLibrary->SetOptions(c.ExternalIDs ? fLibrary->GetOptions() + TDBOptions{dboUseExternalIDs}
                                       : fLibrary->GetOptions() - TDBOptions{dboUseExternalIDs});
    EXPECT_EQ(ExportLines(c.Exporter, items), c.Lines) << c.Name;
  }
}

TEST_F(TextExports, PowergoldQuotesTitlesWithCommasOrBlanks) {
  const Ref<IPlaylistItem> two = Item("Two");
  two->SetTitle("Two, \"live\"");
  fLibrary->SavePlaylistItemEx(two, {}, {});
  const QStringList lines = ExportLines(MakeRef<TPowergoldDBExporter>(fInstance), Objects({"Two, \"live\""}));
  ASSERT_EQ(lines.size(), 1);
  // The comma forces quotes around the title, and each quote inside is doubled. Only this part is
  // compared, as the ID before it comes from the database.
  EXPECT_TRUE(lines[0].contains(",\"Two, \"\"live\"\"\",Queen,")) << lines[0].toStdString();
}

TEST_F(TextExports, MusicGenWritesFixedColumns) {
  const Ref<IPlaylistItem> two = Item("Two");
  // 45 characters are more than the title column holds, so the export has to cut the title.
  two->SetTitle(QString(45, 'T'));
  fLibrary->SavePlaylistItemEx(two, {}, {});
  const QStringList lines =
      ExportLines(MakeRef<TMusicGenDBExporter>(fInstance), Objects({"One", QString(45, 'T'), "Three"}));
  // A header line and three songs.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].size(), 448);
  EXPECT_TRUE(lines[0].startsWith("IDENT_____ TITEL_")) << lines[0].left(20).toStdString();
  for (int i = 1; i < 4; ++i) EXPECT_EQ(lines[i].size(), 449) << i;
  // The ID fills 10 characters and a blank follows, which puts the title at position 11.
  EXPECT_EQ(lines[1].mid(0, 11), Item("One")->GetDatabaseID().leftJustified(10) + ' ');
  // The ramp of 12.5 s is cut to whole seconds and then written in milliseconds.
  EXPECT_EQ(lines[1].mid(114, 6), "12000 ");
  EXPECT_EQ(lines[1].mid(120, 9), "00:03:00 ");
  // The same 180 s twice: as a time, and as milliseconds padded to 8 digits, each with a blank
  // after it, 18 characters in all.
  EXPECT_EQ(lines[1].mid(385, 18), "00:03:00 00180000 ");
  // 40 of the 45 characters remain, and the blank keeps the next column in its place.
  EXPECT_EQ(lines[2].mid(11, 41), QString(40, 'T') + ' ');
}

TEST_F(TextExports, CustomTextExpandsTheFormatUnlessCancelled) {
  fNextFilename = TempPath("custom.txt");
  fNextText = "%a - %b";
  const Ref<TCustomDBLibraryExporter> exporter = MakeRef<TCustomDBLibraryExporter>(fInstance);
  const Ref<IStrings> settings = MakeRef<TStringsAdapter>();
  // The setup stores the dialogs' answers in the settings, and ExportItems must get the same
  // object to find them. In the format, %a gives the artist and %b the title.
  ASSERT_TRUE(exporter->SetupInteractive(settings));
  exporter->ExportItems(fLibrary, Songs(), settings, {});
  EXPECT_EQ(FileLines(TempPath("custom.txt")), QStringList({"ABBA - One", "Queen - Two", "Muse - Three"}));

  fNextFilename = TempPath("cancelled.txt");
  // The filename is still answered but the text is cancelled, so one cancelled dialog is enough
  // for the setup to return false.
  fNextText.reset();
  EXPECT_FALSE(MakeRef<TCustomDBLibraryExporter>(fInstance)->SetupInteractive(MakeRef<TStringsAdapter>()));
  EXPECT_FALSE(QFile::exists(TempPath("cancelled.txt")));
}
