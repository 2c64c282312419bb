/*
 * Pins down how enumeration values are named in stored data and shown to users. One test prints
 * the tables of all listed types and compares them with a golden file, so a renamed, moved or
 * added value shows up as a difference. The others check single lookups and the set type built on
 * the same tables, which is written as text, as on/off configuration keys and as JSON arrays.
 * Together they fix what reading does with unknown keys, empty text and values outside an allowed
 * set.
 */
#include "Classes/Formats/TrevalonTypes.h"

#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Every table as stored formats see it: type, prefix, then ordinal, key and caption per value.
QString PrintEnumTables() {
  // The ordinal is printed with the key and caption, so moving a value changes the text just as
  // renaming it does.
  QString text;
  for (const auto* list : {&SharedEnumTypes(), &GUIEnumTypes()}) {
    for (const TEnumTypeInfo* type : *list) {
      text += QStringLiteral("%1 prefix=\"%2\"\n").arg(type->Name, type->Prefix);
      for (int i = 0; i < type->Count; ++i)
        text += QStringLiteral("  %1 %2 \"%3\"\n")
                    .arg(i)
                    .arg(EnumValueToKey(type, i), EnumValueToCaption(type, i));
    }
  }
  return text;
}

}  // namespace

class EnumGoldenTest : public TTempFolderTest {};

// Keys are what configuration files, XML and scripts store: a change here breaks stored data.
TEST_F(EnumGoldenTest, KeyTablesMatchTheGoldenFile) {
  const QString golden = FixturePath("formats/enum-tables.txt");
  const QString actual = PrintEnumTables();
  // With the variable set, the fixture is first rewritten from the current tables, and the
  // comparison below then passes by construction. The inner block closes the output file before it
  // is opened again for reading.
  if (qEnvironmentVariableIsSet("TREVALON_UPDATE_GOLDEN")) {
    QFile out(golden);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(actual.toUtf8());
  }
  QFile file(golden);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString expected = QString::fromUtf8(file.readAll());
  // The actual text goes to a file, and the check below uses EXPECT_TRUE, so that a mismatch does
  // not print both whole tables.
  if (actual != expected) WriteTempFile("enum-tables.actual.txt", actual.toUtf8());
  EXPECT_TRUE(actual == expected) << "compare " << TempPath("enum-tables.actual.txt").toStdString();
}

TEST(TEnum, KeysCaptionsAndLookup) {
  EXPECT_EQ(TEnum<TPlayerCommand>::ToKey(pcStartPause), "StartPause");
  // The second argument differs from the expected value, so a fallback could not pass for a hit.
  // Letter case does not matter.
  EXPECT_EQ(TEnum<TPlayerCommand>::FromKey("startpause", pcNone), pcStartPause);
  TPlayerCommand command = pcStop;
  // A failed lookup returns false and leaves the variable untouched, which is why command is still
  // pcStop afterwards.
  EXPECT_FALSE(TEnum<TPlayerCommand>::TryFromKey("", command));
  EXPECT_FALSE(TEnum<TPlayerCommand>::TryFromKey("Nothing", command));
  EXPECT_EQ(command, pcStop);
  EXPECT_EQ(TEnum<TCuePositionType>::ToKey(ptCueIn), "CueIn");
  EXPECT_EQ(TEnum<TCuePositionType>::FromKey("cuein", ptAnchor), ptCueIn);
  // A caption can be a text of its own, as "(not set)", or just the whole name of the value, as
  // "ipNext" below.
  EXPECT_EQ(TEnum<TPlaylistItemType>::ToCaption(pitUnknown), "(not set)");
  EXPECT_EQ(TEnum<TPlayerState>::ToCaption(psPFL), "PFL");
  EXPECT_EQ(TEnum<TStartTimeType>::ToKey(sttReal), "sttReal");
  EXPECT_EQ(TEnum<TInsertPosition>::ToCaption(ipNext), "ipNext");
  EXPECT_EQ(TEnum<TLogCategory>::ToDescription(lcError), "Error");
  EXPECT_EQ(TEnum<TEncoderStereoMode>::ToCaption(esmLRStereo), "LR stereo");
  EXPECT_EQ(TEnum<TEncoderStereoMode>::ToCaption(esmMSStereo), "MS stereo");
  EXPECT_EQ(TEnum<TAbortRetryIgnore>::ToKey(ariRetry), "ariRetry");
  EXPECT_EQ(TEnum<TLogCategory>::GetPrefix(), "lc");
  EXPECT_EQ(TEnum<TLogCategory>::KeysToIStrings()->GetCommaText(),
            "Info,Error,Warning,Status,Playlist,Debug,Unknown");
  // Compares addresses: the lookup by name gives the same table object as the template, not a
  // copy.
  EXPECT_EQ(FindEnumType("TWaveformOption"), &EnumTypeInfo<TWaveformOption>());
  int ordinal = 0;
  // An unknown type is an error and raises, unlike an unknown key, which only gives false.
  EXPECT_THROW(TryEnumKeyToValue(FindEnumType("NoSuchType"), "x", ordinal), EEnumError);
}

// The key is the whole name after the prefix, in any letter case; enumerations without a prefix
// are looked up by their whole names.
TEST(TEnum, KeyLookupNeedsTheWholeKey) {
  struct Case {
    const TEnumTypeInfo* type;
    const char* key;
    int expected;  // -1: not found
  };
  const Case cases[] = {
      {&EnumTypeInfo<TCuePositionType>(), "CueIn", ptCueIn},
      {&EnumTypeInfo<TCuePositionType>(), "CUEIN", ptCueIn},
      {&EnumTypeInfo<TCuePositionType>(), "Cue", -1},
      {&EnumTypeInfo<TCuePositionType>(), "CueInX", -1},
      {&EnumTypeInfo<TCuePositionType>(), "ptCueIn", -1},
      {&EnumTypeInfo<TStartTimeType>(), "STTREAL", sttReal},
      {&EnumTypeInfo<TStartTimeType>(), "Real", -1},
  };
  for (const Case& c : cases) {
    int ordinal = -1;
    const bool found = TryEnumKeyToValue(c.type, QString::fromLatin1(c.key), ordinal);
    // A failed lookup counts as -1, so one comparison checks both the result and the ordinal.
    EXPECT_EQ(found ? ordinal : -1, c.expected) << c.key;
  }
}

