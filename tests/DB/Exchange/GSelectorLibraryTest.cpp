/*
 * Tests the import of GSelector XML files, for songs and for links. The fixtures name their audio
 * files with a placeholder, which is replaced by the test's storage folder so that known files
 * match library items. Extra values are mapped through the "GSelectorImportAttributes"
 * configuration, where the key is the target and the value an XPath, and which is set before the
 * import runs. Results are checked as modified and new items.
 */
#include "TExchangeTest.h"

#include "DB/Exchange/GSelectorDBImporters.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Formats/IStrings.h"

#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

class GSelectorLibrary : public TExchangeTest {
protected:
  // The fixture file with the storage's folder in its file names.
  QString Fixture(const QString& iName) {
    QFile file(FixturePath("exchange/" + iName));
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return WriteTempFile(iName, file.readAll().replace("$STORAGE", fStorage.toUtf8()));
  }
  // Joins five cue positions in the order of the loop, so one comparison covers them. A cue that
  // is not set shows as 0, and numbers are printed with at most six significant digits.
  static QString Cues(const Ref<IPlaylistItem>& iItem) {
    QStringList cues;
    for (TCuePositionType type : {ptRamp1, ptRamp2, ptRamp3, ptHookIn, ptHookFade})
      cues << QString::number(iItem->GetCuePosition(type));
    return cues.join(' ');
  }
};

TEST_F(GSelectorLibrary, SongsUpdateKnownFilesAndAddNewOnes) {
  // XPaths use the importer's prefixes, whatever the file calls its namespaces.
  SetConfig("GSelectorImportAttributes", "Album", "gs_s:Album");
  // This key fills the item's icon file name, whereas "Album" and "Mood" name attributes.
  SetConfig("GSelectorImportAttributes", "$ICONFILENAME", "gs_s:Icon");
  SetConfig("GSelectorImportAttributes", "Mood", "gs_s:Mood");
  const TImportResult result =
      Import(MakeRef<TGSelectorDBImporter>(fInstance), Fixture("gselector-songs.xml"));
  // Asserted, since the items are fetched by index below.
  ASSERT_EQ(result.ModifiedTitles(), QStringList({"One Again"}));
  ASSERT_EQ(result.NewTitles(), QStringList({"Fresh"}));
  const Ref<IPlaylistItem> one = result.Modified->GetItem(0);
  EXPECT_EQ(one->GetArtist(), "ABBA Revisited");
  EXPECT_EQ(one->GetExternalID(), "G1");
  // "intro2" is missing: ramp 2 becomes 0.
  EXPECT_EQ(Cues(one), "15.5 0 3601 30 45.25");
  EXPECT_EQ(one->GetEndType(), "Fade");
  EXPECT_EQ(one->GetAttributes()->GetValue("Album"), "Gold");
  EXPECT_EQ(one->GetIconFilename(), "cover.png");
  // A mapping that finds nothing leaves the item's value alone.
  EXPECT_EQ(one->GetAttributes()->GetValue("Mood"), "happy");
  const Ref<IPlaylistItem> fresh = result.New->GetItem(0);
  EXPECT_EQ(fresh->AsFile()->GetFilename(), fStorage + "/fresh.wav");
  EXPECT_EQ(fresh->GetArtist(), "Newcomer");
  // The icon mapping also applies to new items; with no value found the icon name stays empty.
  EXPECT_EQ(fresh->GetIconFilename(), QString());
}

TEST_F(GSelectorLibrary, LinksTurnItemsIntoJinglesWithoutArtist) {
  const TImportResult result =
      Import(MakeRef<TGSelectorLinkDBImporter>(fInstance), Fixture("gselector-links.xml"));
  ASSERT_EQ(result.ModifiedTitles(), QStringList({"Two as a link"}));
  const Ref<IPlaylistItem> two = result.Modified->GetItem(0);
  // The link import changes the type of an item that is already in the library and empties its
  // artist, so both are checked on the known item Two.
  EXPECT_EQ(two->GetItemType(), pitJingle);
  EXPECT_EQ(two->GetArtist(), QString());
  EXPECT_EQ(two->GetExternalID(), "L2");
  EXPECT_EQ(result.New->GetCount(), 0);
}

TEST_F(GSelectorLibrary, AFileThatIsNoXMLEndsTheImport) {
  // The root element is never closed, so the parser reports an error, which must reach the caller
  // as an exception.
  EXPECT_THROW(Import(MakeRef<TGSelectorDBImporter>(fInstance), WriteTempFile("bad.xml", "<GSelector>")),
               Exception);
}
