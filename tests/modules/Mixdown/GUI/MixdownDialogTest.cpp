#include "MixdownFiles.h"
#include "ModalAnswer.h"
#include "TAudioEngineTest.h"

#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Audio/GUI/TBassDSPPluginsConfigPageForm.h"
#include "modules/Audio/GUI/TBassFileEncoderSettingsConfigForm.h"
#include "modules/Audio/TAmplificationDSPPlugin.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Mixdown/GUI/TBassMixdownForm.h"
#include "modules/Mixdown/GUI/TMixdownGUIModule.h"
#include "modules/Mixdown/PlaylistMixdown.h"
#include "support/AudioFixtures.h"


#include "GUI/TGuiMainThreadPump.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"
#include "Playlist/IMixdownModule.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

namespace {

// As AnswerNextModal, for the next modal dialog other than iShown (one that stays open meanwhile).
void AnswerNextModalBesides(QWidget* iShown, std::function<void(QWidget* iDialog)> iAnswer) {
  AnswerNextModal([iShown, iAnswer](QWidget* iDialog) {
    if (iDialog == iShown)
      AnswerNextModalBesides(iShown, iAnswer);
    else
      iAnswer(iDialog);
  });
}

}  // namespace

class MixdownDialogGui : public TAudioEngineTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    return {&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo(), &TMixdownGUIModule::ClassInfo()};
  }
  void SetUp() override {
    // The dialogs' messages reach them inside their modal loops, as in the program.
    SetMainThreadPump(MakeRef<TGuiMainThreadPump>());
    TAudioEngineTest::SetUp();
    fPlaylist = CreatePlaylist(Instance());
  }
  // Files the tests decode sample by sample; fresh settings would write MP3.
  void ConfigureInstance(IConfiguration& iConfig) override {
    iConfig.WriteString("preferences", "Mixdown", "AudioFormat", "WAV16");
  }
  void TearDown() override {
    fPlaylist = nullptr;
    TAudioEngineTest::TearDown();
    SetMainThreadPump(nullptr);
  }

  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  // An item of a file of constant frames, as long as the file.
  Ref<TFilePlaylistItem> AddFile(const QString& iName, float iLeft, float iRight, double iSeconds,
                                 TPlaylistItemType iType = pitMusic) {
    const auto frames = std::int64_t(iSeconds * kRate);
    std::vector<float> samples;
    for (std::int64_t frame = 0; frame < frames; ++frame) samples.insert(samples.end(), {iLeft, iRight});
    const QString path = TempPath(iName + QStringLiteral(".wav"));
    EXPECT_TRUE(WriteFloatWav(path, int(kRate), 2, samples.data(), frames));
    const auto item = MakeRef<TFilePlaylistItem>(Instance());
    item->SetFilename(path);
    item->SetTitle(iName);
    item->SetItemType(iType);
    item->SetDuration(iSeconds);
    fPlaylist->Add(Ref<IInterface>(item));
    return item;
  }
  void AddCommand() {
    const Ref<IPlaylistItem> command = CreateCommandPlaylistItem(Instance());
    command->SetTitle(QStringLiteral("not for the mix"));
    fPlaylist->Add(Ref<IInterface>(command));
  }
  // Delivers the queues and the windows' events until iDone holds, or a minute has passed.
  bool WaitUntil(const std::function<bool()>& iDone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
      QCoreApplication::processEvents();
      if (iDone()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      QThread::msleep(2);
    }
  }
  // Starts the dialog's mixdown and waits for its end; the message it showed.
  QString Render(TBassMixdownForm& ioForm) {
    QString message;
    AnswerNextModal([&](QWidget* iDialog) {
      message = DialogText(iDialog);
      ClickButton(iDialog, "OK");
    });
    ioForm.btnStart->click();
    EXPECT_TRUE(WaitUntil([&] { return !message.isEmpty() && !ioForm.Running(); }));
    return message;
  }
  // The format dialog of "Change..." answered with the format.
  static void ChooseFormat(TBassMixdownForm& ioForm, TEncoderFileFormat iFormat) {
    AnswerNextModal([iFormat](QWidget* iDialog) {
      auto* format = dynamic_cast<TBassFileEncoderSettingsConfigForm*>(iDialog);
      ASSERT_TRUE(format);
      format->cbAudioFormat->setCurrentIndex(iFormat);
      format->btnOk->click();
    });
    ioForm.btnChangeFormat->click();
  }
  static QStringList Lines(const QString& iPath) {
    QFile file(iPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  }

  Ref<IPlaylist> fPlaylist;
};

