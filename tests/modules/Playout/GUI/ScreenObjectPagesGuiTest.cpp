/*
 * Tests two configuration pages through a configuration round trip. Settings are written or left
 * absent, the page is built from them, its list or check boxes are inspected, and after
 * SavePermanently the same configuration is read back. The fixture creates the instance and
 * registers two clock window classes, which decides which screen object kinds the page can
 * resolve. OpenPage keeps the current page in fPage, which is released before the instance is torn
 * down.
 */
#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"
#include "modules/Playout/GUI/TGlobalProgressBarConfigPageForm.h"
#include "modules/Playout/GUI/TScreenObjectsConfigPageForm.h"

#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TConfigPageFormClass.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QDir>
#include <QListWidget>

#include <memory>

class ScreenObjectPagesGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    CreateInstance();
    // With just these two classes registered, a section of type "EncoderStatus" has nothing to
    // create it from, which is the case the first test needs.
    for (const TFormClass* window : {&TTimeToolWindowForm::FormClassInfo(), &TLEDClockToolWindowForm::FormClassInfo()})
      fInstance->GetFactory()->RegisterClass(IToolWindow::IID, window->CreateAdapter(), 0);
  }
  void TearDown() override {
    // The page was created with fInstance, so it goes before the base class takes the instance
    // down.
    fPage.reset();
    TInstanceTest::TearDown();
  }
  template <class TPage>
  TPage& OpenPage() {
    // The new page is built before reset destroys the previous one. The cast below is unchecked
    // and relies on the class info of TPage creating a TPage.
    fPage.reset(TPage::FormClassInfo().CreatePage(nullptr, false, fInstance));
    return static_cast<TPage&>(*fPage);
  }
  std::unique_ptr<TBaseConfigPageForm> fPage;
};

TEST_F(ScreenObjectPagesGui, SavingRenumbersTheSectionsAndKeepsThoseOfUnregisteredKinds) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteString("screenobjects", "ScreenObject0", "Type", "LEDClock");
  config->WriteString("screenobjects", "ScreenObject0", "DotColor", "#00FF00");
  config->WriteString("screenobjects", "ScreenObject1", "Type", "EncoderStatus");
  config->WriteString("screenobjects", "ScreenObject1", "Enabled", "off");
  config->WriteString("screenobjects", "ScreenObject1", "Encoder", "Stream 1");
  config->WriteString("screenobjects", "ScreenObject2", "Type", "Time");
  // After the first missing number: not read, and gone after saving.
  config->WriteString("screenobjects", "ScreenObject4", "Type", "Time");

  auto& page = OpenPage<TScreenObjectsConfigPageForm>();
  const Ref<TScreenObjectsPageList>& list = page.ToolWindows();
  // Sections are read from number 0 upwards until one is missing: 0, 1 and 2 exist and 3 does not,
  // so three entries result.
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetItem(0)->GetCaption(), "LED Clock");
  EXPECT_EQ(list->GetItem(1)->GetCaption(), "EncoderStatus (not available)");
  // The "off" of the section is honoured even though its kind cannot be created.
  EXPECT_FALSE(list->GetItem(1)->GetEnabled());
  page.SavePermanently();

  for (const char* section : {"ScreenObject0", "ScreenObject1", "ScreenObject2"})
    EXPECT_TRUE(config->SectionExists("screenobjects", section)) << section;
  EXPECT_FALSE(config->SectionExists("screenobjects", "ScreenObject4"));
  EXPECT_EQ(config->ReadString("screenobjects", "ScreenObject0", "DotColor", ""), "#00FF00");
  // Type, Enabled and Encoder were written, so a count of 3 below shows that saving neither
  // dropped a key nor added one.
  const Ref<IConfigValues> kept = config->ReadSectionValues("screenobjects", "ScreenObject1");
  EXPECT_EQ(kept->ReadString("Type"), "EncoderStatus");
  EXPECT_EQ(kept->ReadString("Encoder"), "Stream 1");
  // The default is the opposite of the expected value, so a lost key would fail here.
  EXPECT_FALSE(kept->ReadOnOff("Enabled", true));
  EXPECT_EQ(kept->GetCount(), 3);
  EXPECT_EQ(config->ReadString("screenobjects", "ScreenObject2", "Type", ""), "Time");
  EXPECT_EQ(TScreenObjectsConfigPageForm::GetPath(), "GUI\\Screen Objects");
}

TEST_F(ScreenObjectPagesGui, AFreshProgressBarShowsRampAndSplitOnlyAndSavesAllFiveKeys) {
  auto& page = OpenPage<TGlobalProgressBarConfigPageForm>();
  EXPECT_EQ(TGlobalProgressBarConfigPageForm::GetPath(), "GUI\\Progress Bar");
  QListWidget& options = *page.clbOptions;
  ASSERT_EQ(options.count(), 5);
  const QStringList captions{"Enable progress bar", "Show ramp in progress bar", "Split progress bar during ramp",
                             "Show only nearest ramp", "Auto-hide when inactive"};
  // Nothing was written for the progress bar, so these are the states the page falls back to.
  const bool checked[] = {false, true, true, false, false};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(options.item(i)->text(), captions[i]);
    EXPECT_EQ(options.item(i)->checkState() == Qt::Checked, checked[i]) << i;
  }
  // Two boxes change and three keep their initial state; the save has to write the untouched ones
  // too.
  options.item(0)->setCheckState(Qt::Checked);
  options.item(1)->setCheckState(Qt::Unchecked);
  page.SavePermanently();
  const Ref<IConfigValues> saved = fInstance->GetConfig()->ReadSectionValues("gui", "ProgressBar");
  // Each default passed here contradicts the expected value, so a key missing from the saved
  // section makes its check fail.
  EXPECT_TRUE(saved->ReadOnOff("Enabled", false));
  EXPECT_FALSE(saved->ReadOnOff("Ramp", true));
  EXPECT_TRUE(saved->ReadOnOff("Split", false));
  EXPECT_FALSE(saved->ReadOnOff("NearestRamp", true));
  EXPECT_FALSE(saved->ReadOnOff("AutoHide", true));
}
