/*
 * Checks the rules by which a playlist generator chooses and places items, mostly as tables of
 * inputs and expected results on plain functions. Settings give separations in hours and penalties
 * in points; recorded uses of artists and titles are compared with them to give a candidate its
 * penalty. Artist and title texts are normalised first, so that a recorded use and a later lookup
 * meet under the same key. Further tables cover random picks from a folder, the timing of
 * transition items, region mappings and the open entries of music blocks.
 */
#include "DB/TDBTest.h"

#include "DB/RegionMapping.h"
#include "DB/TDBGeneratorLog.h"
#include "DB/TDBGeneratorRandom.h"
#include "DB/TDBFolderCache.h"
#include "DB/TDBPlaylistGenerator.h"
#include "DB/TDBSchedulerSettings.h"
#include "DB/TDBSeparation.h"
#include "DB/TMusicTemplateBlockInfo.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A count of days whose fraction is the time of day, so .5 is noon and times are moved by adding
// or subtracting parts of a day.
constexpr TDateTime kSlot = 45306.5;  // 2024-01-15 12:00

// HoursBefore(2, 29) is 09:31 on the same day.
TDateTime HoursBefore(int iHours, int iMinutes = 0) {
  return kSlot - iHours * kOneHour - iMinutes * kOneMinute;
}

// Settings read from name=value lines: each key falls back to its own default.
TEST(DBSchedulerSettings, KeysMissingEmptyOrNotANumberReadAsTheirDefaults) {
  struct TCase {
    QStringList Lines;
    TDBSchedulerSettings Expected;
  };
  // The six numbers are separation and penalty for track, artist and title in turn. "abc" and an
  // empty value fall back to the default, while a number after a blank, as in "= 7", is accepted.
  const TCase cases[] = {
      {{}, {3, 2, 2, 1, 3, 1}},
      {{"TrackSeparation=abc", "TitleSeparation="}, {3, 2, 2, 1, 3, 1}},
      {{"TrackSeparation=5", "ArtistSeparationPenalty=4", "TitleSeparationPenalty= 7"}, {5, 2, 2, 4, 3, 7}},
  };
  for (const TCase& settingsCase : cases) {
    const Ref<IStrings> lines = MakeRef<TStringsAdapter>();
    for (const QString& line : settingsCase.Lines) lines->Add(line);
    TDBSchedulerSettings settings;
    // Set to a value that is no default, to show that loading resets a field even when its key is
    // missing.
    settings.TrackSeparation = 99;
    settings.LoadFromStrings(lines);
    EXPECT_EQ(settings.TrackSeparation, settingsCase.Expected.TrackSeparation) << lines->GetText().toStdString();
    EXPECT_EQ(settings.TrackSeparationPenalty, settingsCase.Expected.TrackSeparationPenalty);
    EXPECT_EQ(settings.ArtistSeparation, settingsCase.Expected.ArtistSeparation);
    EXPECT_EQ(settings.ArtistSeparationPenalty, settingsCase.Expected.ArtistSeparationPenalty);
    EXPECT_EQ(settings.TitleSeparation, settingsCase.Expected.TitleSeparation);
    EXPECT_EQ(settings.TitleSeparationPenalty, settingsCase.Expected.TitleSeparationPenalty);
  }
  const Ref<IStrings> saved = MakeRef<TStringsAdapter>();
  // Six different numbers, so that two fields written under each other's key would be noticed.
  TDBSchedulerSettings{4, 3, 2, 1, 6, 5}.SaveToStrings(saved);
  EXPECT_EQ(saved->GetCommaText(), "TrackSeparation=4,TrackSeparationPenalty=3,ArtistSeparation=2,"
                                   "ArtistSeparationPenalty=1,TitleSeparation=6,TitleSeparationPenalty=5");
}

// Whole hours to the nearest, halves to the even neighbour, never negative.
TEST(DBSeparation, HoursGoToTheNearestWholeHour) {
  struct TCase {
    TDateTime LastUse;
    int Hours;
  };
  // The fourth entry lies an hour after the slot and gives 0, not -1. Around the half, 2 h 29 min
  // goes down to 2 and 2 h 31 min up to 3.
  const TCase cases[] = {
      {HoursBefore(2, 29), 2}, {HoursBefore(2, 31), 3}, {HoursBefore(3), 3},
      {kSlot + kOneHour, 0},   {kSlot, 0},              {HoursBefore(0, 29), 0},
  };
  for (const TCase& hoursCase : cases) EXPECT_EQ(SeparationHours(kSlot, hoursCase.LastUse), hoursCase.Hours);
}

