/*
 * Feeds two SAM4 importers with lines built by column position and checks which library items they
 * report as modified, and with which values. The first test switches the "SAM4Import" settings per
 * case and imports into playlists through the fixture. The second uses the callback import, so it
 * can check the item as it is reported and then the progress captions. Both rely on the fixture's
 * one.wav being in the library, since lines are matched to items by filename.
 */
#include "TExchangeTest.h"
#include "TRecordingProgress.h"

#include "DB/Exchange/SAM4DBImporters.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/StringsText.h"

#include <gtest/gtest.h>

#include <map>

class SAM4Library : public TExchangeTest {
protected:
  // A line of iCount fields with the values at their positions.
  static QByteArray Line(int iCount, const std::map<int, QString>& iValues) {
    QStringList fields;
    // Positions missing from the map become empty fields, so the line always has iCount fields; a
    // value at position iCount or above is silently left out.
    for (int i = 0; i < iCount; ++i) fields << (iValues.count(i) ? iValues.at(i) : QString());
    return ToCommaText(fields).toUtf8() + "\r\n";
  }
  // 45 fields is the count the older importer accepts; the case with 44 expects the line to be
  // ignored.
  QByteArray OldLine(const QString& iFile, const QString& iCues, int iCount = 45) {
    return Line(iCount,
                {{0, "7"}, {1, iFile}, {14, "Abba"}, {15, "Uno"}, {16, "Gold"}, {29, "hit"}, {36, iCues}});
  }
};

TEST_F(SAM4Library, UpdatesKnownFilesFromTheirLines) {
  const QString one = fStorage + "/one.wav";
  struct TCase {
    const char* Name;
    QStringList Settings;  // on/off keys of "SAM4Import"
    QByteArray Content;
    QStringList Modified;
    QString Expect;  // artist|title|comment|cue in|ramp 1|fade out|start next|album
  };
  // Cue values are milliseconds and come back as seconds: c=1500 gives 1.5. Where a line has no
  // "i", ramp 1 keeps the fixture's 12.5. All rows share one library, and later rows expect 12.5
  // or "ABBA" again after the first row reported 20 and "Abba", so they depend on the import
  // leaving the stored items as they were.
  const TCase cases[] = {
      {"every value",
       {},
       OldLine(one, "c=1500 i=20000 f=170000 x=171000"),
       {"Uno"},
       "Abba|Uno|hit|1.5|20|170|171|Gold"},
      {"header line", {}, Line(45, {{0, "ID"}, {1, one}}), {}, ""},
      {"44 fields", {}, OldLine(one, "c=1500", 44), {}, ""},
      {"unknown file", {}, OldLine(fStorage + "/none.wav", "c=1500"), {}, ""},
      {"fade out off keeps fade out and start next",
       {"ImportFadeOut=off"},
       OldLine(one, "c=1500 f=170000 x=171000"),
       {"Uno"},
       "Abba|Uno|hit|1.5|12.5|0|0|Gold"},
      {"texts and attributes off",
       {"ImportArtist=off", "ImportTitle=off", "ImportComment=off", "ImportAttributes=off"},
       OldLine(one, "i=3000"),
       {"One"},
       "ABBA|One||0|3|0|0|"},
  };
  for (const TCase& c : cases) {
    // The configuration outlives a case, so every switch goes back to "on" before the row's own
    // settings turn some off.
    for (const char* key :
         {"ImportArtist", "ImportTitle", "ImportComment", "ImportAttributes", "ImportFadeOut"})
      SetConfig("SAM4Import", key, "on");
    for (const QString& setting : c.Settings)
      SetConfig("SAM4Import", setting.section('=', 0, 0), setting.section('=', 1));
    const TImportResult result =
        Import(MakeRef<TSAM4DBImporter>(fInstance), WriteTempFile("sam.csv", c.Content));
    EXPECT_EQ(result.ModifiedTitles(), c.Modified) << c.Name;
    EXPECT_EQ(result.New->GetCount(), 0) << c.Name;
    // Rows that expect no modified item have nothing to compare, and GetItem(0) would have no item
    // to return.
    if (result.Modified->GetCount() == 0) continue;
    const Ref<IPlaylistItem> item = result.Modified->GetItem(0);
    const QString actual = QStringList{item->GetArtist(),
                                       item->GetTitle(),
                                       item->GetComment(),
                                       QString::number(item->GetCuePosition(ptCueIn)),
                                       QString::number(item->GetCuePosition(ptRamp1)),
                                       QString::number(item->GetCuePosition(ptFadeOut)),
                                       QString::number(item->GetCuePosition(ptStartNext)),
                                       item->GetAttributes()->GetValue("Album")}
                               .join('|');
    EXPECT_EQ(actual, c.Expect) << c.Name;
  }
}

TEST_F(SAM4Library, TheNewLayoutReadsItsOwnColumnsAndCaptions) {
  const QString one = fStorage + "/one.wav";
  // Counted because the expectations inside the callback would pass unnoticed if it were never
  // called.
  int modified = 0;
  // One line for each outcome: a header known by "songID", a line one field short of 50, and a
  // valid one. The captions checked at the end follow this order, the valid line showing its
  // artist.
  const QByteArray content =
      Line(50, {{0, "songID"}}) + Line(49, {}) +
      Line(50, {{1, "Abba"}, {2, "Eins"}, {6, one}, {9, "S"}, {36, "cover.jpg"}, {41, "c=250"}});
  const Ref<TSAM4NewDBImporter> importer = MakeRef<TSAM4NewDBImporter>(fInstance);
  const Ref<TRecordingProgress> progress = MakeRef<TRecordingProgress>();
  importer->ImportWithCallback(
      fLibrary, WriteTempFile("sam.csv", content),
      [&](const Ref<IPlaylistItem>& iItem) {
        ++modified;
        EXPECT_EQ(iItem->GetTitle(), "Eins");
        EXPECT_EQ(iItem->GetAttributes()->GetValue("SAM4 Songtype"), "S");
        EXPECT_EQ(iItem->GetAttributes()->GetValue("Picture"), "cover.jpg");
        // c=250 is 0.25 s, which a double holds exactly, so a plain comparison is enough.
        EXPECT_EQ(iItem->GetCuePosition(ptCueIn), 0.25);
      },
      [](const Ref<IPlaylistItem>&) { ADD_FAILURE() << "SAM4 never adds items"; }, progress);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(progress->Captions, QStringList({"(skipped)", "[wrong column count]", "Abba"}));
}
