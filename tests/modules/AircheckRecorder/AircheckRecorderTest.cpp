#include "TAudioEngineTest.h"

#include "modules/AircheckRecorder/TAircheckRecorder.h"
#include "modules/AircheckRecorder/TAircheckRecorderActions.h"
#include "modules/AircheckRecorder/TAircheckRecorderModule.h"
#include "modules/Audio/IFileEncoder.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IRemoteController.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Seconds of audio in a 16-bit WAV file, from its header; -1 when it is not one.
double WavSeconds(const QString& iPath) {
  QFile file(iPath);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = file.readAll();
  const qsizetype format = data.indexOf("fmt ");
  const qsizetype chunk = data.indexOf("data");
  if (!data.startsWith("RIFF") || format < 0 || chunk < 0 || data.size() < chunk + 8) return -1;
  const auto u16 = [&](qsizetype iAt) { return qFromLittleEndian<quint16>(data.constData() + iAt); };
  const auto u32 = [&](qsizetype iAt) { return qFromLittleEndian<quint32>(data.constData() + iAt); };
  const int channels = u16(format + 10);
  const int rate = int(u32(format + 12));
  if (channels == 0 || rate == 0) return -1;
  return double(u32(chunk + 4)) / (2.0 * channels * rate);
}

}  // namespace

// A recorder on the instance's first aircheck input, writing 16-bit WAV into a folder of the test.
class AircheckRecorder : public TAudioEngineTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    auto modules = TAudioEngineTest::InstanceModules();
    modules.push_back(&TAircheckRecorderModule::ClassInfo());
    return modules;
  }
  void SetUp() override {
    TAudioEngineTest::SetUp();
    fRecorder = MakeRef<TAircheckRecorder>(Ref<IInstanceData>(fInstance));
    const Ref<IConfigValues> values = CreateConfigValues();
    values->WriteString(QStringLiteral("DefaultFolder"), TempPath("air/checks"));
    values->WriteString(QStringLiteral("AudioFormat"), QStringLiteral("WAV16"));
    fRecorder->SetConfig(values);
    fRecorder->Listen();
  }
  void TearDown() override {
    fRecorder = nullptr;
    TAudioEngineTest::TearDown();
  }
  void Execute(const QString& iCommand) {
    fInstance->GetRemoteController()->ExecuteCommand(iCommand);
    ASSERT_TRUE(WaitUntilMessagesIdle());
  }
  QStringList Files() { return QDir(TempPath("air/checks")).entryList(QDir::Files); }

  Ref<TAircheckRecorder> fRecorder;
};

// OPEN, ON, OFF, ON, CLOSE: one file, named by the date and time digits in the folder it created,
// exactly as long as the two ON spans; the duration stands still while paused. The address may
// come in any letter case, the command word not; commands the state does not allow do nothing.
TEST_F(AircheckRecorder, TheFileIsAsLongAsTheRecordingSpans) {
  for (int input = 1; input <= 8; ++input)
    EXPECT_TRUE(fInstance->GetDeviceConfig()->GetRecordDevice(QStringLiteral("Aircheck_Input%1").arg(input)))
        << input;
  Execute("AIRCHECK ON");
  EXPECT_EQ(fRecorder->GetState(), asNotInitialized);
  Execute("AIRCHECK OPEN");
  EXPECT_EQ(fRecorder->GetState(), asPaused);
  ASSERT_EQ(Files().size(), 1);
  EXPECT_EQ(Files()[0], "20240115-120000.wav");
  Play(500);
  Execute("aircheck ON");
  EXPECT_EQ(fRecorder->GetState(), asActive);
  Play(1000);
  Execute("AIRCHECK on");
  Execute("AIRCHECK OPEN");
  Play(500);
  Execute("AIRCHECK OFF");
  EXPECT_EQ(fRecorder->GetState(), asPaused);
  fRecorder->WaitForEncoder();
  EXPECT_DOUBLE_EQ(fRecorder->GetRecordedDuration(), 1.5);
  Play(700);
  EXPECT_DOUBLE_EQ(fRecorder->GetRecordedDuration(), 1.5);
  Execute("AIRCHECK ON");
  Play(1000);
  fRecorder->WaitForEncoder();
  EXPECT_DOUBLE_EQ(fRecorder->GetRecordedDuration(), 2.5);
  const QString file = TempPath("air/checks/") + Files()[0];
  Execute("AIRCHECK CLOSE");
  EXPECT_EQ(fRecorder->GetState(), asNotInitialized);
  EXPECT_EQ(Files().size(), 1);
  EXPECT_DOUBLE_EQ(WavSeconds(file), 2.5);
  Execute("AIRCHECK CLOSE");
  EXPECT_EQ(fRecorder->GetState(), asNotInitialized);
  // A command that did nothing says why; the controller calls unknown only what no part took.
  EXPECT_EQ(LogLines().filter(QRegularExpression("^Warning:(Aircheck:|Unknown command)")),
            (QStringList{"Warning:Aircheck: ON ignored: no file is open", "Warning:Unknown command: AIRCHECK on",
                         "Warning:Aircheck: OPEN ignored: " + file + " is open",
                         "Warning:Aircheck: CLOSE ignored: no file is open"}));
}

