#include "support/TProgramWindowTest.h"
#include "support/TestProcesses.h"
#include "support/TestSoundServers.h"

#include "Classes/Config/TMemIniFile.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

// The engine's four pages as a user reaches them in the configuration utility, driven with the
// keyboard under a virtual X server, with a private PulseAudio server (a null sink) and a private
// JACK server the program finds as its sound servers. With TREVALON_SCREENSHOT_DIR set, each page
// is photographed there.
class AudioConfigUtilityIntegration : public TProgramWindowTest {
protected:
  void TearDown() override {
    qunsetenv("PULSE_SERVER");
    qunsetenv("JACK_DEFAULT_SERVER");
    TProgramWindowTest::TearDown();
  }
  void Photograph(const QString& iWindow, const QString& iName) const {
    const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    EXPECT_TRUE(Grab(iWindow, QDir(QString::fromLocal8Bit(folder)).filePath("audio-" + iName + ".png")));
  }
  void Keys(const QStringList& iKeys) const {
    fDisplay.XDoTool(QStringList{"key", "--delay", "150"} + iKeys);
  }

  TPulseTestServer fPulse;
  TJackTestServer fJack{48000, 256, 8};
};

TEST_F(AudioConfigUtilityIntegration, APulseAudioBufferTypedOnItsPageReachesTheEnginesFile) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  ASSERT_FALSE(fPulse.Address().isEmpty()) << fPulse.Error().toStdString();
  ASSERT_FALSE(fJack.Name().isEmpty()) << fJack.Error().toStdString();
  qputenv("PULSE_SERVER", fPulse.Address().toUtf8());
  qputenv("JACK_DEFAULT_SERVER", fJack.Name().toUtf8());
  const QString root = TempPath("station");
  // An existing configuration: the utility asks for no import.
  WriteTempFile("station/config/Trevalon.ini", "[General]\nInstanceName=Studio\n");

  const std::unique_ptr<QProcess> program = StartProgram({"-rootfolder", root, "-mode", "config"});
  const QString window = WaitForWindow(QStringLiteral("Configuration"));
  ASSERT_FALSE(window.isEmpty());
  fDisplay.XDoTool({"windowfocus", "--sync", window});
  // The tree finds a node by its first letters: "Audio Devices", and below it "Audio Settings",
  // which opens to the engine's pages in their order.
  fDisplay.XDoTool({"type", "--delay", "50", "Audio"});
  Keys({"Down", "Right", "Down"});
  Photograph(window, "general");
  Keys({"Down"});
  Photograph(window, "soundcards");
  Keys({"Down"});
  // The first playback endpoint is the null sink: past the tab bar, the device, "Info...", the mode
  // (rate and channels are disabled while shared) to the buffer.
  Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a"});
  fDisplay.XDoTool({"type", "--delay", "50", "345"});
  Photograph(window, "pulseaudio");
  Keys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Down"});
  Photograph(window, "jack");
  Keys({"Return"});
  ASSERT_TRUE(EndsWithin(*program, kProgramWaitMs)) << "the utility did not close";
  ASSERT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();

  const TMemIniFile bass(root + "/config/bass.ini");
  bool found = false;
  EXPECT_EQ(bass.ReadRaw("WASAPI Playback Device null", "BufferSize", found), "345")
      << bass.ToText().toStdString();
  EXPECT_EQ(bass.ReadRaw("WASAPI Playback Device null", "Mode", found), "Shared");
}
