/*
 * These tests check how a file item finds what to play and what it stores about its file. Most
 * build a source through a fake device, which notes the name or the data it was asked to open, so
 * a test can tell whether the file, its cache copy, its backup or the audio in memory was chosen.
 * The rest cover levels, file age, path mapping, metadata and the silence item. Two further fakes,
 * an auto cue engine and a metadata handler, are registered with the factory by the tests that
 * need them. As the factory creates them, they exchange data with the test through static members.
 */
#include "TPlaylistTest.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TBaseAudioSource.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TSilenceFileData.h"
#include "Playlist/TSilencePlaylistItem.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/IFileManager.h"
#include "Classes/Files/TMemoryFileData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TInstanceObject.h"

#include <QFile>

#include <functional>
#include <future>

#include <gtest/gtest.h>

namespace file_item_test {

// Stands for an opened source and plays nothing. Opened tells which of the device's two build
// methods made it, and Data holds the file data when there was some.
class TFakeSource : public TBaseAudioSource {
public:
  TFakeSource(const Ref<IInstanceData>& iInstance, QString iOpened, Ref<IFileData> iData)
      : TBaseAudioSource(iInstance, nullptr, QString()), Opened(std::move(iOpened)), Data(std::move(iData)) {}
  TAudioSourceCapabilities GetCapabilities() override { return {ascCueable}; }

