/*
 * Declares the database module together with its GUI parts, the dialog for its objects and the
 * "nexusimporter" main window, so that the program can find them through the module's class
 * information.
 */
#include "modules/Nexus/GUI/TNexusDatabaseGUIModule.h"

#include "modules/Nexus/GUI/TNexusDatabaseConfigForm.h"
#include "modules/Nexus/GUI/TNexusImporterMainWindow.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TNexusDatabaseGUIModule::ClassInfo() {
  const TInstanceObjectClass& module = TNexusDatabaseModule::ClassInfo();
  // Name, class ID and description come from the base module, so both variants present the same
  // identity.
  static const auto info = TInstanceObjectClass::Declare<TNexusDatabaseGUIModule, TNexusDatabaseModule>(
      module.Name(),
      {ClassIDAttribute(module.ClassID()), ClassDescriptionAttribute(module.ClassDescription()),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TNexusDatabaseConfigForm::FormClassInfo(), 0),
       ProvidesMainWindowAttribute(QStringLiteral("nexusimporter"), &TNexusImporterMainWindow::WindowClassInfo(), 0)});
  return info;
}