// Items that cannot be mixed down are named; No ends there, Yes mixes the others. With nothing to
// mix the user hears so.
TEST_F(MixdownDialogGui, TheModuleNamesItemsLeftOutAndRefusesNothingToMix) {
  const Ref<IMixdownModule> module = GetModule<IMixdownModule>(Instance(), true);
  struct TCase {
    const char* Name;
    bool File;
    bool Command;
    const char* Answer;  // to the question about items left out; null: no question
    QString Message;     // the message shown; empty: the mixdown dialog opens
  };
  const TCase cases[] = {{"left out, No", true, true, "No", {}},
                         {"left out, Yes", true, true, "Yes", {}},
                         {"only left out", false, true, "Yes", "Playlist is empty."},
                         {"empty", false, false, nullptr, "Playlist is empty."}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fPlaylist = CreatePlaylist(Instance());
    if (c.File) AddFile(QStringLiteral("one"), 0.25f, -0.5f, 1.0);
    if (c.Command) AddCommand();
    QString question;
    QString message;
    bool dialogShown = false;
    const auto answerDialogOrMessage = [&](QWidget* iDialog) {
      auto* form = dynamic_cast<TBassMixdownForm*>(iDialog);
      if (!form) {
        message = DialogText(iDialog);
        ClickButton(iDialog, "OK");
        return;
      }
      dialogShown = true;
      form->edFilename->setText(TempPath(QStringLiteral("%1.wav").arg(c.Name)));
      AnswerNextModalBesides(form, [form, &message](QWidget* iEnd) {
        message = DialogText(iEnd);
        ClickButton(iEnd, "OK");
        form->btnClose->click();
      });
      form->btnStart->click();
    };
    if (c.Answer) {
      AnswerNextModal([&](QWidget* iDialog) {
        question = DialogText(iDialog);
        ClickButton(iDialog, c.Answer);
        if (QString(c.Answer) == "Yes") AnswerNextModal(answerDialogOrMessage);
      });
    } else {
      AnswerNextModal(answerDialogOrMessage);
    }
    module->MixdownPlaylistInteractive(fPlaylist);
    if (c.Answer) {
      EXPECT_TRUE(question.startsWith("The following items are not suitable for mixdown:\n\n")) << qPrintable(question);
      EXPECT_TRUE(question.contains(fPlaylist->GetItem(fPlaylist->GetCount() - 1)->GetSummary()));
      EXPECT_TRUE(question.endsWith("\n\nIgnore them and continue?")) << qPrintable(question);
    }
    const bool rendered = QString(c.Name) == "left out, Yes";
    EXPECT_EQ(dialogShown, rendered);
    EXPECT_EQ(message, rendered ? "Mixdown completed successfully." : c.Message);
    EXPECT_EQ(QFileInfo::exists(TempPath(QStringLiteral("%1.wav").arg(c.Name))), rendered);
    if (rendered) {
      EXPECT_EQ(Decode(TempPath(QStringLiteral("%1.wav").arg(c.Name))).FrameCount(), kRate);
    }
  }
}

