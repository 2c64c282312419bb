/*
 * Checks how modules are registered, loaded and finalised, and how the classes they declare as
 * attributes reach the instance's factory. Test modules write their initialisation and
 * finalisation to one shared event list. A registry hands its modules to CreateInstance,
 * Initialize runs them in order, and Finalize runs them backwards. Widget classes that differ only
 * in their class ID make the order in the factory visible.
 */
#include "TInstanceTest.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Instance/TModuleRegistry.h"
#include "Classes/Instance/TSelfTestMainWindow.h"
#include "Classes/Objects/IFactoryClass.h"

#include <gtest/gtest.h>

namespace {

constexpr TGUID kWidgetGUID = "{5D4C3B2A-1908-4F7E-8D6C-5B4A39281706}"_guid;

// Shared by all tests of the process and never emptied by itself, so a test that compares it
// clears it first.
QStringList& ModuleEvents() {
  static QStringList events;
  return events;
}

class TModuleTestWidget : public TInstanceObject {
public:
  // One C++ type stands behind three class descriptions. 1 and 2 select the first two; any other
  // number gives the third.
  static const TInstanceObjectClass& ClassInfo(int iNumber) {
    static const TInstanceObjectClass first =
        TInstanceObjectClass::Declare<TModuleTestWidget, TInstanceObject>("TFirstWidget",
                                                                          {ClassIDAttribute("FirstWidget")});
    static const TInstanceObjectClass second =
        TInstanceObjectClass::Declare<TModuleTestWidget, TInstanceObject>("TSecondWidget",
                                                                          {ClassIDAttribute("SecondWidget")});
    static const TInstanceObjectClass third =
        TInstanceObjectClass::Declare<TModuleTestWidget, TInstanceObject>("TThirdWidget",
                                                                          {ClassIDAttribute("ThirdWidget")});
    return iNumber == 1 ? first : iNumber == 2 ? second : third;
  }
  using TInstanceObject::TInstanceObject;
};

// Records its initialisation and finalisation under its class ID.
class TRecordingModule : public TModule {
public:
  using TModule::TModule;
  // Recorded after the base class has finished, while Finalize records before the base class
  // starts, so both events fall while the module is initialised.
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
    // TModule is given as the parent because TRecordingModule, which lies between them, has no
    // class description of its own.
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

// The widget module as a front end runs it: the headless half and what its GUI library adds.
class TWidgetWindowsModule final : public TWidgetModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // Carries the same name and class ID as its parent, so that it stands in for the headless
    // module; it declares only the widget it adds.
    static const auto info = TInstanceObjectClass::Declare<TWidgetWindowsModule, TWidgetModule>(
        "TWidgetModule",
        {ClassIDAttribute("Widgets"), ProvidesClassAttribute(kWidgetGUID, TModuleTestWidget::ClassInfo(3), 5)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TWidgetModule::TWidgetModule;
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

class Modules : public TInstanceTest {};

TEST_F(Modules, LoadedInOrderWithTheirClassesAndFinalisedInReverse) {
  ModuleEvents().clear();
  TModuleRegistry registry;
  // The order of registration is the order of loading.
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
  // Both widgets have priority 5, so the order is that of the attributes: 2, then 1.
  EXPECT_EQ(widgets, (QStringList{"SecondWidget", "FirstWidget"}));
  EXPECT_EQ(instance->GetCommandList()->IndexOf("ON/OFF AIR") >= 0, true);

  instance->Finalize();
  // The list still holds the two init events; the final events follow in reverse, the last loaded
  // module first.
  EXPECT_EQ(ModuleEvents(), (QStringList{"init Plain", "init Widgets", "final Widgets", "final Plain"}));
}

TEST_F(Modules, AGUIHalfRegistersTheHeadlessHalfsClassesThenItsOwn) {
  ModuleEvents().clear();
  TModuleRegistry registry;
  // Only the derived module is registered. Widgets 2 and 1 can therefore reach the factory only
  // through the parent's class description.
  registry.RegisterModule(TWidgetWindowsModule::ClassInfo());
  const Ref<TInstanceData> instance = CreateInstance(registry.Modules());
  instance->Initialize();

  QStringList widgets;
  for (const Ref<IFactoryClass>& widget : instance->GetFactory()->GetClasses(kWidgetGUID))
    widgets.append(widget->GetClassID());
  EXPECT_EQ(widgets, (QStringList{"SecondWidget", "FirstWidget", "ThirdWidget"}));
  // A single event: the two halves are one module object, initialised once.
  EXPECT_EQ(ModuleEvents(), (QStringList{"init Widgets"}));
  instance->Finalize();
}
