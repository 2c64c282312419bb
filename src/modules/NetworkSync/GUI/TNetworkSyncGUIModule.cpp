/*
 * Registers the module with its settings page under the name, class ID and description of
 * TNetworkSyncModule, taken from that class's own info so that the two registrations cannot drift
 * apart.
 */
#include "modules/NetworkSync/GUI/TNetworkSyncGUIModule.h"

#include "modules/NetworkSync/GUI/TNetworkSyncConfigPageForm.h"

#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TNetworkSyncGUIModule::ClassInfo() {
  const TInstanceObjectClass& module = TNetworkSyncModule::ClassInfo();
  static const auto info = TInstanceObjectClass::Declare<TNetworkSyncGUIModule, TNetworkSyncModule>(
      module.Name(),
      {ClassIDAttribute(module.ClassID()), ClassDescriptionAttribute(module.ClassDescription()),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TNetworkSyncConfigPageForm::FormClassInfo(), 0)});
  return info;
}
