/*
 * Loads the core remote module into an instance, makes five kinds of remote and compares their
 * captions and the dialog class found for them. The dialogs are not opened: the adapter that the
 * lookup returns already knows its dialog class, whose name is enough.
 */
#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/CoreRemote/GUI/THotkeyRemote.h"
#include "modules/CoreRemote/TIOWarriorRemote.h"
#include "modules/CoreRemote/TJoystickRemote.h"
#include "modules/CoreRemote/TK8055Remote.h"
#include "modules/CoreRemote/TSystemHotkeyRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"

#include "Classes/Instance/TInstanceTest.h"

#include <gtest/gtest.h>

class CoreRemoteModuleGui : public TInstanceTest {};

// Each remote of the module shows its description and is configured with its own dialog, as the
// remote list's "Configure" finds it.
TEST_F(CoreRemoteModuleGui, EachRemoteHasItsCaptionAndItsDialog) {
  // Initialised with the module before the lookups below, which search this instance for adapters.
  CreateInstance({&TCoreRemoteModule::ClassInfo()})->Initialize();
  const Ref<IInstanceData> instance(fInstance);
  struct TCase {
    Ref<IRemote> Remote;
    QString Caption;
    QString Dialog;
  };
  // Both hotkey remotes share one dialog class. The IO-Warrior's brackets are empty here because
  // no serial has been set on the new remote.
  const std::vector<TCase> cases = {
      {MakeRef<THotkeyRemote>(instance), "Hotkeys (local)", "TBaseHotkeyRemoteConfigForm"},
      {MakeRef<TSystemHotkeyRemote>(instance), "Hotkeys (system-wide)", "TBaseHotkeyRemoteConfigForm"},
      {MakeRef<TJoystickRemote>(instance), "Joystick/Gamepad", "TJoystickRemoteConfigForm"},
      {MakeRef<TIOWarriorRemote>(instance), "IO-Warrior ()", "TIOWarriorRemoteConfigForm"},
      {MakeRef<TK8055Remote>(instance), "Velleman K8055/K8055N", "TK8055RemoteConfigForm"},
  };
  for (const TCase& testCase : cases) {
    EXPECT_EQ(testCase.Remote->GetCaption(), testCase.Caption);
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, testCase.Remote);
    ASSERT_TRUE(adapter) << testCase.Caption.toStdString();
    // The cast to a reference throws if the adapter is of another type, which fails the test.
    EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), testCase.Dialog);
  }
}