  const QString Opened;
  const Ref<IFileData> Data;

protected:
  TTimeValue DoGetDuration() override { return 10; }
};

// A playback device of the audio engine: records what it opens and fails for the names it is told.
class TFakeDevice : public TUpdateObject,
                    public virtual IPlaybackDevice,
                    public virtual IPlaybackSourceBuilder {
public:
  using TUpdateObject::TUpdateObject;
  QString GetID() override { return QStringLiteral("FAKE"); }
  QString GetDisplayName() override { return GetID(); }
  QString GetSummary() override { return GetID(); }
  QString GetDeviceClass() override { return GetID(); }
  bool IsMuted() override { return false; }
  Ref<IAudioSource> BuildFileSource(const Ref<IPlaylistItem>&, const QString& iFilename) override {
    // The comparison is with the final name, after mapping and expansion, and it is exact in case.
    if (Failing.contains(iFilename)) throw EMessage(QStringLiteral("cannot open"));
    return MakeRef<TFakeSource>(Instance(), QStringLiteral("file:") + iFilename, nullptr);
  }
  // Reached when the item has data to play instead of a name; the fixed text keeps it apart from
  // the "file:" results.
  Ref<IAudioSource> BuildFileDataSource(const Ref<IPlaylistItem>&, const Ref<IFileData>& iData) override {
    return MakeRef<TFakeSource>(Instance(), QStringLiteral("data"), iData);
  }

  // Tests replace this list between calls to let the same item fail and succeed in turn.
  QStringList Failing;
};

// An auto cue engine that sets Cue In 1 and Cue Out 9, while the test edits the item meanwhile.
class TEditingAutoCue : public TInstanceObject, public virtual IAutoCueEngine {
public:
  // Created on first use and then shared. The test registers the adapter made from it, which is
  // how the factory comes to create this engine.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TEditingAutoCue, TInstanceObject>("TEditingAutoCue", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;
  void PerformAutoCueSelective(const Ref<IPlaylistItem>& iItem, const TCuePositionTypes& iTypes) override {
    // The edit comes before any position is set, so it falls into the time between the start of
    // the search and its result.
    if (EditMeanwhile) EditMeanwhile();
    // The engine has a value for three types but sets those it was asked for. A request for cue-in
    // and cue-out therefore leaves out the 8.0 for the fade-out.
    for (const auto& [type, position] : {std::pair{ptCueIn, 1.0}, std::pair{ptCueOut, 9.0}, std::pair{ptFadeOut, 8.0}})
      if (iTypes.Contains(type)) iItem->SetCuePosition(type, position);
  }
  // Static because the test has no access to the engine object the factory creates. It outlives
  // the test, so whoever sets it must clear it again.
  static inline std::function<void()> EditMeanwhile;
};

// A metadata handler whose side file sets the title, and that notes whether another thread could
// have edited its item while it read.
class TProbingMetadataHandler : public TInstanceObject, public virtual IMetadataHandler {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TProbingMetadataHandler, TInstanceObject>("TProbingMetadataHandler", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TInstanceObject::TInstanceObject;
  void SetItem(const Ref<IFilePlaylistItem>& iItem) override { fItem = iItem; }
  // The probe needs a second thread, as one from the reading thread could not show whether others
  // are kept out. A timeout of 0 makes it give up at once instead of waiting for a lock that this
  // thread may hold. The get() blocks until the answer is there, so the title is set after the
  // probe has finished.
  void ReadTMDEx(TMetadataParts& ioParts, TCuePositionTypes&) override {
    HandedItem = fItem.Get();
    OthersCouldEdit = std::async(std::launch::async, [item = fItem] {
                        if (!item->BeginUpdateWithTimeout(0)) return false;
                        // An update that did begin has to be ended on the same thread, or the item
                        // would stay locked for the rest of the test.
                        item->EndUpdate();
                        return true;
                      }).get();
    fItem->SetTitle("From the side file");
    // ioParts is a reference, so the caller sees that the general part has been dealt with.
    ioParts.Exclude(mpGeneral);
  }
  // The remaining readers do nothing, so a new title can come from ReadTMDEx alone.
  void ReadCustomTagEx(TMetadataParts&, TCuePositionTypes&) override {}
  void ReadDurationEx(TMetadataParts&, TCuePositionTypes&) override {}
  void ReadNativeTagsEx(TMetadataParts&, TCuePositionTypes&) override {}
  void WriteTMD() override {}
  void WriteCustomTag() override {}
  QString GetTagData(const QString&) override { return {}; }

  // Kept for comparing addresses. It holds no reference, so it must not be followed once the item
  // is gone.
  static inline const IFilePlaylistItem* HandedItem = nullptr;
  // Starts as true so that a handler that was not called makes the test fail instead of pass.
  static inline bool OthersCouldEdit = true;

private:
  Ref<IFilePlaylistItem> fItem;
};

}  // namespace file_item_test

using namespace file_item_test;

class FileItem : public TPlaylistTest {
protected:
  // The device is made from Instance(), so the base class sets up first. With the file manager
  // off, names reach the device directly and show up as "file:" results.
  void SetUp() override {
    TPlaylistTest::SetUp();
    fDevice = MakeRef<TFakeDevice>(Instance());
    Instance()->GetFileManager()->SetEnabled(false);
  }
  // The device belongs to the instance, so it is let go before the base class takes that down.
  void TearDown() override {
    fDevice = {};
    TPlaylistTest::TearDown();
  }
  Ref<TFilePlaylistItem> NewItem(const QString& iFilename) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Instance());
    item->SetFilename(iFilename);
    return item;
  }
  QString Opened(const Ref<IPlaylistItem>& iItem) {
    const Ref<IAudioSource> source = iItem->BuildSource({fDevice});
    // The cast to a reference throws if the source is not a fake one, so a wrong type cannot pass
    // unnoticed. The string is copied out before the source is released.
    return dynamic_cast<TFakeSource&>(*source.Get()).Opened;
  }
  // Qt sets file times on an open file. ReadWrite keeps the content, whereas WriteOnly would cut
  // it to nothing and spoil the size comparison. The assertions here leave this helper, not the
  // calling test.
  void Touch(const QString& iPath, TDateTime iModified) {
    QFile file(iPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(DateTimeToQDateTime(iModified), QFileDevice::FileModificationTime));
  }

  Ref<TFakeDevice> fDevice;
};

