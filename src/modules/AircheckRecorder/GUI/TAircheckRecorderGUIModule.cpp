#include "modules/AircheckRecorder/GUI/TAircheckRecorderGUIModule.h"

#include "modules/AircheckRecorder/GUI/TAircheckRecorderToolWindowConfigForm.h"
#include "modules/AircheckRecorder/GUI/TAircheckRecorderToolWindowForm.h"
#include "modules/AircheckRecorder/GUI/TBaseAircheckRecorderActionConfigForm.h"
// The inherited constructor lets go of the recorder reference when it fails.
#include "modules/AircheckRecorder/TAircheckRecorder.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IToolWindow.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

#include <QApplication>

const TInstanceObjectClass& TAircheckRecorderGUIModule::ClassInfo() {
  // The recorder module's name and ID: the program knows one, whichever half a build links.
  const TInstanceObjectClass& recorder = TAircheckRecorderModule::ClassInfo();
  static const auto info = TInstanceObjectClass::Declare<TAircheckRecorderGUIModule, TAircheckRecorderModule>(
      recorder.Name(),
      {ClassIDAttribute(recorder.ClassID()), ClassDescriptionAttribute(QStringLiteral("Aircheck Recorder")),
       ProvidesFormAttribute(IToolWindow::IID, TAircheckRecorderToolWindowForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TAircheckRecorderToolWindowConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseAircheckRecorderActionConfigForm::FormClassInfo(), 0)});
  return info;
}

bool TAircheckRecorderGUIModule::OwnsHeadlessRecorder() {
  // Front ends that show windows run on the widget application; there the windows record.
  return !qobject_cast<QApplication*>(QCoreApplication::instance());
}
