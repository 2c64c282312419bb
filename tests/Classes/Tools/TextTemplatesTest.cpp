/*
 * Checks how text templates with "%" codes expand, along with the file names and display titles
 * built from playlist items. A stub item supplies fixed texts and settable fields, and the fixture
 * supplies a fixed time and inputs. The fixture also switches the process-wide default locale to C
 * for each test and puts the old one back, because number output depends on it.
 */
#include "Classes/Tools/TextTemplates.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/TInterfacedObject.h"

#include <QLocale>
#include <QMap>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace {

// A playlist item as the templates see it.
class TTemplateTestItem : public TInterfacedObject, public virtual ITemplateItem {
public:
  QString Artist, Title, FileName;
  bool FileItem = false;
  bool Cueable = false;
  bool Playable = true;
  TTimeValue Duration = 0;
  TTimeValue EffectiveDuration = 0;
  QMap<QString, TTimeValue> Cues;
  QMap<QString, QString> Attributes;

  QString GetArtist() override { return Artist; }
  QString GetTitle() override { return Title; }
  QString GetComment() override { return QStringLiteral("comment"); }
  QString GetDatabaseID() override { return QStringLiteral("42"); }
  QString GetExternalID() override { return QStringLiteral("EXT-1"); }
  QString GetEndType() override { return QStringLiteral("Fade"); }
  QString GetItemTypeKey() override { return QStringLiteral("File"); }
  QString GetItemTypeCaption() override { return QStringLiteral("Audio file"); }
  QString GetIconFileName() override { return QStringLiteral("song.png"); }
  QByteArray GetIconData() override { return QByteArray("PNG"); }
  QString GetAttribute(const QString& iName) override { return Attributes.value(iName); }
  TTimeValue GetDuration() override { return Duration; }
  TTimeValue GetEffectiveDuration() override { return EffectiveDuration; }
  bool IsPlayable() override { return Playable; }
  bool IsCueable() override { return Cueable; }
  // An unknown key gives 0, which is why "%c{Ramp1}" expands to "0" below.
  TTimeValue GetCuePosition(const QString& iCueKey) override { return Cues.value(iCueKey, 0); }
  bool IsFileItem() override { return FileItem; }
  QString GetFileName() override { return FileName; }
  QString GetFileTagData(const QString& iTag) override {
    return iTag == u"Album" ? QStringLiteral("LP") : QString();
  }
};

// The sample's numbers are chosen to be traceable: 185.5 seconds reads as 03:05 in "%l{nn:ss}",
// and the effective 180.25 seconds as 180 in "%p" and 00:03:00 in "%P".
Ref<TTemplateTestItem> TemplateSong(const QString& iArtist, const QString& iTitle) {
  auto item = MakeRef<TTemplateTestItem>();
  item->Artist = iArtist;
  item->Title = iTitle;
  item->FileItem = true;
  item->Cueable = true;
  item->FileName = QStringLiteral("/music/Some Song.mp3");
  item->Duration = 185.5;
  item->EffectiveDuration = 180.25;
  item->Cues.insert(QStringLiteral("CueIn"), 1.5);
  item->Attributes.insert(QStringLiteral("Genre"), QStringLiteral("Pop"));
  return item;
}

struct TTemplateCase {
  const char* Template;
  const char* Expected;
};

}  // namespace

