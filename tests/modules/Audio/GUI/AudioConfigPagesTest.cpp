/*
 * Works the engine's configuration pages on a running instance and checks both the values in use
 * and the saved file. A test calls Start with an INI text, gets a page from Open, changes its
 * controls, calls Save and reads the file back with Bass. The page is built on the instance, so it
 * has to go before the instance does. Network settings and the sound server variables belong to
 * the whole process, so TearDown puts the former back and removes the latter.
 */
#include "ModalAnswer.h"

#include "modules/Audio/GUI/TBassASIOConfigPageForm.h"
#include "modules/Audio/GUI/TBassAudioConfigPageForm.h"
#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Audio/GUI/TBassFileEncoderSettingsConfigForm.h"
#include "modules/Audio/GUI/TBassNativeConfigPageForm.h"
#include "modules/Audio/GUI/TBassWASAPIConfigPageForm.h"
#include "modules/Audio/GUI/TDevicePeakmeterPanel.h"
#include "modules/Audio/IBassDSPPlugin.h"
#include "modules/Audio/IFileEncoder.h"
#include "modules/Audio/TBassNetworkStream.h"
#include "modules/Core/TCoreModule.h"
#include "support/TestSoundServers.h"

#include "GUI/Config/IConfigPage.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

// The engine's configuration pages on an instance of the core and audio modules, saved and flushed
// as the configuration utility does. With sound servers, the module finds a private PulseAudio
// server (a null sink) and a private JACK server of eight playback and eight capture ports.
class AudioConfigPagesGui : public TInstanceTest {
protected:
  void TearDown() override {
    // The page refers to the instance it was created with, so it goes before the base class tears
    // down.
    fPage.reset();
    TInstanceTest::TearDown();
    // These settings are static and outlast the instance; left changed, they would leak into the
    // tests that follow.
    TBassNetworkStream::SetSettings(fNetworkBefore);
    qunsetenv("PULSE_SERVER");
    qunsetenv("JACK_DEFAULT_SERVER");
  }
  // An instance whose "bass" configuration holds iBass (an INI text).
  void Start(const QByteArray& iBass = {}, bool iWithSoundServers = false) {
    QDir().mkpath(TempPath("config"));
    if (!iBass.isEmpty()) WriteTempFile("config/bass.ini", iBass);
    TInstanceConfigParts parts;
    if (iWithSoundServers) {
      fPulse = std::make_unique<TPulseTestServer>();
      fJack = std::make_unique<TJackTestServer>(48000, 256, 8);
      ASSERT_FALSE(fPulse->Address().isEmpty()) << fPulse->Error().toStdString();
      ASSERT_FALSE(fJack->Name().isEmpty()) << fJack->Error().toStdString();
      // The addresses must be in the environment before the instance is initialized below, as that
      // is where the module looks for its servers.
      qputenv("PULSE_SERVER", fPulse->Address().toUtf8());
      qputenv("JACK_DEFAULT_SERVER", fJack->Name().toUtf8());
      parts = {icpAudio};
    }
    CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo()}, parts)->Initialize();
  }
  template <class TPage>
  TPage& Open() {
    // fPage owns the page, so the returned reference holds until the next Open or a reset. A page
    // of another class makes the cast throw, which fails the test.
    fPage.reset(TPage::FormClassInfo().CreatePage(nullptr, false, fInstance));
    return dynamic_cast<TPage&>(*fPage);
  }
  // Three steps that belong together: the running module gets the values, the configuration gets
  // them, and Flush puts the configuration on disk, where Bass reads it.
  void Save() {
    fPage->Save();
    fPage->SavePermanently();
    fInstance->GetConfig()->Flush();
  }
  // A key of the saved "bass" configuration, "(none)" when it is not there.
  QString Bass(const QString& iSection, const QString& iKey) const {
    // The flag tells a missing key from an empty value. Both occur here: all channel pairs are
    // stored as an empty text, while a shared endpoint stores no rate at all.
    bool found = false;
    const QString value = TMemIniFile(TempPath("config/bass.ini")).ReadRaw(iSection, iKey, found);
    return found ? value : QStringLiteral("(none)");
  }
  static QStringList Checked(const QListWidget& iList) {
    QStringList result;
    for (int i = 0; i < iList.count(); ++i)
      if (iList.item(i)->checkState() == Qt::Checked) result.append(iList.item(i)->text());
    return result;
  }
  // The rows listed are checked and the others unchecked, so an empty list clears everything. Rows
  // past the end have no effect.
  static void Check(QListWidget& ioList, const std::vector<int>& iRows) {
    for (int i = 0; i < ioList.count(); ++i)
      ioList.item(i)->setCheckState(std::find(iRows.begin(), iRows.end(), i) != iRows.end() ? Qt::Checked
                                                                                             : Qt::Unchecked);
  }

  // Read when the fixture is constructed, before Start can change the static settings.
  const TNetworkStreamSettings fNetworkBefore = TBassNetworkStream::Settings();
  // The servers are members, so they still run while TearDown takes down the page and the instance
  // that use them.
  std::unique_ptr<TPulseTestServer> fPulse;
  std::unique_ptr<TJackTestServer> fJack;
  std::unique_ptr<TBaseConfigPageForm> fPage;
};

