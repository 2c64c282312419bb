#include "TScriptingPlayoutTest.h"

#include "modules/Scripting/TTrevalonScript.h"

#include "Classes/Base/Exception.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/TBreakPlaylistItem.h"
#include "Playlist/TContainerPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"

#include <gtest/gtest.h>

// A script function that takes an item and what it returns for the items of the fixture.
struct TItemScriptSnippet {
  const char* Name;
  const char* Function;  // "function Describe(Item: IPlaylistItem): string; ... end;"
  const char* Output;    // the results for the file item, the break and the container, joined with "|"
};

inline void PrintTo(const TItemScriptSnippet& iSnippet, std::ostream* oStream) {
  *oStream << iSnippet.Name;
}

namespace {

// A file item, a break and a container holding a second file item.
class ItemScriptFixture : public TScriptingPlayoutTest {
protected:
  void SetUp() override {
    TScriptingPlayoutTest::SetUp();
    Initialize();
    const Ref<IInstanceData> instance(fPlayout);
    auto file = MakeRef<TFilePlaylistItem>(instance);
    file->SetTitle(QStringLiteral("Song"));
    file->SetFilename(QStringLiteral("/music/song.mp3"));
    auto pause = MakeRef<TBreakPlaylistItem>(instance);
    pause->SetTitle(QStringLiteral("Break"));
    auto container = MakeRef<TContainerPlaylistItem>(instance);
    container->SetTitle(QStringLiteral("Block"));
    auto inner = MakeRef<TFilePlaylistItem>(instance);
    inner->SetTitle(QStringLiteral("Inner"));
    container->GetPlaylist()->Add(Ref<IInterface>(Ref<IPlaylistItem>(inner)));
    fItems = {Ref<IPlaylistItem>(file), Ref<IPlaylistItem>(pause), Ref<IPlaylistItem>(container)};
  }

  // The compile failure of the text, or nothing.
  QString CompileFailure(const QString& iText) {
    TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
    script.Script() = iText.split(QLatin1Char('\n'));
    try {
      script.Compile();
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  }

  std::vector<Ref<IPlaylistItem>> fItems;
};

class ItemScriptApi : public ItemScriptFixture, public testing::WithParamInterface<TItemScriptSnippet> {};

TEST_P(ItemScriptApi, DescribesTheItems) {
  TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
  script.Script() = (QString::fromUtf8(GetParam().Function) + QStringLiteral("\nbegin end.")).split(QLatin1Char('\n'));
  script.Compile();
  const TScriptMethod describe = script.GetProcMethod(QStringLiteral("Describe"));
  ASSERT_TRUE(describe);
  QStringList results;
  for (const Ref<IPlaylistItem>& item : fItems) {
    try {
      results.append(describe.Call({TScriptValue::Interface(item.Get())}).AsString());
    } catch (const Exception& error) {
      results.append(error.Message());
    }
  }
  EXPECT_EQ(results.join(QLatin1Char('|')).toStdString(), GetParam().Output);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ItemScriptApi,
    testing::Values(
        // Kinds answer queries by their IID_ constants; a container's playlist is reached through
        // IContainerPlaylistItem, and a break carries all of IPlaylistItem.
        TItemScriptSnippet{"KindsAndContainers", R"(
function Describe(Item: IPlaylistItem): string;
var C: IContainerPlaylistItem;
begin
  Result := Item.GetTitle;
  if Supports(Item, IID_IBreakPlaylistItem) then Result := Result + ' break ' + IntToStr(Ord(Item.GetItemType));
  if Supports(Item, IID_IContainerPlaylistItem) then
  begin
    C := Item as IContainerPlaylistItem;
    Result := Result + ' holds ' + IntToStr(C.GetPlaylist.GetCount) + ' ' + (C.GetPlaylist.GetItem(0)).GetTitle;
  end;
  if Supports(Item, IFilePlaylistItem) then Result := Result + ' ' + (Item as IFilePlaylistItem).GetFilename;
end;)",
                           "Song /music/song.mp3|Break break 24|Block holds 1 Inner"},
        // Cue data and the volume envelope of an item, through their own interfaces; the break's
        // refusal reaches the script as an exception.
        TItemScriptSnippet{"EnvelopesAndCueData", R"(
function Describe(Item: IPlaylistItem): string;
var P: IEnvelopePoint;
begin
  P := Item.GetVolumeEnvelope.AddPoint(1.5, 0.5, 'fade');
  Result := FloatToStr(P.GetPosition) + ' ' + FloatToStr(P.GetValue) + ' ' + P.GetTag + ' ' +
    IntToStr(Item.GetVolumeEnvelope.GetCount) + ' ' + IntToStr(Item.GetCueData.GetCount);
end;)",
                           "1.5 0.5 fade 1 0|Item is not cueable|1.5 0.5 fade 1 0"},
        // An interface without a C++ side yet compiles and says so when called.
        TItemScriptSnippet{"NotYetAvailable", R"(
function Describe(Item: IPlaylistItem): string;
var I: IInlineFilePlaylistItem;
begin
  Result := 'none';
  if Supports(Item, IInlineFilePlaylistItem, I) then Result := I.GetOriginalFilename;
end;)",
                           "none|none|none"}));

// A method that names a type no unit declares holds its slot: calling it does not compile, and the
// methods after it in the same interface still work. Names of later interfaces, declared in
// advance, compile in methods of earlier ones.
class ItemScriptSlots : public ItemScriptFixture {};

TEST_F(ItemScriptSlots, ThatScriptsCannotCallDoNotCompile) {
  EXPECT_EQ(CompileFailure(QStringLiteral(R"(
function Size(S: IStream): int64; begin Result := S.GetSize; end;
function Title(D: IDatabase): string; begin Result := D.CreatePlaylistItem('1').GetTitle; end;
function Connection(D: ISQLDatabase): ISQLConnection; begin Result := D.GetConnection; end;
begin end.)")).toStdString(),
            "");
  const QString failure = CompileFailure(QStringLiteral(R"(
function Seek(S: IStream): int64; begin Result := S.Seek(0, 0); end;
begin end.)"));
  EXPECT_TRUE(failure.contains(QStringLiteral("Seek"))) << failure.toStdString();
}

}  // namespace
