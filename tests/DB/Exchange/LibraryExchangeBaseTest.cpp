/*
 * Tests what the library importers and exporters have in common: progress, cancelling, empty
 * input, failures and the interactive setup. The CSV classes stand for the shared behaviour in
 * most tests, and other exporters join where header, footer or failure differ. A recording
 * progress counts starts, stops and steps and can cancel at a chosen step. The setup test feeds
 * prepared answers to the file and text questions.
 */
#include "TExchangeTest.h"
#include "TRecordingProgress.h"

#include "DB/Exchange/CSVDBExporters.h"
#include "DB/Exchange/RadugaDBExporters.h"
#include "DB/Exchange/SchedulerDBExporters.h"
#include "DB/Exchange/TCSVDBImporter.h"
#include "DB/Exchange/TCustomDBLibraryExporter.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <gtest/gtest.h>

class LibraryExchangeBase : public TExchangeTest {};

TEST_F(LibraryExchangeBase, AnEmptyFileReportsNothingAndRunsFromZeroToZero) {
  const Ref<TRecordingProgress> progress = MakeRef<TRecordingProgress>();
  // One counter for both callbacks, as neither a modified nor a new item may be reported.
  int reported = 0;
  MakeRef<TCSVDBImporter>(fInstance)->ImportWithCallback(
      fLibrary, WriteTempFile("empty.csv", ""), [&](const Ref<IPlaylistItem>&) { ++reported; },
      [&](const Ref<IPlaylistItem>&) { ++reported; }, progress);
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(progress->Max, 0);
  EXPECT_EQ(progress->Steps, 0);
  EXPECT_EQ(progress->Starts, 1);
  // The progress must be stopped even when there was nothing to do, so that each start has its
  // stop.
  EXPECT_EQ(progress->Stops, 1);
}

TEST_F(LibraryExchangeBase, ACancelledImportEndsAfterTheCurrentLine) {
  const QString file = WriteTempFile("new.csv", "Title,Artist\nA,X\nB,Y\nC,Z\n");
  // Cancels at the second step. The header is the first, with an empty caption, and line A the
  // second; A is still delivered, while B and C are not.
  const Ref<TRecordingProgress> progress = MakeRef<TRecordingProgress>(2);
  QStringList added;
  MakeRef<TCSVDBImporter>(fInstance)->ImportWithCallback(
      fLibrary, file, [](const Ref<IPlaylistItem>&) {},
      [&](const Ref<IPlaylistItem>& iItem) { added << iItem->GetTitle(); }, progress);
  EXPECT_EQ(added, QStringList({"A"}));
  // The maximum counts the header along with the three items.
  EXPECT_EQ(progress->Max, 4);
  EXPECT_EQ(progress->Captions, QStringList({"", "A"}));
}

TEST_F(LibraryExchangeBase, EmptyExportsStillWriteHeaderAndFooter) {
  struct TCase {
    const char* Name;
    Ref<IDBLibraryExporter> Exporter;
    QStringList Lines;
  };
  // The rotation list has header and footer lines even with no entries, MusicGen has just its
  // header, and Powergold has neither.
  const TCase cases[] = {
      {"rotation",
       MakeRef<TRadugaRotationDBExporter>(fInstance),
       {"[playlist]", "NumberOfEntries=0", "NextIndex=1"}},
      {"MusicGen", MakeRef<TMusicGenDBExporter>(fInstance), {TMusicGenDBExporter::HeaderLine()}},
      {"Powergold", MakeRef<TPowergoldDBExporter>(fInstance), {}},
  };
  for (const TCase& c : cases) {
    const QString file = TempPath(QString::fromLatin1(c.Name) + ".txt");
    Export(c.Exporter, file, {}, CreatePersistentArray());
    EXPECT_EQ(FileLines(file), c.Lines) << c.Name;
  }
  // An empty list of lines says little about the file itself, so its bytes are compared as well.
  EXPECT_EQ(ReadFile(TempPath("Powergold.txt")), QByteArray());
}

TEST_F(LibraryExchangeBase, ACancelledOrFailedExportLeavesTheOldFile) {
  const QString file = WriteTempFile("out.csv", "old");
  const Ref<IStrings> settings = MakeRef<TStringsAdapter>();
  settings->SetValue("Filename", file);
  // Calls the exporter directly in order to pass a progress that cancels at its first step. The
  // old content must survive, so output may not replace the file before the export has completed.
  MakeRef<TCSVDBExporter>(fInstance)->ExportItems(fLibrary, AllItems(), settings,
                                                  MakeRef<TRecordingProgress>(1));
  EXPECT_EQ(ReadFile(file), QByteArray("old"));
  EXPECT_THROW(Export(MakeRef<TRadugaAlbumDBExporter>(fInstance), file), Exception);
  EXPECT_EQ(ReadFile(file), QByteArray("old"));
}

// A cancelled question must leave the settings as they were. In the third case a new file name has
// been chosen, yet it may not be stored, because the format question after it was cancelled.
TEST_F(LibraryExchangeBase, SetupAsksForTheFileAndKeepsTheSettingsOnCancel) {
  struct TCase {
    const char* Name;
    std::optional<QString> Filename;
    std::optional<QString> Text;
    bool Custom;
    bool Confirmed;
    QString Settings;
  };
  const TCase cases[] = {
      {"file cancelled", std::nullopt, std::nullopt, false, false, "Filename=old.csv"},
      {"file chosen", "new.csv", std::nullopt, false, true, "Filename=new.csv"},
      {"custom format cancelled", "new.txt", std::nullopt, true, false, "Filename=old.csv"},
      {"custom format given", "new.txt", "%t", true, true, "Filename=new.txt,Format=%t"},
  };
  for (const TCase& c : cases) {
    // These are the answers the next file and text questions get; nullopt stands for cancelling.
    fNextFilename = c.Filename;
    fNextText = c.Text;
    // New settings for each case, so a file name accepted in one case does not carry over to the
    // next.
    const Ref<IStrings> settings = MakeRef<TStringsAdapter>();
    settings->SetValue("Filename", "old.csv");
    const Ref<IDBLibraryExporter> exporter =
        c.Custom ? Ref<IDBLibraryExporter>(MakeRef<TCustomDBLibraryExporter>(fInstance))
                 : Ref<IDBLibraryExporter>(MakeRef<TCSVDBExporter>(fInstance));
    EXPECT_EQ(exporter->SetupInteractive(settings), c.Confirmed) << c.Name;
    EXPECT_EQ(settings->GetCommaText(), c.Settings) << c.Name;
  }
}
