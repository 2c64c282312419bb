#include "Classes/Files/FileImportNames.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/TFileImporter.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/TInterfacedObject.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <map>

// Named, not anonymous: the test fixture below holds them.
namespace FileImportFakes {

const TFileImportOptions kNameOptions{fioArtistTitleFromFilename, fioTildeAsFadeOut};

// A file item that keeps what the import set.
class TFakeImportItem : public TInterfacedObject, public virtual IFileImportItem {
public:
  Ref<IInterface> GetItem() override { return Ref<IInterface>(this); }
  void BeginUpdate() override { ++UpdateDepth; }
  void EndUpdate() override { --UpdateDepth; }
  void SetFilename(const QString& iFilename) override { Filename = iFilename; }
  void SetTitle(const QString& iTitle) override { Title = iTitle; }
  void SetArtist(const QString& iArtist) override { Artist = iArtist; }
  void SetExternalID(const QString& iExternalID) override { ExternalID = iExternalID; }
  void SetAttribute(const QString& iName, const QString& iValue) override { Attributes[iName] = iValue; }
  TTimeValue GetDuration() override { return Duration; }
  void SetCuePosition(TCuePositionType iType, TTimeValue iPosition) override {
    CuePositions[iType] = iPosition;
  }
  void SetLevel(TLevelType iType, float iValue) override { Levels[iType] = iValue; }
  void SetAmplification(float iDecibel) override { Amplification = iDecibel; }
  bool CanAutoCue() override { return true; }
  Ref<IFileData> CreateFileData() override { return nullptr; }
  void LoadCueSheet(const QString& iFilename) override { LoadedCueFiles.append(iFilename); }
  void LoadAuditionCSV(const QString& iFilename) override { LoadedCueFiles.append(iFilename); }
  void SaveTMD() override { ++SavedTMD; }

  int UpdateDepth = 0;
  QString Filename, Title, Artist, ExternalID;
  std::map<QString, QString> Attributes;
  TTimeValue Duration = 0;
  std::map<TCuePositionType, TTimeValue> CuePositions;
  std::map<TLevelType, float> Levels;
  float Amplification = 0;
  QStringList LoadedCueFiles;
  int SavedTMD = 0;
};

// Stored metadata: the duration reader gives the item its length; a side file may supply all.
class TFakeMetadata : public TInterfacedObject, public virtual IFileImportMetadata {
public:
  TFakeMetadata(TFakeImportItem& iItem, TTimeValue iDuration, bool iCompleteTMD)
      : fItem(iItem), fDuration(iDuration), fCompleteTMD(iCompleteTMD) {}
  void ReadTMDEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) override {
    Calls.append(QStringLiteral("TMD"));
    if (!fCompleteTMD) return;
    fItem.Duration = fDuration;
    ioParts = {};
    ioCuePositions = {};
  }
  void ReadCustomTagEx(TMetadataParts&, TCuePositionTypes&) override { Calls.append(QStringLiteral("Tag")); }
  void ReadDurationEx(TMetadataParts& ioParts, TCuePositionTypes&) override {
    Calls.append(QStringLiteral("Duration"));
    fItem.Duration = fDuration;
    ioParts.Exclude(mpDuration);
  }
  void ReadNativeTagsEx(TMetadataParts&, TCuePositionTypes&) override {
    Calls.append(QStringLiteral("Native"));
  }

  QStringList Calls;

private:
  TFakeImportItem& fItem;
  TTimeValue fDuration;
  bool fCompleteTMD;
};

