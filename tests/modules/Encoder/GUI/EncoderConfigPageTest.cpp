/*
 * Drives the encoder's configuration page against a live instance and checks what reaches the
 * running encoder and what reaches the disk. The fixture writes known settings before the start,
 * opens the page on the instance, and reads results back either from `fEncoder` or from the files
 * in the temporary configuration folder. Edits go into the page's widgets, `Save` hands them to
 * the encoder, `SavePermanently` puts them into the configuration, and a `Flush` must follow
 * before the file helpers can see them.
 */
#include "TEncoderTest.h"

#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Audio/GUI/TBassDSPPluginsConfigPageForm.h"
#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Audio/TLeftChannelOnlyDSPPlugin.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Encoder/GUI/TEncoderConfigPageForm.h"
#include "modules/Encoder/GUI/TEncoderConnectionsConfigPageForm.h"
#include "modules/Encoder/GUI/TEncoderGUIModule.h"
#include "modules/Encoder/IEncoderConnectionList.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/IConfigPage.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The text typed into the box over its whole text, key by key.
void TypeInto(QSpinBox& ioBox, const QString& iText) {
  // With the whole text selected, the first accepted key replaces the old number; without it the
  // digits would be added to those already there.
  ioBox.setFocus();
  ioBox.selectAll();
  for (const QChar character : iText) {
    // Qt's key codes for letters are those of the capitals, so the code is upper-cased while the
    // event's text keeps the character as given. `sendEvent` delivers at once, so the caller can
    // read the box's value right after.
    QKeyEvent press(QEvent::KeyPress, character.toUpper().unicode(), Qt::NoModifier, QString(character));
    QApplication::sendEvent(&ioBox, &press);
    QKeyEvent release(QEvent::KeyRelease, character.toUpper().unicode(), Qt::NoModifier, QString(character));
    QApplication::sendEvent(&ioBox, &release);
  }
}

}  // namespace

// The page "Encoder" on the running encoder of an instance with two regions, as the control panel
// makes it; its settings saved and flushed as the configuration utility does.
class EncoderConfigPageGui : public TEncoderTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    return {&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo(), &TEncoderGUIModule::ClassInfo()};
  }
  // The two regions named here are why the page lets the region count go up to 2.
  QByteArray InstanceSettings() const override {
    return "[Regions]\r\nActiveCount=2\r\nItem1=North\r\nItem2=South\r\n";
  }
  // The duck level and sample rate are the values the page must show when it opens. Settings not
  // written here, such as the duck speed, show the encoder's defaults.
  void ConfigureInstance(IConfiguration& iConfig) override {
    iConfig.WriteInteger("encoder", "General", "DuckLevel", -20);
    iConfig.WriteInteger("encoder", "General", "SampleRate", 48000);
    iConfig.WriteString("devices", "Playback", "Default", "NOAUDIO");
  }
  // The page works on the instance's encoder, so it goes before the base class takes the instance
  // down.
  void TearDown() override {
    fPage.reset();
    TEncoderTest::TearDown();
  }
  // The reference stays valid until the next `Open` or `TearDown`. The new page is made before
  // `reset` deletes the previous one, so for a moment both exist.
  TEncoderConfigPageForm& Open(bool iRuntime = true) {
    fPage.reset(static_cast<TEncoderConfigPageForm*>(
        TEncoderConfigPageForm::FormClassInfo().CreatePage(nullptr, iRuntime, Ref<IInstanceData>(fInstance))));
    return *fPage;
  }
  // A key of the saved "encoder" configuration, "(none)" when it is not there.
  QString Encoder(const QString& iSection, const QString& iKey) const {
    // The file is read anew on each call, so a value that was saved but not yet flushed does not
    // show up here.
    bool found = false;
    const QString value = TMemIniFile(TempPath("config/encoder.ini")).ReadRaw(iSection, iKey, found);
    return found ? value : QStringLiteral("(none)");
  }
  // The configuration files with their contents.
  std::map<QString, QByteArray> ConfigFiles() const {
    // Names map to raw bytes, so comparing two such maps finds added, removed and altered files,
    // even where only the order of keys differs.
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(TempPath("config")).entryList(QDir::Files)) {
      QFile file(TempPath("config/" + name));
      file.open(QIODevice::ReadOnly);
      files[name] = file.readAll();
    }
    return files;
  }

  std::unique_ptr<TEncoderConfigPageForm> fPage;
};