// The penalty of a candidate: each separation that falls short costs its points per hour.
TEST(DBSeparation, PenaltyIsTheWeightedShortfallOfEachSeparation) {
  TDBGeneratorLog log{QString()};
  TDBSeparation separation(log);
  // One use is recorded for the whole table. Its title is stored without the bracketed suffix,
  // which is why "SONG" and "song" below find it.
  separation.RecordUse(QStringLiteral("Band"), QStringLiteral("Song [Edit]"), HoursBefore(1));
  struct TCase {
    const char* Name;
    TDateTime TrackUse;
    QStringList Artists;
    QString Title;
    int Overall;
    int Track;
  };
  const TDBSchedulerSettings defaults;
  // With the defaults, "all three" has each last use one hour ago. The track falls 3 - 1 = 2 hours
  // short at 2 points, giving 4; the artist 2 - 1 = 1 hour at 1 point; the title 3 - 1 = 2 hours
  // at 1 point. That makes 7 overall, of which 4 are the track's. A track use of 0 means never
  // used and costs nothing.
  const TCase cases[] = {
      {"never used, nothing shared", 0, {"OTHER"}, "Other", 0, 0},
      {"played exactly the separation ago", HoursBefore(3), {"OTHER"}, "Other", 0, 0},
      {"played one hour less ago", HoursBefore(2), {"OTHER"}, "Other", 2, 2},
      {"2 h 29 min count as 2", HoursBefore(2, 29), {}, "Other", 2, 2},
      {"2 h 31 min count as 3", HoursBefore(2, 31), {}, "Other", 0, 0},
      {"artist an hour ago", 0, {"OTHER", "BAND"}, "Other", 1, 0},
      {"the same title in capitals", 0, {}, "SONG", 2, 0},
      {"all three", HoursBefore(1), {"BAND"}, "song", 4 + 1 + 2, 4},
  };
  for (const TCase& penaltyCase : cases) {
    const TDBSeparation::TPenalty penalty =
        separation.CalculatePenalty(penaltyCase.TrackUse, penaltyCase.Artists, penaltyCase.Title, defaults, kSlot);
    EXPECT_EQ(penalty.Overall, penaltyCase.Overall) << penaltyCase.Name;
    EXPECT_EQ(penalty.Track, penaltyCase.Track) << penaltyCase.Name;
  }
}

TEST(DBSeparation, ArtistTextsSplitIntoUpperCaseNames) {
  struct TCase {
    QString Artist;
    QStringList Names;
  };
  // An ampersand separates only with blanks around it, so "A&B" remains one name. Only the letters
  // a to z are raised: "ö" and "ü" stay small, unlike the "é" of a title. An empty text gives one
  // empty name, not an empty list.
  const TCase cases[] = {
      {"A feat. B & C", {"A", "B", "C"}},
      {"A&B", {"A&B"}},
      {"a/b;c", {"A", "B", "C"}},
      {"Simon AND Garfunkel", {"SIMON", "GARFUNKEL"}},
      {"Mötley Crüe", {"MöTLEY CRüE"}},
      {"", {""}},
  };
  for (const TCase& splitCase : cases) EXPECT_EQ(TDBSeparation::SplitArtist(splitCase.Artist), splitCase.Names);
}

// Groups widen a name to its whole group; a name in two groups joins them with a warning.
class DBArtistGroups : public TDBTest {};

