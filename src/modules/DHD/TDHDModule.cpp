/*
 * Describes the module to the class registry: its ID, its description and the classes it provides,
 * each listed under the interface it is provided for. Besides the remotes and actions, this
 * includes the two script plugins, one for scripts in general and one for notification scripts.
 */
#include "modules/DHD/TDHDModule.h"

#include "modules/DHD/TDHDActions.h"
#include "modules/DHD/TDHDNotificationScriptPlugin.h"
#include "modules/DHD/TDHDRemote.h"
#include "modules/DHD/TDHDScriptPlugin.h"
#include "modules/DHD/TRM2200DRemote.h"

#include "Playlist/IAction.h"
#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TDHDModule::ClassInfo() {
  // Built once, on the first call. Building it calls ClassInfo of each provided class, so their
  // descriptions exist before the module's own is complete. A new action needs its own entry here
  // to be provided by the module.
  static const auto info = TInstanceObjectClass::Declare<TDHDModule, TModule>(
      QStringLiteral("TDHDModule"), {ClassIDAttribute(QStringLiteral("DHD")),
                                     ClassDescriptionAttribute(QStringLiteral("DHD remote control")),
                                     ProvidesClassAttribute(IRemote::IID, TDHDRemote::ClassInfo(), 0),
                                     ProvidesClassAttribute(IRemote::IID, TRM2200DRemote::ClassInfo(), 0),
                                     ProvidesClassAttribute(IAction::IID, TDHDSetPFLAction::ClassInfo(), 0),
                                     ProvidesClassAttribute(IAction::IID, TDHDSetAllPFLOffAction::ClassInfo(), 0),
                                     ProvidesClassAttribute(IAction::IID, TDHDSetFaderOnAction::ClassInfo(), 0),
                                     ProvidesClassAttribute(IAction::IID, TDHDSetLogicAction::ClassInfo(), 0),
                                     ProvidesClassAttribute(IScriptPlugin::IID, TDHDScriptPlugin::ClassInfo(), 0),
                                     ProvidesClassAttribute(INotificationScriptPlugin::IID,
                                                            TDHDNotificationScriptPlugin::ClassInfo(), 0)});
  return info;
}
