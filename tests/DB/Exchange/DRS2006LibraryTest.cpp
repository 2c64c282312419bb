/*
 * Tests the import of DRS 2006 text files, in which each line describes one audio file by position
 * and not by column name. Lines are matched to library items through the file path, which is built
 * from the storage folder and the relative name in the line. New files take their values from the
 * line, while for known files the "DRS2006Import" settings can hold values back. A missing
 * delimiter or storage ends the import with an exception.
 */
#include "TExchangeTest.h"

#include "DB/Exchange/TDRS2006v3DBImporter.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IStrings.h"

#include <gtest/gtest.h>

class DRS2006Library : public TExchangeTest {
protected:
  // Fields 0 to 14 of a line: artist, title, duration, category, file, album, year, -, end type,
  // ramp, -, -, fade out, -, comment.
  static QByteArray Line(const QString& iFile, const QString& iDuration = "3:05") {
    // The position in this list is the field number, so the empty strings must stay to keep the
    // later fields in place. The quotes around the comment are part of the line and are gone after
    // the import.
    return QStringList{"Muse", "Uprising", iDuration, "Rock", iFile,     "Resistance", "2009",          "",
                       "Fade", "0:12",     "",        "",     "1:02:03", "",           "\"late night\""}
        .join(';')
        .toUtf8();
  }
};

// Backslashes in the relative part become slashes and its leading one is dropped; the storage part
// loses just its trailing separator. So "C:\music\" with "sub\a.mp3" keeps the first backslash and
// gives "C:\music/sub/a.mp3".
TEST_F(DRS2006Library, JoinsTheStorageAndTheFileWithOneSeparator) {
  const struct {
    QString Location, Relative, Joined;
  } cases[] = {
      {"/music", "a.mp3", "/music/a.mp3"},
      {"/music/", "\\sub\\a.mp3", "/music/sub/a.mp3"},
      {"C:\\music\\", "sub\\a.mp3", "C:\\music/sub/a.mp3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TDRS2006v3DBImporter::JoinStoragePath(c.Location, c.Relative), c.Joined)
        << c.Relative.toStdString();
}

TEST_F(DRS2006Library, NewFilesGetEveryValueKnownOnesTheSwitchedOnes) {
  SetConfig("DRS2006Import", "ImportTitle", "off");
  // Three lines: an unknown file, the known file one.wav in capitals, and a line with too few
  // fields, which must end up in neither result list.
  const QByteArray content = Line("\\new.wav") + "\r\n" + Line("\\ONE.WAV", "9:99") + "\r\nshort;line\r\n";
  const TImportResult result =
      Import(MakeRef<TDRS2006v3DBImporter>(fInstance), WriteTempFile("hrdat.txt", content));
  ASSERT_EQ(result.NewTitles(), QStringList({"Uprising"}));
  const Ref<IPlaylistItem> added = result.New->GetItem(0);
  EXPECT_EQ(added->AsFile()->GetFilename(), fStorage + "/new.wav");
  // Times are read as minutes and seconds, or with hours in front: 3:05 is 185, 0:12 is 12, and
  // 1:02:03 is 3600 + 120 + 3 = 3723.
  EXPECT_EQ(added->GetDuration(), 185);
  EXPECT_EQ(added->GetArtist(), "Muse");
  EXPECT_EQ(added->GetEndType(), "Fade");
  EXPECT_EQ(added->GetCuePosition(ptRamp1), 12);
  EXPECT_EQ(added->GetCuePosition(ptFadeOut), 3723);
  EXPECT_EQ(added->GetComment(), "late night");
  EXPECT_EQ(added->GetAttributes()->GetValue("DRS2006 Category"), "Rock");
  EXPECT_EQ(added->GetAttributes()->GetValue("Year"), "2009");
  // The known file, found whatever the letter case of its name, keeps title and duration.
  ASSERT_EQ(result.ModifiedTitles(), QStringList({"One"}));
  const Ref<IPlaylistItem> one = result.Modified->GetItem(0);
  EXPECT_EQ(one->GetArtist(), "Muse");
  EXPECT_EQ(one->GetDuration(), 180);
  EXPECT_EQ(one->GetAttributes()->GetValue("Album"), "Resistance");
}

TEST_F(DRS2006Library, ALibraryWithoutStorageOrDelimiterEndsTheImport) {
  SetConfig("DRS2006Import", "Delimiter", "");
  const QString file = WriteTempFile("hrdat.txt", Line("new.wav"));
  EXPECT_THROW(Import(MakeRef<TDRS2006v3DBImporter>(fInstance), file), Exception);

  // Puts the delimiter back, so that the second import gets past that check and fails on the
  // storage instead.
  SetConfig("DRS2006Import", "Delimiter", ";");
  const QString bare = TempPath("bare.trdb");
  // Creates a library with the schema but no storage. The returned ID is handed to the connection
  // before it is activated.
  const QString id =
      CreateDBSchema(*TDBConnectionLite::CreateConnection(bare, {}, {}), QStringLiteral("sqlite"));
  const Ref<TDBConnectionLite> library = MakeRef<TDBConnectionLite>(fInstance);
  library->SetFilename(bare);
  library->SetDatabaseID(id);
  library->SetActiveSync();
  const Ref<IPlaylist> modified = CreatePlaylist(fInstance);
  const Ref<IPlaylist> added = CreatePlaylist(fInstance);
  // Caught by hand because the message has to be compared, which EXPECT_THROW does not do.
  // ADD_FAILURE lets the test go on, so the library is still closed below.
  try {
    MakeRef<TDRS2006v3DBImporter>(fInstance)->ImportFile(library, file, modified, added, {});
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Cannot determine storage.");
  }
  library->SetActive(false);
  EXPECT_EQ(added->GetCount(), 0);
}
