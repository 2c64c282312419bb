#include "Classes/Instance/TInstanceTest.h"

#include "modules/Scripting/GUI/TScriptingModule.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"

#include <QDir>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

namespace {

class ScriptingModule : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance({&TScriptingModule::ClassInfo()})->Initialize(); }
  void Execute(const QString& iCommand) { fInstance->GetRemoteController()->ExecuteCommand(iCommand); }
};

TEST_F(ScriptingModule, RunScriptCommandRunsTheFileOnTheModulesThread) {
  const QString file = WriteTempFile("nightly.trs", "begin SystemLog('ran ' + IntToStr(6 * 7)); end.");
  Execute(QStringLiteral("RUNSCRIPT ") + file);
  EXPECT_TRUE(LogLines().contains("Info:ran 42"));
}

TEST_F(ScriptingModule, FailuresEndInTheSystemLog) {
  const QString broken = WriteTempFile("broken.trs", "begin Oops; end.");
  Execute(QStringLiteral("RUNSCRIPT ") + broken);
  Execute(QStringLiteral("RUNSCRIPT ") + TempPath("missing.trs"));
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(
      QStringLiteral("Error:Error running script %1: [Error] %1(1:7): Unknown identifier 'Oops'\n\r")
          .arg(broken)))
      << log.join('\n').toStdString();
  EXPECT_EQ(log.filter(QStringLiteral("Error:Error running script %1: ").arg(TempPath("missing.trs"))).size(),
            1);
}

TEST_F(ScriptingModule, TheCommandNeedsAWhiteSpaceAndKeepsTheRestAsTheName) {
  WriteTempFile("scripts/ x.trs", "begin SystemLog('leading space'); end.");
  QDir().mkpath(TempPath("config"));
  fInstance->GetConfig()->WriteString(QStringLiteral("defaultdirectories"),
                                      QStringLiteral("DefaultDirectories"), QStringLiteral("RunScript"),
                                      TempPath("scripts"));
  const QString before = QDir::currentPath();
  Execute(QStringLiteral("RUNSCRIPT"));
  Execute(QStringLiteral("RUNSCRIPT  x.trs"));
  EXPECT_TRUE(LogLines().contains("Info:leading space"));
  EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(ScriptingModule, FinalizingStopsAScriptThatNeverEnds) {
  const QString endless = WriteTempFile("endless.trs", "begin SystemLog('looping'); while True do ; end.");
  std::promise<void> looping;
  fLog->SetOnMessage([&looping](const TRecordedMessage& iMessage) {
    if (iMessage.Data.value(1).toString() == QLatin1String("looping")) looping.set_value();
  });
  Execute(QStringLiteral("RUNSCRIPT ") + endless);
  ASSERT_EQ(looping.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  fInstance->Finalize();
  EXPECT_TRUE(LogLines().contains(
      QStringLiteral("Error:Error running script %1: Runtime error: (1,29) Script stopped").arg(endless)));
}

}  // namespace
