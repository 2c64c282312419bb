/*
 * Registers the two WheatNet-IP remotes and their configuration forms through the attributes of a
 * single class description, built once on the first request.
 */
#include "modules/Wheatstone/GUI/TWheatstoneModule.h"

#include "modules/Wheatstone/GUI/TWheatNetBladeRemoteConfigForm.h"
#include "modules/Wheatstone/GUI/TWheatNetMixerRemoteConfigForm.h"
#include "modules/Wheatstone/TWheatNetBladeRemote.h"
#include "modules/Wheatstone/TWheatNetMixerRemote.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"

// Each remote is listed with its form right after it. The forms declare which remote interface
// they support, so a new remote needs a class entry, a form entry and a matching interface
// attribute.
const TInstanceObjectClass& TWheatstoneModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TWheatstoneModule, TModule>(
      QStringLiteral("TWheatstoneModule"),
      {ClassIDAttribute(QStringLiteral("Wheatstone")),
       ClassDescriptionAttribute(QStringLiteral("Wheatstone WheatNet-IP remote control")),
       ProvidesClassAttribute(IRemote::IID, TWheatNetMixerRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TWheatNetMixerRemoteConfigForm::FormClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TWheatNetBladeRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TWheatNetBladeRemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