TEST_F(EncoderConfigPageGui, TheModuleOffersThePageToTheRunningProgram) {
  Ref<IFactoryClass> page;
  // `page` stays null when no class has this ID, and the assertion then ends the test.
  for (const Ref<IFactoryClass>& candidate : fInstance->GetFactory()->GetClasses(IConfigPageAdapter::IID))
    if (candidate->GetClassID() == "EncoderConfigPage") page = candidate;
  ASSERT_TRUE(page);
  EXPECT_TRUE(TEncoderConfigPageForm::FormClassInfo().IsRuntimeConfigPage());
  EXPECT_EQ(TEncoderConfigPageForm::GetPath(), "Encoder");
  TEncoderConfigPageForm& form = Open();
  EXPECT_TRUE(dynamic_cast<IEncoderConfigPage*>(&form));
  QStringList tabs;
  for (int i = 0; i < form.pcMain->count(); ++i) tabs.append(form.pcMain->tabText(i));
  EXPECT_EQ(tabs, (QStringList{"Connections", "Options", "Sound Processing"}));
  QStringList chains;
  for (int i = 0; i < form.tcDSP->count(); ++i) chains.append(form.tcDSP->tabText(i));
  // The master chain has tab 0 and the inputs follow, so an input's tab is its number plus one.
  EXPECT_EQ(chains, (QStringList{"Master", "Player Input", "Player Input 2", "Player Input 3", "Player Input 4",
                                 "High Priority Input", "Mic Input", "Line Input", "Aux Input"}));
  EXPECT_EQ(form.fConnectionsConfigPage->GetList(), Ref<IBaseList>(fEncoder->GetConnections()));
}

// Save applies the page to the running encoder in one update: one change message; a sample rate
// that is no number keeps the encoder's; the region count waits for the next start.
TEST_F(EncoderConfigPageGui, SaveAppliesTheOptionsInOneUpdate) {
  TEncoderConfigPageForm& form = Open();
  EXPECT_EQ(form.edSamplerate->text(), "48000");
  EXPECT_EQ(form.udDuckLevel->value(), -20);
  // The fixture sets no duck speed, so 200 is the default.
  EXPECT_EQ(form.udDuckSpeed->value(), 200);
  EXPECT_EQ(form.udRegionCount->maximum(), 2);
  EXPECT_EQ(form.udDuckSpeed->singleStep(), 50);
  EXPECT_EQ(form.udHighPriorityFadeDuration->maximum(), 10000);
  EXPECT_EQ(form.clbOptions->count(), 8);

  // The observer joins after the page is open and before `Save`, so messages from the start are
  // not asked of it.
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  fEncoder->AddObserver(observer.Handle());
  // The bad sample rate is saved together with good values: it must be passed over without holding
  // up the others.
  form.edSamplerate->setText("abc");
  form.udDuckLevel->setValue(-6);
  form.udDuckSpeed->setValue(400);
  form.udSilenceLevel->setValue(-40);
  form.udHighPriorityFadeDuration->setValue(1000);
  form.udRegionCount->setValue(2);
  // The option's enumerator serves as its row in the check list.
  form.clbOptions->item(eoPFLMute)->setCheckState(Qt::Checked);
  form.Save();
  // Messages arrive asynchronously; counting earlier could miss a second change message and pass
  // wrongly.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  int changes = 0;
  for (const QString& type : observer.MessageTypes()) changes += type == "ENCODER_CHANGE";
  EXPECT_EQ(changes, 1);
  fEncoder->RemoveObserver(observer.Handle());
  EXPECT_EQ(fEncoder->GetSamplerate(), 48000);
  EXPECT_EQ(fEncoder->GetDuckLevel(), -6);
  EXPECT_EQ(fEncoder->GetDuckSpeed(), 400);
  EXPECT_EQ(fEncoder->GetSilenceLevel(), -40);
  EXPECT_EQ(fEncoder->GetHighPriorityFadeDuration(), 1000);
  // Only the PFL option was checked here; `eoForwardMetadata` was on already and has to survive
  // the save.
  EXPECT_EQ(fEncoder->GetOptions(), (TEncoderOptions{eoPFLMute, eoForwardMetadata}));
  // The box was set to 2 and saved, yet the running encoder still reports 0.
  EXPECT_EQ(fEncoder->GetRegionCount(), 0);

  // Blanks around the number are ignored, so this is taken as 32000.
  form.edSamplerate->setText(" 32000 ");
  form.Save();
  EXPECT_EQ(fEncoder->GetSamplerate(), 32000);
  // Zero is a number but no usable rate, so the 32000 from the save before stays.
  form.edSamplerate->setText("0");
  form.Save();
  EXPECT_EQ(fEncoder->GetSamplerate(), 32000);
}