TEST_F(AudioConfigPagesGui, TheModuleRegistersItsFourPagesInTheirOrder) {
  Start();
  QStringList pages;
  // Other modules may offer pages too, so only class names starting with "Bass" are compared, in
  // the order the factory lists them.
  for (const Ref<IFactoryClass>& page : fInstance->GetFactory()->GetClasses(IConfigPageAdapter::IID))
    if (page->GetClassID().startsWith(QLatin1String("Bass"))) pages.append(page->GetClassID());
  EXPECT_EQ(pages, (QStringList{"BassAudioConfigPage", "BassNativeConfigPage", "BassWASAPIConfigPage",
                                "BassASIOConfigPage"}));
  // The engine's own classes are still there: the page half adds to them.
  EXPECT_FALSE(fInstance->GetFactory()->GetClasses(IBassStreamDSPPlugin::IID).empty());
}

TEST_F(AudioConfigPagesGui, TheGeneralPageShowsTheRunningValuesAndWritesThemBack) {
  Start("[General]\nUpdatePeriod=20\nNetworkBuffer=3000\nNetworkPreBuffer=25\nNetworkConnectionTimeout=7000\n"
        "NetworkReadTimeout=5000\nAsyncFileBuffer=131072\n[Options]\n");
  auto& page = Open<TBassAudioConfigPageForm>();
  EXPECT_EQ(page.GetPath(), "Audio Settings\\General");
  EXPECT_EQ(page.edBassUpdatePeriod->value(), 20);
  EXPECT_EQ(page.edNetworkBuffer->value(), 3000);
  EXPECT_EQ(page.edPreBufferAmount->value(), 25);
  // Timeouts are stored as a thousand times the number shown: 7000 appears as 7, and the 9 set
  // below is saved as 9000.
  EXPECT_EQ(page.edNetworkConnectionTimeout->value(), 7);
  EXPECT_EQ(page.edNetworkReadTimeout->value(), 5);
  // Kept for the configuration, not offered: decoders read ahead on threads of their own.
  EXPECT_EQ(page.edAsyncFileBuffer->value(), 128);
  EXPECT_FALSE(page.edAsyncFileBuffer->isEnabled());
  ASSERT_GT(page.lbInfo->count(), 0);
  EXPECT_TRUE(page.lbInfo->item(0)->text().startsWith(QLatin1String("FFmpeg Version ")));

  page.edNetworkReadTimeout->setValue(9);
  page.edBassUpdatePeriod->setValue(35);
  Check(*page.clbOptions, {0});
  Save();
  // The running network settings must have changed as well as the file.
  EXPECT_EQ(TBassNetworkStream::Settings().ReadTimeout, 9000);
  EXPECT_EQ(Bass("General", "NetworkReadTimeout"), "9000");
  // Not edited, so it must survive the way to 7 and back to 7000.
  EXPECT_EQ(Bass("General", "NetworkConnectionTimeout"), "7000");
  EXPECT_EQ(Bass("General", "UpdatePeriod"), "35");
  EXPECT_EQ(Bass("General", "AsyncFileBuffer"), "131072");
  // The key was not in the INI text, and saving must not add it.
  EXPECT_EQ(Bass("General", "UpdateThreads"), "(none)");
  // The first row of the list stands for the option with enum value 0, so its key is taken from
  // there.
  EXPECT_EQ(Bass("Options", TEnum<TBassOption>::ToKey(TBassOption(0))), "on");
}

