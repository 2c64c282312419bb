/*
 * Checks text forms of playlists from both sides: reading CSV day files, and writing HTML pages
 * and custom text lists. The import test writes a small CSV into the temporary folder, loads it
 * whole and then for a single hour, and compares the items' classes, times and file names. The
 * export tests build a playlist of dummy entries, save it under a name whose extension goes with
 * the format, and compare the text read back.
 */
#include "TPlaylistTest.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/PlaylistImporters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace text_playlist_formats_test {

// A file that cannot be opened gives a marker instead of an empty text, so a missing export cannot
// pass for an empty one.
QString ReadText(const QString& iPath) {
  QFile file(iPath);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

}  // namespace text_playlist_formats_test

using namespace text_playlist_formats_test;

class TextPlaylistFormats : public TPlaylistTest {
protected:
  // The name serves only to choose the importer by its extension; the tests pass the real path
  // when loading. Each load here asks for its own importer, so the warnings counted on the first
  // do not mix with those of the hour load.
  Ref<IPlaylistImporter> CSVImporter() {
    return InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(Instance(), "x.csv"));
  }
};

TEST_F(TextPlaylistFormats, CSVHourStampsGiveHardFixedTimesAtHourChanges) {
  // Eight lines give seven items: the last one, with a time but all other fields empty, adds
  // nothing.
  const QString csv = WriteTempFile("day/2024-01-15.csv",
                                    "06:00,111\n06:30,112\n07:00,113\n07:15,,,\"sub/my song.wav\"\n"
                                    "07:20,,,cut here.wav\n06:00\n6:00,114\n07:30,,,\n");
  const Ref<IPlaylistImporter> importer = CSVImporter();
  const Ref<IPlaylist> day = importer->LoadPlaylist(csv, {}, {}, {});
  // Library lookups fail until the database model exists: each becomes an error item.
  ASSERT_EQ(day->GetCount(), 7);
  for (int i : {0, 1, 2}) EXPECT_EQ(day->GetItem(i)->GetObjectClassID(), "Error") << i;
  // A fixed time is set where the hour differs from the line before: 06:00 starts the list and is
  // hard, 06:30 stays normal, 07:00 is hard again, 07:15 is normal.
  EXPECT_EQ(day->GetItem(0)->GetTiming(), timHard);
  EXPECT_DOUBLE_EQ(day->GetItem(0)->GetFixTime(), EncodeTime(6, 0, 0));
  EXPECT_TRUE(day->GetItem(0)->GetCustomized());
  EXPECT_EQ(day->GetItem(1)->GetTiming(), timNormal);
  EXPECT_EQ(day->GetItem(2)->GetTiming(), timHard);
  EXPECT_DOUBLE_EQ(day->GetItem(2)->GetFixTime(), EncodeTime(7, 0, 0));
  // Relative file names are resolved against the folder of the CSV file, here "day", and the
  // quotes keep the blank in the name.
  EXPECT_EQ(day->GetItem(3)->AsFile()->GetFilename(), TempPath("day/sub/my song.wav"));
  EXPECT_EQ(day->GetItem(3)->GetTiming(), timNormal);
  // Outside quotes a blank ends the field.
  EXPECT_EQ(day->GetItem(4)->AsFile()->GetFilename(), TempPath("day/cut"));
  // A line with only a time, or a one-digit hour, is no CSV playlist line.
  EXPECT_EQ(day->GetItem(5)->GetObjectClassID(), "Error");
  EXPECT_EQ(day->GetItem(5)->GetTitle(), "");
  EXPECT_EQ(day->GetItem(6)->GetObjectClassID(), "Error");
  // The failed lookups are warnings; the unreadable lines are not.
  EXPECT_EQ(importer->GetWarnings()->GetCount(), 3);

  // The hour filter reads only that hour's lines, without fixed times (lines that are no CSV
  // playlist lines stay error items).
  const Ref<IPlaylist> seven = CSVImporter()->LoadPlaylistHour(csv, 7, smAutomatic, {}, {}, {}, {});
  // Three lines of hour 7 (07:00, 07:15, 07:20) plus the two unreadable lines make five; the empty
  // 07:30 line again adds none.
  ASSERT_EQ(seven->GetCount(), 5);
  EXPECT_EQ(seven->GetItem(0)->GetObjectClassID(), "Error");
  EXPECT_EQ(seven->GetItem(1)->AsFile()->GetFilename(), TempPath("day/sub/my song.wav"));
  // Includes the 07:00 entry, which had a hard time in the full load.
  for (int i = 0; i < seven->GetCount(); ++i) EXPECT_EQ(seven->GetItem(i)->GetTiming(), timNormal) << i;
}

