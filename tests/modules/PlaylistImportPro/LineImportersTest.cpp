#include "TImportProTest.h"

#include "support/AudioFixtures.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/PlaylistImportPro/TPlaylistImportProModule.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TPlaylistImportManager.h"
#include "Playlist/TPlaylistImportSettings.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDBConnection.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

class LineImporters : public TImportProTest {};

// Options, file items, dummies, library items by both IDs and the timing codes of one TPI file;
// lines that cannot be read become error items and the next line is read.
TEST_F(LineImporters, TPILinesBecomeItemsWithTheirTimings) {
  const QString lines = QStringLiteral(
                            ",,O,ItemType,Jingle\n"
                            "10:00:00\tH\tF\ta.wav\tAlpha\n"
                            ",N,F,b.wav,Beta,Band,Music\n"
                            ",X,D,Unknown timing\n"
                            "10:15,S,D,Soft\n"
                            ",H,D,No time\n"
                            "  \t \n"
                            ",B,E, EXT2 \n"
                            ",,I,%1\n"
                            ",,E,\n"
                            ",,I,4711\n"
                            ",,Q,x\n"
                            ",,R,a remark\n"
                            ",,O,ItemType,nothing\n"
                            ",,F,c.wav,Gamma\n")
                            .arg(LibraryIDs[2]);
  const Ref<IPlaylist> playlist = Load("TPI", "show.tpi", lines.toUtf8());
  const QStringList described = Describe(playlist);
  ASSERT_EQ(described.size(), 11) << qPrintable(described.join(u'|'));
  EXPECT_EQ(described.mid(0, 7),
            (QStringList{"Alpha H 10:00:00", "Beta N", "Unknown timing", "Soft S 10:15:00",
                         "!Start time must be given if timing is H or S", "Song 2 B", "Song 3"}));
  EXPECT_EQ(described[7], "!ID field missing");
  EXPECT_TRUE(described[8].startsWith(u'!')) << qPrintable(described[8]);
  EXPECT_EQ(described.mid(9), (QStringList{"!Unsupported line type: Q", "Gamma"}));
  EXPECT_EQ(playlist->GetItem(0)->GetItemType(), pitJingle);
  EXPECT_EQ(playlist->GetItem(1)->GetItemType(), pitMusic);
  EXPECT_EQ(playlist->GetItem(1)->GetArtist(), "Band");
  EXPECT_FALSE(playlist->GetItem(2)->GetCustomized());
  EXPECT_EQ(playlist->GetItem(10)->GetItemType(), pitUnknown);
}

// "ImportTasks" counts for the file lines after it, not for those before: the tilde task reads
// "~0.2" in the file's name as a cue position 0.2 s before its end (the audio engine's module reads
// the duration).
TEST_F(LineImporters, TPIImportTasksChangeTheFollowingFileLinesOnly) {
  CreateInstance(
      {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TPlaylistImportProModule::ClassInfo()})
      ->Initialize();
  TAudioFixture fixture;
  fixture.Seconds = 0.5;
  const QString audio = AudioFixturePath(fixture);
  ASSERT_FALSE(audio.isEmpty());
  const QString tone = TempPath("tone~0.2.wav");
  ASSERT_TRUE(QFile::copy(audio, tone));
  const Ref<IPlaylist> playlist = Load(
      "TPI", "tasks.tpi",
      QStringLiteral(
          ",,F,%1\n,,O,ImportTasks,[fitDuration,fitTilde]\n,,F,%1\n,,O,ImportTasks,Tilde,Nonsense\n,,F,%1\n")
          .arg(tone)
          .toUtf8());
  ASSERT_EQ(playlist->GetCount(), 3);
  const auto tildePosition = [&](int iIndex) {
    const Ref<IPlaylistItem> item = playlist->GetItem(iIndex);
    return std::max(
        {item->GetCuePosition(ptStartNext), item->GetCuePosition(ptOutro), item->GetCuePosition(ptFadeOut)});
  };
  EXPECT_EQ(tildePosition(0), 0);
  EXPECT_NEAR(tildePosition(1), 0.3, 0.01);
  // Text that names no task gives every task.
  EXPECT_NEAR(tildePosition(2), 0.3, 0.01);
}

