/*
 * Works the plug-in dialogs as a user would, setting widgets and clicking buttons, then checks
 * what reached the plug-in, its saved configuration or the audio itself. The fixture opens tones
 * on decoding channels, so sound advances only when a test pulls samples, and a changed parameter
 * shows in the next block read. Dialogs come from the adapter lookup for the plug-in, so the
 * choice of dialog class is tested too. Where a modal box is expected, its answer has to be
 * registered before the call that opens it.
 */
#include "ModalAnswer.h"

#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Audio/GUI/TBassDSPPluginsConfigPageForm.h"
#include "modules/Audio/GUI/TDSPParameterPanel.h"
#include "modules/Audio/GUI/TReturnKeyEdit.h"
#include "modules/Audio/TBassStreamDSPPluginList.h"
#include "modules/Core/TCoreModule.h"
#include "modules/ExternalDSP/GUI/TBassVSTPluginConfigForm.h"
#include "modules/ExternalDSP/GUI/TBassWADSPPluginConfigForm.h"
#include "modules/ExternalDSP/GUI/TExternalDSPGUIModule.h"
#include "modules/ExternalDSP/GUI/TStereoToolDSPPluginConfigForm.h"
#include "modules/ExternalDSP/TBassVSTPlugin.h"
#include "modules/ExternalDSP/TBassWADSPPlugin.h"
#include "modules/ExternalDSP/TStereoToolDSPPlugin.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/TInstanceTest.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"
#include "platform/audio/AudioLibrary.h"
#include "support/AudioFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Return pressed in the widget; what it leaves unaccepted goes on to its parents, as typed keys do.
void PressReturn(QWidget& ioWidget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // sendEvent delivers synchronously and does not take ownership, so the events can live on the
  // stack and the widget has handled the key on return.
  QApplication::sendEvent(&ioWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(&ioWidget, &release);
}

}  // namespace

// The external plug-ins' dialogs on an instance of the program's modules, with plug-ins on
// decoding channels of a stereo tone (left at half scale, right at a quarter).
class ExternalDSPDialogsGui : public TInstanceTest {
protected:
  static constexpr const char* kAmplifierURI = "http://plugin.org.uk/swh-plugins/amp";

  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo(),
                    &TExternalDSPGUIModule::ClassInfo()})
        ->Initialize();
  }
  void TearDown() override {
    // The fixture owns the channels from OpenTone. The test body's local plug-ins, chains and
    // dialogs have already gone out of scope here.
    for (TAudioHandle channel : fChannels) AudioStreamFree(channel);
    TInstanceTest::TearDown();
  }
  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  TAudioHandle OpenTone() {
    TAudioFixture fixture;
    // The bar separates the two channels' expressions; %1 and %2 stay in the text as placeholders
    // for the duration and the sample rate.
    fixture.Source = QStringLiteral("aevalsrc=0.5*sin(2*PI*441*t)|0.25*sin(2*PI*441*t):d=%1:s=%2");
    fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
    const TAudioHandle channel = AudioStreamCreateFile(AudioFixturePath(fixture), asfDecode | asfFloat);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_NE(channel, 0u);
    fChannels.push_back(channel);
    return channel;
  }
  // The left channel's peak over the next tenth of a second.
  float LeftPeak(TAudioHandle iChannel) {
    // 4410 stereo frames are a tenth of a second at 44100 Hz. There the 441 Hz tone repeats every
    // 100 frames, so the block holds 44 whole periods and the crests are sampled.
    std::vector<float> frames(4410 * 2);
    const int bytes = AudioChannelGetData(iChannel, frames.data(), std::uint32_t(frames.size() * sizeof(float)));
    float peak = 0;
    // An error result of -1 counts as no data and gives a peak of 0. A full block is 35280 bytes,
    // or 8820 floats; stepping by two reads the 4410 left samples.
    for (int i = 0; i < std::max(bytes, 0) / 4; i += 2) peak = std::max(peak, std::abs(frames[std::size_t(i)]));
    return peak;
  }
  // The plug-in is only configured here. It has no handle until a chain attaches it to a channel
  // or a dialog lends it one.
  Ref<TBassVSTPlugin> Amplifier() {
    const Ref<IConfigValues> config = CreateConfigValues();
    config->WriteString(QStringLiteral("Filename"), QString::fromLatin1(kAmplifierURI));
    const auto plugin = MakeRef<TBassVSTPlugin>(Instance());
    plugin->SetConfig(config);
    return plugin;
  }
  // The dialog the factory chooses for the plug-in, as T; null when it chooses none or another.
  template <class T>
  std::unique_ptr<T> Dialog(const Ref<IInterface>& iPlugin) {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), iPlugin);
    if (!adapter) return {};
    // Casting to a reference throws std::bad_cast for another kind of adapter, so that case fails
    // the test instead of returning null.
    const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
    return std::unique_ptr<T>(dynamic_cast<T*>(dialogClass.CreateDialog(nullptr, nullptr, iPlugin, Instance())));
  }
  static void Type(TDSPParameterPanel& ioPanel, int iRow, const QString& iText) {
    TReturnKeyEdit* edit = ioPanel.Rows()[std::size_t(iRow)].EditBox;
    // setText does not count as user editing in Qt, so the Return press is what confirms the
    // value. The row is not range checked; callers assert the number of rows first.
    edit->setText(iText);
    PressReturn(*edit);
  }

