/*
 * Describes the SAS module a second time, now with its settings dialogs attached. The name, ID and
 * description come from the plain module, and each dialog is added as a provider of
 * IConfigFormAdapter through its own FormClassInfo.
 */
#include "modules/SAS/GUI/TSASGUIModule.h"

#include "modules/SAS/GUI/TBaseSASSetGPIActionConfigForm.h"
#include "modules/SAS/GUI/TBaseSASSourceActionConfigForm.h"
#include "modules/SAS/GUI/TBaseSASSourceLevelActionConfigForm.h"
#include "modules/SAS/GUI/TIPSASRemoteConfigForm.h"
#include "modules/SAS/GUI/TSASSetFaderLevelActionConfigForm.h"
#include "modules/SAS/GUI/TSerialSASRemoteConfigForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TSASGUIModule::ClassInfo() {
  // Taking the identity from the base keeps both descriptions under one class ID, so a change to
  // the plain module carries over here.
  const TInstanceObjectClass& module = TSASModule::ClassInfo();
  // Built once, on the first call. A further dialog needs its own entry in this list, besides its
  // FormClassInfo.
  static const auto info = TInstanceObjectClass::Declare<TSASGUIModule, TSASModule>(
      module.Name(),
      {ClassIDAttribute(module.ClassID()), ClassDescriptionAttribute(module.ClassDescription()),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TSerialSASRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TIPSASRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseSASSourceActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseSASSourceLevelActionConfigForm::FormClassInfo(),
                             0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TSASSetFaderLevelActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseSASSetGPIActionConfigForm::FormClassInfo(), 0)});
  return info;
}