// Each command in a state that does not allow it does nothing and logs the reason.
TEST_F(AircheckRecorder, ACommandTheStateDoesNotAllowSaysWhyInTheLog) {
  const QString named = TempPath("air/named/take.wav");
  struct TCase {
    QString Setup;
    QString Command;
    TAircheckState State;
    QString Logged;
  };
  for (const TCase& c : std::vector<TCase>{
           {"", "OFF", asNotInitialized, "Aircheck: OFF ignored: no file is open"},
           {"OPEN " + named, "OFF", asPaused, "Aircheck: OFF ignored: recording is paused already"},
           {"OPEN " + named + ";AIRCHECK ON", "ON", asActive, "Aircheck: ON ignored: recording already"},
           {"OPEN " + named + ";AIRCHECK ON", "OPEN " + named, asActive,
            "Aircheck: OPEN " + named + " ignored: " + named + " is open"}}) {
    SCOPED_TRACE(qPrintable(c.Setup + " / " + c.Command));
    if (!c.Setup.isEmpty()) Execute("AIRCHECK " + c.Setup);
    const qsizetype before = LogLines().size();
    Execute("AIRCHECK " + c.Command);
    EXPECT_EQ(fRecorder->GetState(), c.State);
    EXPECT_EQ(LogLines().mid(before).filter(QRegularExpression("^Warning:(Aircheck:|Unknown command)")),
              QStringList{"Warning:" + c.Logged});
    fRecorder->CloseRecording();
  }
}

// A named file keeps its name, an extension in it too; the actions send the commands to the
// remote ID they name.
TEST_F(AircheckRecorder, ActionsOpenANamedFileAndCloseIt) {
  const QString named = TempPath("air/named/take.wav");
  Execute("AIRCHECK OPEN " + named);
  EXPECT_EQ(fRecorder->GetCurrentFilename(), named);
  Execute("AIRCHECK CLOSE");
  EXPECT_TRUE(QFile::exists(named));

  const Ref<IActionList> actions = CreateActionList(Ref<IInstanceData>(fInstance));
  actions->LoadFromXML(CreateXMLDocFromXML(R"(<ActionList><Action Class="AircheckRecorderOpen"/>
      <Action Class="AircheckRecorderResume"/><Action Class="AircheckRecorderPause"><RemoteID>OTHER</RemoteID></Action>
    </ActionList>)")->GetDocumentElement());
  actions->Execute(0, 0);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fRecorder->GetState(), asActive);
  MakeRef<TAircheckRecorderCloseAction>(Ref<IInstanceData>(fInstance))->Execute(0, 0);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(fRecorder->GetState(), asNotInitialized);
}

// Which texts reach a recorder: the remote ID and a blank in any letter case when the ID is upper
// case, then the command word exactly.
TEST_F(AircheckRecorder, CommandsReachTheRecorderOfTheirRemoteID) {
  struct TCase {
    QString RemoteID;
    QString Command;
    bool Opens;
    // Whether the remote controller knows the command: calls it unknown otherwise.
    bool Known;
  };
  const TCase cases[] = {{"STUDIO", "STUDIO OPEN", true, true},   {"STUDIO", "studio OPEN", true, true},
                         {"STUDIO", "Studio  OPEN ", true, true}, {"STUDIO", "STUDIO open", false, false},
                         {"STUDIO", "STUDIOOPEN", false, false},  {"STUDIO", "AIRCHECK OPEN", false, true},
                         {"Studio", "Studio OPEN", false, false}, {"Studio", "STUDIO OPEN", false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(qPrintable(c.RemoteID + " / " + c.Command));
    const auto recorder = MakeRef<TAircheckRecorder>(Ref<IInstanceData>(fInstance));
    const Ref<IConfigValues> values = CreateConfigValues();
    values->WriteString(QStringLiteral("RemoteID"), c.RemoteID);
    values->WriteString(QStringLiteral("DefaultFolder"), TempPath("air/studio"));
    values->WriteString(QStringLiteral("AudioFormat"), QStringLiteral("WAV16"));
    recorder->SetConfig(values);
    recorder->Listen();
    const qsizetype unknown = LogLines().filter("Unknown command").size();
    Execute(c.Command);
    EXPECT_EQ(recorder->GetState(), c.Opens ? asPaused : asNotInitialized);
    EXPECT_EQ(LogLines().filter("Unknown command").size(), unknown + (c.Known ? 0 : 1));
    recorder->CloseRecording();
    fRecorder->CloseRecording();
  }
}
