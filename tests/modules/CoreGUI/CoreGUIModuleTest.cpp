#include "modules/CoreGUI/TConfigMainWindow.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"
#include "GUI/Config/TConfigPageFormAdapter.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TInstanceTest.h"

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
