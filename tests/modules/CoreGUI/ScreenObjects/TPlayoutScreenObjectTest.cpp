/*
 * Puts screen object windows on a running playout instance and drives them from outside.
 * StartScreenObjects has to run before CreateWindow, because windows are made by class ID through
 * the playout's factory. Execute and PlayAndServe both finish with the Qt event loop and then
 * Idle, so a check placed after them sees the result. CommandActions and Sent belong together: the
 * first stores commands as action XML, the second counts their traces in the log.
 */
#include "TPlayoutScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/ScreenObjectClasses.h"

#include "Actions/IActionKinds.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/TRemoteController.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Config/IConfigObject.h"

#include <QApplication>

void TPlayoutScreenObjectTest::TearDown() {
  // Released before the base teardown, as the windows were made by the playout's factory.
  fWindows.clear();
  TPlayoutEngineTest::TearDown();
}

void TPlayoutScreenObjectTest::StartScreenObjects(const std::function<void(IConfiguration&)>& iConfigure) {
  StartPlayout(iConfigure);
  // As the core GUI module registers them.
  const Ref<IFactory> factory = fPlayout->GetFactory();
  for (const TAttribute& attribute : ScreenObjectClassAttributes()) {
    const auto provided = attribute.Value1.value<TProvidedForm>();
    factory->RegisterClass(provided.GUID, provided.CreateAdapter(), provided.Priority);
  }
}

TBaseToolWindowForm* TPlayoutScreenObjectTest::CreateWindow(const QString& iClassID, const QStringList& iValues) {
  const Ref<IToolWindow> window =
      Supports<IToolWindow>(fPlayout->GetFactory()->CreateObjectByClassID(IToolWindow::IID, iClassID));
  // A class ID the factory can't make gives null, which Create passes on, so tests must check the
  // pointer.
  if (!window) return nullptr;
  const Ref<IConfigValues> values = CreateConfigValues();
  for (const QString& line : iValues) values->Add(line);
  Supports<IConfigObject>(window)->SetConfig(values);
  // The caller gets a bare pointer; this reference holds the window until TearDown.
  fWindows.push_back(window);
  return window->GetForm();
}

void TPlayoutScreenObjectTest::PlayAndServe(int iMilliseconds) {
  Play(iMilliseconds);
  QApplication::processEvents();
  Idle();
}

void TPlayoutScreenObjectTest::Execute(const QString& iText) {
  const Ref<TRemoteController> controller = Supports<TRemoteController>(fPlayout->GetRemoteController());
  fPlayout->GetMessageDispatcher()->PostMessage(
      controller->GetMessageHandle(), MakeRef<TBaseMessage>("REMOTE_COMMAND", QVariantList{iText}, 0));
  QApplication::processEvents();
  Idle();
}

QString TPlayoutScreenObjectTest::CommandActions(const QStringList& iCommands) {
  const Ref<IActionList> list = CreateActionList(Ref<IInstanceData>(fPlayout));
  for (const QString& command : iCommands) {
    const Ref<IExecuteCommandAction> action = Supports<IExecuteCommandAction>(
        fPlayout->GetFactory()->CreateObjectByClassID(IAction::IID, QStringLiteral("ExecuteCommand")));
    action->SetCommand(command);
    list->Add(action);
  }
  return list->GetXML();
}

int TPlayoutScreenObjectTest::Sent(const QString& iCommand) {
  // Compares whole log lines, so sending "A1" does not count for "A".
  return int(LogLines().count(QStringLiteral("Warning:Unknown command: ") + iCommand));
}
