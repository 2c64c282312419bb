#include "TInstanceTest.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IFileStorageClass.h"
#include "Classes/Instance/PlaylistImporters.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Instance/TStandardAttribute.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"

#include <QDate>
#include <QDir>
#include <QLocale>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Has no methods: its IID is all a lookup needs, and among the classes here only TToolsTestModule
// implements it.
class IToolsTestService : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6A0E4D2C-8B17-4F35-A9C0-2E5D7B1F3C84}"_guid;
};

class TToolsTestModule : public TModule, public virtual IToolsTestService {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // A function-local static is built on the first call and keeps one address, so the pointer
    // handed to CreateInstance and the reference from ClassType() mean the same object.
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
  // The plain TModule takes index 0 and the test module index 1, so the lookup by interface has to
  // pass over a module that does not match.
  const Ref<TInstanceData> instance = CreateInstance({&TModule::ClassInfo(), &TToolsTestModule::ClassInfo()});
  instance->Initialize();
  const Ref<IToolsTestService> service = GetModule<IToolsTestService>(instance, true);
  ASSERT_TRUE(service);
  EXPECT_TRUE(service == instance->GetModules()->GetItem(1));
  // The last argument decides what a failed lookup does: false gives an empty reference, true
  // throws.
  EXPECT_FALSE(GetModule<IRemoteController>(instance, false));
  try {
    GetModule<IRemoteController>(instance, true);
    // FAIL records the failure and returns from the test; it throws nothing the catch below could
    // mistake for the expected exception.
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
    // Differs from the registered ID in case alone, and the message repeats the ID as it was asked
    // for.
    CreateInstanceByClassID(instance, classes, "standardattribute");
    FAIL() << "class IDs compare exactly";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown class: standardattribute");
  }
  // Finding no editor is a normal result: an empty reference, not an exception.
  EXPECT_FALSE(GetBestCueEditor(instance, IStandardAttribute::IID));
}

TEST_F(InstanceTools, DefaultDirectoriesComeFromTheirOwnCategory) {
  WriteTempFile("config/defaultdirectories.ini",
                "[DefaultDirectories]\r\nRunScript=" + TempPath().toUtf8() + "\r\n");
  const Ref<TInstanceData> instance = CreateInstance();
  // The ini file sets RunScript alone, so the playlist category gets the fallback passed as the
  // last argument, not the folder of the other category.
  EXPECT_EQ(GetDefaultDirectory(*instance->GetConfig(), ddOpenPlaylist, "/music"), "/music");
  // The current folder belongs to the whole process. It is put back below so that later tests do
  // not start in this test's temporary folder.
  const QString previous = QDir::currentPath();
  ChangeToDefaultDirectory(instance, ddRunScript);
  // The temporary path may lead through a symbolic link, while the current folder is reported
  // resolved; the canonical path makes the two comparable.
  EXPECT_EQ(QDir::currentPath(), QDir(TempPath()).canonicalPath());
  QDir::setCurrent(previous);
}

TEST_F(InstanceTools, AttributeValueTexts) {
  const TDateTime moment = EncodeDateTime(2024, 3, 9, 14, 5, 0);
  // A stored ISO text is parsed and shown in the local format. Text that does not parse comes back
  // unchanged, and a single-line attribute is left alone even when it looks like a date.
  EXPECT_EQ(FormatAttributeValueText(akDateTime, DateTimeToISO(moment)),
            FormatDateTimeEx("ddddd tt", moment));
  EXPECT_EQ(FormatAttributeValueText(akDateTime, "not a date"), "not a date");
  EXPECT_EQ(FormatAttributeValueText(akSingleLine, "2024-03-09"), "2024-03-09");
  EXPECT_EQ(FormatAttributeValueText(akDate, "tomorrow"), "tomorrow");
  // Many locales write the short year with two digits, so 2031 may arrive here as "31". The
  // expected value requires it to be read as 2031, not 1931.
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
  // Clearing the merged list must leave the instance's own list with its one entry.
  merged->Clear();
  EXPECT_EQ(instance->GetStandardAttributes()->GetCount(), 1);
}

