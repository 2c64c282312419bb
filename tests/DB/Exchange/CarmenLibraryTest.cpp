/*
 * Tests the two Carmen importers without needing a real Access database. A subclass of the
 * importer overrides OpenTable and hands out a reader over records built in the test, so the
 * importer's own matching and field mapping still run. The records use the table's column names,
 * and a test sets them before calling Import. The last test uses the real reader on a file that is
 * not a database.
 */
#include "TExchangeTest.h"

#include "DB/Exchange/CarmenDBImporters.h"
#include "DB/Exchange/IDBTableReader.h"
#include "DB/Exchange/TMDBTableReader.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Formats/IStrings.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using TFakeRecord = std::map<QString, std::optional<QString>>;

// A table of records given in the test; a column a record lacks is missing from the table.
class TFakeTableReader : public IDBTableReader {
public:
  explicit TFakeTableReader(std::vector<TFakeRecord> iRecords) : fRecords(std::move(iRecords)) {}
  int GetRecordCount() override { return int(fRecords.size()); }
  // The position starts at -1, before the first record, so Next has to return true once before
  // GetValue may be called.
  bool Next() override { return ++fCurrent < int(fRecords.size()); }
  // Keeps two situations apart: a column that is absent throws, while a column present without a
  // value returns an empty optional.
  std::optional<QString> GetValue(const QString& iColumn) override {
    const auto found = fRecords[std::size_t(fCurrent)].find(iColumn);
    if (found == fRecords[std::size_t(fCurrent)].end()) throw Exception("Column " + iColumn + " not found");
    return found->second;
  }

private:
  std::vector<TFakeRecord> fRecords;
  int fCurrent = -1;
};

// A Carmen importer reading the fake table instead of a file.
template <class TImporter>
class TFakeCarmenImporter : public TImporter {
public:
  using TImporter::TImporter;
  // Copied into a new reader at each OpenTable, so one importer can run again with other records.
  std::vector<TFakeRecord> Records;
  QString OpenedTable;

protected:
  std::unique_ptr<IDBTableReader> OpenTable(const QString&, const QString& iTable) override {
    OpenedTable = iTable;
    return std::make_unique<TFakeTableReader>(Records);
  }
};

}  // namespace

class CarmenLibrary : public TExchangeTest {
protected:
  // Times are in milliseconds, and "Outtro" counts back from the end: 10000 puts the outro of the
  // 180 second item One at 170.
  TFakeRecord Music(const QString& iPath, std::optional<QString> iIntro) {
    return {{"path", iPath},        {"Artiest", "ABBA"}, {"Titel", "One"},  {"Intro", iIntro},
            {"StartPos", "0"},      {"Outtro", "10000"}, {"OuttroMix", {}}, {"TrackID", "T1"},
            {"Componist", "Benny"}, {"Jaartal", "1976"}, {"Taal", {}},      {"Tempo", "fast"},
            {"Genre", "Pop"}};
  }
  // Here "Omschrijving" ends up as the item's title and "Titel" as its artist, unlike in the music
  // table. "Mix" also counts back from the end.
  TFakeRecord Jingle(const QString& iPath, std::optional<QString> iIntro, std::optional<QString> iMix) {
    return {{"path", iPath},   {"Titel", "Station"}, {"Omschrijving", "Short ID"},
            {"Intro", iIntro}, {"Outtro", "1000"},   {"Mix", iMix},
            {"IDtext", "J1"},  {"Tempo", {}},        {"Categorie", "IDs"}};
  }
};

TEST_F(CarmenLibrary, TheMusicTableUpdatesKnownFilesAndSkipsEmptyAndZeroTimes) {
  const auto importer = MakeRef<TFakeCarmenImporter<TCarmenDigitalDBImporter>>(fInstance);
  // The first file is not in the library and must be skipped, not added. The second has an intro
  // of zero and the third has none.
  importer->Records = {Music(fStorage + "/none.wav", "5000"), Music(fStorage + "/one.wav", "0"),
                       Music(fStorage + "/two.wav", {})};
  const TImportResult result = Import(importer, "digital.mdb");
  EXPECT_EQ(importer->OpenedTable, "audio");
  EXPECT_EQ(result.New->GetCount(), 0);
  ASSERT_EQ(result.Modified->GetCount(), 2);
  const Ref<IPlaylistItem> one = result.Modified->GetItem(0);
  // The intro of "0" is passed over, so the item keeps the ramp of 12.5 it had before.
  EXPECT_EQ(one->GetCuePosition(ptRamp1), 12.5);
  EXPECT_EQ(one->GetCuePosition(ptOutro), 170);
  EXPECT_EQ(one->GetCuePosition(ptFadeOut), 0);
  EXPECT_EQ(one->GetExternalID(), "T1");
  EXPECT_EQ(one->GetAttributes()->GetValue("Composer"), "Benny");
  EXPECT_EQ(one->GetAttributes()->GetValue("Year"), "1976");
  const Ref<IPlaylistItem> two = result.Modified->GetItem(1);
  EXPECT_EQ(two->GetArtist(), "ABBA");
  EXPECT_EQ(two->GetCuePosition(ptRamp1), 0);

  // A record that matches the item already is not reported.
  fLibrary->SavePlaylistItemEx(one, {}, {});
  importer->Records = {Music(fStorage + "/one.wav", "0")};
  EXPECT_EQ(Import(importer, "digital.mdb").Modified->GetCount(), 0);
}

TEST_F(CarmenLibrary, TheJingleTableSetsZeroTimesAndSkipsEmptyOnes) {
  const auto importer = MakeRef<TFakeCarmenImporter<TCarmenJinglesDBImporter>>(fInstance);
  // The two records cover zero against empty: the first has an intro of 0 and no mix, the second
  // no intro and a mix.
  importer->Records = {Jingle(fStorage + "/one.wav", "0", {}), Jingle(fStorage + "/two.wav", {}, "2000")};
  const TImportResult result = Import(importer, "jingles.mdb");
  EXPECT_EQ(importer->OpenedTable, "Jingles");
  ASSERT_EQ(result.ModifiedTitles(), QStringList({"Short ID", "Short ID"}));
  const Ref<IPlaylistItem> one = result.Modified->GetItem(0);
  EXPECT_EQ(one->GetArtist(), "Station");
  // In contrast to the music table, zero is a value here and overwrites the earlier ramp of 12.5.
  EXPECT_EQ(one->GetCuePosition(ptRamp1), 0);
  EXPECT_EQ(one->GetCuePosition(ptOutro), 179);
  EXPECT_EQ(one->GetCuePosition(ptFadeOut), 0);
  EXPECT_EQ(one->GetAttributes()->GetValue("Carmen Jingle Category"), "IDs");
  // A mix of 2000 lies two seconds before the end of an item of 200 seconds.
  EXPECT_EQ(result.Modified->GetItem(1)->GetCuePosition(ptFadeOut), 198);
}

TEST_F(CarmenLibrary, TheAccessReaderRefusesAFileThatIsNoDatabase) {
  const QString file = WriteTempFile("digital.mdb", "not a database");
  // The reader fails in its constructor, before any call to Next; the line after it checks that
  // the importer passes the failure on.
  EXPECT_THROW(TMDBTableReader(file, "audio"), Exception);
  EXPECT_THROW(Import(MakeRef<TCarmenDigitalDBImporter>(fInstance), file), Exception);
}