TEST_F(FileItem, StoresLevelsAndReadsTheOlderURLElement) {
  const Ref<IPlaylistItem> loaded = CreatePlaylistItemFromXML(
      Instance(),
      CreateXMLDocFromXML("<PlaylistItem Class=\"File\"><URL>http://host/a.mp3</URL>"
                          "<Levels><Peak>-1,5</Peak><Loudness>x</Loudness></Levels></PlaylistItem>")
          ->GetDocumentElement());
  const Ref<IFilePlaylistItem> file = loaded->AsFile();
  EXPECT_EQ(file->GetFilename(), "http://host/a.mp3");
  // A decimal comma is read like a point.
  EXPECT_FLOAT_EQ(file->GetLevel(ltPeak), -1.5f);
  // -1000 marks a level that is not known. An absent element and unreadable text such as x both
  // lead to it.
  EXPECT_FLOAT_EQ(file->GetLevel(ltTruePeak), -1000);
  EXPECT_FLOAT_EQ(file->GetLevel(ltLoudness), -1000);
  EXPECT_EQ(file->GetSummary(), "http://host/a.mp3");

  const Ref<TFilePlaylistItem> item = NewItem("/music/a.mp3");
  // With no level known, the whole Levels group is left out, in XML as in the saved object.
  EXPECT_FALSE(item->GetXML().contains("Levels"));
  Ref<IPersistentObject> levels;
  EXPECT_FALSE(item->Save()->AsObject()->FindObject("Levels", levels));
  item->SetLevel(ltTruePeak, -0.5f);
  item->SetLevel(ltLoudness, -23.25f);
  item->SetMaxAge(60);
  const QString xml = item->GetXML();
  // Levels are written with three decimals, and the unknown peak has no element.
  EXPECT_TRUE(xml.contains("<Levels><TruePeak>-0.500</TruePeak><Loudness>-23.250</Loudness></Levels>"))
      << xml.toStdString();
  // The levels are written whatever the filter holds; the file name is filtered.
  EXPECT_TRUE(item->GetFilteredXML(pidFilename | pidOther).contains("<TruePeak>"));
  EXPECT_FALSE(item->GetFilteredXML(pidFilename).contains("a.mp3"));
  // The maximum age belongs to the group pidOther, so filtering that group drops it.
  EXPECT_FALSE(item->GetFilteredXML(pidOther).contains("MaxAge"));

  const Ref<IPersistentObject> json = item->Save()->AsObject();
  const Ref<IPlaylistItem> copy = CreatePlaylistItemFromPersistentObject(Instance(), json);
  EXPECT_FLOAT_EQ(copy->AsFile()->GetLevel(ltTruePeak), -0.5f);
  EXPECT_FLOAT_EQ(copy->AsFile()->GetLevel(ltLoudness), -23.25f);
  // The peak was not stored, and loading gives it the unknown value again instead of 0, which
  // would be a real level.
  EXPECT_FLOAT_EQ(copy->AsFile()->GetLevel(ltPeak), -1000);
  EXPECT_EQ(copy->AsFile()->GetMaxAge(), 60);
  EXPECT_TRUE(copy->Equals(item));

  // A copy takes the levels and the audio in memory.
  const Ref<TMemoryFileData> data = MakeRef<TMemoryFileData>();
  item->SetRAMFileData(data);
  const Ref<IFilePlaylistItem> clone = InterfaceCast<IFilePlaylistItem>(item->Clone());
  // The clone refers to the same data object; the audio itself is not duplicated.
  EXPECT_EQ(clone->GetRAMFileData(), Ref<IFileData>(data));
  EXPECT_FLOAT_EQ(clone->GetLevel(ltLoudness), -23.25f);
}