// Without a file name nothing starts; three files render into a WAV as long as the time line,
// with the last title and the full position shown.
TEST_F(MixdownDialogGui, TheDialogRendersTheTimeline) {
  AddFile(QStringLiteral("a"), 0.25f, 0.5f, 1.0);
  AddFile(QStringLiteral("b"), 0.5f, 0.25f, 1.5);
  AddFile(QStringLiteral("c"), -0.25f, 0.125f, 0.5);
  TBassMixdownForm form(nullptr, Instance(), fPlaylist);
  EXPECT_EQ(form.lblPosition->text(), "0:00:00");
  EXPECT_EQ(Render(form), "Please select an output file first.");
  EXPECT_EQ(form.btnStart->text(), "Start");

  // The format's extension replaces the one typed.
  form.edFilename->setText(TempPath("mix.mp3"));
  ChooseFormat(form, effWAV16);
  EXPECT_EQ(form.edFilename->text(), TempPath("mix.wav"));
  EXPECT_EQ(form.lblFormat->text(), "WAV (linear PCM, 16 bit)");
  EXPECT_EQ(Render(form), "Mixdown completed successfully.");
  EXPECT_EQ(form.btnStart->text(), "Start");
  EXPECT_TRUE(form.btnClose->isEnabled());
  EXPECT_EQ(form.pbProgress->value(), TBassMixdownForm::kProgressMaximum);
  EXPECT_EQ(form.lblPosition->text(), "0:03");
  EXPECT_TRUE(WaitUntil([&] { return form.lblTitle->text() == "c"; })) << qPrintable(form.lblTitle->text());
  QStringList left;
  const double timeline = MixdownTimeline(Instance(), CollectMixdownItems(Instance(), fPlaylist, left))->GetDuration();
  EXPECT_DOUBLE_EQ(timeline, 3.0);
  EXPECT_NEAR(ProbeSeconds(TempPath("mix.wav")), timeline, 0.001);
  EXPECT_FALSE(QFileInfo::exists(TempPath("mix.wav.cue")));
}

// A time line of zero-length items has nothing to divide by: the bar shows it done.
TEST_F(MixdownDialogGui, ZeroLengthItemsShowTheBarFull) {
  // A file the item's data says is of no length.
  AddFile(QStringLiteral("empty"), 0.25f, 0.5f, 1.0)->SetDuration(0);
  TBassMixdownForm form(nullptr, Instance(), fPlaylist);
  QStringList left;
  ASSERT_EQ(MixdownTimeline(Instance(), CollectMixdownItems(Instance(), fPlaylist, left))->GetDuration(), 0);
  ChooseFormat(form, effWAV16);
  form.edFilename->setText(TempPath("nothing.wav"));
  QString message;
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  form.btnStart->click();
  // Running until the dialog hears of the end.
  ASSERT_TRUE(form.Running());
  form.UpdateProgress();
  EXPECT_EQ(form.pbProgress->value(), TBassMixdownForm::kProgressMaximum);
  EXPECT_TRUE(WaitUntil([&] { return !form.Running() && !message.isEmpty(); }));
  EXPECT_EQ(message, "Mixdown completed successfully.");
}

// Cancelled once the first item sounds, through an encoder that writes slowly: the partial file
// and the cue sheet (written first) stay. The cue sheet lists the music only, and a name typed
// without extension has the format's extension in the sheet's own name and in its FILE line (the
// name as typed would name a file that is not there).
TEST_F(MixdownDialogGui, CancellingKeepsThePartialFileAndTheCueSheet) {
  AddFile(QStringLiteral("first"), 0.25f, 0.5f, 4.0, pitMusic);
  AddFile(QStringLiteral("voice"), 0.5f, 0.25f, 4.0, pitVoice);
  AddFile(QStringLiteral("last"), 0.25f, 0.25f, 4.0, pitMusic);
  TBassMixdownForm form(nullptr, Instance(), fPlaylist);
  form.cbCueSheet->setChecked(true);
  for (int row = 0; row < form.clbCueSheetItemTypes->count(); ++row)
    form.clbCueSheetItemTypes->item(row)->setCheckState(row == int(pitMusic) ? Qt::Checked : Qt::Unchecked);
  AnswerNextModal([](QWidget* iDialog) {
    // A custom encoder taking 64 KiB each 50 ms: about a second and a half for the mix.
    auto* format = dynamic_cast<TBassFileEncoderSettingsConfigForm*>(iDialog);
    ASSERT_TRUE(format);
    format->cbAudioFormat->setCurrentIndex(effCustom);
    format->edFileExtension->setText("raw");
    format->edEncoderOptions->setText(
        "sh -c \"while :; do n=$(head -c 65536 | tee -a $0 | wc -c); [ $n -gt 0 ] || exit 0; sleep 0.05; done\" "
        "$FILENAME");
    format->btnOk->click();
  });
  form.btnChangeFormat->click();
  form.edFilename->setText(TempPath("mix"));
  form.btnStart->click();
  ASSERT_TRUE(form.Running());
  EXPECT_EQ(form.btnStart->text(), "Stop");
  EXPECT_FALSE(form.btnClose->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return form.lblTitle->text() == "first"; }));
  QString message;
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  form.btnStart->click();
  EXPECT_EQ(message, "Mixdown was canceled.");
  EXPECT_FALSE(form.Running());
  EXPECT_EQ(form.pbProgress->value(), 0);
  const qint64 size = QFileInfo(TempPath("mix.raw")).size();
  EXPECT_GT(size, 0);
  EXPECT_LT(size, 12 * kRate * 4);
  const QStringList cue = Lines(TempPath("mix.raw.cue"));
  ASSERT_FALSE(cue.isEmpty());
  EXPECT_TRUE(cue.first().startsWith("FILE \"mix.raw\"") || cue.first().startsWith("FILE \"" + TempPath("mix.raw") + "\""))
      << qPrintable(cue.join('\n'));
  EXPECT_EQ(cue.filter("TITLE").size(), 2) << qPrintable(cue.join('\n'));
  EXPECT_TRUE(cue.filter("voice").isEmpty());
  EXPECT_FALSE(QFileInfo::exists(TempPath("mix.cue")));
}

