/*
 * Checks that the advertising module hooks its classes into an instance and that its script
 * procedure can be used. The fixture initializes an instance with the core and advertising
 * modules; the tests then get the updater, the template item and the script plug-in from the
 * instance's factory, or call the procedure directly and from a compiled script. The log is the
 * only result looked at for the procedure, as the playlists hold no advertising containers.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/DBAdvertising/TDBAdvertisingModule.h"
#include "modules/DBAdvertising/TDBAdvertisingScriptPlugin.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "Actions/IAdvertisingUpdater.h"
#include "DB/IDBTemplateItemKinds.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Base/Exception.h"
#include "Classes/Scripting/IScriptPlugin.h"

#include <gtest/gtest.h>

namespace {

class DBAdvertisingModule : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TDBAdvertisingModule::ClassInfo()})->Initialize();
  }
};

// The module is what library connections look for, and registers its three classes.
TEST_F(DBAdvertisingModule, RegistersTheAdvertisingClasses) {
  EXPECT_TRUE(GetModule<IDBAdvertisingModule>(fInstance, false));
  const Ref<IFactory> factory = fInstance->GetFactory();
  EXPECT_TRUE(Supports<IAdvertisingUpdater>(factory->TryCreateObject(IAdvertisingUpdater::IID, 0)));
  EXPECT_TRUE(Supports<IAdvertisingDBTemplateItem>(factory->CreateObjectByClassID(IDBTemplateItem::IID, "Advertising")));
  // The plug-in has no fixed place among the registered script plug-ins, so each is created by
  // index until one turns out to be of the wanted class; after that the || creates no more.
  bool plugin = false;
  for (int i = 0; i < static_cast<int>(factory->GetClasses(IScriptPlugin::IID).size()); ++i)
    plugin = plugin || dynamic_cast<TDBAdvertisingScriptPlugin*>(factory->CreateObject(IScriptPlugin::IID, i).Get());
  EXPECT_TRUE(plugin);
}

// Block 1 is the default and is not written.
TEST_F(DBAdvertisingModule, TheTemplateItemStoresItsBlock) {
  const Ref<IAdvertisingDBTemplateItem> item = Supports<IAdvertisingDBTemplateItem>(
      fInstance->GetFactory()->CreateObjectByClassID(IDBTemplateItem::IID, "Advertising"));
  EXPECT_EQ(item->GetBlock(), 1);
  // Leaving out the default means that XML without the attribute stands for block 1; any other
  // block, such as 3, is written.
  EXPECT_FALSE(item->GetXML(false).contains("Block=")) << item->GetXML(false).toStdString();
  item->SetBlock(3);
  EXPECT_TRUE(item->GetXML(false).contains(R"(Block="3")")) << item->GetXML(false).toStdString();
}

// The script procedure on a playlist without advertising containers says so, and nothing else.
TEST_F(DBAdvertisingModule, TheScriptProcedureLogsWhatItDid) {
  const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
  // The dummy item is not an advertising container, so the playlist is not empty and the count of
  // inspected containers is still 0.
  playlist->Add(CreateDummyPlaylistItem(fInstance));
  // Starting the instance may have logged lines already, so only those after this count are
  // compared.
  const QStringList before = LogLines();
  MakeRef<TDBAdvertisingScriptPlugin>(fInstance)->UpdateAdvertising(playlist);
  QStringList added = LogLines().mid(before.count());
  EXPECT_EQ(added, QStringList({"Info:Advertising containers inspected: 0, changed: 0"}));
}

// A script reaches the procedure through the module's plug-in, with the playlist it runs on.
TEST_F(DBAdvertisingModule, AScriptCallsTheProcedureOnItsPlaylist) {
  const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
  playlist->Add(CreateDummyPlaylistItem(fInstance));
  // The second argument is the object the script runs on, which the script text reaches as
  // CurrentPlaylist.
  TTrevalonScript script{Ref<IInstanceData>(fInstance), Ref<IInterface>(playlist)};
  script.Script() = QStringList{QStringLiteral("begin UpdateAdvertising(CurrentPlaylist); end.")};
  const QStringList before = LogLines();
  // Compiling fails if the procedure's name is unknown, and executing fails if the call does;
  // either way the message ends up in the test's output.
  try {
    script.Compile();
    script.Execute();
  } catch (const Exception& error) {
    FAIL() << error.Message().toStdString();
  }
  // The same line as from the direct call shows that the script reached the same procedure, and
  // that it ran once.
  EXPECT_EQ(LogLines().mid(before.count()), QStringList({"Info:Advertising containers inspected: 0, changed: 0"}));
}

}  // namespace
