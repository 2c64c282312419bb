/*
 * Starts an instance from the core module and a small test module, then checks what the two make
 * possible: which classes the factory knows, and whether items keep their actions when stored. The
 * test module supplies a harmless action, so the XML in the tests can name an action class without
 * depending on a real one. Classes are looked up by interface and class ID, both when listing them
 * and when creating objects.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Core/TCoreModule.h"
#include "Actions/TBaseAction.h"
#include "DB/IDBTemplateList.h"
#include "Playlist/IActionList.h"
#include "Playlist/ICueData.h"
#include "Playlist/IDBAddablePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Objects/IFactoryClass.h"

#include <gtest/gtest.h>

namespace {

// An action that does nothing when executed. Its class ID is what the Class attribute in the XML
// refers to, and its description is what captions show.
class TCoreTestAction : public TBaseAction {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // A local static is built once, on the first call, so every caller gets the same object and
    // its address stays valid.
    static const auto info = TInstanceObjectClass::Declare<TCoreTestAction, TBaseAction>(
        "TCoreTestAction", {ClassIDAttribute("CoreTest"), ClassDescriptionAttribute("Core Test Action")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  void DoExecute(int, int) override {}
};

// Makes the test action known to the instance by providing it under the IAction interface; without
// this module "CoreTest" would be an unknown class.
class TCoreTestActionsModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TCoreTestActionsModule, TModule>(
        "TCoreTestActionsModule", {ClassIDAttribute("CoreTestActions"),
                                   ProvidesClassAttribute(IAction::IID, TCoreTestAction::ClassInfo(), 0)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

}  // namespace

class CoreModule : public TInstanceTest {
protected:
  // The base class is set up first; the modules are then handed over as pointers to their class
  // information, and Initialize runs before the test body.
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreTestActionsModule::ClassInfo()})->Initialize();
  }
  // Keeps the factory's order. The tests compare whole lists, so a class that is added, removed or
  // moved shows up as a failure.
  QStringList ClassIDs(const TGUID& iGUID) {
    QStringList ids;
    for (const Ref<IFactoryClass>& registered : fInstance->GetFactory()->GetClasses(iGUID))
      ids.append(registered->GetClassID());
    return ids;
  }
};

TEST_F(CoreModule, RegistersThePlaylistModelAndTheActionList) {
  EXPECT_EQ(ClassIDs(IPlaylistItem::IID),
            (QStringList{"Break", "Command", "Dummy", "Silence", "EmbeddedPlaylist", "InfiniteSilence", "Stream",
                         "InfiniteStream", "LiveFeed", "InfiniteLiveFeed", "Container", "HookContainer",
                         "AutoHookContainer", "AutoHookContainerMarker", "MultiTrackContainer",
                         "RegionContainer", "NewsContainer", "File", "Error",
                         "CartwallPage", "AdContainer", "AdRegionContainer"}));
  // The same list without its last five entries: File, Error, CartwallPage, AdContainer and
  // AdRegionContainer are not offered for adding.
  EXPECT_EQ(ClassIDs(IAddablePlaylistItem::IID),
            (QStringList{"Break", "Command", "Dummy", "Silence", "EmbeddedPlaylist", "InfiniteSilence", "Stream",
                         "InfiniteStream", "LiveFeed", "InfiniteLiveFeed", "Container", "HookContainer",
                         "AutoHookContainer", "AutoHookContainerMarker", "MultiTrackContainer",
                         "RegionContainer", "NewsContainer"}));
  // A library stores every kind a user adds by hand.
  EXPECT_EQ(ClassIDs(IDBAddablePlaylistItem::IID), ClassIDs(IAddablePlaylistItem::IID));
  EXPECT_EQ(ClassIDs(ICueDataItem::IID), (QStringList{"Track", "Actions"}));
  EXPECT_EQ(ClassIDs(IDBTemplateList::IID), QStringList{"TDBTemplateList"});
  EXPECT_EQ(ClassIDs(IActionList::IID), QStringList{"TActionList"});
  // The instance made its recycle bin from the class the module registered.
  EXPECT_TRUE(RecycleBinOf(fInstance));
  // Every registered ID must also be creatable, and the new item must report the ID it was made
  // from.
  for (const QString& id : ClassIDs(IPlaylistItem::IID))
    EXPECT_EQ(CreatePlaylistItem(fInstance, id)->GetObjectClassID(), id);
  // ADD_FAILURE is reached only when nothing is thrown. The catch is written out because the
  // message is checked too.
  try {
    CreatePlaylistItem(fInstance, "Hologram");
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unknown class: Hologram");
  }
}

// Takes an item from XML to an object, through its saved form into a second object, and compares
// the two.
TEST_F(CoreModule, ItemsStoreTheirActionListsAndMarkerActions) {
  const QString stored = R"(<PlaylistItem Class="Dummy"><Title>With actions</Title><Type>Dummy</Type>
      <StartActions><Action Class="CoreTest"><Title>Go</Title><Playlist>1</Playlist></Action></StartActions>
      <StopActions><Action Class="CoreTest"><Title>Stop</Title></Action></StopActions></PlaylistItem>)";
  const Ref<IPlaylistItem> item =
      CreatePlaylistItemFromXML(fInstance, CreateXMLDocFromXML(stored)->GetDocumentElement());
  // Asserted, because the next line reads the first entry.
  ASSERT_EQ(item->GetStartActions()->GetCount(), 1);
  EXPECT_EQ(item->GetStartActions()->GetItem(0)->GetPlaylist(), 1);
  // The caption is the class description of the action, not its title "Stop".
  EXPECT_EQ(item->GetStopActions()->GetCaptions(), "Core Test Action");
  const Ref<IPlaylistItem> copy =
      CreatePlaylistItemFromPersistentObject(fInstance, item->Save(0)->AsObject());
  // Compared both as objects and as text, so a field that one comparison leaves out can still be
  // caught by the other.
  EXPECT_TRUE(copy->Equals(item));
  EXPECT_EQ(copy->GetXML(), item->GetXML());
  EXPECT_TRUE(item->GetXML().contains(R"(<StartActions><Action Class="CoreTest"><Title>Go</Title>)"));

  // Markers are created by class ID under their own interface and then loaded in a second step,
  // unlike the items above.
  const Ref<IActionsCueDataItem> marker = Supports<IActionsCueDataItem>(
      fInstance->GetFactory()->CreateObjectByClassID(ICueDataItem::IID, "Actions"));
  marker->LoadFromXML(CreateXMLDocFromXML(R"(<CueDataItem Class="Actions" Position="2.000">
      <Actions><Action Class="CoreTest"><Title>At two</Title></Action></Actions></CueDataItem>)")
                          ->GetDocumentElement());
  // The position is stored as text, "2.000", and read back as the number 2.
  EXPECT_DOUBLE_EQ(marker->GetPosition(), 2);
  EXPECT_EQ(marker->GetActions()->GetCount(), 1);
  EXPECT_EQ(marker->GetParameters(), "Core Test Action");
}
