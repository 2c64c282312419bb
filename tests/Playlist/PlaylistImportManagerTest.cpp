/*
 * Exercises how an import manager turns a slot, a block number and a region into a playlist.
 * Before each test two importers are registered with the instance's factory: a CSV one that counts
 * its reads and an outside one that echoes its arguments in an item title. The fixture also
 * prepares settings that select the CSV one by class ID; a test adjusts these, constructs a
 * manager from them and compares the names of the items it answers. The last test uses no manager
 * and takes the settings alone through configuration values and XML.
 */
#include "TPlaylistTest.h"

#include "Playlist/IExtPlaylistImporter.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TCSVPlaylistImporter.h"
#include "Playlist/TPlaylistImportManager.h"
#include "Playlist/TPlaylistImportSettings.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Config/TBaseConfigObject.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"

#include <gtest/gtest.h>

namespace playlist_import_manager_test {

// The CSV importer, counting the files it reads.
class TCountingCSVImporter : public TCSVPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TCountingCSVImporter, TCSVPlaylistImporter>(
        "TCountingCSVImporter", {ClassIDAttribute("CountingCSV"), SupportsExtensionAttribute("ccsv")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TCSVPlaylistImporter::TCSVPlaylistImporter;
  // Static because the tests hold no importer object to ask. It outlives a single test, so SetUp
  // puts it back to zero.
  static inline int Reads = 0;

protected:
  Ref<IPlaylist> DoLoadPlaylist(const QString& iFilename, const TReferenceDatabase& iReferenceDatabase,
                                TFileImportTasks iFileImportTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator) override {
    // Counted before the load, so a read that throws is counted too.
    ++Reads;
    return TCSVPlaylistImporter::DoLoadPlaylist(iFilename, iReferenceDatabase, iFileImportTasks,
                                                iProgressIndicator);
  }
};

// An outside importer answering one dummy item titled with its setting, slot, block and region.
class TTestExtImporter : public TBaseConfigObject, public virtual IExtPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTestExtImporter, TBaseConfigObject>(
        "TTestExtImporter", {ClassIDAttribute("TestExt")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseConfigObject::TBaseConfigObject;

  // GetPlaylist needs this call first: without it the station in the title is empty.
  void SetConfig(const Ref<IConfigValues>& iConfig) override { fStation = iConfig->ReadString("Station"); }
  Ref<IPlaylist> GetPlaylist(TDateTime iSlot, int iBlock, int iRegion, const TReferenceDatabase&,
                             TFileImportTasks) override {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    // Both texts go in together; each number then fills the lowest placeholder left, so the block
    // lands in %3 and the region in %4.
    item->SetTitle(
        QStringLiteral("%1 %2 %3 %4").arg(fStation, DateTimeToISO(iSlot)).arg(iBlock).arg(iRegion));
    playlist->Add(item);
    return playlist;
  }

private:
  QString fStation;
};

}  // namespace playlist_import_manager_test

using namespace playlist_import_manager_test;

class PlaylistImportManager : public TPlaylistTest {
protected:
  void SetUp() override {
    TPlaylistTest::SetUp();
    Instance()->GetFactory()->RegisterClass(IPlaylistImporter::IID,
                                            TCountingCSVImporter::ClassInfo().CreateAdapter(), 0);
    Instance()->GetFactory()->RegisterClass(IExtPlaylistImporter::IID,
                                            TTestExtImporter::ClassInfo().CreateAdapter(), 0);
    TCountingCSVImporter::Reads = 0;
    fSettings = MakeRef<TPlaylistImportSettings>(Instance());
    fSettings->SetSourceFolder(TempPath("in"));
    // The class declares the extension ccsv while the files below end in csv, so this ID, not the
    // file name, selects the counting importer.
    fSettings->SetFileFormat("CountingCSV");
    fSettings->SetFileImportTasks({});
  }
  // AsFile is asked only of file items, because it throws for others. Only the part after the last
  // slash is kept, so the expected names do not depend on the temporary folder.
  static QStringList Names(const Ref<IPlaylist>& iPlaylist) {
    QStringList names;
    for (int i = 0; i < iPlaylist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
      names << (item->IsFile() ? item->AsFile()->GetFilename().section(u'/', -1) : item->GetTitle());
    }
    return names;
  }
  Ref<TPlaylistImportSettings> fSettings;
};

// The format turns 15 January 2024 into 2024-01-15.csv. Its four rows fall into two blocks, the 06
// rows and the 07 rows; asking for a third block gives an empty playlist, not an exception.
TEST_F(PlaylistImportManager, BlocksOfADayFileAreCutFromOneRead) {
  WriteTempFile("in/2024-01-15.csv", "06:00,,,a.wav\n06:10,,,b.wav\n07:00,,,c.wav\n07:10,,,d.wav\n");
  fSettings->SetFilenameFormat("%Y-%M-%D.csv");
  fSettings->SetBlockSplitMode(smFixedTime);
  TPlaylistImportManager manager(Instance(), {}, fSettings);
  // Changing the caller's settings afterwards does not reach the manager.
  fSettings->SetFilenameFormat("elsewhere.csv");
  const TDateTime day = EncodeDate(2024, 1, 15);
  EXPECT_EQ(Names(manager.GetPlaylist(day, 1, 0)), (QStringList{"a.wav", "b.wav"}));
  EXPECT_EQ(Names(manager.GetPlaylist(day, 2, 0)), (QStringList{"c.wav", "d.wav"}));
  EXPECT_EQ(manager.GetPlaylist(day, 3, 0)->GetCount(), 0);
  // With no hour split the file is hour 0 only.
  EXPECT_EQ(manager.GetPlaylist(day + 5.0 / 24, 1, 0)->GetCount(), 0);
  // Four requests share one load. The last was for 05:00 of the same day, since a TDateTime counts
  // days and 5.0 / 24 is five hours.
  EXPECT_EQ(TCountingCSVImporter::Reads, 1);
}

// A digit in a placeholder is the width to fill with zeros: block 3 through %3B becomes 003, while
// region 2 through a plain %N stays 2. With the slot at 14:00 this gives 2024-01-15-14-003-2.csv.
TEST_F(PlaylistImportManager, FileNamesCarryPaddedBlockAndRegionNumbers) {
  WriteTempFile("in/2024-01-15-14-003-2.csv", "14:00,,,spot.wav\n");
  WriteTempFile("in/3-03-002.csv", "14:00,,,other.wav\n");
  fSettings->SetImportStyle(isBlock);
  fSettings->SetFilenameFormat("%Y-%M-%D-%h-%3B-%N.csv");
  TPlaylistImportManager manager(Instance(), {}, fSettings);
  const TDateTime slot = EncodeDateTime(2024, 1, 15, 14);
  EXPECT_EQ(Names(manager.GetPlaylist(slot, 3, 2)), QStringList{"spot.wav"});
  // Block 4 leads to a file name that was not written. A missing file throws, unlike a missing
  // block within a day file.
  EXPECT_THROW(manager.GetPlaylist(slot, 4, 2), Exception);

  // The same block and region now give 3, 03 and 002. A second manager is needed because the first
  // keeps the settings it was constructed with.
  fSettings->SetFilenameFormat("%B-%2B-%3N.csv");
  TPlaylistImportManager padded(Instance(), {}, fSettings);
  EXPECT_EQ(Names(padded.GetPlaylist(slot, 3, 2)), QStringList{"other.wav"});
}

TEST_F(PlaylistImportManager, OutsideImportersAndUnknownFormats) {
  fSettings->SetFileFormat("NOPE");
  fSettings->SetFilenameFormat("x.csv");
  // ADD_FAILURE is reached only when nothing was thrown; without it a missing exception would go
  // unnoticed.
  try {
    TPlaylistImportManager(Instance(), {}, fSettings).GetPlaylist(0, 1, 0);
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unknown class: NOPE");
  }

  // The file format is still NOPE here, yet the request succeeds: once an outside source is set,
  // the format is not consulted.
  fSettings->SetExtSource("TestExt");
  const Ref<IConfigValues> config = CreateConfigValues();
  config->WriteString("Station", "North");
  fSettings->SetExtConfig(config);
  TPlaylistImportManager outside(Instance(), {}, fSettings);
  EXPECT_EQ(Names(outside.GetPlaylist(EncodeDateTime(2024, 1, 15, 9), 2, 3)),
            QStringList{"North 2024-01-15T09:00:00 2 3"});
  fSettings->SetExtSource("Missing");
  EXPECT_THROW(TPlaylistImportManager(Instance(), {}, fSettings).GetPlaylist(0, 1, 0), Exception);
}

TEST_F(PlaylistImportManager, SettingsKeepTheirValuesThroughConfigurationAndXML) {
  const Ref<TPlaylistImportSettings> defaults = MakeRef<TPlaylistImportSettings>(Instance());
  EXPECT_EQ(defaults->GetImportStyle(), isDay);
  EXPECT_EQ(defaults->GetHourSplitMode(), smNone);
  EXPECT_EQ(defaults->GetFileImportTasks(), TFileImportTasks::AllValues());
  EXPECT_EQ(defaults->GetSummary(), "not configured");

  // The style and the tasks differ from the defaults checked above, so a value lost on the way
  // would show.
  fSettings->SetImportStyle(isHour);
  fSettings->SetBlockSplitMode(smExactTitle);
  fSettings->SetBlockSplitParameter("News");
  fSettings->SetFileImportTasks(TFileImportTasks{fitTMD, fitDuration});
  const Ref<IConfigValues> ext = CreateConfigValues();
  ext->WriteString("Station", "North");
  fSettings->SetExtConfig(ext);
  const Ref<IConfigValues> values = fSettings->GetConfig();
  // Enumeration values are written as names without their prefix: isHour becomes Hour.
  EXPECT_EQ(values->ReadString("ImportStyle"), "Hour");
  EXPECT_EQ(values->ReadString("BlockSplitMode"), "ExactTitle");

  const Ref<TPlaylistImportSettings> copy = MakeRef<TPlaylistImportSettings>(Instance());
  copy->SetConfig(values);
  const Ref<TPlaylistImportSettings> fromXML = MakeRef<TPlaylistImportSettings>(Instance());
  fromXML->LoadFromXML(fSettings->GetXMLDoc()->GetDocumentElement());
  for (const Ref<TPlaylistImportSettings>& settings : {copy, fromXML}) {
    EXPECT_EQ(settings->GetImportStyle(), isHour);
    EXPECT_EQ(settings->GetBlockSplitMode(), smExactTitle);
    EXPECT_EQ(settings->GetBlockSplitParameter(), "News");
    EXPECT_EQ(settings->GetFileImportTasks(), (TFileImportTasks{fitTMD, fitDuration}));
    EXPECT_EQ(settings->GetExtConfig()->ReadString("Station"), "North");
    EXPECT_EQ(settings->GetSummary(), TempPath("in"));
  }
}
