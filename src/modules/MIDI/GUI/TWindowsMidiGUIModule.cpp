/*
 * Declares the MIDI module together with its two settings forms, one for the remote and one for a
 * command. Name, class ID and description are read from TWindowsMidiModule, so both classes share
 * one identity and a change there carries over.
 */
#include "modules/MIDI/GUI/TWindowsMidiGUIModule.h"

#include "modules/MIDI/GUI/TMidiCommandConfigForm.h"
#include "modules/MIDI/GUI/TMidiRemoteConfigForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TWindowsMidiGUIModule::ClassInfo() {
  const TInstanceObjectClass& module = TWindowsMidiModule::ClassInfo();
  static const auto info = TInstanceObjectClass::Declare<TWindowsMidiGUIModule, TWindowsMidiModule>(
      module.Name(),
      {ClassIDAttribute(module.ClassID()), ClassDescriptionAttribute(module.ClassDescription()),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TMidiRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TMidiCommandConfigForm::FormClassInfo(), 0)});
  return info;
}
