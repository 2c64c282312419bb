/*
 * Expands text templates against real playlist items and compares the text with what the items
 * hold. The fixture builds one richly filled file item and fixes the time passed in, so results
 * depend on neither the clock nor the machine's locale. Codes for a single item go through
 * TemplateItemOf and ExpandTextTemplate. Codes with plus signs need the list that
 * TemplateItemListOf makes from a playlist, with the current item first.
 */
#include "TPlaylistTest.h"

#include "support/TestLocale.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/TextTemplates.h"

#include <QLocale>

#include <gtest/gtest.h>

// The item codes of the text templates, read from real items through the adapter. Numbers follow
// the user's locale: the C locale, then German.
class PlaylistTemplateItem : public TPlaylistTest {
protected:
  // The default locale belongs to the whole process. It is saved here and put back in TearDown, so
  // other tests don't inherit the C locale.
  void SetUp() override {
    TPlaylistTest::SetUp();
    fLocale = QLocale();
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override {
    QLocale::setDefault(fLocale);
    TPlaylistTest::TearDown();
  }
  // A file item with text beyond ASCII, cue points, attributes and a type.
  Ref<TFilePlaylistItem> Song() {
    // The values are chosen to show mistakes: "007" must keep its zeros, the half seconds show the
    // decimal sign, and the cue positions give a playing time of 181.5 - 1.5 = 180 s, unlike the
    // duration of 185.5 s.
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Instance());
    item->SetFilename(QStringLiteral("/music/Ärger/Jóga – Live.mp3"));
    item->SetArtist(QStringLiteral("Björk"));
    item->SetTitle(QStringLiteral("Jóga – Live"));
    item->SetComment(QStringLiteral("Straße"));
    item->SetDatabaseID(QStringLiteral("007"));
    item->SetExternalID(QStringLiteral("EXT-é"));
    item->SetEndType(QStringLiteral("Fade"));
    item->SetItemType(pitMusic);
    item->SetDuration(185.5);
    item->SetCuePosition(ptCueIn, 1.5);
    item->SetCuePosition(ptFadeOut, 181.5);
    item->GetAttributes()->SetValue(QStringLiteral("Genre"), QStringLiteral("Électro"));
    return item;
  }
  QString Expand(const QString& iTemplate, const Ref<IPlaylistItem>& iItem) {
    TTemplateInputs inputs;
    // A fixed moment, 14:07:09, from which time codes count. With the song's 180 s, %F gives
    // 14:10:09.
    inputs.Value = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    return ExpandTextTemplate(iTemplate, Instance(), TemplateItemOf(iItem), inputs);
  }

  QLocale fLocale;
};

TEST_F(PlaylistTemplateItem, ItemCodesReadTheItemInEveryLocale) {
  struct TCodeCase {
    const char* Template;
    const char* Expected;
    const char* ExpectedWithDecimalComma;
  };
  // A null third column means that the text is the same in both locales. Fractions take the
  // locale's decimal sign (185.5 or 185,5), while clock forms don't change and drop the half
  // second: 185.5 s is 00:03:05. Missing attributes give nothing, but missing cue points give 0.
  const TCodeCase cases[] = {
      {"%a - %b", "Björk - Jóga – Live", nullptr},
      {"%^a|%^C", "BJÖRK|STRASSE", nullptr},
      {"%C|%U|%V|%E", "Straße|007|EXT-é|Fade", nullptr},
      {"%I", "Music", nullptr},
      {"%u{Genre}|%u{Mood}", "Électro|", nullptr},
      {"%l|%L", "185.5|00:03:05", "185,5|00:03:05"},
      {"%p|%P", "180|00:03:00", nullptr},
      {"%c{CueIn}|%c{Ramp1}|%c{NoSuchCue}", "1.5|0|0", "1,5|0|0"},
      {"%F{hh:nn:ss}", "14:10:09", nullptr},
      {"%1", "/music/Ärger/Jóga – Live.mp3", nullptr},
      {"%2|%3|%4", "Jóga – Live.mp3|Jóga – Live|J", nullptr},
  };
  const Ref<IPlaylistItem> song = Song();
  for (const TCodeCase& c : cases) {
    EXPECT_EQ(Expand(QString::fromUtf8(c.Template), song), QString::fromUtf8(c.Expected)) << c.Template;
    // Lives until the end of this pass of the loop, so the next case starts in the C locale again.
    TDecimalCommaLocaleScope german;
    const char* expected = c.ExpectedWithDecimalComma ? c.ExpectedWithDecimalComma : c.Expected;
    EXPECT_EQ(Expand(QString::fromUtf8(c.Template), song), QString::fromUtf8(expected))
        << c.Template << " (de)";
  }
  // Not a file item: the file codes give nothing; no item: no item code gives anything.
  EXPECT_EQ(Expand(QStringLiteral("[%1%2%3%4%i{TIT2}]%b"), Cueable(QStringLiteral("Ö"), 10)), "[]Ö");
  // The literal text between the codes stays even when there is no item to read.
  EXPECT_EQ(Expand(QStringLiteral("%a - %b%c{CueIn}%l"), nullptr), " - ");
}

TEST_F(PlaylistTemplateItem, PlusSelectsTheFollowingItemsWithTheirExpectedStarts) {
  const Ref<IPlaylist> upcoming = CreatePlaylist(Instance());
  {
    TUpdateGuard guard(*upcoming);
    for (const char* title : {"Eins", "Zwei", "Drei"}) upcoming->Add(Cueable(QString::fromUtf8(title), 60));
    // The expected starts are set by hand for the two following entries. The first gets none, as
    // its start comes from the inputs.
    upcoming->GetMetadata(1)->SetStartTime(sttExpected, EncodeDateTime(2024, 3, 5, 14, 8, 0));
    upcoming->GetMetadata(2)->SetStartTime(sttExpected, EncodeDateTime(2024, 3, 5, 14, 9, 0));
  }
  TTemplateInputs inputs;
  inputs.Value = EncodeDateTime(2024, 3, 5, 14, 7, 9);
  // With 9 seconds gone at 14:07:09, the current item started at 14:07:00.
  inputs.Seconds = 9;
  const TTemplateItemList items = TemplateItemListOf(upcoming);
  ASSERT_EQ(items.size(), 3U);
  // Each plus goes one entry further. The third one points past the end of the list and gives an
  // empty text, not an error.
  EXPECT_EQ(ExpandItemTextTemplate(QStringLiteral("%b, %+b, %++b, [%+++b]"), Instance(), items, inputs),
            "Eins, Zwei, Drei, []");
  // The current item starts at value - seconds; the following ones at their expected starts.
  EXPECT_EQ(ExpandItemTextTemplate(QStringLiteral("%S{hh:nn:ss} %+S{hh:nn} %++S{hh:nn} %+^b"), Instance(),
                                   items, inputs),
            "14:07:00 14:08 14:09 ZWEI");
  // No playlist gives an empty list, so callers need no check of their own before they ask.
  EXPECT_TRUE(TemplateItemListOf(nullptr).empty());
}