// A number typed into a setting moves its arrows there; other text leaves them where they were.
TEST_F(EncoderConfigPageGui, TypedNumbersMoveTheArrowsAndOtherTextKeepsThem) {
  TEncoderConfigPageForm& form = Open();
  struct TCase {
    QSpinBox* Box;
    const char* Text;
    int Value;
  };
  // The rows build on each other, as a box keeps its value from row to row. "abc" leaves the -30
  // typed before it; "-4x" gives -4, since the characters up to the x count; "9" is above the
  // maximum of 2, so the 2 from the row before stays.
  const TCase cases[] = {
      {form.udDuckLevel, "-30", -30},        {form.udDuckLevel, "abc", -30},
      {form.udDuckSpeed, "650", 650},        {form.udDuckSpeed, "x", 650},
      {form.udHighPriorityFadeDuration, "1500", 1500},
      {form.udSilenceLevel, "-45", -45},     {form.udSilenceLevel, "-4x", -4},
      {form.udRegionCount, "2", 2},          {form.udRegionCount, "9", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Box->objectName().toStdString() + " " + c.Text);
    // No Return is sent and the focus stays, so the value has to follow the typing itself.
    TypeInto(*c.Box, QString::fromLatin1(c.Text));
    EXPECT_EQ(c.Box->value(), c.Value);
  }
}

// The chain on the chosen tab is the one that gets a new plug-in; the written configuration holds
// each chain under its own prefix, the connections, the settings and the options, and no other
// configuration file changes.
TEST_F(EncoderConfigPageGui, SavePermanentlyWritesTheEncodersCategoryOnly) {
  TEncoderConfigPageForm& form = Open();
  // `AddItem` puts the plug-in into the chain of the current tab, so the tab is chosen first. The
  // chain has it at once, before any `Save`.
  form.tcDSP->setCurrentIndex(1 + eiMic);
  form.fDSPPluginsConfigPage->AddItem(MakeRef<TLeftChannelOnlyDSPPlugin>(Ref<IInstanceData>(fInstance)));
  EXPECT_EQ(fEncoder->GetInputDSPPlugins(eiMic)->GetCount(), 1);
  EXPECT_EQ(fEncoder->GetDSPPlugins(dspMaster)->GetCount(), 0);
  EXPECT_EQ(fEncoder->GetInputDSPPlugins(eiPlayer)->GetCount(), 0);
  AddTestConnection(*fInstance->GetConfig());
  // The connection takes the way through the configuration: its section is read back and given to
  // the encoder's list.
  fEncoder->GetConnections()->SetConfig(
      fInstance->GetConfig()->ReadMultiSectionValues("encoder", "Connection"));
  ASSERT_EQ(fEncoder->GetConnections()->GetCount(), 1);
  // Erasing the category makes sure that the keys found later were written by `SavePermanently`
  // and are not left from the set-up. The running encoder keeps its values, so 48000 and -20 can
  // still be expected. The flush keeps earlier pending writes out of the snapshot.
  fInstance->GetConfig()->EraseCategory("encoder");
  fInstance->GetConfig()->Flush();
  const std::map<QString, QByteArray> before = ConfigFiles();

  form.udRegionCount->setValue(1);
  form.clbOptions->item(eoLinkOnAir)->setCheckState(Qt::Checked);
  form.Save();
  // `Save` comes first, so that the encoder has the page's values when they are written; the flush
  // then brings them to the file that `Encoder` reads.
  form.SavePermanently();
  fInstance->GetConfig()->Flush();

  // Besides the edited values, the list covers untouched ones, which must be written too. The
  // "(none)" rows show that a chain without plug-ins leaves no section.
  const struct {
    const char* Section;
    const char* Key;
    const char* Value;
  } keys[] = {
      {"General", "Samplerate", "48000"},    {"General", "DuckLevel", "-20"},
      {"General", "DuckSpeed", "200"},       {"General", "SilenceLevel", "-12"},
      {"General", "HighPriorityFadeDuration", "200"},
      {"General", "RegionCount", "1"},       {"Options", "LinkOnAir", "on"},
      {"Options", "PFLMute", "off"},         {"Options", "ForwardMetadata", "on"},
      {"Connection0", "Type", "TestConnection"},
      {"MicInputDSPPlugin0", "Type", "LeftChannelOnly"},
      {"PlayerInputDSPPlugin0", "Type", "(none)"},
      {"MasterDSPPlugin0", "Type", "(none)"},
  };
  for (const auto& key : keys) EXPECT_EQ(Encoder(key.Section, key.Key), key.Value) << key.Section << "/" << key.Key;
  std::map<QString, QByteArray> after = ConfigFiles();
  // Only `after` drops the encoder's file, so the comparison also needs the erased category to
  // have left no such file in `before`.
  after.erase("encoder.ini");
  EXPECT_EQ(after, before);
}