// Blocks are numbered by their lines or counted from 1; hours follow the lines' times; a block or
// an hour load takes only its lines.
TEST_F(LineImporters, TPIHoursAndBlocksArePickedByTheImporter) {
  const QByteArray file =
      "13:00,,D,thirteen\n"
      "14:00,,B\n,,D,one\n"
      ",,B\n,,D,two\n,,D,three\n"
      ",,B,5\n,,D,five\n";
  struct TCase {
    int Hour;
    int Block;
    QStringList Titles;
  };
  const TCase cases[] = {{-1, -1, {"thirteen", "one", "two", "three", "five"}},
                         {14, -1, {"one", "two", "three", "five"}},
                         {14, 2, {"two", "three"}},
                         {-1, 5, {"five"}},
                         {13, 2, {}}};
  for (const TCase& c : cases)
    EXPECT_EQ(Describe(Load("TPI", "blocks.tpi", file, c.Hour, c.Block)), c.Titles)
        << c.Hour << " " << c.Block;
}

// The schedulers' logs: the first item of each new hour (Ukimedia: also of each new minute) gets a
// hard fixed time when the whole file loads; an hour load takes that hour without fixed times. A
// line of another form (a blank one too) becomes an error item.
TEST_F(LineImporters, SchedulerLogsFixTheFirstItemOfEachHour) {
  const QString& a = LibraryIDs[0];
  const QString& b = LibraryIDs[1];
  const QString& c = LibraryIDs[2];
  struct TCase {
    const char* ClassID;
    const char* Name;
    QString Content;
    QStringList Whole;
    QStringList Hour14;
  };
  const TCase cases[] = {
      {"Powergold",
       "log.ptm",
       QStringLiteral("Song  13:58:00  %1  x\n14:00:00 %2\n\n  14:03:10\t%3\n").arg(a, b, c),
       {"Song 1 H 13:00:00", "Song 2 H 14:00:00", "!", "Song 3"},
       {"Song 2", "!", "Song 3"}},
      {"MusicMaster",
       "log.txt",
       QStringLiteral("13:58,%1\n14:00:00,%2\nnone\n14:03,%3,more\n").arg(a, b, c),
       {"Song 1 H 13:00:00", "Song 2 H 14:00:00", "!", "Song 3"},
       {"Song 2", "!", "Song 3"}},
      {"MusicGen",
       "log.log",
       QStringLiteral("%1  13:58:00 x\n%2 14 00 00\n14:01:00 %3\n%3\t14:03:00\n").arg(a, b, c),
       {"Song 1 H 13:00:00", "Song 2 H 14:00:00", "!", "Song 3"},
       {"Song 2", "!", "Song 3"}},
      {"Ukimedia",
       "uki.txt",
       QStringLiteral(
           "13:58,x,%1,a,b,c\n14:00,x,%2,a,b,c\n14:00,x,%1,a,b\n14:00,x,%3,a,b,c\n14:05,x,%1,a,b,c\n")
           .arg(a, b, c),
       {"Song 1 H 13:58:00", "Song 2 H 14:00:00", "!", "Song 3", "Song 1 H 14:05:00"},
       {"Song 2", "!", "Song 3", "Song 1"}},
  };
  for (const TCase& t : cases) {
    EXPECT_EQ(Describe(Load(t.ClassID, t.Name, t.Content.toUtf8())), t.Whole) << t.ClassID;
    EXPECT_EQ(Describe(Load(t.ClassID, t.Name, t.Content.toUtf8(), 14)), t.Hour14) << t.ClassID;
  }
}