// The module reads "DefaultFileFormat" into its own object and offers the file encoder; the page
// edits a copy that Save hands to the module and SavePermanently writes back.
TEST_F(AudioConfigPagesGui, TheDefaultRecordingFormatIsShownAndWrittenBack) {
  // "fla" differs from the "flac" a FLAC file gets by default, so the stored extension is seen to
  // be used.
  Start("[DefaultFileFormat]\nAudioFormat=FLAC\nFileExtension=fla\n");
  const Ref<IFactory> factory = fInstance->GetFactory();
  EXPECT_TRUE(Supports<IBassFileEncoder>(factory->CreateObjectByClassID(IFileEncoder::IID, "TBassFileEncoder")));
  // This is the module's own object, not the page's copy, so it shows when a change reaches the
  // module.
  const Ref<IBassFileEncoderSettings> format = GetBassAudioModule(fInstance)->GetDefaultFileEncoderSettings();
  EXPECT_EQ(format->GetAudioFormat(), effFLAC);
  EXPECT_EQ(format->GetExtension(), "fla");

  auto& page = Open<TBassAudioConfigPageForm>();
  EXPECT_EQ(page.edDefaultFileEncoderSettings->text(), "FLAC");
  EXPECT_TRUE(page.btnSelectDefaultEncoderSettings->isEnabled());
  // The page's copy is what Save gives the module, whatever the module's object holds meanwhile.
  format->SetAudioFormat(effOgg);
  Save();
  EXPECT_EQ(format->GetAudioFormat(), effFLAC);
  // The change to Ogg made directly on the module's object must not reach the file either.
  EXPECT_EQ(Bass("DefaultFileFormat", "AudioFormat"), "FLAC");
  EXPECT_EQ(Bass("DefaultFileFormat", "FileExtension"), "fla");

  // The button opens the file format dialog on the page's copy: Cancel changes nothing, OK shows the
  // new format, which reaches the module only with Save.
  for (const bool confirm : {false, true}) {
    // Cancel comes first, while the copy still holds FLAC; after OK it would hold WAV and "FLAC"
    // could not be expected.
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    bool answered = false;
    // Set up before the click, because the click opens a modal dialog and returns only when that
    // is closed.
    AnswerNextModal([&answered, confirm](QWidget* iDialog) {
      auto* dialog = dynamic_cast<TBassFileEncoderSettingsConfigForm*>(iDialog);
      // An unexpected dialog is closed so that the test does not hang; answered stays false and
      // fails the check below.
      if (!dialog) {
        iDialog->close();
        return;
      }
      answered = true;
      // The entries are in the order of the enum, so a format serves as its own index.
      dialog->cbAudioFormat->setCurrentIndex(effWAV16);
      (confirm ? dialog->btnOk : dialog->btnCancel)->click();
    });
    page.btnSelectDefaultEncoderSettings->click();
    EXPECT_TRUE(answered);
    EXPECT_EQ(page.edDefaultFileEncoderSettings->text(), confirm ? "WAV (linear PCM, 16 bit)" : "FLAC");
    EXPECT_EQ(format->GetAudioFormat(), effFLAC);
  }
  // Only now does the copy confirmed with OK go to the module and the file.
  Save();
  EXPECT_EQ(format->GetAudioFormat(), effWAV16);
  EXPECT_EQ(Bass("DefaultFileFormat", "AudioFormat"), "WAV16");
}

