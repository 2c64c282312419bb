#include "TInstanceTest.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Instance/TStandardAttribute.h"

#include <QDate>
#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

class IToolsTestService : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6A0E4D2C-8B17-4F35-A9C0-2E5D7B1F3C84}"_guid;
};

class TToolsTestModule : public TModule, public virtual IToolsTestService {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TToolsTestModule, TModule>(
        "TToolsTestModule", {ClassIDAttribute("ToolsTest")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

}  // namespace

class InstanceTools : public TInstanceTest {};

TEST_F(InstanceTools, GetModuleFindsTheFirstModuleOfAnInterface) {
  const Ref<TInstanceData> instance = CreateInstance({&TModule::ClassInfo(), &TToolsTestModule::ClassInfo()});
  instance->Initialize();
  const Ref<IToolsTestService> service = GetModule<IToolsTestService>(instance, true);
  ASSERT_TRUE(service);
  EXPECT_TRUE(service == instance->GetModules()->GetItem(1));
  EXPECT_FALSE(GetModule<IRemoteController>(instance, false));
  try {
    GetModule<IRemoteController>(instance, true);
    FAIL() << "required";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Module not found");
  }
}

TEST_F(InstanceTools, CreateInstanceByClassIDAcceptsAliasesAndNamesTheUnknown) {
  const Ref<TInstanceData> instance = CreateInstance();
  const std::vector<Ref<IFactoryClass>> classes{TStandardAttribute::ClassInfo().CreateAdapter()};
  EXPECT_TRUE(Supports<IStandardAttribute>(CreateInstanceByClassID(instance, classes, "StandardAttribute")));
  try {
    CreateInstanceByClassID(instance, classes, "standardattribute");
    FAIL() << "class IDs compare exactly";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown class: standardattribute");
  }
  EXPECT_FALSE(GetBestCueEditor(instance, IStandardAttribute::IID));
}

TEST_F(InstanceTools, DefaultDirectoriesComeFromTheirOwnCategory) {
  WriteTempFile("config/defaultdirectories.ini",
                "[DefaultDirectories]\r\nRunScript=" + TempPath().toUtf8() + "\r\n");
  const Ref<TInstanceData> instance = CreateInstance();
  EXPECT_EQ(GetDefaultDirectory(*instance->GetConfig(), ddOpenPlaylist, "/music"), "/music");
  const QString previous = QDir::currentPath();
  ChangeToDefaultDirectory(instance, ddRunScript);
  EXPECT_EQ(QDir::currentPath(), QDir(TempPath()).canonicalPath());
  QDir::setCurrent(previous);
}

TEST_F(InstanceTools, AttributeValueTexts) {
  const TDateTime moment = EncodeDateTime(2024, 3, 9, 14, 5, 0);
  EXPECT_EQ(FormatAttributeValueText(akDateTime, DateTimeToISO(moment)),
            FormatDateTimeEx("ddddd tt", moment));
  EXPECT_EQ(FormatAttributeValueText(akDateTime, "not a date"), "not a date");
  EXPECT_EQ(FormatAttributeValueText(akSingleLine, "2024-03-09"), "2024-03-09");
  EXPECT_EQ(FormatAttributeValueText(akDate, "tomorrow"), "tomorrow");
  const QString shortDate = QLocale().toString(QDate(2031, 3, 9), QLocale::ShortFormat);
  EXPECT_EQ(FormatAttributeValueText(akDate, shortDate), FormatDateTimeEx("ddddd", EncodeDate(2031, 3, 9)))
      << shortDate.toStdString();
}

TEST_F(InstanceTools, TheMergedAttributeListIsACopy) {
  const Ref<TInstanceData> instance = CreateInstance();
  instance->Initialize();
  const Ref<TStandardAttribute> genre = MakeRef<TStandardAttribute>(Ref<IInstanceData>(instance));
  genre->SetName("Genre");
  instance->GetStandardAttributes()->Add(Ref<IStandardAttribute>(genre));
  const Ref<IStandardAttributeList> merged = GetMergedAttributeList(instance);
  ASSERT_EQ(merged->GetCount(), 1);
  merged->Clear();
  EXPECT_EQ(instance->GetStandardAttributes()->GetCount(), 1);
}
