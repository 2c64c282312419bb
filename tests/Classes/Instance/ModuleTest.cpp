#include "TInstanceTest.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Instance/TModuleRegistry.h"
#include "Classes/Instance/TSelfTestMainWindow.h"
#include "Classes/Instance/TrevalonModules.h"
#include "Classes/Objects/IFactoryClass.h"

#include <gtest/gtest.h>

namespace {

constexpr TGUID kWidgetGUID = "{5D4C3B2A-1908-4F7E-8D6C-5B4A39281706}"_guid;

QStringList& ModuleEvents() {
  static QStringList events;
  return events;
}

class TModuleTestWidget : public TInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo(int iNumber) {
    static const TInstanceObjectClass first =
        TInstanceObjectClass::Declare<TModuleTestWidget, TInstanceObject>("TFirstWidget",
                                                                          {ClassIDAttribute("FirstWidget")});
    static const TInstanceObjectClass second =
        TInstanceObjectClass::Declare<TModuleTestWidget, TInstanceObject>("TSecondWidget",
                                                                          {ClassIDAttribute("SecondWidget")});
    return iNumber == 1 ? first : second;
  }
  using TInstanceObject::TInstanceObject;
};

// Records its initialisation and finalisation under its class ID.
class TRecordingModule : public TModule {
public:
  using TModule::TModule;
  void Initialize() override {
    TModule::Initialize();
    ModuleEvents().append("init " + GetObjectClassID());
  }
  void Finalize() override {
    ModuleEvents().append("final " + GetObjectClassID());
    TModule::Finalize();
  }
};

class TWidgetModule : public TRecordingModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TWidgetModule, TModule>(
        "TWidgetModule",
        {ClassIDAttribute("Widgets"), ProvidesClassAttribute(kWidgetGUID, TModuleTestWidget::ClassInfo(2), 5),
         ProvidesMainWindowAttribute("widgets", &TSelfTestMainWindow::WindowClassInfo(), 3),
         ProvidesClassAttribute(kWidgetGUID, TModuleTestWidget::ClassInfo(1), 5)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TRecordingModule::TRecordingModule;
};

class TPlainModule : public TRecordingModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TPlainModule, TModule>("TPlainModule", {ClassIDAttribute("Plain")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TRecordingModule::TRecordingModule;
};

}  // namespace

TEST(TrevalonModules, TheFortySixModulesInTheirFixedOrder) {
  TModuleRegistry registry;
  RegisterTrevalonModules(registry);
  QStringList ids;
  for (const TInstanceObjectClass* module : registry.Modules()) ids.append(module->ClassID());
  EXPECT_EQ(ids, QStringList({"Core",
                              "BassAudio",
                              "ExternalDSP",
                              "Mixdown",
                              "Encoder",
                              "DBLite",
                              "DBPro",
                              "MIDI",
                              "MiscDatabases",
                              "CoreRemote",
                              "LayoutSkin",
                              "CoreGUI",
                              "AircheckRecorder",
                              "FileRecorder",
                              "SAS",
                              "WMClient",
                              "DMAX",
                              "Scripting",
                              "Playout",
                              "Playlist",
                              "DHD",
                              "REST",
                              "DBClient",
                              "DBServer",
                              "DBImporter",
                              "DBAdvertising",
                              "VT",
                              "VTCartwall",
                              "Cartwall",
                              "Axia",
                              "Wheatstone",
                              "Airence",
                              "Airlab",
                              "Airlite",
                              "MambaNet",
                              "Sonifex",
                              "PlaylistImportPro",
                              "StreamMonitor",
                              "TCPRemote",
                              "EmberPlus",
                              "LWCP",
                              "MatrixMixer",
                              "NetworkSync",
                              "NexusCore",
                              "NexusSync",
                              "NexusDatabase"}));
  EXPECT_EQ(registry.Modules()[18]->Name(), "TPlayoutModule");
  EXPECT_EQ(registry.Modules()[45]->ClassDescription(), "MusicMaster Nexus Database Connection (direct)");
}

TEST(TrevalonModules, FrontEndChoiceByMode) {
  TModuleRegistry registry;
  RegisterTrevalonModules(registry);
  struct TCase {
    QString Mode;
    bool Found;
    QString Chosen;
    int Priority;
  };
  for (const TCase& c :
       {TCase{"", true, "playout", 100}, TCase{"db", true, "db", 99}, TCase{"tag", true, "tag", 0},
        TCase{"nexusimporter", true, "nexusimporter", 0}, TCase{"selftest", true, "selftest", -1},
        TCase{"Playout", false, "", 0}, TCase{"none", false, "", 0}}) {
    TModuleRegistry::TFrontEnd frontEnd;
    ASSERT_EQ(registry.FindMainWindowClass(c.Mode, frontEnd), c.Found) << c.Mode.toStdString();
    if (!c.Found) continue;
    EXPECT_EQ(frontEnd.Mode, c.Chosen);
    EXPECT_EQ(frontEnd.Priority, c.Priority);
    // Only the front ends whose code is part of the program have a window class.
    EXPECT_EQ(frontEnd.WindowClass != nullptr, c.Mode == "selftest") << c.Mode.toStdString();
  }
}

class Modules : public TInstanceTest {};

TEST_F(Modules, LoadedInOrderWithTheirClassesAndFinalisedInReverse) {
  ModuleEvents().clear();
  TModuleRegistry registry;
  registry.RegisterModule(TPlainModule::ClassInfo());
  registry.RegisterModule(TWidgetModule::ClassInfo());

  const Ref<TInstanceData> instance = CreateInstance(registry.Modules());
  instance->Initialize();
  EXPECT_EQ(ModuleEvents(), (QStringList{"init Plain", "init Widgets"}));
  EXPECT_TRUE(LogLines().contains("Status:Loading module Plain..."));
  ASSERT_EQ(instance->GetModules()->GetCount(), 2);
  EXPECT_FALSE(instance->GetModules()->GetItem(1)->IsHidden());
  EXPECT_EQ(instance->GetDisabledModules()->GetCount(), 0);

  // Equal priorities keep the order of declaration; front ends are not classes of the factory.
  QStringList widgets;
  for (const Ref<IFactoryClass>& widget : instance->GetFactory()->GetClasses(kWidgetGUID))
    widgets.append(widget->GetClassID());
  EXPECT_EQ(widgets, (QStringList{"SecondWidget", "FirstWidget"}));
  EXPECT_EQ(instance->GetCommandList()->IndexOf("ON/OFF AIR") >= 0, true);

  instance->Finalize();
  EXPECT_EQ(ModuleEvents(), (QStringList{"init Plain", "init Widgets", "final Widgets", "final Plain"}));
}
