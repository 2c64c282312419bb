#include "modules/REST/GUI/TRESTModule.h"

#include "modules/REST/GUI/TRESTRemoteConfigForm.h"
#include "modules/REST/IRESTPlugin.h"
#include "modules/REST/TExecuteCommandRESTPlugin.h"
#include "modules/REST/TGeneralReadRESTPlugin.h"
#include "modules/REST/TRESTRemote.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TRESTModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRESTModule, TModule>(
      QStringLiteral("TRESTModule"),
      {ClassIDAttribute(QStringLiteral("REST")),
       ClassDescriptionAttribute(QStringLiteral("REST remote control")),
       ProvidesClassAttribute(IRemote::IID, TRESTRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRESTPlugin::IID, TExecuteCommandRESTPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IRESTPlugin::IID, TGeneralReadRESTPlugin::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TRESTRemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