private:
  std::vector<TAudioHandle> fChannels;
};

TEST_F(ExternalDSPDialogsGui, ProcessorDialogListsPresetsAndSavesThemOnOkOnly) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    const auto plugin = MakeRef<TStereoToolDSPPlugin>(Instance());
    ASSERT_TRUE(plugin->GetHandle()) << "the stand-in library was not loaded";
    const auto form = Dialog<TStereoToolDSPPluginConfigForm>(plugin);
    ASSERT_TRUE(form);
    // The stand-in has no editor of its own: the panel says so.
    EXPECT_EQ(form->lblST->text(), QStringLiteral("The processor's library has no editor of its own."));
    QStringList presets;
    for (int i = 0; i < form->cbeBuiltInPreset->count(); ++i) presets.append(form->cbeBuiltInPreset->itemText(i));
    // The library gives the last two names an indent of 1, which the list shows as two leading
    // spaces.
    EXPECT_EQ(presets, QStringList({"FM", "  FM Loud", "  FM Soft"}));
    EXPECT_EQ(form->cbPresetFileSettings->count(), 4);
    EXPECT_EQ(form->cbPresetFileSettings->itemText(3), QStringLiteral("Entire file"));
    form->cbLoadPreset->setChecked(true);
    // The values set from here on differ from a new plug-in's, so a Cancel that saved them would
    // be noticed.
    form->cbeBuiltInPreset->setCurrentIndex(2);
    form->edPresetFilename->setText(QStringLiteral("/srv/presets/night.sts"));
    form->cbPresetFileSettings->setCurrentIndex(1);
    (confirm ? form->btnOk : form->btnCancel)->click();
    const Ref<IConfigValues> saved = plugin->GetConfig();
    EXPECT_EQ(saved->ReadOnOff(QStringLiteral("LoadPreset"), false), confirm);
    // The fallback of -1 tells a missing key from a stored 0: after Cancel the key must still be
    // there with 0.
    EXPECT_EQ(saved->ReadInteger(QStringLiteral("BuiltInPreset"), -1), confirm ? 2 : 0);
    EXPECT_EQ(saved->ReadString(QStringLiteral("PresetFilename")),
              confirm ? QStringLiteral("/srv/presets/night.sts") : QString());
    EXPECT_EQ(saved->ReadString(QStringLiteral("PresetFileSettings")),
              confirm ? QStringLiteral("AudioFM") : QStringLiteral("Audio"));
  }
}

TEST_F(ExternalDSPDialogsGui, LV2ParametersChangeTheRenderedToneAndCancelPutsThemBack) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    const auto plugin = Amplifier();
    const auto chain = MakeRef<TBassStreamDSPPluginList>(Instance());
    chain->Add(plugin);
    const TAudioHandle channel = OpenTone();
    chain->Attach(channel);
    ASSERT_NE(plugin->GetHandle(), 0u);
    // Baseline: at its initial gain the amplifier leaves the half-scale tone unchanged.
    EXPECT_NEAR(LeftPeak(channel), 0.5f, 0.002f);
    const auto form = Dialog<TBassVSTPluginConfigForm>(plugin);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->LentChannel());  // it runs on its own channel
    ASSERT_EQ(form->pnlVST->Rows().size(), 1u);
    EXPECT_TRUE(form->pnlVST->Rows()[0].NameLabel->text().contains(QStringLiteral("gain"), Qt::CaseInsensitive));
    form->show();
    Type(*form->pnlVST, 0, QStringLiteral("-20"));
    EXPECT_NEAR(LeftPeak(channel), 0.05f, 0.001f);  // -20 dB of 0.5
    // A Return the edit box left unaccepted would travel up to the dialog, where it could press a
    // default button. Still being visible shows that it did not close the dialog.
    EXPECT_TRUE(form->isVisible());
    (confirm ? form->btnOk : form->btnCancel)->click();
    // The typed gain was audible before any button was clicked, so Cancel has to restore the old
    // value in the running plug-in, not merely skip saving.
    EXPECT_NEAR(LeftPeak(channel), confirm ? 0.05f : 0.5f, 0.002f);
    // Detached before TearDown frees the channel.
    chain->Detach();
  }
}

