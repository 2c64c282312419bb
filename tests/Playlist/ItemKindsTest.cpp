/*
 * Checks how the playlist item kinds are registered, created and stored. Items are made by class
 * ID through the factory or by their own creation functions, then asked for title, type and
 * capabilities. Their XML must carry the data specific to the kind, and for error items it is
 * loaded back into a new item. Setters are checked through the changes recorded after Observe.
 */
#include "TPlaylistTest.h"

#include "Playlist/ICueData.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

#include <gtest/gtest.h>

class ItemKinds : public TPlaylistTest {
protected:
  // Keeps the order in which the factory returns the classes, so the comparisons below fail on a
  // changed order as well as on a missing or extra class.
  QStringList ClassIDs(const TGUID& iGUID) {
    QStringList ids;
    for (const Ref<IFactoryClass>& itemClass : Instance()->GetFactory()->GetClasses(iGUID))
      ids.append(itemClass->GetClassID());
    return ids;
  }
};

TEST_F(ItemKinds, AreCreatedByClassIDThroughTheFactory) {
  struct TCase {
    const char* ClassID;
    TGUID Interface;
    const char* Title;
    TPlaylistItemType Type;
  };
  for (const TCase& c :
       {TCase{"Break", IBreakPlaylistItem::IID, "BREAK", pitBreak},
        TCase{"Command", ICommandPlaylistItem::IID, "COMMAND", pitCommand},
        TCase{"Dummy", IDummyPlaylistItem::IID, "Dummy", pitDummy},
        TCase{"Error", IErrorPlaylistItem::IID, "Error", pitError},
        TCase{"CartwallPage", ICartwallPagePlaylistItem::IID, "Cartwall Page", pitCartwallPage}}) {
    // The title need not equal the class ID: "Break" gives "BREAK" and "CartwallPage" gives
    // "Cartwall Page". These kinds carry no audio of their own to play or cue.
    const Ref<IPlaylistItem> item = CreatePlaylistItem(Instance(), c.ClassID);
    EXPECT_EQ(item->GetObjectClassID(), c.ClassID);
    EXPECT_EQ(item->GetTitle(), c.Title) << c.ClassID;
    EXPECT_EQ(item->GetItemType(), c.Type) << c.ClassID;
    EXPECT_FALSE(item->IsPlayable()) << c.ClassID;
    EXPECT_FALSE(item->IsCueable()) << c.ClassID;
  }
  // The full list also holds the test classes TestCueable and TestPlayable. A newly registered
  // item class has to be entered here at its place, and in the next list too if it can be added by
  // hand.
  EXPECT_EQ(ClassIDs(IPlaylistItem::IID),
            (QStringList{"Break", "Command", "Dummy", "Silence", "EmbeddedPlaylist", "InfiniteSilence", "Stream",
                         "InfiniteStream", "LiveFeed", "InfiniteLiveFeed", "Container", "HookContainer",
                         "AutoHookContainer", "AutoHookContainerMarker", "MultiTrackContainer",
                         "RegionContainer", "NewsContainer", "File", "Error",
                         "CartwallPage", "AdContainer", "AdRegionContainer", "TestCueable", "TestPlayable"}));
  // The error item and the advertising breaks are never offered for adding by hand.
  EXPECT_EQ(ClassIDs(IAddablePlaylistItem::IID),
            (QStringList{"Break", "Command", "Dummy", "Silence", "EmbeddedPlaylist", "InfiniteSilence", "Stream",
                         "InfiniteStream", "LiveFeed", "InfiniteLiveFeed", "Container", "HookContainer",
                         "AutoHookContainer", "AutoHookContainerMarker", "MultiTrackContainer",
                         "RegionContainer", "NewsContainer"}));
  EXPECT_EQ(ClassIDs(IAddableCueDataItem::IID), (QStringList{"Track", "Actions"}));

  // An unknown ID must raise an error that names it. ADD_FAILURE records a missing exception
  // without leaving the test, so the XML check below still runs.
  try {
    CreatePlaylistItem(Instance(), "Teleporter");
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unknown class: Teleporter");
  }
  // An empty Class attribute is refused as well, instead of yielding some default item.
  EXPECT_THROW(CreatePlaylistItemFromXML(
                   Instance(), CreateXMLDocFromXML("<PlaylistItem Class=\"\"/>")->GetDocumentElement()),
               Exception);
}

