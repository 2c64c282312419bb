/*
 * Declares the voice tracking module together with its windows. Name and class ID are taken from
 * TVTModule's own class info, so this module is known by the same identity, with the settings page
 * and the "vt" main window added.
 */
#include "modules/VoiceTracking/GUI/TVTGUIModule.h"

#include "modules/VoiceTracking/GUI/TVTConfigPageForm.h"
#include "modules/VoiceTracking/GUI/TVTMainWindow.h"

#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TVTGUIModule::ClassInfo() {
  const TInstanceObjectClass& module = TVTModule::ClassInfo();
  static const auto info = TInstanceObjectClass::Declare<TVTGUIModule, TVTModule>(
      module.Name(),
      {ClassIDAttribute(module.ClassID()), ClassDescriptionAttribute(QStringLiteral("Voice Tracking")),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TVTConfigPageForm::FormClassInfo(), 80),
       ProvidesMainWindowAttribute(QStringLiteral("vt"), &TVTMainWindow::WindowClassInfo(), 0)});
  return info;
}