TEST_F(ExternalDSPDialogsGui, APluginThatDoesNotRunIsLentTheNoPlaybackMixerWhileItsDialogIsOpen) {
  // The copy a configuration page edits: not active.
  const auto plugin = Amplifier();
  ASSERT_EQ(plugin->GetHandle(), 0u);
  auto form = Dialog<TBassVSTPluginConfigForm>(plugin);
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->LentChannel());
  EXPECT_NE(plugin->GetHandle(), 0u);
  ASSERT_EQ(form->pnlVST->Rows().size(), 1u);
  Type(*form->pnlVST, 0, QStringLiteral("-6"));
  form->btnOk->click();
  // Destroying the dialog ends the loan. The checks below therefore read the value the plug-in
  // itself kept, without a running effect behind it.
  form.reset();
  EXPECT_EQ(plugin->GetHandle(), 0u);
  EXPECT_NEAR(plugin->GetParam(0), -6.0f, 1e-4);
  EXPECT_NEAR(plugin->GetConfig()->ReadFloat(QStringLiteral("Param0"), 0), -6.0f, 1e-4);
  // Borrowing a channel must not mark the plug-in as active.
  EXPECT_FALSE(plugin->GetActive());
}

TEST_F(ExternalDSPDialogsGui, AnLV2PluginThatCannotStartSaysWhy) {
  const auto plugin = MakeRef<TBassVSTPlugin>(Instance());
  plugin->SetFilename(QStringLiteral("urn:trevalon:no-such-plugin"));
  const auto form = Dialog<TBassVSTPluginConfigForm>(plugin);
  ASSERT_TRUE(form);
  // The dialog still opens when loading fails; the label carries the fixed prefix followed by a
  // reason that names the plug-in.
  EXPECT_TRUE(form->lblVST->text().startsWith(QStringLiteral("Error loading VST plugin. ")));
  EXPECT_TRUE(form->lblVST->text().contains(QStringLiteral("no-such-plugin")));
  EXPECT_TRUE(form->pnlVST->Rows().empty());
}

TEST_F(ExternalDSPDialogsGui, WinampSettingsAreKeptButNotShown) {
  const auto plugin = MakeRef<TBassWADSPPlugin>(Instance());
  plugin->SetFilename(QStringLiteral("C:\\dsp\\effect.dll"));
  const auto form = Dialog<TBassWADSPPluginConfigForm>(plugin);
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->btnConfig->isEnabled());
  QString message;
  // Registered before the click, which does not return until the modal box is answered; by then
  // the message has been filled in.
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, QStringLiteral("OK"));
  });
  form->btnConfig->click();
  EXPECT_TRUE(message.contains(QStringLiteral("kept"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("effect.dll"))) << message.toStdString();
  // The click unticks the box, which disables the settings button at once, while the plug-in
  // itself must stay enabled after Cancel.
  form->cbEnabled->click();
  EXPECT_FALSE(form->btnConfig->isEnabled());
  form->btnCancel->click();
  EXPECT_TRUE(plugin->GetEnabled());
}

TEST_F(ExternalDSPDialogsGui, CancellingTheFileOfANewPluginAddsNothing) {
  const auto chain = MakeRef<TBassStreamDSPPluginList>(Instance());
  std::unique_ptr<TBassDSPPluginsConfigPageForm> page(TBassDSPPluginsConfigPageForm::Create(nullptr, Instance()));
  page->SetList(chain);
  for (const Ref<IInterface>& plugin :
       {Ref<IInterface>(MakeRef<TBassVSTPlugin>(Instance())), Ref<IInterface>(MakeRef<TBassWADSPPlugin>(Instance()))}) {
    // Without this flag the test would also pass if no file were ever asked for, since the list
    // would be empty either way.
    bool asked = false;
    AnswerNextModal([&](QWidget* iDialog) {
      asked = true;
      iDialog->close();
    });
    page->AddItem(plugin);
    EXPECT_TRUE(asked);
    EXPECT_EQ(chain->GetCount(), 0);
  }
}