TEST_F(DBArtistGroups, WidenNamesAndJoinOnARepeat) {
  const QString logFile = TempPath(QStringLiteral("generator.log"));
  {
    // The log lives in an inner block so that it is destroyed before its file is read below.
    TDBGeneratorLog log(logFile);
    TDBSeparation separation(log);
    separation.BuildArtistGroups(QStringLiteral(R"([["A","X"],["Y","x"]])"));
    // "x" and "X" count as the same name, so the second group is joined to the first. The joined
    // group keeps its repeated X, and the whole of it takes the place of A, ahead of B.
    EXPECT_EQ(separation.ArtistNames(QStringLiteral("A feat. B")), (QStringList{"A", "X", "Y", "X", "B"}));
    EXPECT_EQ(separation.ArtistNames(QStringLiteral("b")), QStringList{"B"});
    separation.RecordUse(QStringLiteral("x"), {}, kSlot);
    // The use was recorded for "x" only, but A belongs to the same group and shares its last use.
    // B is in no group and was never used, hence 0.
    EXPECT_EQ(separation.ArtistLastUse(QStringLiteral("A")), kSlot);
    EXPECT_EQ(separation.ArtistLastUse(QStringLiteral("B")), 0);
  }
  QFile file(logFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("000000  Warning: Artist X appears in multiple artist groups\r\n"));
}

TEST(DBSeparation, TitlesLoseTheirBracketedSuffix) {
  struct TCase {
    QString Title;
    QString Key;
  };
  // The cut is made at the first bracket with a blank before it, and the blanks go too: "Song
  // [Radio] x [Mix]" becomes SONG. Without the blank, or with the bracket at the very start, the
  // title stays whole, so "[Intro]" does not end up with an empty key.
  const TCase cases[] = {
      {"Song [Edit]", "SONG"},          {"Song  [Radio] x [Mix]", "SONG"}, {"Song[Edit]", "SONG[EDIT]"},
      {"café [Edit]", "CAFÉ"},     {"[Intro]", "[INTRO]"},            {"", ""},
  };
  for (const TCase& titleCase : cases) EXPECT_EQ(TDBSeparation::NormalizeTitle(titleCase.Title), titleCase.Key);
}

// The pick index is the lowest set bit of 31 random bits: index k comes 1 in 2^(k+1) times. Only
// the bits up to the folder's item count count, so a small folder's first item gets what the
// higher bits would have given.
TEST(DBFolderPicks, PickIndexHalvesWithEveryPlace) {
  struct TCase {
    int Bits;
    int Count;
    int Index;
  };
  // The count itself is still a valid bit place: 0b1000 has bit 3 set and gives 3 for a count of
  // 3, but 0 for a count of 2. In 0b1100 the lower bit decides, giving 2. No bit set at all also
  // gives 0.
  const TCase cases[] = {
      {0, 100, 0},          {1, 100, 0}, {2, 100, 1},  {0x40000000, 100, 30}, {0x40000000, 30, 30},
      {0x40000000, 29, 0},  {0b1000, 3, 3}, {0b1000, 2, 0}, {0b1100, 2, 2},       {0b10, 0, 0},
  };
  for (const TCase& pickCase : cases)
    EXPECT_EQ(TDBFolderCache::PickIndex(pickCase.Bits, pickCase.Count), pickCase.Index)
        << pickCase.Bits << " of " << pickCase.Count;
  TDBGeneratorRandom random;
  // The fixed seed makes the draws repeatable. The tolerance of 0.02 is about four standard
  // deviations for 10000 draws at one half (0.005 each).
  random.SetFixedSeed(88);
  random.SeedForHour(kSlot);
  int counts[3] = {};
  constexpr int kPicks = 10000;
  for (int i = 0; i < kPicks; ++i) {
    // A count of 100 is above the highest bit place, 30, so no bit is ignored and the plain
    // halving shows.
    const int index = TDBFolderCache::PickIndex(random.Random(2147483647), 100);
    if (index < 3) ++counts[index];
  }
  EXPECT_NEAR(counts[0] / double(kPicks), 0.5, 0.02);
  EXPECT_NEAR(counts[1] / double(kPicks), 0.25, 0.02);
  EXPECT_NEAR(counts[2] / double(kPicks), 0.125, 0.02);
}

TEST(DBFolderPicks, UnsortedInAnyCaseIsThePseudoFolder) {
  EXPECT_EQ(TDBFolderCache::NormalizeFolderID(QStringLiteral("Unsorted")), "unsorted");
  EXPECT_EQ(TDBFolderCache::NormalizeFolderID(QStringLiteral("UNSORTED")), "unsorted");
  // Any other ID passes through unchanged.
  EXPECT_EQ(TDBFolderCache::NormalizeFolderID(QStringLiteral("12")), "12");
}

