/*
 * Describes the DHD module together with its user interface. The class info takes name and ID from
 * the base module and adds a description and the list of forms: six configuration dialogs under
 * the config adapter's IID and the console window under the helper window key.
 */
#include "modules/DHD/GUI/TDHDGUIModule.h"

#include "modules/DHD/GUI/TBaseDHDActionConfigForm.h"
#include "modules/DHD/GUI/TBaseDHDChannelValueActionConfigForm.h"
#include "modules/DHD/GUI/TDHDHelperWindowForm.h"
#include "modules/DHD/GUI/TDHDRemoteConfigForm.h"
#include "modules/DHD/GUI/TDHDSetLogicActionConfigForm.h"
#include "modules/DHD/GUI/TDHDSetPFLActionConfigForm.h"
#include "modules/DHD/GUI/TRM2200DRemoteConfigForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/IHelperFormAdapter.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TDHDGUIModule::ClassInfo() {
  // The module's name and ID: the program knows one DHD module, whichever half a build links.
  const TInstanceObjectClass& module = TDHDModule::ClassInfo();
  // Built on the first call and shared by all later ones, so the attribute list is evaluated once.
  // A further dialog of this module needs its own entry here, with the key under which its kind of
  // form is looked up.
  static const auto info = TInstanceObjectClass::Declare<TDHDGUIModule, TDHDModule>(
      module.Name(),
      {ClassIDAttribute(module.ClassID()), ClassDescriptionAttribute(QStringLiteral("DHD remote control")),
       // Each dialog by its object's interface: the most derived one that fits wins.
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDHDRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TRM2200DRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseDHDActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseDHDChannelValueActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDHDSetPFLActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDHDSetLogicActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(kHelperWindowClasses, TDHDHelperWindowForm::FormClassInfo(), 0)});
  return info;
}