TEST_F(FileItem, SettersReportItemDataOnlyOnChange) {
  const Ref<TFilePlaylistItem> item = NewItem("a.mp3");
  Observe(item);
  item->SetFilename("a.mp3");
  item->SetBackupFilename("b.mp3");
  item->SetBackupFilename("b.mp3");
  item->SetLevel(ltPeak, -3);
  item->SetLevel(ltPeak, -3);
  const Ref<TMemoryFileData> data = MakeRef<TMemoryFileData>();
  item->SetRAMFileData(data);
  item->SetRAMFileData(data);
  // Seven setter calls give three messages: one each for the backup name, the level and the data.
  // The file name was the same from the start, and each second call repeats its value.
  EXPECT_EQ(ItemChanges(), (std::vector<std::uint32_t>{cdPIItemData, cdPIItemData, cdPIItemData}));
  EXPECT_TRUE(item->GetCapabilities().Contains(picAutoCue));
  EXPECT_TRUE(item->GetCapabilities().Contains(picEditDuration));
  EXPECT_TRUE(item->IsCueable());
}

TEST_F(FileItem, CacheCopyIsOpenedUnlessTheFileDiffers) {
  const QString cache = WriteTempFile("cache/a.wav", "12345");
  const Ref<TFilePlaylistItem> item = NewItem(TempPath("music/a.wav"));
  item->SetCacheFilename(cache);
  EXPECT_EQ(Opened(item), "file:" + cache);  // the file itself is missing

  const QString file = WriteTempFile("music/a.wav", "12345");
  // The two files were written at different moments, so both get the same time to make size and
  // time agree.
  Touch(file, EncodeDateTime(2024, 1, 1, 10, 0, 0));
  Touch(cache, EncodeDateTime(2024, 1, 1, 10, 0, 0));
  EXPECT_EQ(Opened(item), "file:" + cache);  // the same time and size
  Touch(file, EncodeDateTime(2024, 1, 2, 10, 0, 0));
  // The file is now a day newer than its copy, so the copy counts as outdated.
  EXPECT_EQ(Opened(item), "file:" + file);
  Touch(file, EncodeDateTime(2024, 1, 1, 10, 0, 0));
  WriteTempFile("music/a.wav", "123456");
  // Writing the file again changed its time. It is set back so that the size, 6 bytes against 5,
  // is the one difference left.
  Touch(file, EncodeDateTime(2024, 1, 1, 10, 0, 0));
  EXPECT_EQ(Opened(item), "file:" + file);  // another size
  item->SetCacheFilename(TempPath("cache/missing.wav"));
  // A cache name without a file behind it is ignored and does not fail the item.
  EXPECT_EQ(Opened(item), "file:" + file);
}

TEST_F(FileItem, RAMNamesPlayTheDataInMemory) {
  const Ref<TFilePlaylistItem> item = NewItem("ram:jingle");
  // A ram: name is no path. Without data there is nothing to open, and the item throws.
  EXPECT_THROW(Opened(item), EMessage);
  const Ref<TMemoryFileData> data = MakeRef<TMemoryFileData>();
  item->SetRAMFileData(data);
  const Ref<IAudioSource> source = item->BuildSource({fDevice});
  EXPECT_EQ(dynamic_cast<TFakeSource&>(*source.Get()).Data, Ref<IFileData>(data));
  // CreateFileData hands out the very object that was set, as does the source above.
  EXPECT_EQ(item->CreateFileData(), Ref<IFileData>(data));

  // An existing local cache wins; through the file manager it again yields the data in memory.
  const QString cache = WriteTempFile("jingle.wav", "1234");
  item->SetCacheFilename(cache);
  EXPECT_EQ(Opened(item), "file:" + cache);
  // SetUp had switched the manager off. With it on, the same item with the same cache name takes
  // the other way and ends in BuildFileDataSource.
  Instance()->GetFileManager()->SetEnabled(true);
  const Ref<IAudioSource> managed = item->BuildSource({fDevice});
  EXPECT_EQ(dynamic_cast<TFakeSource&>(*managed.Get()).Data, Ref<IFileData>(data));
}

