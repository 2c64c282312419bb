/*
 * Declares the class record that joins the recorder module with its windows. Name and class ID are
 * read from the base module's record, and the forms are attached as attributes: three as
 * configuration dialogs and one as a helper window. The behaviour itself is inherited.
 */
#include "modules/FileRecorder/GUI/TFileRecorderGUIModule.h"

#include "modules/FileRecorder/GUI/TFileRecorderActionConfigForms.h"
#include "modules/FileRecorder/GUI/TFileRecorderHelperWindowForm.h"
#include "modules/FileRecorder/GUI/TFileRecorderTaskConfigConfigForm.h"
#include "modules/FileRecorder/IFileRecorderTaskList.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/IHelperFormAdapter.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TFileRecorderGUIModule::ClassInfo() {
  // The recorder's name and ID: the program knows one file recorder, whichever half a build links.
  const TInstanceObjectClass& recorder = TFileRecorderModule::ClassInfo();
  // Built once, at the first call, which also calls FormClassInfo() of the four forms. A further
  // dialog is registered by adding another ProvidesFormAttribute entry.
  static const auto info = TInstanceObjectClass::Declare<TFileRecorderGUIModule, TFileRecorderModule>(
      recorder.Name(),
      {ClassIDAttribute(recorder.ClassID()), ClassDescriptionAttribute(QStringLiteral("File Recorder")),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TFileRecorderStartActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TFileRecorderStopActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TFileRecorderTaskConfigConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(kHelperWindowClasses, TFileRecorderHelperWindowForm::FormClassInfo(), 0)});
  return info;
}
