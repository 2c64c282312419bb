/*
 * Exercises compiling and running scripts against a test instance, with two stub plug-ins that
 * record each hook call in one shared list. A test registers a plug-in class with the instance's
 * factory, then builds a script, compiles it and in most cases executes it. It then compares the
 * recorded calls, the instance's log lines or the text of the raised exception with exact
 * expectations. Registration comes before the script is built, so that the script finds the class
 * when it gathers its plug-ins.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Scripting/TTrevalonNotificationScript.h"
#include "modules/Scripting/TTrevalonScript.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "Classes/Scripting/TBaseScriptPlugin.h"
#include "platform/script/ScriptMarshal.h"
#include "platform/script/TScriptDeclarations.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// What the test plug-ins saw, in order.
QStringList gPluginEvents;

// Has no methods because only its IID matters: the script text prints it through the constant
// IID_IScriptTestPlaylist.
class IScriptTestPlaylist : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A1B2C3D4-0000-4000-8000-0000000000AB}"_guid;
};

// Declares an interface, as the units of the program's interfaces do.
class TScriptTestInterfaceUnit final : public TScriptUnit {
public:
  QString Name() const override { return QStringLiteral("ScriptTestInterfaces"); }
  void Declare(TScriptDeclarations& iDeclarations) const override {
    // The declared name is what scripts see with an IID_ prefix, so renaming it here also means
    // changing the script text that reads IID_IScriptTestPlaylist.
    iDeclarations.AddInterface(QStringLiteral("IScriptTestPlaylist"), QStringLiteral("IUnknown"),
                               IScriptTestPlaylist::IID);
  }
};

// Adds to the script at two different moments: the interface unit once on creation, the function
// anew at each compilation. A script compiled twice therefore records "create" once and "compile"
// twice.
class TScriptTestPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TScriptTestPlugin, TBaseScriptPlugin>(
        QStringLiteral("TScriptTestPlugin"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>& iScript) override {
    gPluginEvents.append(QStringLiteral("create"));
    iScript->AddPSPlugin(std::make_shared<TScriptTestInterfaceUnit>());
  }
  void OnCompile(const Ref<IScript>& iScript) override {
    gPluginEvents.append(QStringLiteral("compile"));
    // The unary plus turns the captureless lambda into a plain function pointer. The Pascal
    // declaration beside it has to match that signature: no parameters, a string result.
    iScript->AddFunction(ScriptFunction(+[] { return QStringLiteral("from the plug-in"); }),
                         QStringLiteral("function FromPlugin: string;"));
  }
  void Finalize() override { gPluginEvents.append(QStringLiteral("finalize")); }
};

// A notification plug-in that gives scripts a function, subscribes to one message and calls the
// script's event procedure once the script has compiled.
class TScriptTestNotificationPlugin : public TBaseNotificationScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TScriptTestNotificationPlugin, TBaseNotificationScriptPlugin>(
            QStringLiteral("TScriptTestNotificationPlugin"), {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseNotificationScriptPlugin::TBaseNotificationScriptPlugin;

  void SubscribeToMessages(const Ref<IStrings>& iMessages) override {
    gPluginEvents.append(QStringLiteral("subscribe"));
    // Runs while the script gathers its subscriptions, before any compilation, so "subscribe"
    // precedes "compile" in the recorded events.
    iMessages->Add(QStringLiteral("ITEM_START"));
  }
  void OnCompile(const Ref<IScript>& iScript) override {
    gPluginEvents.append(QStringLiteral("notification compile"));
    iScript->AddFunction(ScriptFunction(+[] { return QStringLiteral("from the notification plug-in"); }),
                         QStringLiteral("function FromNotification: string;"));
  }
  void AfterCompile(const Ref<IScript>& iScript) override {
    gPluginEvents.append(QStringLiteral("after compile"));
    // The upper-case name finds the procedure that the script spells OnItemStart. The result is
    // tested first, so a script without that procedure is simply not called.
    if (const TScriptMethod onItemStart = iScript->GetProcMethod(QStringLiteral("ONITEMSTART")))
      onItemStart.Call({});
  }
};

class TrevalonScript : public TInstanceTest {
protected:
  void SetUp() override {
    // The list is global and outlives a single test, so events left by an earlier test would break
    // the exact comparisons.
    gPluginEvents.clear();
    CreateInstance();
  }
};

TEST_F(TrevalonScript, PluginsOfTheFactoryComeAfterTheCoreAndSeeEveryCompilation) {
  fInstance->GetFactory()->RegisterClass(IScriptPlugin::IID, TScriptTestPlugin::ClassInfo().CreateAdapter(),
                                         100);
  {
    // Held in an inner block so that the script's destruction can be observed: "finalize" must be
    // absent before the closing brace and present after it.
    auto script = std::make_unique<TTrevalonScript>(fInstance, nullptr);
    // Outside a compilation the script accepts no function, which is reported as false and not as
    // an exception.
    EXPECT_FALSE(script->AddFunction({}, QStringLiteral("procedure Outside;")));
    script->Script() = QStringList{
        QStringLiteral("var s: string;"),
        QStringLiteral("begin s := FromPlugin + ' ' + IID_IScriptTestPlaylist; SystemLog(s); end.")};
    script->Compile();
    script->Execute();
    script->Compile();
    EXPECT_EQ(gPluginEvents, QStringList({"create", "compile", "compile"}));
  }
  EXPECT_EQ(gPluginEvents, QStringList({"create", "compile", "compile", "finalize"}));
  EXPECT_TRUE(LogLines().contains("Info:from the plug-in {A1B2C3D4-0000-4000-8000-0000000000AB}"));
}

TEST_F(TrevalonScript, IncludesFromTheRootFolderAndNextToTheScriptWithoutChangingTheCurrentFolder) {
  WriteTempFile("lib/common.trs", "function Common: string; begin Result := 'common'; end;");
  WriteTempFile("scripts/shared.trs", "function Shared: string; begin Result := 'shared'; end;");
  // The two includes take different routes: common.trs is named from the root folder with
  // backslashes, while shared.trs has a bare name and exists only beside main.trs.
  const QString main = WriteTempFile(
      "scripts/main.trs",
      "{$I $rootfolder\\lib\\common.trs}\n{$I shared.trs}\nbegin SystemLog(Common + Shared); end.");
  const QString before = QDir::currentPath();
  TTrevalonScript script(fInstance, nullptr);
  script.SetScriptFilename(main);
  script.LoadFromFile(main);
  script.Compile();
  script.Execute();
  EXPECT_EQ(QDir::currentPath(), before);
  EXPECT_TRUE(LogLines().contains("Info:commonshared"));
}

TEST_F(TrevalonScript, CompileErrorsAreJoinedWithLineFeedAndCarriageReturn) {
  TTrevalonScript script(fInstance, nullptr);
  script.SetScriptFilename(QStringLiteral("two.trs"));
  script.Script() =
      QStringList{QStringLiteral("procedure A; begin Missing1; end;"),
                  QStringLiteral("procedure B; begin Missing2; end;"), QStringLiteral("begin end.")};
  try {
    script.Compile();
    FAIL() << "compiled";
  } catch (const Exception& error) {
    // Each message ends with "\n\r", the last one included. Column 20 is where the unknown name
    // starts, after the 19 characters of "procedure A; begin ".
    EXPECT_EQ(error.Message().toStdString(),
              "[Error] two.trs(1:20): Unknown identifier 'Missing1'\n\r"
              "[Error] two.trs(2:20): Unknown identifier 'Missing2'\n\r");
  }
}

TEST_F(TrevalonScript, RuntimeErrorsGiveRowAndColumn) {
  TTrevalonScript script(fInstance, nullptr);
  // Fills rows 1 to 11 with "begin" and ten empty lines, so the raise lands on row 12. Its four
  // leading spaces put it at column 5, hence (12,5).
  for (int row = 1; row < 12; ++row) script.Script().append(row == 1 ? QStringLiteral("begin") : QString());
  script.Script().append(QStringLiteral("    raise Exception.Create('Stop here');"));
  script.Script().append(QStringLiteral("end."));
  script.Compile();
  try {
    script.Execute();
    FAIL() << "ran";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message().toStdString(), "Runtime error: (12,5) Stop here");
  }
}

TEST_F(TrevalonScript, NotificationPluginsDeclareLastAndLearnOfTheCompiledScript) {
  fInstance->GetFactory()->RegisterClass(IScriptPlugin::IID, TScriptTestPlugin::ClassInfo().CreateAdapter(),
                                         0);
  fInstance->GetFactory()->RegisterClass(INotificationScriptPlugin::IID,
                                         TScriptTestNotificationPlugin::ClassInfo().CreateAdapter(), 0);
  TTrevalonNotificationScript script(fInstance, 7);
  EXPECT_EQ(script.MessageHandle(), 7u);
  // The core notification plug-in comes first.
  ASSERT_EQ(script.NotificationScriptPlugins().size(), 2u);
  // The index counts from zero, so fifteen messages stand ahead of this one. A change to the
  // subscriptions made before the test plug-in's shifts the number.
  EXPECT_EQ(script.SubscribedMessages()->IndexOf(QStringLiteral("ITEM_START")), 15);

  // A background script is declarations only; the host appends the empty main block.
  script.Script() = QStringList{QStringLiteral("procedure OnItemStart;"),
                                QStringLiteral("begin SystemLog(FromPlugin + ', ' + FromNotification); end;"),
                                QStringLiteral(" begin end.")};
  // No Execute follows: the log line checked below comes from AfterCompile, which calls
  // OnItemStart while Compile is still running.
  script.Compile();
  EXPECT_EQ(gPluginEvents,
            QStringList({"create", "subscribe", "compile", "notification compile", "after compile"}));
  EXPECT_TRUE(LogLines().contains("Info:from the plug-in, from the notification plug-in"));

  // A compile failure raises before the plug-ins hear of it.
  gPluginEvents.clear();
  script.Script() = QStringList{QStringLiteral("procedure OnItemStart; begin Missing; end;"),
                                QStringLiteral(" begin end.")};
  EXPECT_THROW(script.Compile(), Exception);
  // Both plug-ins still declare their functions, since that precedes the failure, but "after
  // compile" is missing. "create" and "subscribe" do not recur because the script object is the
  // same one.
  EXPECT_EQ(gPluginEvents, QStringList({"compile", "notification compile"}));
}

}  // namespace