// With "expand variables" the names are text templates of this item: its artist, title and
// number codes, but not the tags of its own file, which would need the name first (and used to
// resolve the name again and again).
TEST_F(FileItem, NamesExpandTheItemsOwnCodes) {
  // %a stands for the artist and %b for the title. The tag code %i{TIT2} would have to be read
  // from the file whose name is being built.
  const Ref<TFilePlaylistItem> item = NewItem(TempPath("music/%a - %b%i{TIT2}.wav"));
  item->SetArtist(QStringLiteral("Björk"));
  item->SetTitle(QStringLiteral("Jóga"));
  // Without the option the percent codes are ordinary characters of the name.
  EXPECT_EQ(Opened(item), "file:" + TempPath("music/%a - %b%i{TIT2}.wav"));
  item->SetOptions({pioExpandVariables});
  // The artist and title codes are filled in, and the tag code leaves nothing behind.
  EXPECT_EQ(Opened(item), "file:" + TempPath("music/Björk - Jóga.wav"));
}

TEST_F(FileItem, BackupIsOpenedWithAWarningAndWithoutAutoCue) {
  const QString file = TempPath("a.wav");
  const QString backup = TempPath("b.wav");
  const Ref<TFilePlaylistItem> item = NewItem(file);
  // The device refuses the first file, and with no backup named its error reaches the caller.
  fDevice->Failing = {file};
  EXPECT_THROW(Opened(item), EMessage);
  item->SetBackupFilename(backup);
  // Auto cue is not available, but the backup's source never asks for it.
  item->SetOptions({pioAutoAutoCue});
  EXPECT_EQ(Opened(item), "file:" + backup);
  EXPECT_TRUE(
      LogLines().contains("Warning:Error opening " + file + ": cannot open. Trying backup file: " + backup))
      << LogLines().join('\n').toStdString();
  // When the backup fails as well, there is nothing further to try and the error comes out.
  fDevice->Failing = {file, backup};
  EXPECT_THROW(Opened(item), EMessage);
  // The file that opens runs the auto cue, which is not part of the program yet.
  fDevice->Failing = {};
  try {
    Opened(item);
    ADD_FAILURE() << "auto cue ran";
  } catch (const EMessage& error) {
    // The main file opens this time, so the auto cue is asked for. Its error leaves BuildSource
    // although a backup is set: the fallback covers a file that does not open, not a failed auto
    // cue.
    EXPECT_EQ(error.Message(), "Auto cue is not available");
  }
}

TEST_F(FileItem, StandInsOfTheAudioEngineSayTheyAreNotAvailable) {
  const Ref<TFilePlaylistItem> item = NewItem(TempPath("a.wav"));
  // A try block instead of EXPECT_THROW, because the text of the error is checked too; the added
  // failure reports the case that nothing was thrown.
  try {
    item->BuildSource(Instance()->GetDeviceConfig()->GetNoAudioPlaybackDevices());
    ADD_FAILURE() << "a source without the audio engine";
  } catch (const EMessage& error) {
    EXPECT_TRUE(error.Message().startsWith("Audio playback is not available for device"))
        << error.Message().toStdString();
  }
  EXPECT_FALSE(item->ErrorCheck().isEmpty());
  // Loading, saving and reading a single tag all need a metadata handler, so each must fail with
  // the same message.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { item->LoadTMD(); }, [&] { item->SaveTMD(); }, [&] { item->GetFileTagData("TITLE"); }}) {
    try {
      call();
      ADD_FAILURE() << "a metadata handler without the audio engine";
    } catch (const EMessage& error) {
      EXPECT_EQ(error.Message(), "The metadata handler is not available");
    }
  }
  // An empty device list is an error of the caller and has its own exception type, apart from a
  // device that cannot play.
  EXPECT_THROW(item->BuildSource({}), ERangeError);
}

