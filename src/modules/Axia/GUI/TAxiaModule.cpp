/*
 * Ties the Axia classes to the interfaces they are provided for: a remote, an action and a script
 * plugin as classes, and two dialogs as config form adapters. The attributes of the class
 * declaration carry all of this.
 */
#include "modules/Axia/GUI/TAxiaModule.h"

#include "modules/Axia/GUI/TAxiaRemoteConfigForm.h"
#include "modules/Axia/GUI/TLivewireSetGPIActionConfigForm.h"
#include "modules/Axia/TAxiaRemote.h"
#include "modules/Axia/TAxiaScriptPlugin.h"
#include "modules/Axia/TLivewireSetGPIAction.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Playlist/IAction.h"
#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TAxiaModule::ClassInfo() {
  // Built once, on the first call. The ClassInfo calls in the list run before Declare does, so the
  // provided classes are declared ahead of the module.
  static const auto info = TInstanceObjectClass::Declare<TAxiaModule, TModule>(
      QStringLiteral("TAxiaModule"),
      {ClassIDAttribute(QStringLiteral("Axia")), ClassDescriptionAttribute(QStringLiteral("Axia Livewire remote control")),
       ProvidesClassAttribute(IRemote::IID, TAxiaRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TAxiaRemoteConfigForm::FormClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TLivewireSetGPIAction::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TLivewireSetGPIActionConfigForm::FormClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TAxiaScriptPlugin::ClassInfo(), 0)});
  return info;
}
