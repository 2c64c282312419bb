/*
 * Creates an instance without a playout, registers ten window classes and four dialog classes with
 * its factory, and makes configured windows from them. Tests set the clock or post a remote
 * command, then look at the window. Windows are kept in fWindows, which both holds them during the
 * test and gives tests the interface reference that a dialog needs.
 */
#include "TScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TBaseStatusToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TEventToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TStatusToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TTalkTimerToolWindowForm.h"

#include "GUI/Config/IConfigForm.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TRemoteController.h"
#include "Classes/Objects/TBaseMessage.h"

void TScreenObjectTest::SetUp() {
  TInstanceTest::SetUp();
  // The folder exists before the instance is created.
  QDir().mkpath(TempPath("config"));
  CreateInstance();
  const Ref<IFactory> factory = fInstance->GetFactory();
  // Registered under the same interface ID that CreateWindow asks for; a class left out here would
  // make CreateWindow return null.
  for (const TFormClass* window :
       {&TTimeToolWindowForm::FormClassInfo(), &TLEDClockToolWindowForm::FormClassInfo(),
        &THourCountdownToolWindowForm::FormClassInfo(), &TOnAirStatusToolWindowForm::FormClassInfo(),
        &TOnAirSwitchToolWindowForm::FormClassInfo(), &TStatusDisplayToolWindowForm::FormClassInfo(),
        &TTalkTimerToolWindowForm::FormClassInfo(), &TNextEventToolWindowForm::FormClassInfo(),
        &TEventCountdownToolWindowForm::FormClassInfo(), &TFixedTimeCountdownToolWindowForm::FormClassInfo()})
    factory->RegisterClass(IToolWindow::IID, window->CreateAdapter(), 0);
  // The casts give the braced list one element type; the loop can't deduce its type from differing
  // pointers.
  for (const TFormClass* dialog :
       {static_cast<const TFormClass*>(&TBaseTextToolWindowConfigForm::FormClassInfo()),
        static_cast<const TFormClass*>(&TBaseTimeToolWindowConfigForm::FormClassInfo()),
        static_cast<const TFormClass*>(&TBaseStatusToolWindowConfigForm::FormClassInfo()),
        static_cast<const TFormClass*>(&TLEDClockToolWindowConfigForm::FormClassInfo())})
    factory->RegisterClass(IConfigFormAdapter::IID, dialog->CreateAdapter(), 0);
}

void TScreenObjectTest::TearDown() {
  // Windows go before the instance whose factory made them.
  fWindows.clear();
  TInstanceTest::TearDown();
}

TBaseToolWindowForm* TScreenObjectTest::CreateWindow(const QString& iClassID, const QStringList& iValues) {
  const Ref<IToolWindow> window =
      Supports<IToolWindow>(fInstance->GetFactory()->CreateObjectByClassID(IToolWindow::IID, iClassID));
  if (!window) return nullptr;
  const Ref<IConfigValues> values = CreateConfigValues();
  for (const QString& line : iValues) values->Add(line);
  // SetConfig runs even without lines, so a window made with no values is still configured, from
  // an empty section.
  Supports<IConfigObject>(window)->SetConfig(values);
  fWindows.push_back(window);
  return window->GetForm();
}

void TScreenObjectTest::Execute(const QString& iText) {
  const Ref<TRemoteController> controller = Supports<TRemoteController>(fInstance->GetRemoteController());
  fInstance->GetMessageDispatcher()->PostMessage(
      controller->GetMessageHandle(), MakeRef<TBaseMessage>("REMOTE_COMMAND", QVariantList{iText}, 0));
  // A failed assertion here leaves this method only; the test that called it goes on, marked as
  // failed.
  ASSERT_TRUE(WaitUntilMessagesIdle());
}

void TScreenObjectTest::SetTime(int iHour, int iMinute, int iSecond, int iMillisecond) {
  // The day is fixed at 16 January 2024, so SetTime(9, 5, 7) means 09:05:07.000 on that day and
  // two calls differ in time of day alone.
  fClock.SetNow(EncodeDateTime(2024, 1, 16, iHour, iMinute, iSecond, iMillisecond));
}
