/*
 * Feeds cartwall messages to the script plug-in of the CoreGUI module and checks which procedures
 * of a script run. Each case compiles a small background script, finds the plug-in among those the
 * script holds and hands it messages directly. The script answers only through the system log, so
 * the log is read and emptied after each message.
 */
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/CoreGUI/TCoreGUINotificationScriptPlugin.h"
#include "modules/Scripting/TTrevalonNotificationScript.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/TBaseMessage.h"

#include <gtest/gtest.h>

class CoreGUINotificationScriptPlugin : public TInstanceTest {
protected:
  // A background script of the procedures, as the scripting module compiles it, with the plug-ins
  // the factory holds.
  std::unique_ptr<TTrevalonNotificationScript> Compile(const QString& iProcedures) {
    auto script = std::make_unique<TTrevalonNotificationScript>(Ref<IInstanceData>(fInstance), 0);
    script->Script() = iProcedures.split(QLatin1Char('\n'));
    // The empty main block ends the program, so a case needs to supply nothing but its procedures.
    script->Script().append(QStringLiteral("begin end."));
    script->Compile();
    return script;
  }
  // The lines the script wrote to the system log.
  QStringList ScriptLines() {
    QStringList lines = LogLines().filter(QRegularExpression("^Info:(SHOWN|HIDDEN)"));
    // Clearing makes each call return only what was written since the call before.
    fLog->Clear();
    return lines;
  }
};

TEST_F(CoreGUINotificationScriptPlugin, ShowingAndHidingTheCartwallCallOnlyTheProceduresTheScriptDeclares) {
  CreateInstance({&TCoreGUIModule::ClassInfo()})->Initialize();
  struct TCase {
    const char* Name;
    QString Procedures;
    QStringList OnShow;
    QStringList OnHide;
  };
  const TCase cases[] = {
      {"show only, in any letter case", "procedure OnCartwallShow; begin SystemLog('SHOWN'); end;", {"Info:SHOWN"}, {}},
      {"hide only", "procedure ONCARTWALLHIDE; begin SystemLog('HIDDEN'); end;", {}, {"Info:HIDDEN"}},
      {"both",
       "procedure oncartwallshow; begin SystemLog('SHOWN'); end;\n"
       "procedure OnCartwallHide; begin SystemLog('HIDDEN'); end;",
       {"Info:SHOWN"},
       {"Info:HIDDEN"}},
      {"neither", "procedure OnOnAir; begin SystemLog('SHOWN'); end;", {}, {}},
  };
  for (const TCase& testCase : cases) {
    const auto script = Compile(testCase.Procedures);
    Ref<INotificationScriptPlugin> plugin;
    // The plug-in is told apart by its class, as the script may hold others behind the same
    // interface.
    for (const Ref<INotificationScriptPlugin>& candidate : script->NotificationScriptPlugins())
      if (dynamic_cast<TCoreGUINotificationScriptPlugin*>(candidate.Get())) plugin = candidate;
    ASSERT_TRUE(plugin) << testCase.Name;
    // Both messages are subscribed whatever the script declares; the case "neither" expects them
    // too.
    EXPECT_GE(script->SubscribedMessages()->IndexOf("CARTWALL_SHOW"), 0);
    EXPECT_GE(script->SubscribedMessages()->IndexOf("CARTWALL_HIDE"), 0);
    plugin->ProcessMessage(MakeRef<TBaseMessage>("CARTWALL_SHOW", QVariantList{}, 0));
    EXPECT_EQ(ScriptLines(), testCase.OnShow) << testCase.Name;
    plugin->ProcessMessage(MakeRef<TBaseMessage>("CARTWALL_HIDE", QVariantList{}, 0));
    EXPECT_EQ(ScriptLines(), testCase.OnHide) << testCase.Name;
    // A cartwall message of another kind must run neither procedure, even where the script
    // declares both.
    plugin->ProcessMessage(MakeRef<TBaseMessage>("CARTWALL_ACTIVEPAGECHANGE", QVariantList{}, 0));
    EXPECT_EQ(ScriptLines(), QStringList{}) << testCase.Name;
  }
}