TEST_F(ItemKinds, CommandItemsAreExcludedFromBacktimingAndStoreTheirCommand) {
  const Ref<ICommandPlaylistItem> item =
      Supports<ICommandPlaylistItem>(CreateCommandPlaylistItem(Instance()));
  EXPECT_EQ(item->GetTiming(), timExcluded);
  EXPECT_EQ(item->GetCapabilities(), TPlaylistItemCapabilities{});
  // An unset command leaves no element in the XML; it appears once a command is set.
  EXPECT_FALSE(item->GetXML().contains("<Command>"));
  Observe(item);
  item->SetCommand("AUTOMATION ON");
  // Setting the same command again must not report a change, hence a single entry below.
  item->SetCommand("AUTOMATION ON");
  EXPECT_EQ(ItemChanges(), std::vector<std::uint32_t>{cdPIItemData});
  EXPECT_TRUE(item->GetXML().contains("<Command>AUTOMATION ON</Command>"));
}

TEST_F(ItemKinds, DummyAndErrorItemsTakeATypedDuration) {
  const Ref<IPlaylistItem> dummy = CreateDummyPlaylistItem(Instance());
  EXPECT_EQ(dummy->GetCapabilities(), TPlaylistItemCapabilities{picEditDuration});

  const Ref<IPlaylistItem> error = MakeRef<TErrorPlaylistItem>(Instance());
  EXPECT_EQ(error->GetArtist(), "ERROR");
  // This option is what makes ErrorCheck report the item; the text it returns says so.
  EXPECT_TRUE(error->GetOptions().Contains(pioErrorCheckError));
  EXPECT_EQ(error->ErrorCheck(), "Item marked as erroneous in options");
  EXPECT_EQ(error->GetCapabilities(), TPlaylistItemCapabilities{picEditDuration});
  // An empty message is taken as it is and gives an empty title, not the "Error" of an item
  // created by class ID.
  EXPECT_EQ(TErrorPlaylistItem::CreateWithMessage(Instance(), {})->GetTitle(), "");

  const Ref<IPlaylistItem> failed = TErrorPlaylistItem::CreateWithMessage(Instance(), "File not found");
  failed->SetComment("line 12");
  // The loaded item must again be an error item, with the message as its title and the comment
  // kept, so a failure survives saving and loading a playlist.
  const Ref<IPlaylistItem> loaded =
      CreatePlaylistItemFromXML(Instance(), failed->GetXMLDoc()->GetDocumentElement());
  EXPECT_TRUE(Supports<IErrorPlaylistItem>(loaded));
  EXPECT_EQ(loaded->GetTitle(), "File not found");
  EXPECT_EQ(loaded->GetComment(), "line 12");
  EXPECT_EQ(loaded->GetArtist(), "ERROR");
}

TEST_F(ItemKinds, CartwallPagesStoreTheirFileName) {
  const Ref<ICartwallPagePlaylistItem> page =
      Supports<ICartwallPagePlaylistItem>(CreatePlaylistItem(Instance(), "CartwallPage"));
  EXPECT_FALSE(page->GetXML().contains("Filename"));
  Observe(page);
  page->SetFilename("/pages/a.cwp");
  // A new file name reports all details as changed, unlike a new command, which reports just the
  // item data.
  EXPECT_EQ(ItemChanges(), std::vector<std::uint32_t>{AllPlaylistItemChangedDetails});
  EXPECT_TRUE(page->GetXML().contains("<Filename>/pages/a.cwp</Filename>"));
  // A page is not playable, so asking it for an audio source raises an error instead of returning
  // an empty one.
  EXPECT_THROW(page->BuildSource({}), Exception);
}
