/*
 * Registers the module's class: the class ID other code finds it by, and two provisions, the
 * remote's class under the IRemote interface and its settings dialog under the config form
 * adapter, built once on the first call and then shared.
 */
#include "modules/MambaNet/GUI/TMambaNetModule.h"

#include "modules/MambaNet/GUI/TMambaNetRemoteConfigForm.h"
#include "modules/MambaNet/TMambaNetRemote.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TMambaNetModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMambaNetModule, TModule>(
      QStringLiteral("TMambaNetModule"),
      {ClassIDAttribute(QStringLiteral("MambaNet")), ClassDescriptionAttribute(QStringLiteral("MambaNet remote control")),
       ProvidesClassAttribute(IRemote::IID, TMambaNetRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TMambaNetRemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
