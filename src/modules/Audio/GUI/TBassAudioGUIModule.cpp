/*
 * Describes the audio module to the program by declaring its class with a list of attributes. The
 * description takes its name and ID from the engine's class and adds four configuration pages and
 * three configuration dialogs, told apart by the adapter interface each is registered under. A
 * page or dialog is tied to the module by its entry in that list.
 */
#include "modules/Audio/GUI/TBassAudioGUIModule.h"

#include "modules/Audio/GUI/TBassASIOConfigPageForm.h"
#include "modules/Audio/GUI/TBassAudioConfigPageForm.h"
#include "modules/Audio/GUI/TBassFileEncoderSettingsConfigForm.h"
#include "modules/Audio/GUI/TBassNativeConfigPageForm.h"
#include "modules/Audio/GUI/TBassWASAPIConfigPageForm.h"
#include "modules/Audio/GUI/TBaseParameterizedDSPPluginConfigForm.h"
#include "modules/Audio/GUI/TCustomDownmixDSPPluginConfigForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TBassAudioGUIModule::ClassInfo() {
  // The engine's name and ID: the program knows one audio module, whichever half a build links.
  const TInstanceObjectClass& engine = TBassAudioModule::ClassInfo();
  // Built once, on the first call. The name and ID are read from the engine's description rather
  // than spelled out, so the two classes cannot drift apart.
  static const auto info = TInstanceObjectClass::Declare<TBassAudioGUIModule, TBassAudioModule>(
      engine.Name(),
      {ClassIDAttribute(engine.ClassID()), ClassDescriptionAttribute(QStringLiteral("Audio engine")),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TBassAudioConfigPageForm::FormClassInfo(), 140),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TBassNativeConfigPageForm::FormClassInfo(), 139),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TBassWASAPIConfigPageForm::FormClassInfo(), 138),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TBassASIOConfigPageForm::FormClassInfo(), 137),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseParameterizedDSPPluginConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TCustomDownmixDSPPluginConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBassFileEncoderSettingsConfigForm::FormClassInfo(), 0)});
  return info;
}
