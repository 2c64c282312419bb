/*
 * Declares the core module together with its GUI parts: the dialog of a single server, registered
 * as a configuration form, and the page with the server list, registered as a configuration page.
 */
#include "modules/Nexus/GUI/TNexusGUIModule.h"

#include "modules/Nexus/GUI/TNexusBackendSettingsConfigForm.h"
#include "modules/Nexus/GUI/TNexusBackendsConfigPageForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TNexusGUIModule::ClassInfo() {
  // The core module's name and ID: the program knows one such module, whichever half a build links.
  const TInstanceObjectClass& module = TNexusModule::ClassInfo();
  // A function-local static: built on the first call, then the same object is returned each time,
  // so references to it stay valid.
  static const auto info = TInstanceObjectClass::Declare<TNexusGUIModule, TNexusModule>(
      module.Name(),
      {ClassIDAttribute(module.ClassID()), ClassDescriptionAttribute(module.ClassDescription()),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TNexusBackendSettingsConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TNexusBackendsConfigPageForm::FormClassInfo(), 0)});
  return info;
}