TEST(TEnumSet, TextForms) {
  using Categories = TLogCategories;
  struct Case {
    Categories set;
    const char* text;
    const char* string;
  };
  const Case cases[] = {
      {Categories::AllValues(), "All", "All"},
      {{}, "-", "-"},
      {{lcError, lcInfo}, "Info,Error", "Info,Error"},
  };
  // Each row is written and read back. The order in the text is that of the ordinals, so {lcError,
  // lcInfo} gives "Info,Error", and "-" stands for the empty set. The default {lcDebug} equals no
  // row's set, so using it by mistake would fail.
  for (const auto& c : cases) {
    EXPECT_EQ(Categories::ToText(c.set), c.text);
    EXPECT_EQ(Categories::FromText(c.text), c.set);
    EXPECT_EQ(Categories::ToString(c.set), c.string);
    EXPECT_EQ(Categories::FromString(c.string, {lcDebug}), c.set);
  }
  // "All" is recognised only in this spelling; "all" is taken for an unknown key and adds nothing.
  EXPECT_EQ(Categories::FromText("all"), Categories());
  // Keys may be quoted, have blanks around them and be in any letter case; the unknown one is
  // skipped without an error.
  EXPECT_EQ(Categories::FromText("error, bogus,\"Debug\""), Categories({lcError, lcDebug}));
  EXPECT_EQ(Categories::FromText(""), Categories());
  // Empty text is the empty set for FromText, but makes FromString return its default. That is why
  // ToString writes an empty set as "-".
  EXPECT_EQ(Categories::FromString("", {lcDebug}), Categories({lcDebug}));
  EXPECT_EQ(Categories::FromString("error,  warning", {}), Categories({lcError, lcWarning}));

  EXPECT_EQ(TPlaylistItemTypes::ToText(TPlaylistItemTypes::AllValues()), "All");
  // All 32 bits are set here, a width at which a mask made by shifting a 32-bit one by 32 places
  // would be undefined.
  EXPECT_EQ(TPlaylistItemTypes::AllValues().Bits(), 0xFFFFFFFFu);
  EXPECT_EQ(TPlaylistGUIOptions::ToString(TPlaylistGUIOptions::AllValues()), "All");
}

TEST(TEnumSet, OnOffKeysAndJSONArrays) {
  auto values = CreateConfigValues();
  // The first set says what is on, the second which values get a key at all: five keys are
  // written, and none for Debug or Unknown. A name is built as "Log", the key and "On".
  TLogCategories::ToConfigValues(*values, {lcError}, {lcInfo, lcError, lcWarning, lcStatus, lcPlaylist},
                                 "Log", "On");
  EXPECT_EQ(values->GetCount(), 5);
  EXPECT_EQ(values->GetValue("LogErrorOn"), "on");
  EXPECT_EQ(values->GetValue("LogInfoOn"), "off");

  // Without its key, Info takes its value from the defaults and is on. Error is on because it is
  // stored so. Debug is among the defaults too, but is not in the allowed set and is left out.
  values->DeleteKey("LogInfoOn");
  const auto read = TLogCategories::FromConfigValues(*values, {lcInfo, lcDebug},
                                                     TLogCategories::AllValues() - TLogCategories({lcDebug}),
                                                     "Log", "On");
  EXPECT_EQ(read, TLogCategories({lcInfo, lcError}));

  auto array = TLogCategories::ToPersistentArray({lcWarning, lcInfo});
  EXPECT_EQ(array->AsJSon(), R"(["Info","Warning"])");
  array->AddNumber(1);
  array->AddString("debug");
  array->AddString("bogus");
  // The number and the unknown "bogus" are skipped, and "debug" is found in any letter case. With
  // a second set given, as below, only its members are taken from the array.
  EXPECT_EQ(TLogCategories::FromPersistentArray(array), TLogCategories({lcInfo, lcWarning, lcDebug}));
  EXPECT_EQ(TLogCategories::FromPersistentArray(array, {lcDebug}), TLogCategories({lcDebug}));
  EXPECT_EQ(TLogCategories::Captions({lcError, lcStatus}), QStringList({"Error", "Status"}));
}

TEST(SharedEnumTables, CommandNamesAndCueGroups) {
  EXPECT_EQ(GetPlayerCommandName(pcNone), "(none)");
  EXPECT_EQ(GetPlayerCommandName(pcStartPauseStop), "START/PAUSE/STOP");
  EXPECT_EQ(GetPlayerCommandName(pcClose), "CLOSE");
  EXPECT_EQ(GetCartwallItemCommandName(cicSelectDeselect), "SELECT/DESELECT");
  EXPECT_EQ(GetCuePositionCommandName(ptCueIn), "CUEIN");
  // The group is a plain number that also selects a colour: 3 is orange, and 9 gives black.
  EXPECT_EQ(GetCuePositionGroup(ptFadeIn), 6);
  EXPECT_EQ(GetCuePositionGroup(ptHookFade), 2);
  EXPECT_EQ(GetCuePositionGroupColor(3), RGBToColor(255, 165, 0));
  EXPECT_EQ(GetCuePositionGroupColor(9), clBlack);
}
