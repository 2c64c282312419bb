/*
 * Calls script functions from C++ and compares the strings they return, to check that playlist
 * items work across the script boundary. One Describe function is given two kinds of item, and
 * each feature an item supports adds a part to its result. The returned string thus shows which
 * branches ran.
 */
#include "TScriptingPlayoutTest.h"

#include "modules/Scripting/TTrevalonScript.h"

#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"

#include <gtest/gtest.h>

namespace {

// Scripts reach items through the generated glue: the item's own methods, those of the object
// model it inherits, the file item declared in advance and completed after IPlaylistItem, sets of
// byte and Variants.
const char* const kDescribeScript = R"(
function Describe(Item: IPlaylistItem): string;
var FileItem: IFilePlaylistItem;
begin
  Item.SetArtist('Band');
  Result := Item.GetTitle + '/' + Item.GetArtist;
  if Item.IsCueable then
  begin
    Item.SetCuePosition(ptStartNext, 2.5);
    Result := Result + '/' + FloatToStr(Item.GetCuePosition(ptStartNext));
  end;
  if Item.GetItemType = pitMusic then Result := Result + '/music';
  if 3 in Item.GetRegions(3) then Result := Result + '/region 3';
  if Item.GetObjectID <> 0 then Result := Result + '/id';
  Result := Result + '/' + VarToStr(Item.GetField('Title'));
  if Item.IsFile then Result := Result + '/' + Item.AsFile.GetFilename;
  if Supports(Item, IFilePlaylistItem, FileItem) then Result := Result + '/file ' + FileItem.GetFilename;
end;
function FileID: string; begin Result := IID_IFilePlaylistItem; end;
begin end.
)";

class PlaylistItemScriptApi : public TScriptingPlayoutTest {};

// Compiling is enough to look up and call single functions; the script's main block is never
// executed.
TEST_F(PlaylistItemScriptApi, ScriptsCallTheItemsMethodsThroughTheGlue) {
  Initialize();
  TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
  script.Script() = QString::fromUtf8(kDescribeScript).split(QLatin1Char('\n'));
  script.Compile();
  const TScriptMethod describe = script.GetProcMethod(QStringLiteral("Describe"));
  ASSERT_TRUE(describe);

  auto dummy = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fPlayout));
  dummy->SetTitle(QStringLiteral("Break"));
  auto file = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fPlayout));
  file->SetTitle(QStringLiteral("Song"));
  file->SetItemType(pitMusic);
  file->SetFilename(QStringLiteral("/music/song.mp3"));
  // The dummy is not cueable, not music and no file, so those parts are missing: title, artist, ID
  // and the Title field remain.
  EXPECT_EQ(
      describe.Call({TScriptValue::Interface(Ref<IPlaylistItem>(dummy).Get())}).AsString().toStdString(),
      "Break/Band/id/Break");
  // The file item takes every branch. The double slash is the separator followed by the leading
  // slash of the filename, which appears once through AsFile and once through Supports.
  EXPECT_EQ(describe.Call({TScriptValue::Interface(Ref<IPlaylistItem>(file).Get())}).AsString().toStdString(),
            "Song/Band/2.5/music/region 3/id/Song//music/song.mp3/file /music/song.mp3");
  // The artist set inside the script is visible here, so the script worked on this very object.
  EXPECT_EQ(dummy->GetArtist(), "Band");
  EXPECT_EQ(script.GetProcMethod(QStringLiteral("FileID")).Call({}).AsString().toStdString(),
            IFilePlaylistItem::IID.ToString().toStdString());
}

}  // namespace