TEST_F(FileItem, MaxAgeRefusesOlderLocalFiles) {
  const QString file = WriteTempFile("news.mp3", "x");
  // Date values count days, and a day has 1440 minutes, so this makes the file 61 minutes old.
  Touch(file, fClock.Now() - 61.0 / 1440);
  const Ref<TFilePlaylistItem> item = NewItem(file);
  // No maximum age is set yet, so a file of any age passes.
  EXPECT_NO_THROW(item->CheckMaxAge());
  item->SetMaxAge(60);
  try {
    item->CheckMaxAge();
    ADD_FAILURE() << "an old file passed";
  } catch (const EMessage& error) {
    // 61 minutes exceed the limit of 60. The age is worked out from the test's clock, which makes
    // the text predictable.
    EXPECT_EQ(error.Message(), "File is too old: 61.00 minutes");
  }
  item->SetMaxAge(120);
  EXPECT_NO_THROW(item->CheckMaxAge());
  // A negative limit does not mean no limit: every age is above -1, so the file is refused.
  item->SetMaxAge(-1);
  EXPECT_THROW(item->CheckMaxAge(), EMessage);
  // Another file decides, when named; URLs and missing files pass.
  item->SetMaxAgeFilename(TempPath("missing.mp3"));
  // The limit of -1 still holds, so passing here is due to the missing file and not to the age.
  EXPECT_NO_THROW(item->CheckMaxAge());
  item->SetMaxAgeFilename({});
  item->SetFilename("http://host/news.mp3");
  // Likewise with -1 still set: an address on the web has no local file date to compare.
  EXPECT_NO_THROW(item->CheckMaxAge());
}

TEST_F(FileItem, NamesOfOtherSystemsAreFoundThroughThePathMapAndIgnoringCase) {
  const QString file = WriteTempFile("Audio/Jingles/Station ID.wav", "x");
  WriteTempFile("config/Trevalon.ini", "");
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // Each numbered From and To pair replaces the start of a name. The first target folder does not
  // exist, which the case with x.wav relies on.
  config->WriteString(kInstanceCategory, "PathMap", "From1", "\\\\server\\share");
  config->WriteString(kInstanceCategory, "PathMap", "To1", TempPath("Elsewhere"));
  config->WriteString(kInstanceCategory, "PathMap", "From2", "C:\\Audio");
  config->WriteString(kInstanceCategory, "PathMap", "To2", TempPath("Audio"));
  // Three steps work together: the prefix C:\Audio matches in spite of its case, backslashes
  // become slashes, and the rest is matched against the folders on disk regardless of case. The
  // result carries the spelling found on disk.
  EXPECT_EQ(Opened(NewItem("c:\\audio\\jingles\\STATION ID.wav")), "file:" + file);
  // No map entry applies here; the search without regard to case works on local paths as well.
  EXPECT_EQ(Opened(NewItem(TempPath("AUDIO/jingles/station id.WAV"))), "file:" + file);
  // Names that exist stay as they are; names found nowhere are opened as mapped.
  EXPECT_EQ(Opened(NewItem(file)), "file:" + file);
  // The prefix was replaced but no such file exists, so the device gets the mapped name, not the
  // original one.
  EXPECT_EQ(Opened(NewItem("\\\\SERVER\\share\\x.wav")), "file:" + TempPath("Elsewhere") + "/x.wav");
  TDateTime date = 0;
  // The file date uses the same name search, so a mapped name finds its file here too.
  EXPECT_TRUE(NewItem("C:\\Audio\\Jingles\\Station ID.wav")->GetFileDate(date));
  EXPECT_FALSE(NewItem("http://host/a.mp3")->GetFileDate(date));
}

TEST_F(FileItem, ConsistencyCheckAsksForAFileName) {
  const Ref<TFilePlaylistItem> item = NewItem({});
  // The check gathers its remarks in one text, so the test looks for this sentence and leaves room
  // for others.
  EXPECT_TRUE(item->ConsistencyCheck()->GetText().contains("Filename/URL must not be empty."));
  item->SetFilename("a.mp3");
  EXPECT_FALSE(item->ConsistencyCheck()->GetText().contains("Filename/URL must not be empty."));
}

