/*
 * Declares the sync module under its base module's name, class ID and description, and adds the
 * schedule importer's dialog as the configuration form.
 */
#include "modules/Nexus/GUI/TNexusSyncGUIModule.h"

#include "modules/Nexus/GUI/TNexusExtPlaylistImporterConfigForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TNexusSyncGUIModule::ClassInfo() {
  const TInstanceObjectClass& module = TNexusSyncModule::ClassInfo();
  static const auto info = TInstanceObjectClass::Declare<TNexusSyncGUIModule, TNexusSyncModule>(
      module.Name(),
      {ClassIDAttribute(module.ClassID()), ClassDescriptionAttribute(module.ClassDescription()),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TNexusExtPlaylistImporterConfigForm::FormClassInfo(), 0)});
  return info;
}