// Transition items take their timing from the songs around them.
TEST(DBTransitions, TimingOfTheInsertedItems) {
  struct TCase {
    TTiming Previous;
    TTiming Next;
    TTiming Expected;
  };
  // An excluded neighbour on either side wins. Next comes the following item: hard, soft or
  // backtimed makes the transition backtimed, even after a fixed item. Failing that, a fixed
  // neighbour on either side gives fixed. A hard item before the transition has no effect, so hard
  // then normal gives normal.
  const TCase cases[] = {
      {timNormal, timNormal, timNormal},     {timExcluded, timHard, timExcluded}, {timNormal, timExcluded, timExcluded},
      {timNormal, timHard, timBacktimed},    {timFixed, timSoft, timBacktimed},   {timNormal, timBacktimed, timBacktimed},
      {timFixed, timNormal, timFixed},       {timNormal, timFixed, timFixed},     {timHard, timNormal, timNormal},
  };
  for (const TCase& timingCase : cases)
    EXPECT_EQ(TDBPlaylistGenerator::TransitionTiming(timingCase.Previous, timingCase.Next), timingCase.Expected)
        << timingCase.Previous << " " << timingCase.Next;
}

// One rule for the region mapping of sub-playlists: a list maps region i to its i-th number (0 or
// a word: empty) and leaves the regions after it; a single number makes plain containers; a
// single 0 changes nothing.
TEST(DBSubPlaylists, RegionMappings) {
  struct TCase {
    QString Text;
    bool Nothing;
    int Single;
    std::vector<std::pair<int, int>> Sources;  // region, old region
  };
  // A single number is limited to 255, as "300" shows. In "0,x,4" regions 1 and 2 become empty and
  // 3 takes old region 4, while region 4, being after the list, keeps its own content too.
  const TCase cases[] = {
      {"", true, 0, {}},
      {"0", true, 0, {}},
      {"x", true, 0, {}},
      {"2", false, 2, {}},
      {"300", false, 255, {}},
      {"2, 1", false, 0, {{1, 2}, {2, 1}, {3, 3}, {255, 255}}},
      {"0,x,4", false, 0, {{1, 0}, {2, 0}, {3, 4}, {4, 4}}},
  };
  for (const TCase& mappingCase : cases) {
    const TRegionMapping mapping = TRegionMapping::Parse(mappingCase.Text);
    EXPECT_EQ(mapping.ChangesNothing(), mappingCase.Nothing) << mappingCase.Text.toStdString();
    // 0 is returned both for a list and for a mapping that changes nothing, so SingleRegion alone
    // cannot tell the two apart.
    EXPECT_EQ(mapping.SingleRegion(), mappingCase.Single) << mappingCase.Text.toStdString();
    for (const auto& [region, source] : mappingCase.Sources)
      EXPECT_EQ(mapping.SourceOf(static_cast<std::uint8_t>(region)), source) << mappingCase.Text.toStdString() << " " << region;
  }
}

TEST(DBMusicBlocks, OpenEntriesInOrderAndAtRandom) {
  TMusicTemplateBlockInfo block;
  // True marks a used entry, so 1 and 3 are the open ones and 1 is the first.
  block.UsedItems = {true, false, true, false};
  EXPECT_EQ(block.UsedItemCount(), 2);
  EXPECT_FALSE(block.AllItemsUsed());
  EXPECT_EQ(block.FirstOpenEntry(), 1);
  TDBGeneratorRandom random;
  random.SetFixedSeed(1);
  random.SeedForHour(kSlot);
  for (int i = 0; i < 20; ++i) {
    const int entry = block.RandomOpenEntry(random);
    // Each draw has to hit an open entry; the test does not ask that both of them turn up.
    EXPECT_TRUE(entry == 1 || entry == 3) << entry;
  }
  block.UsedItems = {true, true};
  EXPECT_TRUE(block.AllItemsUsed());
  // With nothing open there is no index to return, so both methods throw; AllItemsUsed tells
  // beforehand.
  EXPECT_THROW(block.FirstOpenEntry(), Exception);
  EXPECT_THROW(block.RandomOpenEntry(random), Exception);
  block.UsedItems.clear();
  // A block without entries counts as used up.
  EXPECT_TRUE(block.AllItemsUsed());
}

}  // namespace
