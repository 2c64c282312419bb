/*
 * Builds the record that offers the S0 remote under IRemote and its dialog under
 * IConfigFormAdapter, so one module brings both.
 */
#include "modules/Sonifex/GUI/TSonifexModule.h"

#include "modules/Sonifex/GUI/TSonifexS0RemoteConfigForm.h"
#include "modules/Sonifex/TSonifexS0Remote.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TSonifexModule::ClassInfo() {
  // A local static is initialised once, on the first call and thread-safely; later calls return
  // the same record.
  static const auto info = TInstanceObjectClass::Declare<TSonifexModule, TModule>(
      QStringLiteral("TSonifexModule"),
      {ClassIDAttribute(QStringLiteral("Sonifex")), ClassDescriptionAttribute(QStringLiteral("Sonifex S0 remote control")),
       ProvidesClassAttribute(IRemote::IID, TSonifexS0Remote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TSonifexS0RemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
