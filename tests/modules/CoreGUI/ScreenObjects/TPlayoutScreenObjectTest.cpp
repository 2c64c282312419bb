#include "TPlayoutScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/ScreenObjectClasses.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Config/IConfigObject.h"

#include <QApplication>

void TPlayoutScreenObjectTest::TearDown() {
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
  if (!window) return nullptr;
  const Ref<IConfigValues> values = CreateConfigValues();
  for (const QString& line : iValues) values->Add(line);
  Supports<IConfigObject>(window)->SetConfig(values);
  fWindows.push_back(window);
  return window->GetForm();
}

void TPlayoutScreenObjectTest::PlayAndServe(int iMilliseconds) {
  Play(iMilliseconds);
  QApplication::processEvents();
  Idle();
}