class TFakeImportEnvironment : public TInterfacedObject, public virtual IFileImportEnvironment {
public:
  TFileImportOptions GetFileImportOptions() override { return Options; }
  Ref<IInterface> ReverseLookup(const QString&) override { return DatabaseItem; }
  Ref<IFileImportItem> CreateFileItem() override {
    Item = MakeRef<TFakeImportItem>();
    return Item;
  }
  Ref<IFileImportMetadata> CreateMetadataHandler(const Ref<IFileImportItem>&) override {
    Metadata = MakeRef<TFakeMetadata>(*Item, Duration, CompleteTMD);
    return Metadata;
  }
  bool AnalyzeAudio(const Ref<IFileImportItem>& iItem, TAudioAnalysis& ioAnalysis) override {
    ++Analyses;
    if (ioAnalysis.MeasureLevels) {
      ++LoudnessAnalyses;
      ioAnalysis.Levels = {-3.0f, -2.5f, -14.0f};
    }
    if (ioAnalysis.Normalize) iItem->SetAmplification(ioAnalysis.PeakTarget - ioAnalysis.Levels[ltPeak]);
    AutoCued = ioAnalysis.AutoCue;
    return true;
  }
  float GetPeakTargetLevel() override { return -1.0f; }
  bool IsPlaylistFile(const QString& iFilename) override {
    return iFilename.endsWith(QStringLiteral(".m3u"));
  }
  Ref<IInterface> CreateTextItem(const QString& iTitle, const QString& iArtist, TTimeValue iDuration, bool,
                                 const QString& iComment) override {
    auto item = MakeRef<TFakeImportItem>();
    item->Title = iTitle;
    item->Artist = iArtist;
    item->Duration = iDuration;
    item->Attributes[QStringLiteral("Comment")] = iComment;
    return Ref<IInterface>(item);
  }
  Ref<IInterface> CreateCartwallPageItem(const QString& iFilename, const QString& iTitle) override {
    auto item = MakeRef<TFakeImportItem>();
    item->Filename = iFilename;
    item->Title = iTitle;
    return Ref<IInterface>(item);
  }
  Ref<IInterface> CreateEmbeddedPlaylistItem(const QString& iFilename, const QString& iTitle,
                                             const Ref<IInterface>&) override {
    return CreateCartwallPageItem(iFilename, iTitle);
  }

  TFileImportOptions Options = kNameOptions;
  TTimeValue Duration = 180;
  bool CompleteTMD = false;
  Ref<IInterface> DatabaseItem;
  Ref<TFakeImportItem> Item;
  Ref<TFakeMetadata> Metadata;
  int Analyses = 0;
  int LoudnessAnalyses = 0;
  TCuePositionTypes AutoCued;
};

}  // namespace FileImportFakes

using namespace FileImportFakes;

class FileImportTest : public TTempFolderTest {
protected:
  Ref<TFakeImportItem> Import(const QString& iFilename, TFileImportTasks iTasks) {
    TFileImporter importer{Ref<IFileImportEnvironment>(fEnvironment)};
    const Ref<IInterface> item = importer.CreateFilePlaylistItem(iFilename, iTasks);
    EXPECT_EQ(0, fEnvironment->Item->UpdateDepth);
    return Supports<TFakeImportItem>(item);
  }

  const Ref<TFakeImportEnvironment> fEnvironment = MakeRef<TFakeImportEnvironment>();
};

TEST(FileImportNameTest, NamesGiveArtistTitleAndExternalID) {
  struct TCase {
    const char* Filename;
    TFileImportOptions Options;
    const char* Artist;
    const char* Title;
    const char* ExternalID;
  };
  const TFileImportOptions names{fioArtistTitleFromFilename};
  for (const TCase& c : {
           TCase{"/music/Artist - Title.mp3", names, "Artist", "Title", ""},
           // Greedy: the artist takes everything up to the last spaced dash.
           TCase{"/music/A - B - C.mp3", names, "A - B", "C", ""},
           TCase{"/music/Artist -- Title~3.5.mp3", names, "Artist", "Title", ""},
           TCase{"/music/Artist -- A - B.mp3", names, "Artist", "A - B", ""},
           TCase{"/music/07 (The Band) Song.mp3", names, "The Band", "Song", ""},
           TCase{"/music/Artist - Title.mp3", {}, "", "Artist - Title", ""},
           TCase{
               "/music/Song##X12.mp3", {fioArtistTitleFromFilename, fioExtractExternalID}, "", "Song", "X12"},
           // The whole name as external ID wins over "##".
           TCase{"/music/Song##X12.mp3",
                 {fioFilenameAsExternalID, fioExtractExternalID},
                 "",
                 "Song##X12",
                 "Song##X12"},
           TCase{"C:\\Audio\\Artist - Title.wav", names, "Artist", "Title", ""},
       }) {
    SCOPED_TRACE(c.Filename);
    const TImportFileName name = ParseImportFileName(QString::fromUtf8(c.Filename), c.Options);
    EXPECT_EQ(QString::fromUtf8(c.Artist), name.Artist);
    EXPECT_EQ(QString::fromUtf8(c.Title), name.Title);
    EXPECT_EQ(QString::fromUtf8(c.ExternalID), name.ExternalID);
  }
}

