#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/CoreGUI/ConfigPages/TStandardAttributesConfigPageForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Instance/TStandardAttribute.h"

#include <QFile>

#include <memory>

class StandardAttributesConfigPageGui : public TInstanceTest {};

// The page edits a copy of the station's attributes (here still in the older "gui" section): Save
// gives them to the instance, saving permanently writes the file that replaces the section, and the
// next start reads them from it.
TEST_F(StandardAttributesConfigPageGui, EditsACopyThatSaveGivesTheInstanceAndTheFileKeeps) {
  WriteTempFile("config/gui.ini", "[Attributes]\r\nGenre=Pop;Rock\r\nExplicit=check:\r\n");
  CreateInstance({&TCoreGUIModule::ClassInfo()})->Initialize();
  const Ref<IStandardAttributeList> station = fInstance->GetStandardAttributes();
  ASSERT_EQ(station->GetNames()->Join(","), "Genre,Explicit");

  const std::unique_ptr<TBaseConfigPageForm> created(
      TStandardAttributesConfigPageForm::FormClassInfo().CreatePage(nullptr, true, fInstance));
  auto& page = dynamic_cast<TStandardAttributesConfigPageForm&>(*created);
  const Ref<IStandardAttributeList> shown = Supports<IStandardAttributeList>(page.GetList());
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown == station);
  EXPECT_EQ(shown->GetNames()->Join(","), "Genre,Explicit");

  const auto mood = MakeRef<TStandardAttribute>(Ref<IInstanceData>(fInstance));
  mood->SetName("Mood");
  shown->Add(mood);
  shown->GetItem(0)->GetValues()->Add("Jazz");
  EXPECT_EQ(station->GetNames()->Join(","), "Genre,Explicit");
  EXPECT_EQ(station->GetItem(0)->GetValues()->Join(";"), "Pop;Rock");

  page.Save();
  EXPECT_EQ(station->GetNames()->Join(","), "Genre,Explicit,Mood");
  EXPECT_EQ(station->GetItem(0)->GetValues()->Join(";"), "Pop;Rock;Jazz");
  // The instance holds copies: what the page changes next stays on the page until saved again.
  shown->GetItem(2)->SetName("Feeling");
  EXPECT_EQ(station->GetItem(2)->GetName(), "Mood");

  page.SavePermanently();
  EXPECT_TRUE(QFile::exists(TempPath("config/StandardAttributes.xml")));
  EXPECT_EQ(fInstance->GetConfig()->ReadSectionValues("gui", "Attributes")->GetCount(), 0);
  CreateInstance({&TCoreGUIModule::ClassInfo()})->Initialize();
  EXPECT_EQ(fInstance->GetStandardAttributes()->GetNames()->Join(","), "Genre,Explicit,Mood");
}