TEST_F(AudioConfigPagesGui, WithoutSoundCardsTheDevicePageIsDisabledAndSaysWhy) {
  Start();
  auto& page = Open<TBassNativeConfigPageForm>();
  EXPECT_EQ(page.GetPath(), "Audio Settings\\DirectSound");
  EXPECT_EQ(page.cbPlaybackDevice->count(), 0);
  // The casts give the list one element type, which it could not deduce from controls of different
  // classes.
  for (QWidget* control : {static_cast<QWidget*>(page.btnPlaybackDeviceInfo), static_cast<QWidget*>(page.cbMode),
                           static_cast<QWidget*>(page.edPlaybackDeviceSampleRate),
                           static_cast<QWidget*>(page.edRecordDeviceSampleRate)})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_FALSE(page.pnlPlaybackPeakmeter->IsMeterShown());
  EXPECT_FALSE(page.pnlPlaybackPeakmeter->Caption->isHidden());
  // Saving with no device to choose must go through without an exception.
  Save();
}

TEST_F(AudioConfigPagesGui, ASharedEndpointShowsTheServersFormatAndStoresNoneOfItsOwn) {
  Start("[WASAPI Playback Device null]\nMode=Exclusive\nSampleRate=96000\nChannels=6\n", true);
  auto& page = Open<TBassWASAPIConfigPageForm>();
  // The server names the sink in the suite's language ("Null Output", "Null-Ausgabe").
  const int sink = page.cbDevice->findText(QStringLiteral("null"), Qt::MatchContains);
  ASSERT_GE(sink, 0);
  // Choosing the device loads its stored section, so the checks below expect exclusive mode with
  // 96000 and 6.
  page.cbDevice->setCurrentIndex(sink);
  EXPECT_TRUE(page.rbModeExclusive->isChecked());
  EXPECT_EQ(page.edSampleRate->value(), 96000);
  EXPECT_EQ(page.edChannels->value(), 6);
  EXPECT_TRUE(page.edSampleRate->isEnabled());

  // Shared mode leaves the format to the server: the fields are disabled and show the server's
  // values in place of the stored ones.
  page.rbModeShared->click();
  EXPECT_FALSE(page.edSampleRate->isEnabled());
  // The null sink's own format, whatever the server's defaults make it.
  EXPECT_NE(page.edSampleRate->value(), 96000);
  EXPECT_GT(page.edSampleRate->value(), 0);
  EXPECT_EQ(page.edChannels->value(), 2);
  page.edBufferSize->setValue(250);
  Save();
  EXPECT_EQ(Bass("WASAPI Playback Device null", "Mode"), "Shared");
  // The rate and channels of the exclusive mode were in the file before, so saving in shared mode
  // has to remove them.
  EXPECT_EQ(Bass("WASAPI Playback Device null", "SampleRate"), "(none)");
  EXPECT_EQ(Bass("WASAPI Playback Device null", "Channels"), "(none)");
  EXPECT_EQ(Bass("WASAPI Playback Device null", "BufferSize"), "250");

  // The second tab lists the recording endpoints, where the null sink's monitor gives at least one
  // entry.
  page.tcMain->setCurrentIndex(1);
  EXPECT_GT(page.cbDevice->count(), 0);
  // Nothing records from the sink's monitor: its meter waits for the device to open.
  EXPECT_FALSE(page.pnlPeakmeter->IsMeterShown());
}

