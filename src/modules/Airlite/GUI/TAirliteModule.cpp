/*
 * Declares what the module contributes to the program: two remote classes offered under the same
 * interface, one configuration form and one script plugin. It holds no behaviour of its own; the
 * attributes only tie interface IDs to the class descriptions that implement them.
 */
#include "modules/Airlite/GUI/TAirliteModule.h"

#include "modules/Airlite/GUI/TAirliteRemoteConfigForm.h"
#include "modules/Airlite/TAirliteRemote.h"
#include "modules/Airlite/TAirliteScriptPlugin.h"
#include "modules/Airlite/TWebstationRemote.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TAirliteModule::ClassInfo() {
  // A local static, built on the first call and then shared, so each caller gets a reference to
  // the same description.
  static const auto info = TInstanceObjectClass::Declare<TAirliteModule, TModule>(
      QStringLiteral("TAirliteModule"),
      {ClassIDAttribute(QStringLiteral("Airlite")),
       ClassDescriptionAttribute(QStringLiteral("D&R AIRLITE/WEBSTATION remote control")),
       ProvidesClassAttribute(IRemote::IID, TAirliteRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TWebstationRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TAirliteRemoteConfigForm::FormClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TAirliteScriptPlugin::ClassInfo(), 0)});
  return info;
}