TEST_F(FileItem, SilenceItemPlaysSilenceDataOfItsDuration) {
  const Ref<IPlaylistItem> silence = CreateSilencePlaylistItem(Instance());
  EXPECT_EQ(silence->GetItemType(), pitSilence);
  EXPECT_EQ(silence->GetTitle(), "Silence");
  EXPECT_TRUE(silence->GetCapabilities().Contains(picEditDuration));
  EXPECT_TRUE(silence->ConsistencyCheck()->GetText().contains("Duration should be greater than 0 seconds."));
  const Ref<IAudioSource> empty = silence->BuildSource({fDevice});
  // Without a duration the data consists of 84 bytes and no audio, and a source can still be built
  // from it.
  EXPECT_EQ(dynamic_cast<TFakeSource&>(*empty.Get()).Data->GetSize(), 84);

  silence->SetDuration(2.5);
  EXPECT_FALSE(silence->ConsistencyCheck()->GetText().contains("Duration should"));
  silence->SetCuePosition(ptFadeOut, 2.0);
  silence->SetFadeDuration(1);
  // The fade would last from 2.0 to 3.0 but ends with the item at 2.5.
  EXPECT_DOUBLE_EQ(silence->GetFadeEnd(), 2.5);
  const Ref<IAudioSource> first = silence->BuildSource({fDevice});
  const Ref<IAudioSource> second = silence->BuildSource({fDevice});
  const Ref<IFileData> firstData = dynamic_cast<TFakeSource&>(*first.Get()).Data;
  // Each source gets silence data of its own, so two sources of one item do not share an object.
  EXPECT_NE(firstData, dynamic_cast<TFakeSource&>(*second.Get()).Data);
  // 2.5 seconds add 441000 bytes to the 84 of the empty data, which is 176400 bytes a second.
  EXPECT_EQ(firstData->GetSize(), 84 + 441000);
  // Stored and loaded by its class ID.
  EXPECT_TRUE(
      CreatePlaylistItemFromXML(Instance(), silence->GetXMLDoc()->GetDocumentElement())->Equals(silence));
}

TEST_F(FileItem, AutoCueTakesOverOnlyThePositionsItSearchedAndKeepsEditsMadeMeanwhile) {
  // With this class registered the item finds an engine to create, in place of the error that auto
  // cue is not available.
  Instance()->GetFactory()->RegisterClass(IAutoCueEngine::IID, TEditingAutoCue::ClassInfo().CreateAdapter(), 100);
  const Ref<TFilePlaylistItem> item = NewItem("a.wav");
  item->SetCuePosition(ptFadeOut, 5);
  // The lambda stands for a user who changes the title and a position while the search is running.
  TEditingAutoCue::EditMeanwhile = [&] {
    item->SetTitle("Edited");
    item->SetCuePosition(ptRamp1, 3);
  };
  item->AutoSearchPositions({ptCueIn, ptCueOut});
  // The static function holds a reference to this test's item and would dangle after the test
  // ends.
  TEditingAutoCue::EditMeanwhile = nullptr;
  EXPECT_EQ(item->GetTitle(), "Edited");
  // Ramp 1 was set during the search and was not among the types asked for, so the result must not
  // overwrite it.
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptRamp1), 3);
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptCueIn), 1);
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptCueOut), 9);
  // The fade-out was not searched either, so the 5 set before the search stays and the engine's 8
  // does not appear.
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptFadeOut), 5);
}

TEST_F(FileItem, TheSideFileIsReadIntoTheItemItselfWhileNobodyElseEditsIt) {
  Instance()->GetFactory()->RegisterClass(IMetadataHandler::IID, TProbingMetadataHandler::ClassInfo().CreateAdapter(),
                                          100);
  const Ref<TFilePlaylistItem> item = NewItem("a.wav");
  EXPECT_TRUE(item->LoadTMD());
  // The handler must work on this very item and not on a copy. The cast gives the address of the
  // same interface that the handler recorded, as pointers to different bases of one object can
  // differ.
  EXPECT_EQ(TProbingMetadataHandler::HandedItem, static_cast<IFilePlaylistItem*>(item.Get()));
  // False means the second thread could not begin an update, so the item was locked for others
  // during the read.
  EXPECT_FALSE(TProbingMetadataHandler::OthersCouldEdit);
  EXPECT_EQ(item->GetTitle(), "From the side file");
}