namespace {

// An importer's factory class: two dialog entries, and what it creates names its class.
class TTestImporterClass : public TInterfacedObject, public IFactoryClass, public IFileStorageClass {
public:
  // The list must not be empty: its first extension serves as the class ID.
  explicit TTestImporterClass(QStringList iExtensions) : fExtensions(std::move(iExtensions)) {}

  QString GetClassID() override { return fExtensions.first(); }
  QString GetClassDescription() override { return {}; }
  QString GetClassTypeDescription() override { return {}; }
  QString GetClassCategory() override { return {}; }
  int GetClassPriority() override { return 0; }
  TColor GetClassColor() override { return clNone; }
  bool SupportsClassID(const QString& iID) override { return iID == GetClassID(); }
  void InitializeClass(const Ref<IInstanceData>&) override {}
  // The product is a string list holding the class ID, which lets a test read from the created
  // object which class made it.
  Ref<IInterface> CreateInstance(const Ref<IInstanceData>&) override {
    Ref<IStrings> importer = MakeRef<TStringsAdapter>();
    importer->Add(GetClassID());
    return importer;
  }
  Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                               const QVariantList&) override {
    return CreateInstance(iInstance);
  }
  Ref<IStrings> GetExtensions() override { return Lines(fExtensions); }
  Ref<IStrings> GetFileFilter() override {
    QStringList lines;
    // One line per extension in the form name=pattern: "csv" gives "CSV lists=*.csv".
    for (const QString& extension : fExtensions) lines.append(extension.toUpper() + " lists=*." + extension);
    return Lines(lines);
  }

private:
  static Ref<IStrings> Lines(const QStringList& iLines) {
    Ref<IStrings> result = MakeRef<TStringsAdapter>();
    for (const QString& line : iLines) result->Add(line);
    return result;
  }
  const QStringList fExtensions;
};

}  // namespace

TEST_F(InstanceTools, PlaylistImportersMakeTheOpenFilterAndReadTheirFiles) {
  const Ref<TInstanceData> instance = CreateInstance();
  std::vector<Ref<IFactoryClass>> classes;
  // Without importers the first entry keeps its title but has an empty pattern, hence the two bars
  // in a row.
  EXPECT_EQ(GetPlaylistFileFilter(instance, classes), "All supported files||All files|*.*");
  const auto text = MakeRef<TTestImporterClass>(QStringList{"txt", "csv"});
  const auto m3u = MakeRef<TTestImporterClass>(QStringList{"m3u"});
  instance->GetFactory()->RegisterClass(kPlaylistImporterGUID, text, 0);
  // Registered second but with priority 10 against 0, so its entry comes first in the filter
  // below.
  instance->GetFactory()->RegisterClass(kPlaylistImporterGUID, m3u, 10);
  // Two orders meet here: the patterns of the combined first entry are sorted by name, while the
  // single entries follow class priority and then each class's own line order.
  EXPECT_EQ(
      GetPlaylistFileFilter(instance, classes),
      "All supported files|*.csv;*.m3u;*.txt|M3U lists|*.m3u|TXT lists|*.txt|CSV lists|*.csv|All files|*.*");
  // The list runs parallel to the single filter entries, not to the classes: one m3u line and two
  // lines of the text importer make three. The combined entry and "All files" have no element.
  ASSERT_EQ(classes.size(), 3u);
  EXPECT_TRUE(classes[0] == Ref<IFactoryClass>(m3u));
  EXPECT_TRUE(classes[1] == Ref<IFactoryClass>(text) && classes[2] == Ref<IFactoryClass>(text));
  EXPECT_EQ(GetPlaylistOpenFilter(instance), GetPlaylistFileFilter(instance, classes));

  // The extension is matched without regard to case. The importer for "csv" reports "txt" because
  // that is its class ID.
  EXPECT_EQ(Supports<IStrings>(CreatePlaylistImporterForFile(instance, "/lists/Morning.CSV"))->GetItem(0),
            "txt");
  EXPECT_THAT([&] { CreatePlaylistImporterForFile(instance, "/lists/Morning.trp"); },
              testing::ThrowsMessage<EMessage>(testing::StrEq("Unknown file extension: .trp")));
  // A name without a dot has an empty extension, so nothing follows the colon.
  EXPECT_THAT([&] { CreatePlaylistImporterForFile(instance, "/lists/Morning"); },
              testing::ThrowsMessage<EMessage>(testing::StrEq("Unknown file extension: ")));
}