// The ID logs: hour and block from the line, the ID as database or external ID by the class; an ID
// the library does not have, and a line of another form, give error items.
TEST_F(LineImporters, IDLogsReadHourBlockAndID) {
  struct TCase {
    const char* ClassID;
    const char* Name;
    QString Content;
    QStringList Block2OfHour14;
  };
  const QString& b = LibraryIDs[1];
  const QString& d = LibraryIDs[3];
  const TCase cases[] = {
      {"RadiohostCSCInternalID",
       "log.csc",
       QStringLiteral("1401 7 %1\n1402 7 %2\n1402 12 4711\n1502 1 %1\nx\n").arg(b, d),
       {"Song 4", "!", "!Unable to parse line"}},
      {"RadiohostCSCExternalID",
       "log.csc",
       QStringLiteral("1402 7 EXT2\n1302 7 EXT3\n1402 7 EXT4\n"),
       {"Song 2", "Song 4"}},
      {"NaturalLogInternalID",
       "log.log",
       QStringLiteral("14:02:00 %1\n14:01:00 %2\n14:02:59 %2 and more\n14:02\n")
           .arg(b.leftJustified(20), d.leftJustified(20)),
       {"Song 2", "Song 4", "!Unable to parse line"}},
      {"NaturalLogExternalID",
       "log.log",
       "14:02:00 " + QStringLiteral("EXT4").leftJustified(20) + u'\n',
       {"Song 4"}},
      {"TLFInternalID",
       "log.tlf",
       QStringLiteral(
           "Starttime 14:00\n14:02:00\t03:10\tSome title\tA\tB\t%1\n14:03:00\t03:10\tT\tA\tB\t%2\n")
           .arg(b, d),
       {"Song 2"}},
      {"TLFExternalID",
       "log.tlf",
       QStringLiteral("14:02:00\t03:10\tTitle\tA\tB\tEXT5\n14:02:00 EXT5\n"),
       {"Song 5", "!Unable to parse line"}},
  };
  for (const TCase& t : cases) {
    QStringList described = Describe(Load(t.ClassID, t.Name, t.Content.toUtf8(), 14, 2));
    // The library's own words for a missing item are not this test's matter.
    for (QString& entry : described)
      if (entry.startsWith(u'!') && entry != "!Unable to parse line") entry = QStringLiteral("!");
    EXPECT_EQ(described, t.Block2OfHour14) << t.ClassID;
  }
  // The whole file takes every line.
  EXPECT_EQ(Describe(Load("RadiohostCSCExternalID", "log.csc", "1402 7 EXT2\n1302 7 EXT3\n")),
            (QStringList{"Song 2", "Song 3"}));
}

// Through the import manager as the playlist generator asks: hour 14 of a Powergold log, block 2
// of hour 14 of a Radiohost log, each by the importer's own pick.
TEST_F(LineImporters, TheImportManagerFetchesHoursAndBlocksThroughTheImporters) {
  WriteTempFile("in/2024-01-15.ptm", QStringLiteral("13:58:00 %1\n14:00:00 %2\n14:05:00 %3\n")
                                         .arg(LibraryIDs[0], LibraryIDs[1], LibraryIDs[2])
                                         .toUtf8());
  WriteTempFile(
      "in/2024-01-15.csc",
      QStringLiteral("1401 1 %1\n1402 7 4711\n1402 8 %2\n").arg(LibraryIDs[0], LibraryIDs[4]).toUtf8());
  const Ref<TPlaylistImportSettings> settings = MakeRef<TPlaylistImportSettings>(Instance());
  settings->SetSourceFolder(TempPath("in"));
  settings->SetFileImportTasks({});
  settings->SetHourSplitMode(smAutomatic);
  const TDateTime slot = EncodeDateTime(2024, 1, 15, 14);

  // Powergold logs have no blocks: the hour is block 1.
  settings->SetBlockSplitMode(smNone);
  settings->SetFileFormat("Powergold");
  settings->SetFilenameFormat("%Y-%M-%D.ptm");
  TPlaylistImportManager powergold(Instance(), {}, settings);
  EXPECT_EQ(Describe(powergold.GetPlaylist(slot, 1, 0)), (QStringList{"Song 2", "Song 3"}));

  settings->SetBlockSplitMode(smAutomatic);
  settings->SetFileFormat("RadiohostCSCInternalID");
  settings->SetFilenameFormat("%Y-%M-%D.csc");
  TPlaylistImportManager radiohost(Instance(), {}, settings);
  const QStringList block2 = Describe(radiohost.GetPlaylist(slot, 2, 0));
  ASSERT_EQ(block2.size(), 2) << qPrintable(block2.join(u'|'));
  EXPECT_TRUE(block2[0].startsWith(u'!')) << qPrintable(block2[0]);
  EXPECT_EQ(block2[1], "Song 5");
}