TEST_F(TextPlaylistFormats, HTMLEscapesEveryFieldOfTheEntries) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  // The 65 seconds must come out as 00:01:05 in the duration cell below.
  const Ref<IPlaylistItem> item = Dummy("<script>alert(1)</script>", 65);
  item->SetArtist("Tom & \"Jerry\"");
  item->SetEndType("<b>fade</b>");
  playlist->Add(item);
  playlist->Add(Dummy("Second", 3));
  const QString html = TempPath("list.html");
  SavePlaylistToFile(Instance(), playlist, html);
  const QString text = ReadText(html);
  EXPECT_FALSE(text.contains("<script>"));
  EXPECT_FALSE(text.contains("<b>"));
  // No title has been set yet, so the page falls back to a default one.
  EXPECT_TRUE(text.contains("<title>Untitled</title>"));
  EXPECT_TRUE(text.contains("<h1>Untitled</h1>"));
  EXPECT_TRUE(
      text.contains("<tr class=\"item\">\r\n<td class=\"itemposition\">1</td>\r\n<td>\r\n"
                    "<span class=\"itemtitle\">&lt;script&gt;alert(1)&lt;/script&gt;</span><br />\r\n"
                    "<span class=\"itemartist\">Tom &amp; &quot;Jerry&quot;</span><br />\r\n</td>\r\n"
                    "<td class=\"itemduration\">00:01:05</td>\r\n<td class=\"itemramp\"></td>\r\n"
                    "<td class=\"itemending\">&lt;b&gt;fade&lt;/b&gt;</td>\r\n</tr>\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("<td class=\"itemposition\">2</td>"));
  EXPECT_TRUE(text.endsWith("</table>\r\n</body>\r\n</html>\r\n"));

  playlist->SetTitle("Rock & Roll");
  // Saving to the same path again must replace the earlier page.
  SavePlaylistToFile(Instance(), playlist, html);
  EXPECT_TRUE(ReadText(html).contains("<title>Rock &amp; Roll</title>"));
  EXPECT_TRUE(ReadText(html).contains("<h1>Rock &amp; Roll</h1>"));
}

TEST_F(TextPlaylistFormats, CustomTextExpandsTheConfiguredTemplatePerEntry) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Add(Dummy("One", 60));
  playlist->Add(Dummy("Two", 30));
  const QString txt = TempPath("list.txt");
  SavePlaylistToFile(Instance(), playlist, txt);
  // With no template configured each of the two entries still ends its line, which leaves two bare
  // line breaks.
  EXPECT_EQ(ReadText(txt), "\r\n\r\n");

  QDir().mkpath(TempPath("config"));
  // In this template %b yields the title and %L the duration as hours, minutes and seconds, so the
  // 60 second entry becomes "One;00:01:00"; the semicolon is copied as it stands.
  Instance()->GetConfig()->WriteString("Trevalon", "CustomTextExport", "Format", "%b;%L");
  SavePlaylistToFile(Instance(), playlist, txt);
  EXPECT_EQ(ReadText(txt), "One;00:01:00\r\nTwo;00:00:30\r\n");
}
