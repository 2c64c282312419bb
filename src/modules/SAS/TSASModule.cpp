/*
 * Builds the class record by which the SAS module is known: its ID, its description and the
 * classes it contributes. An entry pairs an interface ID with the class record of an
 * implementation, so the two remotes, the eight actions and the two script plugins are declared
 * without an object of them being created.
 */
#include "modules/SAS/TSASModule.h"

#include "modules/SAS/TIPSASRemote.h"
#include "modules/SAS/TSASActions.h"
#include "modules/SAS/TSASNotificationScriptPlugin.h"
#include "modules/SAS/TSASScriptPlugin.h"
#include "modules/SAS/TSerialSASRemote.h"

#include "Playlist/IAction.h"
#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TSASModule::ClassInfo() {
  // Built once, on the first call, and shared from then on. Building it runs ClassInfo() of the
  // listed classes, so none of these may call TSASModule::ClassInfo() in turn: entering a static's
  // initialisation again while it runs is undefined.
  static const auto info = TInstanceObjectClass::Declare<TSASModule, TModule>(
      QStringLiteral("TSASModule"),
      {ClassIDAttribute(QStringLiteral("SAS")),
       ClassDescriptionAttribute(QStringLiteral("SAS/Monitora remote control")),
       ProvidesClassAttribute(IRemote::IID, TSerialSASRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TIPSASRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TSASSetFaderLevelAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TSASSetFaderInputGainAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TSASSetPFLOnAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TSASSetPFLOffAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TSASSetFaderStartOnAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TSASSetFaderStartOffAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TSASSetGPIOnAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TSASSetGPIOffAction::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TSASScriptPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(INotificationScriptPlugin::IID, TSASNotificationScriptPlugin::ClassInfo(), 0)});
  return info;
}