TEST_F(AudioConfigPagesGui, TheChannelGroupsOfTheMultichannelDriverAsPairsOrByHand) {
  struct TCase {
    const char* Stored;
    bool Stereo;
    std::vector<int> Pairs;
    const char* Manual;
  };
  // Pair n holds channels 2n+1 and 2n+2, so "3,4;7,8" checks pairs 1 and 3. An empty text means
  // all pairs and "-" none. A group of four does not fit into pairs, nor does text that is no
  // number, so both appear as typed in the manual field.
  const TCase cases[] = {{"", true, {0, 1, 2, 3}, ""},
                         {"-", true, {}, ""},
                         {"3,4;7,8", true, {1, 3}, ""},
                         {"1,2,3,4", false, {}, "1,2,3,4"},
                         {"1,2;x", false, {}, "1,2;x"}};
  for (const TCase& example : cases) {
    SCOPED_TRACE(example.Stored);
    Start("[ASIO Device 0]\nIgnoreDevice=off\nOutputChannelGroups=" + QByteArray(example.Stored) + "\n", true);
    auto& page = Open<TBassASIOConfigPageForm>();
    ASSERT_EQ(page.cbDevice->count(), 1);
    // The JACK server's eight playback ports make four pairs.
    ASSERT_EQ(page.Outputs.Pairs->count(), 4);
    EXPECT_EQ(page.Outputs.Stereo->isChecked(), example.Stereo);
    std::vector<int> checked;
    for (int pair = 0; pair < 4; ++pair)
      if (page.Outputs.Pairs->item(pair)->checkState() == Qt::Checked) checked.push_back(pair);
    EXPECT_EQ(checked, example.Pairs);
    EXPECT_EQ(page.Outputs.Groups->text(), example.Manual);
    // Each case needs an instance that reads its own INI text, so the fixture is taken down and
    // set up again in the middle of the test. The last SetUp is matched by the TearDown that the
    // framework runs itself.
    fPage.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(AudioConfigPagesGui, CheckedPairsAreStoredAsTheDriversGroupText) {
  Start("[ASIO Device 0]\nIgnoreDevice=off\n", true);
  auto& page = Open<TBassASIOConfigPageForm>();
  EXPECT_EQ(page.GetPath(), "Audio Settings\\ASIO");
  // The page is not shown here, so isVisible would be false in any case; isVisibleTo asks whether
  // the label would appear along with the page.
  EXPECT_FALSE(page.lblIgnored->isVisibleTo(&page));
  struct TCase {
    std::vector<int> Pairs;
    const char* Saved;
  };
  // Pairs 0 and 2 give channels 1,2 and 5,6. All cases use the same page, so each save must
  // replace the text of the one before, even with an empty one.
  for (const TCase& example : {TCase{{0, 2}, "1,2;5,6"}, TCase{{}, "-"}, TCase{{0, 1, 2, 3}, ""}}) {
    Check(*page.Outputs.Pairs, example.Pairs);
    Save();
    EXPECT_EQ(Bass("ASIO Device 0", "OutputChannelGroups"), example.Saved);
  }
  // In manual mode the text is stored as typed, here a group of four next to a pair.
  page.Outputs.Manual->setChecked(true);
  page.Outputs.Groups->setText(QStringLiteral("1,2,3,4;7,8"));
  Save();
  EXPECT_EQ(Bass("ASIO Device 0", "OutputChannelGroups"), "1,2,3,4;7,8");
  EXPECT_EQ(Bass("ASIO Device 0", "IgnoreDevice"), "off");

  // A driver panel is not JACK's: the page says so and goes on.
  QString message;
  AnswerNextModal([&message](QWidget* iDialog) {
    message = dynamic_cast<QMessageBox&>(*iDialog).text();
    iDialog->close();
  });
  // The click returns only after the handler above has closed the message box, so the text is
  // there to check.
  page.btnControlPanel->click();
  EXPECT_TRUE(message.startsWith(QLatin1String("Error opening control panel: "))) << message.toStdString();
}
