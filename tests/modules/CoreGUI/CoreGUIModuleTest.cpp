#include "modules/CoreGUI/TConfigMainWindow.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"
#include "GUI/Config/TConfigPageFormAdapter.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/IPeakDataService.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TRecordingObserver.h"

class CoreGUIModule : public TInstanceTest {};

TEST_F(CoreGUIModule, RegistersItsPagesTheGenericActionDialogAndOffersTheConfigurationUtility) {
  CreateInstance({&TCoreGUIModule::ClassInfo()})->Initialize();
  const auto pages = fInstance->GetFactory()->GetClasses(IConfigPageAdapter::IID);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]->GetClassID(), "RemotesConfigPage");
  EXPECT_EQ(Supports<IConfigPageAdapter>(pages[0])->GetPath(), "Remote Control");
  EXPECT_TRUE(Supports<IConfigPageAdapter>(pages[0])->IsRuntimeConfigPage());
  EXPECT_EQ(pages[1]->GetClassID(), "UpgradeConfigPage");
  EXPECT_EQ(Supports<IConfigPageAdapter>(pages[1])->GetPath(), "Advanced\\Upgrade");
  EXPECT_FALSE(Supports<IConfigPageAdapter>(pages[1])->IsRuntimeConfigPage());
  const auto dialogs = fInstance->GetFactory()->GetClasses(IConfigFormAdapter::IID);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter*>(dialogs[0].Get())->DialogClass().Name(),
            "TBaseActionConfigForm");

  QStringList modes;
  for (const TAttribute& attribute : TCoreGUIModule::ClassInfo().Attributes())
    if (attribute.Kind == kProvidesMainWindowAttribute) {
      const auto frontEnd = attribute.Value1.value<TProvidedMainWindow>();
      modes.append(frontEnd.ID + (frontEnd.WindowClass ? "" : " (not available)"));
      if (frontEnd.WindowClass) {
        EXPECT_TRUE(frontEnd.WindowClass->NeedsDisplay);
      }
    }
  EXPECT_EQ(modes, (QStringList{"config", "tag"}));
}

// The colours of the item types are read at the start under the types' names, a value that does not
// read leaves its type without colour; setting them announces a change only when a colour differs.
TEST_F(CoreGUIModule, ItemTypeColoursAreReadAtTheStartAndOnlyARealChangeIsAnnounced) {
  WriteTempFile("config/gui.ini", "[ItemTypeColors]\r\nMusic=#FF0000\r\nCustom3=65280\r\nVoice=#XYZ\r\n");
  const Ref<TInstanceData> instance = CreateInstance({&TCoreGUIModule::ClassInfo()});
  instance->Initialize();
  const Ref<ICoreGUIModule> module = Supports<ICoreGUIModule>(instance->GetModules()->GetItem(0));
  ASSERT_TRUE(module);
  TPlaylistItemTypeColorArray colors = module->GetItemTypeColors();
  EXPECT_EQ(colors[pitMusic], TColor(0x0000FF));
  EXPECT_EQ(colors[pitCustom3], TColor(0x00FF00));
  EXPECT_EQ(colors[pitVoice], clNone);

  TRecordingObserver changes(instance);
  Supports<IObservable>(module)->AddObserver(changes.Handle());
  module->SetItemTypeColors(colors);
  colors[pitVoice] = 0xFF0000;
  module->SetItemTypeColors(colors);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(changes.MessageTypes(), std::vector<QString>{"CHANGE"});
  EXPECT_EQ(changes.Messages()[0].Data.value(0).toUInt() & ICoreGUIModule::kItemTypeColorsChanged,
            ICoreGUIModule::kItemTypeColorsChanged);
  EXPECT_EQ(module->GetItemTypeColors()[pitVoice], TColor(0xFF0000));
  Supports<IObservable>(module)->RemoveObserver(changes.Handle());
}

TEST_F(CoreGUIModule, HandsItsOnePeakDataCacheToThePeakAnalysersThroughTheFactory) {
  const Ref<TInstanceData> instance = CreateInstance({&TCoreGUIModule::ClassInfo()});
  instance->Initialize();
  const Ref<TCoreGUIModule> module = Supports<TCoreGUIModule>(instance->GetModules()->GetItem(0));
  ASSERT_TRUE(module);
  const Ref<IPeakDataService> service = module->GetPeakDataService();
  ASSERT_TRUE(service);
  const Ref<IFactory> factory = instance->GetFactory();
  EXPECT_EQ(factory->TryCreateObject(IPeakDataService::IID, 0).Get(), Ref<IInterface>(service).Get());
  EXPECT_EQ(factory->TryCreateObject(IPeakDataService::IID, 0).Get(), Ref<IInterface>(service).Get());
  module->Finalize();
  EXPECT_FALSE(module->GetPeakDataService());
  EXPECT_FALSE(factory->TryCreateObject(IPeakDataService::IID, 0));
  EXPECT_EQ(factory->GetClasses(IPeakDataService::IID).size(), 1u);
}