TEST(FileImportNameTest, TextItemsTakeTheirHeaderLinesAndKeepTheRestAsComment) {
  const TTextItemContent content =
      ParseTextItem(QStringLiteral("/news/Headlines.txt"),
                    {QStringLiteral("#TITLE Morning news"), QStringLiteral("#DURATION 1:30"),
                     QStringLiteral("Read slowly")});
  EXPECT_EQ(QStringLiteral("Morning news"), content.Title);
  EXPECT_TRUE(content.HasDuration);
  EXPECT_DOUBLE_EQ(90, content.Duration);
  EXPECT_EQ(QStringLiteral("Read slowly\r\n"), content.Comment);
  EXPECT_EQ(QStringLiteral("Headlines"), ParseTextItem(QStringLiteral("/news/Headlines.txt"), {}).Title);
}

TEST_F(FileImportTest, BracketGroupGivesCuePositions) {
  struct TCase {
    const char* Filename;
    TCuePositionType EndMarker;
  };
  for (const TCase& c :
       {TCase{"/a/Title [5-20-30-0].mp3", ptStartNext}, TCase{"/a/Title [5-20-30-10].mp3", ptCueOut},
        TCase{"/a/Title [5-20-30-3].mp3", ptFadeOut}}) {
    SCOPED_TRACE(c.Filename);
    const auto item = Import(QString::fromUtf8(c.Filename), {fitDuration});
    ASSERT_TRUE(item);
    EXPECT_EQ(QStringLiteral("Title"), item->Title);
    EXPECT_EQ((std::map<TCuePositionType, TTimeValue>{{ptCueIn, 0.5}, {ptRamp1, 2.0}, {c.EndMarker, 177.0}}),
              item->CuePositions);
  }
  // An end kind out of range sets no end marker.
  EXPECT_EQ(2u, Import(QStringLiteral("/a/Title [5-20-30-11].mp3"), {fitDuration})->CuePositions.size());
}

TEST_F(FileImportTest, TildeNumberGivesTheFadeOutBeforeTheEnd) {
  fEnvironment->Duration = 10;
  EXPECT_DOUBLE_EQ(
      5.5, Import(QStringLiteral("/a/x~4.5.mp3"), {fitDuration, fitTilde})->CuePositions.at(ptFadeOut));
  EXPECT_DOUBLE_EQ(
      0, Import(QStringLiteral("/a/x~40.mp3"), {fitDuration, fitTilde})->CuePositions.at(ptFadeOut));
  EXPECT_TRUE(Import(QStringLiteral("/a/x~4.5.mp3"), {fitDuration})->CuePositions.empty());
  fEnvironment->Options = {fioTildeAsStartNext, fioTildeAsOutro};
  EXPECT_EQ((std::map<TCuePositionType, TTimeValue>{{ptOutro, 5.5}, {ptStartNext, 5.5}}),
            Import(QStringLiteral("/a/x~4.5.mp3"), {fitDuration, fitTilde})->CuePositions);
}

TEST_F(FileImportTest, ACompleteSideFileEndsTheReadersAndIsNotSavedAgain) {
  fEnvironment->Options = kNameOptions + TFileImportOptions{fioAutoSaveTMD};
  fEnvironment->CompleteTMD = true;
  const TFileImportTasks tasks{fitTMD, fitTags, fitDuration, fitNativeTags, fitAutoSaveTMD, fitAutoCue};
  auto item = Import(QStringLiteral("/a/Title [5-20-30-0].mp3"), tasks);
  EXPECT_EQ(QStringList{QStringLiteral("TMD")}, fEnvironment->Metadata->Calls);
  EXPECT_TRUE(item->CuePositions.empty());
  EXPECT_EQ(0, item->SavedTMD);
  EXPECT_TRUE(fEnvironment->AutoCued.IsEmpty());

  fEnvironment->CompleteTMD = false;
  item = Import(QStringLiteral("/a/Song.mp3"), tasks);
  EXPECT_EQ((QStringList{QStringLiteral("TMD"), QStringLiteral("Tag"), QStringLiteral("Duration"),
                         QStringLiteral("Native")}),
            fEnvironment->Metadata->Calls);
  EXPECT_EQ(1, item->SavedTMD);
  EXPECT_TRUE(fEnvironment->AutoCued.Contains(ptCueIn));
}

