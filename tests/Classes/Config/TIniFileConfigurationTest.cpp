/*
 * Tests a store that maps a category to an INI file and addresses a value by category, section and
 * key. Reads go through a copy of the file held in memory; writes change that copy and reach the
 * disk on Flush, ReleaseAllFiles or destruction. Some tests therefore let one store go out of
 * scope and check the file or read it with a second store. Local settings can send a category to
 * another file name or path, which also serves to provoke write errors.
 */
#include "Classes/Config/TIniFileConfiguration.h"

#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Config/TLocalSettings.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

class TIniFileConfigurationTest : public TTempFolderTest {
protected:
  void SetUp() override { QDir().mkpath(TempPath("config")); }

  // A store on the test's "config" folder with the given local settings.
  Ref<TIniFileConfiguration> Store(const QByteArray& iLocalSettings = {}) {
    // Lies beside the config folder, not in it, so it does not turn up when a test lists the
    // category files.
    auto settings = std::make_shared<const TLocalSettings>(WriteTempFile("LocalSettings.ini", iLocalSettings),
                                                           "HOST", TProgramVersion{7, 2, 0, 0});
    return MakeRef<TIniFileConfiguration>(TempPath("config"), settings);
  }

  QByteArray FileText(const QString& iRelativePath) {
    QFile file(TempPath(iRelativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  static Ref<IStrings> Lines(const QStringList& iLines) {
    auto result = MakeRef<TStringsAdapter>();
    for (const QString& line : iLines) result->Add(line);
    return result;
  }
};

TEST_F(TIniFileConfigurationTest, ValuesRoundTripThroughTheFile) {
  const QStringList values = {"plain", " lead", "trail ", "\"quoted\"", "", "line 1\r\nline 2\r\n", "a=b"};
  {
    auto store = Store();
    for (int i = 0; i < values.size(); ++i)
      store->WriteString("Trevalon", "Options", QString("V%1").arg(i), values[i]);
  }
  // The file starts with the UTF-8 byte order mark, and an empty line closes the section. In V6
  // the first equals sign ends the key; the rest belongs to the value.
  EXPECT_EQ(
      FileText("config/Trevalon.ini"),
      "\xEF\xBB\xBF[Options]\r\nV0=plain\r\nV1=\" lead\"\r\nV2=\"trail \"\r\nV3=\"\"quoted\"\"\r\nV4=\r\n"
      "V5=**multiline**\"line 1\",\"line 2\"\r\nV6=a=b\r\n\r\n");
  auto store = Store();
  for (int i = 0; i < values.size(); ++i)
    EXPECT_EQ(store->ReadString("Trevalon", "Options", QString("V%1").arg(i), "default"), values[i]) << i;
  EXPECT_EQ(store->ReadString("Trevalon", "Options", "Missing", "default"), "default");
}

TEST_F(TIniFileConfigurationTest, LineFeedsDoNotSplitTheStoredLine) {
  {
    auto store = Store();
    // Written as it is, second=2 would become a key of its own; the multi-line form keeps it in
    // one line, so the section holds 2 values and not 3.
    store->WriteString("gui", "S", "Text", "first\nsecond=2");
    store->WriteString("gui", "S", "After", "kept");
  }
  auto store = Store();
  EXPECT_EQ(store->ReadString("gui", "S", "Text", ""), "first\r\nsecond=2\r\n");
  EXPECT_EQ(store->ReadSectionValues("gui", "S")->GetCount(), 2);
  EXPECT_EQ(store->ReadString("gui", "S", "After", ""), "kept");
}

TEST_F(TIniFileConfigurationTest, DefaultsPassTheCodecExceptForTheSafeRead) {
  auto store = Store();
  // The default is encoded and decoded like a stored value and so gains a final line end;
  // ReadStringSafe returns it untouched.
  EXPECT_EQ(store->ReadString("gui", "S", "K", "a\r\nb"), "a\r\nb\r\n");
  EXPECT_EQ(store->ReadStringSafe("gui", "S", "K", "a\r\nb"), "a\r\nb");
  store->WriteString("gui", "S", "K", "");
  EXPECT_EQ(store->ReadStringSafe("gui", "S", "K", "default"), "");
}

TEST_F(TIniFileConfigurationTest, TypedValues) {
  auto store = Store();
  WriteTempFile("config/typed.ini",
                "[T]\nHex=0x1F\nDollar=$10\nBad=12x\nComma=0,5\nUpperOn=ON\nTrueText=true\nDecimalColor=255\n"
                "Pwd=base64:c2VjcmV0\nPlainPwd=open\n");
  EXPECT_EQ(store->ReadInteger("typed", "T", "Hex", 0), 31);
  EXPECT_EQ(store->ReadInteger("typed", "T", "Dollar", 0), 16);
  // Trailing characters spoil the whole number: the result is the default 7, not 12.
  EXPECT_EQ(store->ReadInteger("typed", "T", "Bad", 7), 7);
  EXPECT_FLOAT_EQ(store->ReadFloat("typed", "T", "Comma", 0), 0.5f);
  // The word is matched with its case, so ON reads as off; the default true does not apply because
  // the key exists.
  EXPECT_FALSE(store->ReadOnOff("typed", "T", "UpperOn", true));
  EXPECT_TRUE(store->ReadOnOff("typed", "T", "TrueText", false));
  EXPECT_TRUE(store->ReadOnOff("typed", "T", "Missing", true));
  // A plain decimal is taken as the colour number, with red in the lowest byte: 255 is pure red.
  EXPECT_EQ(store->ReadColor("typed", "T", "DecimalColor", clBlack), clRed);
  EXPECT_EQ(store->ReadPassword("typed", "T", "Pwd", ""), "secret");
  EXPECT_EQ(store->ReadPassword("typed", "T", "PlainPwd", ""), "open");

  store->WriteFloat("typed", "W", "Half", 0.5f);
  store->WriteOnOff("typed", "W", "Flag", true);
  store->WriteColor("typed", "W", "None", clNone);
  store->WriteColor("typed", "W", "Lime", clLime);
  store->WritePassword("typed", "W", "Pwd", "secret");
  const Ref<IConfigValues> written = store->ReadSectionValues("typed", "W");
  EXPECT_EQ(written->GetText(), "Half=0.5\r\nFlag=on\r\nNone=\r\nLime=#00FF00\r\nPwd=base64:c2VjcmV0\r\n");
  // No colour is stored as an empty value, and reading that gives the caller's default.
  EXPECT_EQ(store->ReadColor("typed", "W", "None", clBlue), clBlue);

  // Filled with other values first, so that each check below shows a field that was really read.
  TFontSettings font{"Sans", 10, 1, clBlack};
  store->WriteFont("typed", "F", "Title", {"Serif", 12, 3, clRed});
  store->ReadFont("typed", "F", "Title", font);
  EXPECT_EQ(font.Name, "Serif");
  EXPECT_EQ(font.Size, 12);
  EXPECT_EQ(font.Style, 3);
  EXPECT_EQ(font.Color, clRed);
}

TEST_F(TIniFileConfigurationTest, SeveralSections) {
  auto store = Store();
  WriteTempFile("config/multi.ini", "[A]\nKey=a\nOnlyA=1\n[B]\nKey=b\n");
  // The last section that has the key wins; a missing section or key is passed over.
  EXPECT_EQ(store->ReadStringEx("multi", {"A", "B"}, "Key", "d"), "b");
  EXPECT_EQ(store->ReadStringEx("multi", {"A", "C"}, "Key", "d"), "a");
  EXPECT_EQ(store->ReadStringEx("multi", {}, "Key", "d"), "d");
  EXPECT_EQ(store->ReadIntegerEx("multi", {"A", "B"}, "OnlyA", 5), 1);
  const Ref<IStrings> both = store->ReadSectionValuesEx("multi", {"A", "B"});
  EXPECT_EQ(both->GetText(), "Key=a\r\nOnlyA=1\r\nKey=b\r\n");
  // The combined list keeps both Key lines, and a lookup finds the first, the reverse of
  // ReadStringEx.
  EXPECT_EQ(both->GetValue("Key"), "a");
  EXPECT_EQ(store->GetSections("multi")->GetText(), "A\r\nB\r\n");
  EXPECT_TRUE(store->ReadSectionValues("multi", "None")->GetCount() == 0);

  store->WriteSectionItems("multi", "Items", Lines({"x", " y", "z"}));
  EXPECT_EQ(store->ReadSectionItems("multi", "Items")->GetText(), "x\r\n y\r\nz\r\n");
  // Items are numbered from Item0 and read up to the first gap, so without Item1 the z in Item2 is
  // not reached.
  store->DeleteKey("multi", "Items", "Item1");
  EXPECT_EQ(store->ReadSectionItems("multi", "Items")->GetText(), "x\r\n");
}

TEST_F(TIniFileConfigurationTest, NumberedSections) {
  auto store = Store();
  WriteTempFile(
      "config/remote.ini",
      "[Remote0]\nType=A\n[Remote1]\nType=B\n[Remote3]\nType=C\n[RemoteX]\nKeep=1\n[Remotes1]\nKeep=1\n"
      "[Remote10]\nType=D\n[Remote9]\nType=E\n[remote2]\nType=lower\n");
  const Ref<IConfigValuesList> read = store->ReadMultiSectionValues("remote", "Remote");
  // "remote2" matches ignoring case like every section name, so the gap is at 4.
  ASSERT_EQ(read->GetCount(), 4);
  EXPECT_EQ(read->GetItem(1)->ReadString("Type", ""), "B");

  Ref<IConfigValuesList> one = CreateConfigValuesList();
  Ref<IConfigValues> entry = CreateConfigValues();
  entry->WriteString("Type", "NEW");
  one->Add(entry);
  // The old numbered sections go, Remote9 and Remote10 beyond the gap included. RemoteX and
  // Remotes1 stay because what follows the prefix is no number; remote2 stays because the removal,
  // unlike the reading, heeds case.
  store->WriteMultiSectionValues("remote", "Remote", one);
  EXPECT_EQ(store->GetSections("remote")->GetText(), "RemoteX\r\nRemotes1\r\nremote2\r\nRemote0\r\n");
  EXPECT_EQ(store->ReadString("remote", "Remote0", "Type", ""), "NEW");
}

TEST_F(TIniFileConfigurationTest, AliasAndRedirect) {
  QDir().mkpath(TempPath("elsewhere"));
  auto store = Store("[ConfigAlias]\nremote=remote_studio\n[ConfigRedirect]\nlogging=" +
                     TempPath("elsewhere/log.ini").toUtf8() + "\n");
  store->WriteString("remote", "S", "K", "aliased");
  store->WriteString("logging", "S", "K", "redirected");
  // Existence is judged by the disk, where the write has not arrived yet.
  EXPECT_FALSE(store->ConfigExists("logging"));
  store->Flush();
  EXPECT_TRUE(QFile::exists(TempPath("config/remote_studio.ini")));
  EXPECT_FALSE(QFile::exists(TempPath("config/remote.ini")));
  EXPECT_TRUE(QFile::exists(TempPath("elsewhere/log.ini")));
  EXPECT_TRUE(store->ConfigExists("logging"));
  EXPECT_TRUE(store->ConfigExists("remote"));
  // Drops the copy in memory, so the next read has to come from the redirected file.
  store->ReleaseAllFiles();
  EXPECT_EQ(store->ReadString("logging", "S", "K", ""), "redirected");
}

TEST_F(TIniFileConfigurationTest, CategoryFilesAreFoundIgnoringCase) {
  WriteTempFile("config/gui.ini", "[Window]\nLeft=10\n");
  auto store = Store();
  EXPECT_TRUE(store->ConfigExists("GUI"));
  EXPECT_EQ(store->ReadInteger("GUI", "Window", "Left", 0), 10);
  // A third spelling must reach the same copy in memory, otherwise the read below would still give
  // 10.
  store->WriteInteger("Gui", "Window", "Left", 20);
  EXPECT_EQ(store->ReadInteger("gui", "Window", "Left", 0), 20);
  store->Flush();
  EXPECT_EQ(QDir(TempPath("config")).entryList(QDir::Files), QStringList({"gui.ini"}));
}

TEST_F(TIniFileConfigurationTest, FilesAreReadOnceAndWrittenOnlyWhenChanged) {
  auto store = Store();
  WriteTempFile("config/cache.ini", "[S]\nK=1\n");
  EXPECT_EQ(store->ReadString("cache", "S", "K", ""), "1");
  // Changes the file behind the store's back: reads still give 1 from memory, and Flush has
  // nothing to write, so the new text survives.
  WriteTempFile("config/cache.ini", "[S]\nK=2\n");
  EXPECT_EQ(store->ReadString("cache", "S", "K", ""), "1");
  store->Flush();
  EXPECT_EQ(FileText("config/cache.ini"), "[S]\nK=2\n");
  store->ReleaseAllFiles();
  EXPECT_EQ(store->ReadString("cache", "S", "K", ""), "2");
  EXPECT_FALSE(store->ConfigExists("fresh"));
  EXPECT_FALSE(store->SectionExists("fresh", "S"));
  EXPECT_FALSE(store->ConfigExists("fresh"));
}

TEST_F(TIniFileConfigurationTest, EraseCategoryDeletesTheFile) {
  auto store = Store();
  store->WriteString("old", "S", "K", "v");
  store->Flush();
  ASSERT_TRUE(store->ConfigExists("old"));
  // Leaves an unwritten change, which must go with the file and not bring it back.
  store->WriteString("old", "S", "K", "changed");
  store->EraseCategory("old");
  EXPECT_FALSE(store->ConfigExists("old"));
  EXPECT_EQ(store->ReadString("old", "S", "K", "gone"), "gone");
}

TEST_F(TIniFileConfigurationTest, WriteErrorsRaiseAndKeepTheChanges) {
  auto store = Store("[ConfigRedirect]\nbroken=" + TempPath("no/such/folder/b.ini").toUtf8() + "\n");
  store->WriteString("broken", "S", "K", "v");
  EXPECT_THROW(store->Flush(), EFileError);
  // Throwing here must not lose the value: it stays in memory until a later release can write it.
  EXPECT_THROW(store->ReleaseAllFiles(), EFileError);
  EXPECT_EQ(store->ReadString("broken", "S", "K", ""), "v");
  QDir().mkpath(TempPath("no/such/folder"));
  store->ReleaseAllFiles();
  EXPECT_TRUE(QFile::exists(TempPath("no/such/folder/b.ini")));
}

TEST_F(TIniFileConfigurationTest, WriteErrorsAtDestructionAreReported) {
  QStringList reported;
  const TConfigErrorSink previous = SetConfigErrorSink([&](const QString& iText) { reported.append(iText); });
  {
    auto store = Store("[ConfigRedirect]\nbroken=" + TempPath("missing/b.ini").toUtf8() + "\n");
    // The destructor cannot throw the error to a caller, so it goes to the sink when the block
    // ends.
    store->WriteString("broken", "S", "K", "v");
  }
  SetConfigErrorSink(previous);
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported.front().contains("b.ini")) << reported.front().toStdString();
}

TEST_F(TIniFileConfigurationTest, FloatsIgnoreTheUsersLocale) {
  // Holds the default in force, to be set again below; German writes a decimal comma, which must
  // not reach the file.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto store = Store();
  store->WriteFloat("typed", "S", "Half", 0.5f);
  store->WriteString("typed", "S", "Dot", "0.25");
  const QString stored = store->ReadString("typed", "S", "Half", "");
  const float dot = store->ReadFloat("typed", "S", "Dot", 0);
  QLocale::setDefault(previous);
  EXPECT_EQ(stored, "0.5");
  EXPECT_FLOAT_EQ(dot, 0.25f);
}

TEST_F(TIniFileConfigurationTest, ThreadsShareTheStore) {
  auto store = Store();
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      // Each thread writes 200 keys to its own section of one category while reading a section
      // that thread 0 fills; a lost last key would show as -1.
      for (int i = 0; i < 200; ++i) {
        store->WriteInteger("shared", QString("T%1").arg(t), QString("K%1").arg(i), i);
        store->ReadInteger("shared", "T0", "K0", 0);
      }
    });
  for (std::thread& writer : writers) writer.join();
  store->ReleaseAllFiles();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(store->ReadInteger("shared", QString("T%1").arg(t), "K199", -1), 199);
}

TEST_F(TIniFileConfigurationTest, EnumerationSetsAsOnOffKeysOfASection) {
  const auto store = Store();
  store->WriteString("logging", "File", "Keep", "1");
  // The last set lists the categories that get a key: Error and Warning are on, Info is off.
  TLogCategories::ToConfig(*store, "logging", "File", {lcError, lcWarning}, "Log", "",
                           {lcInfo, lcError, lcWarning});
  EXPECT_EQ(store->ReadSectionValues("logging", "File")->GetText(),
            "Keep=1\r\nLogInfo=off\r\nLogError=on\r\nLogWarning=on\r\n");
  // Stored keys override the defaults: Info is switched off, Error and Warning on, and Debug,
  // having no key, keeps its default.
  EXPECT_EQ(TLogCategories::FromConfig(*store, "logging", "File", {lcInfo, lcDebug}, "Log"),
            (TLogCategories{lcError, lcWarning, lcDebug}));
  EXPECT_EQ(TLogCategories::FromConfig(*store, "logging", "Missing", {lcInfo}), TLogCategories{lcInfo});
}
