#include "TScriptingPlayoutTest.h"

#include "modules/Scripting/TTrevalonScript.h"
#include "support/TestSoundServers.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Scripts reach the mixer devices of ALSA: under a PulseAudio server, device 0 is its volume control
// ("default"), so what a script sets is what PulseAudio's own tool reports of the default sink.
class MixerControlIntegration : public TScriptingPlayoutTest {
protected:
  void SetUp() override {
    TScriptingPlayoutTest::SetUp();
    Initialize();
  }
  void TearDown() override {
    qunsetenv("PULSE_SERVER");
    TScriptingPlayoutTest::TearDown();
  }
  QStringList Run(const QString& iText) {
    TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
    script.Script() = iText.split(QLatin1Char('\n'));
    script.Compile();
    script.Execute();
    return ScriptLines();
  }
  static QString Pactl(const TPulseTestServer& iServer, const QStringList& iArguments) {
    QProcess pactl;
    // Its words ("yes", "no") in English whatever the suite's locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    pactl.setProcessEnvironment(environment);
    pactl.start(QStringLiteral("pactl"), QStringList{"-s", iServer.Address()} + iArguments);
    pactl.waitForFinished(30000);
    return QString::fromUtf8(pactl.readAllStandardOutput());
  }
};

TEST_F(MixerControlIntegration, MixerZeroSetsThePulseAudioVolumeAndMute) {
  TPulseTestServer pulse;
  ASSERT_FALSE(pulse.Address().isEmpty()) << qPrintable(pulse.Error());
  qputenv("PULSE_SERVER", pulse.Address().toUtf8());

  EXPECT_EQ(Run("var M: IMixer; L, R: integer;\n"
                "begin\n"
                "  SystemLog('mixers ' + IntToStr(MixerCount));\n"
                "  M := Mixer(0);\n"
                "  SystemLog('destinations ' + IntToStr(M.GetDestinationCount));\n"
                "  M.SetVolume(0, 0, 32768, 16384);\n"
                "  M.GetVolume(0, 0, L, R);\n"
                "  SystemLog('volume ' + IntToStr(L div 655) + ' ' + IntToStr(R div 655));\n"
                "end."),
            QStringList({"mixers 1", "destinations 2", "volume 50 25"}));
  const QString volume = Pactl(pulse, {"get-sink-volume", "@DEFAULT_SINK@"});
  EXPECT_TRUE(QRegularExpression("front-left: \\d+ /\\s+50% .*front-right: \\d+ /\\s+25%",
                                 QRegularExpression::DotMatchesEverythingOption)
                  .match(volume)
                  .hasMatch())
      << qPrintable(volume);

  // A volume set on a muted line leaves it muted.
  EXPECT_EQ(Run("var M: IMixer;\n"
                "begin\n"
                "  M := Mixer(0);\n"
                "  M.Mute(0, 0);\n"
                "  M.SetVolume(0, 0, 65535, 65535);\n"
                "  SystemLog('muted ' + BoolToStr(M.IsMuted(0, 0), True));\n"
                "end."),
            QStringList{"muted True"});
  EXPECT_TRUE(Pactl(pulse, {"get-sink-mute", "@DEFAULT_SINK@"}).contains("yes"));
  EXPECT_EQ(Run("begin Mixer(0).Unmute(0, 0); SystemLog('muted ' + BoolToStr(Mixer(0).IsMuted(0, 0), True)); end."),
            QStringList{"muted False"});
  EXPECT_TRUE(Pactl(pulse, {"get-sink-mute", "@DEFAULT_SINK@"}).contains("no"));
}

// Without a sound card or a sound server there is no mixer: none is counted, and asking for one
// raises to the script.
TEST_F(MixerControlIntegration, WithoutDevicesThereIsNoMixer) {
  qputenv("PULSE_SERVER", "unix:/nonexistent/pulse-socket");
  EXPECT_EQ(Run("begin SystemLog('mixers ' + IntToStr(MixerCount)); end."), QStringList{"mixers 0"});
  TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
  script.Script() = QStringList{"begin Mixer(0).Mute(0, 0); end."};
  script.Compile();
  try {
    script.Execute();
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains("Mixer device 0 not found")) << error.Message().toStdString();
  }
}