TEST_F(FileImportTest, NormalizationAndLoudnessNeedTheInstanceOptions) {
  const TFileImportTasks tasks{fitNormalize, fitLoudness, fitAutoCue};
  auto item = Import(QStringLiteral("/a/Song.mp3"), tasks);
  EXPECT_EQ(0, fEnvironment->LoudnessAnalyses);
  EXPECT_TRUE(item->Levels.empty());
  EXPECT_EQ(0, item->Amplification);

  // Levels, normalisation and the auto cue (only its three points) in one analysis of the file.
  fEnvironment->Options = {fioNormalize, fioLoudness};
  fEnvironment->Analyses = 0;
  item = Import(QStringLiteral("/a/Song.mp3"), tasks);
  EXPECT_EQ(1, fEnvironment->Analyses);
  EXPECT_EQ((TCuePositionTypes{ptCueIn, ptFadeOut, ptCueOut}), fEnvironment->AutoCued);
  EXPECT_EQ(1, fEnvironment->LoudnessAnalyses);
  EXPECT_EQ((std::map<TLevelType, float>{{ltPeak, -3.0f}, {ltTruePeak, -2.5f}, {ltLoudness, -14.0f}}),
            item->Levels);
  EXPECT_FLOAT_EQ(2.0f, item->Amplification);  // target -1 dB less the peak of -3 dB
}

TEST_F(FileImportTest, DatabaseLookupReturnsTheDatabasesItem) {
  fEnvironment->DatabaseItem = Ref<IInterface>(MakeRef<TFakeImportItem>());
  TFileImporter importer{Ref<IFileImportEnvironment>(fEnvironment)};
  EXPECT_TRUE(importer.CreateFilePlaylistItem(QStringLiteral("/a/Song.mp3"), {fitDatabaseLookup}) ==
              fEnvironment->DatabaseItem);
  EXPECT_FALSE(fEnvironment->Item);
}

TEST_F(FileImportTest, MarkerFilesBesideTheAudioFileAreLoaded) {
  const QString audio = WriteTempFile(QStringLiteral("Song.mp3"), "x");
  WriteTempFile(QStringLiteral("Song.mp3.cue"), "TRACK 01 AUDIO");
  const auto item = Import(audio, {});
  EXPECT_EQ(QStringList{audio + QStringLiteral(".cue")}, item->LoadedCueFiles);
}

TEST_F(FileImportTest, FilesBecomeItemsByTheirKind) {
  TFileImporter importer{Ref<IFileImportEnvironment>(fEnvironment)};
  const QString text = WriteTempFile(QStringLiteral("News.TXT"), "#ARTIST Desk\r\nLine one\r\n");
  auto item = Supports<TFakeImportItem>(importer.CreatePlaylistItemFromFile(text, {}, nullptr));
  EXPECT_EQ(QStringLiteral("News"), item->Title);
  EXPECT_EQ(QStringLiteral("Desk"), item->Artist);
  EXPECT_EQ(QStringLiteral("Line one\r\n"), item->Attributes[QStringLiteral("Comment")]);
  EXPECT_THROW(importer.CreatePlaylistItemFromFile(TempPath(QStringLiteral("missing.txt")), {}, nullptr),
               EOSError);

  // A page is titled with its own caption; a page without one, or a damaged file, with its name.
  const QString page =
      WriteTempFile(QStringLiteral("Page.cwp"), "<Cartwall><Caption>Jingles</Caption></Cartwall>");
  EXPECT_EQ(QStringLiteral("Jingles"),
            Supports<TFakeImportItem>(importer.CreatePlaylistItemFromFile(page, {}, nullptr))->Title);
  const QString uncaptioned = WriteTempFile(QStringLiteral("Top.cwp"), "<Caption>Jingles</Caption>");
  EXPECT_EQ(QStringLiteral("Top"),
            Supports<TFakeImportItem>(importer.CreatePlaylistItemFromFile(uncaptioned, {}, nullptr))->Title);
  const QString damaged = WriteTempFile(QStringLiteral("Damaged.cwp"), "<Cartwall><Caption>Jin");
  EXPECT_EQ(QStringLiteral("Damaged"),
            Supports<TFakeImportItem>(importer.CreatePlaylistItemFromFile(damaged, {}, nullptr))->Title);
  EXPECT_EQ(QStringLiteral("Show"), Supports<TFakeImportItem>(importer.CreatePlaylistItemFromFile(
                                                                  QStringLiteral("/p/Show.m3u"), {}, nullptr))
                                        ->Title);
  EXPECT_EQ(QStringLiteral("Title"),
            Supports<TFakeImportItem>(
                importer.CreatePlaylistItemFromFile(QStringLiteral("/p/A - Title.mp3"), {}, nullptr))
                ->Title);
}
