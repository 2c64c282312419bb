/*
 * Describes the module to the program as a list of attributes on its class info: remotes under
 * IRemote, a script plug-in under IScriptPlugin and settings dialogs under IConfigFormAdapter. The
 * module's code does nothing beyond this declaration. A further remote or dialog of the module is
 * offered by adding its entry to the list.
 */
#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"

#include "modules/CoreRemote/GUI/TBaseHotkeyRemoteConfigForm.h"
#include "modules/CoreRemote/GUI/THotkeyRemote.h"
#include "modules/CoreRemote/GUI/TIOWarriorRemoteConfigForm.h"
#include "modules/CoreRemote/GUI/TJoystickRemoteConfigForm.h"
#include "modules/CoreRemote/GUI/TK8055RemoteConfigForm.h"
#include "modules/CoreRemote/TCoreRemoteScriptPlugin.h"
#include "modules/CoreRemote/TIOWarriorRemote.h"
#include "modules/CoreRemote/TJoystickRemote.h"
#include "modules/CoreRemote/TK8055Remote.h"
#include "modules/CoreRemote/TSerialRemote.h"
#include "modules/CoreRemote/TSystemHotkeyRemote.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Remotes/GUI/TBaseComPortRemoteConfigForm.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TCoreRemoteModule::ClassInfo() {
  // Built on the first call and kept for the process, so every caller gets a reference to the same
  // object. Building it calls the ClassInfo or FormClassInfo of each listed class, so none of
  // those may call back into this one. The dialogs are listed apart from the remotes, with nothing
  // here pairing them: the hot-key dialog, for one, names the interface it serves in its own
  // declaration.
  static const auto info = TInstanceObjectClass::Declare<TCoreRemoteModule, TModule>(
      QStringLiteral("TCoreRemoteModule"),
      {ClassIDAttribute(QStringLiteral("CoreRemote")),
       ClassDescriptionAttribute(QStringLiteral("Core remote mechanisms")),
       ProvidesClassAttribute(IRemote::IID, TSerialRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TK8055Remote::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, THotkeyRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TSystemHotkeyRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TJoystickRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TIOWarriorRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TCoreRemoteScriptPlugin::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseComPortRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TK8055RemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseHotkeyRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TJoystickRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TIOWarriorRemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