// What the dialog was left with comes back when it opens again, and the chain works on the mix:
// an amplifier at -6 dB halves the peak.
TEST_F(MixdownDialogGui, ThePreferencesComeBackAsSaved) {
  AddFile(QStringLiteral("tone"), 0.5f, 0.5f, 1.0);
  {
    TBassMixdownForm form(nullptr, Instance(), fPlaylist);
    EXPECT_EQ(form.edSampleRate->text(), "44100");
    EXPECT_EQ(form.clbRegions->count(), 256);
    EXPECT_EQ(form.clbRegions->item(0)->text(), "Common");
    EXPECT_EQ(form.clbRegions->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form.clbRegions->item(2)->checkState(), Qt::Unchecked);
    form.clbRegions->item(2)->setCheckState(Qt::Checked);
    form.cbCueSheet->setChecked(true);
    for (int row = 0; row < form.clbCueSheetItemTypes->count(); ++row)
      form.clbCueSheetItemTypes->item(row)->setCheckState(row == int(pitVoice) ? Qt::Unchecked : Qt::Checked);
    form.edSampleRate->setText("48000");
    const auto gain = MakeRef<TAmplificationDSPPlugin>(Instance());
    gain->SetParameter(0, TDSPParameterValue::Double(-6.0206));
    const Ref<IBaseList> chain = form.fDSPPluginsConfigPage->GetList();
    ASSERT_TRUE(chain);
    chain->Add(Ref<IInterface>(gain));
    ChooseFormat(form, effWAV32);
    form.edFilename->setText(TempPath("half.wav"));
    EXPECT_EQ(Render(form), "Mixdown completed successfully.");
  }
  const TDecodedFile half = Decode(TempPath("half.wav"));
  EXPECT_EQ(half.Rate, 48000);
  // The middle: the resampler rings at the tone's edges.
  float peak = 0;
  for (std::size_t i = half.Samples.size() / 4; i < half.Samples.size() * 3 / 4; ++i)
    peak = std::max(peak, std::abs(half.Samples[i]));
  EXPECT_NEAR(peak, 0.25f, 0.001f);

  const Ref<IConfiguration> config = Instance()->GetConfig();
  EXPECT_EQ(config->ReadString("preferences", "Mixdown", "Regions", {}), "0, 2");
  EXPECT_EQ(config->ReadString("preferences", "Mixdown", "Samplerate", {}), "48000");
  TBassMixdownForm again(nullptr, Instance(), fPlaylist);
  EXPECT_EQ(again.edSampleRate->text(), "48000");
  EXPECT_TRUE(again.cbCueSheet->isChecked());
  EXPECT_EQ(again.clbRegions->item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(again.clbRegions->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(again.clbCueSheetItemTypes->item(int(pitVoice))->checkState(), Qt::Unchecked);
  EXPECT_EQ(again.clbCueSheetItemTypes->item(int(pitMusic))->checkState(), Qt::Checked);
  ASSERT_TRUE(again.fDSPPluginsConfigPage->GetList());
  EXPECT_EQ(again.fDSPPluginsConfigPage->GetList()->GetCount(), 1);
}