TEST_F(InstanceTools, MailTakesTheServerAndAddressesOfTheConfiguration) {
  WriteTempFile("config/Trevalon.ini",
                "[SMTP]\r\nHost=mail.example\r\nPort=587\r\nEncryption=starttls\r\nUser=studio\r\n"
                "Password=base64:c2VjcmV0\r\nDefaultRecipient=desk@example\r\n");
  const Ref<TInstanceData> instance = CreateInstance();
  const TSSLEmail mail = ConfiguredEmail(*instance->GetConfig(), {}, "Alert", "line 1\r\nline 2");
  EXPECT_EQ(mail.edSMTPServer, "mail.example");
  EXPECT_EQ(mail.edSMTPPort, 587);
  // With starttls both flags are set: the connection uses TLS and must not go on without it.
  EXPECT_TRUE(mail.edSSLConnection);
  EXPECT_TRUE(mail.edRequireTLS);
  EXPECT_EQ(mail.edUserName, "studio");
  EXPECT_EQ(mail.edPassword, "secret");
  // No sender is configured, so the address is made of the program name and the computer name.
  EXPECT_EQ(mail.edSenderEmail, "Trevalon@" + GetLocalComputerName());
  // The recipient argument was empty, which selects DefaultRecipient; a recipient that is passed
  // in takes precedence, as the call further down shows.
  EXPECT_EQ(mail.edToEmail, "desk@example");
  EXPECT_EQ(mail.edSubject, "Alert");
  EXPECT_EQ(mail.edBody, (QStringList{"line 1", "line 2"}));
  EXPECT_EQ(ConfiguredEmail(*instance->GetConfig(), "boss@example", {}, {}).edToEmail, "boss@example");
  // Without settings: plain SMTP on port 25.
  WriteTempFile("config/Trevalon.ini", "");
  // A new instance is created after the file was emptied, so its configuration holds none of the
  // earlier settings.
  const TSSLEmail plain = ConfiguredEmail(*CreateInstance()->GetConfig(), {}, {}, {});
  EXPECT_EQ(plain.edSMTPPort, 25);
  EXPECT_FALSE(plain.edSSLConnection);
}

TEST_F(InstanceTools, ErrorsCaughtBelowTheLoggerReachTheSystemLog) {
  // Names a remote type that no class has. Initialising the instance must survive this and log the
  // failure with the type's name.
  WriteTempFile("config/remote.ini", "[Remote0]\r\nType=NoSuchRemote\r\n");
  const Ref<TInstanceData> instance = CreateInstance();
  instance->Initialize();
  TRecordingObserver failing(instance);
  // The second error comes from an observer. The dispatcher has to catch it, so that PostMessage
  // returns and the log names the message, its parameter as sixteen digits and the observer.
  failing.SetOnMessage([](const TRecordedMessage&) { throw std::runtime_error("boom"); });
  instance->GetMessageDispatcher()->PostMessage(failing.Handle(),
                                                MakeRef<TBaseMessage>("BUG", std::int64_t{0}));
  const QStringList lines = LogLines();
  EXPECT_TRUE(lines.contains("Error:Error creating object NoSuchRemote: Unknown class: NoSuchRemote"))
      << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("Error:Exception in passing BUG 0000000000000000 to TRecordingObserver: boom"))
      << lines.join('\n').toStdString();
}