class TextTemplates : public ::testing::Test {
protected:
  void SetUp() override {
    // A default-constructed QLocale is a copy of the current default, so it must be taken before
    // the next line replaces that default.
    fLocale = QLocale();
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override { QLocale::setDefault(fLocale); }

  // 2021-01-01 13:05:09 falls into ISO week 53 of 2020.
  const TDateTime fValue = EncodeDateTime(2021, 1, 1, 13, 5, 9);
  // Must stay below fValue, since members are initialised in order of declaration and this one
  // reads it.
  const TTemplateInputs fInputs{7, QStringLiteral("extra %b"), fValue, 1.5};

private:
  QLocale fLocale;
};

TEST_F(TextTemplates, CodesOfTheLanguage) {
  const Ref<ITemplateItem> item = TemplateSong("A", "B");
  // Some results need working out. "%T{hh:nn+60}" adds 60 seconds, moving 13:05:09 into 13:06,
  // while "%S" takes off the 1.5 seconds of the inputs and shows 13:05:07. "%F" adds the effective
  // 180.25 seconds and gives 13:08:09, and "%d" is 1.5 times ten million. "%K" is the icon data in
  // Base64. The text from "%g" is not expanded again, so its "%b" stays.
  const TTemplateCase cases[] = {
      {"%a - %b", "A - B"},
      {"%^b and %^a", "B and A"},
      {"100 % sure", "100 % sure"},
      {"%%", ""},
      {"end %", "end %"},
      {"%Z unknown", " unknown"},
      {"%Y-%M-%D %h:%m:%s %y", "2021-01-01 13:05:09 21"},
      {"%T{yyyy-mm-dd}", "2021-01-01"},
      {"%T{hh:nn+60}", "13:06"},
      {"%S{hh:nn:ss}", "13:05:07"},
      {"week %w of %W", "week 53 of 2020"},
      {"%t|%r|%n", "\t|\r|\n"},
      {"%g", "extra %b"},
      {"%${3}", "007"},
      {"%$", "7"},
      {"%${x}", "7"},
      {"%#", "0"},
      {"%R{key}", ""},
      {"%C %U %V %E %I %J %k %K", "comment 42 EXT-1 Fade File Audio file song.png UE5H"},
      {"%u{Genre}%u{None}", "Pop"},
      {"%l|%l{nn:ss}|%L|%p|%P", "185.5|03:05|00:03:05|180|00:03:00"},
      {"%c{CueIn}|%c{Ramp1}", "1.5|0"},
      {"%F{hh:nn:ss}", "13:08:09"},
      {"%d|%e", "15000000|1.5"},
      {"%1|%2|%3|%4|%i{Album}", "/music/Some Song.mp3|Some Song.mp3|Some Song|S|LP"},
      {"%b{unclosed", "B{unclosed"},
  };
  for (const TTemplateCase& c : cases) {
    SCOPED_TRACE(c.Template);
    EXPECT_EQ(ExpandTextTemplate(c.Template, nullptr, item, fInputs), QString::fromUtf8(c.Expected));
  }
}

// Placeholders at the edges of the language read as they always did: a "+" or "^" without a code
// character after it is the code, a brace without its closing one is text.
TEST_F(TextTemplates, EdgesOfThePlaceholderForm) {
  const Ref<ITemplateItem> item = TemplateSong("A", "B");
  // A closed brace pair belongs to its code and is swallowed, but just one pair: "%b{a}{b}" keeps
  // "{b}". Without the closing brace the rest is ordinary template text, so the "%a" in "%b{%a"
  // still expands. The character beyond the 16-bit range takes two UTF-16 units and must be
  // consumed as one code.
  const TTemplateCase cases[] = {
      {"%^", ""},           {"%^ x", " x"},
      {"%b{a}{b}", "B{b}"}, {"%u{Genre", "{Genre"},
      {"%\tb", "%\tb"},     {"%\xF0\x9F\x8E\xB5x", "x"},
      {"%{a}", "a}"},       {"%b{}", "B"},
      {"%b{%a}", "B"},      {"%b{%a", "B{A"},
      {"%a%", "A%"},        {"%%a", "a"},
  };
  for (const TTemplateCase& c : cases) {
    SCOPED_TRACE(c.Template);
    EXPECT_EQ(ExpandTextTemplate(QString::fromUtf8(c.Template), nullptr, item, fInputs),
              QString::fromUtf8(c.Expected));
  }
  const TTemplateItemList items = {{TemplateSong("A", "Now"), fValue}};
  // In the first two groups the "]" is itself read as the code and vanishes. In the third a space
  // follows the "+", so the "+" is the code and " b]" remains.
  EXPECT_EQ(ExpandItemTextTemplate("[%+][%++][%+ b]", nullptr, items, fInputs), "[[[ b]");
}

// Widths are capped, numbers out of range raise, and a template of many unclosed braces expands in
// one pass (a regular expression looked for the closing brace anew after every "%").
TEST_F(TextTemplates, LimitsOfCodes) {
  const QString padded = ExpandTextTemplate("%${2000000000}", nullptr, nullptr, fInputs);
  // 63 zeros and the digit make 64 characters, the widest padding allowed.
  EXPECT_EQ(padded, QString(63, u'0') + u'7');
  EXPECT_EQ(ExpandTextTemplate("%${-5}", nullptr, nullptr, fInputs), "7");
  EXPECT_THROW(ExpandTextTemplate("%T{hh:nn+99999999999999999999}", nullptr, nullptr, fInputs), ERangeError);
  // The song is needed here: without an item "%d" expands to nothing and would not reach the
  // conversion. Ten million times 1e300 is far beyond any integer type.
  EXPECT_THROW(ExpandTextTemplate("%d", nullptr, TemplateSong("A", "B"), {0, {}, fValue, 1e300}),
               ERangeError);
  auto endless = TemplateSong("A", "B");
  endless->EffectiveDuration = std::numeric_limits<double>::infinity();
  EXPECT_THROW(ExpandTextTemplate("%p", nullptr, endless, fInputs), ERangeError);

  const QString unclosed = QStringLiteral("%a{").repeated(100000);
  EXPECT_EQ(ExpandTextTemplate(unclosed, nullptr, TemplateSong("A", "B"), fInputs),
            QStringLiteral("A{").repeated(100000));
}

TEST_F(TextTemplates, ItemCodesWithoutItemOrForOtherKinds) {
  EXPECT_EQ(ExpandTextTemplate("%a - %b", nullptr, nullptr, fInputs), " - ");
  // "%d" and "%e" also need an item, although their value comes from the inputs; the date codes do
  // not.
  EXPECT_EQ(ExpandTextTemplate("%d%e%Y", nullptr, nullptr, fInputs), "2021");
  auto stream = TemplateSong("A", "Stream");
  stream->FileItem = false;
  stream->Cueable = false;
  // The stream still carries a file name, a tag and a cue of 1.5, so the empty result shows that
  // the two flags decide and not the data.
  EXPECT_EQ(ExpandTextTemplate("[%1%2%i{Album}%c{CueIn}%F{hh}]", nullptr, stream, fInputs), "[]");
}

TEST_F(TextTemplates, PlusSelectsFollowingItems) {
  const TDateTime nextStart = EncodeDateTime(2021, 1, 1, 13, 10, 0);
  const TTemplateItemList items = {{TemplateSong("A", "Now"), fValue},
                                   {TemplateSong("B", "Next"), nextStart}};
  // Each "+" moves one item on, and moving past the end of the list gives empty text. "%+S" shows
  // the next item's start as it stands: taking off 1.5 seconds would have given 13:09.
  EXPECT_EQ(ExpandItemTextTemplate("%b, then %+b at %+S{hh:nn}, then [%++b]", nullptr, items, fInputs),
            "Now, then Next at 13:10, then []");
  // The "+" must come before the "^". In "%^+b" the "+" is taken as the code and expands to
  // nothing, which leaves the "b" as text.
  EXPECT_EQ(ExpandItemTextTemplate("%+^b %^+b", nullptr, items, fInputs), "NEXT b");
  EXPECT_EQ(ExpandItemTextTemplate("%+b", nullptr, {}, fInputs), "");
}

TEST_F(TextTemplates, ImportAndExportFileNames) {
  // In these templates a digit before the letter is a width: "%2B" writes 5 as 05, and "%3N" below
  // writes 3 as 003.
  EXPECT_EQ(ExpandImportFilenameTemplate(nullptr, "/import", "%2B.txt", 3, 5, fValue), "/import/05.txt");
  EXPECT_EQ(ExpandImportFilenameTemplate(nullptr, "/import/", "%Y%M%D_%B_%3N.txt", 3, 5, fValue),
            "/import/20210101_5_003.txt");
  const Ref<ITemplateItem> song = TemplateSong("A: B", "C?");
  // An empty template falls back to the item's own file name. Otherwise the expanded text is
  // cleaned and the extension of the item's file added, so "01 A: B - C?" becomes "01 A B -
  // C.mp3".
  EXPECT_EQ(GetExportFilename("", nullptr, song, 1, fValue), "Some Song.mp3");
  EXPECT_EQ(GetExportFilename("%${2} %a - %b", nullptr, song, 1, fValue), "01 A B - C.mp3");
}

TEST_F(TextTemplates, ValidFileNamesAndDisplayTitles) {
  // Forbidden characters turn into spaces, runs of spaces shrink to one and the ends are trimmed:
  // "<ok>" passes through " ok " to "ok".
  const TTemplateCase cases[] = {
      {"a: b", "a b"}, {" x ", "x"}, {"a**b", "a b"}, {"a\t\"b\"", "a b"}, {"<ok>", "ok"}, {"1/2|3", "1 2 3"},
  };
  for (const TTemplateCase& c : cases) EXPECT_EQ(MakeValidFilename(c.Template), c.Expected) << c.Template;
  EXPECT_THROW(MakeValidFilename("  "), EConvertError);
  // The matcher calls the function itself, hence the lambda. The message must quote the input as
  // it was before cleaning.
  EXPECT_THAT([] { MakeValidFilename("?*"); }, testing::ThrowsMessage<EConvertError>(testing::StrEq(
                                                   "Resulting FileName was empty Input string was: ?*")));
  const Ref<ITemplateItem> song = TemplateSong("A", "B");
  EXPECT_EQ(FormatItemDisplayTitle(song), "B - A");
  EXPECT_EQ(FormatDataDisplayTitle(song), "A - B");
  // An empty artist drops the separator too.
  EXPECT_EQ(FormatItemDisplayTitle(TemplateSong("", "B")), "B");
}

TEST_F(TextTemplates, ListenerCountFromTheEncoder) {
  SetListenerCountSource([](const Ref<IInstanceData>&) { return 12; });
  EXPECT_EQ(ExpandTextTemplate("%# listeners", nullptr, nullptr, fInputs), "12 listeners");
  // The source outlives the test, so it is cleared here; other tests expect "%#" to give 0.
  // EXPECT_EQ does not end the test on failure, so this line is still reached.
  SetListenerCountSource(nullptr);
}

TEST_F(TextTemplates, NumbersInTheUsersLocale) {
  // Replaces the C locale set by SetUp(); TearDown() restores the saved one, so no cleanup is
  // needed here.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ExpandTextTemplate("%l|%e|%c{CueIn}", nullptr, TemplateSong("A", "B"), fInputs), "185,5|1,5|1,5");
}
