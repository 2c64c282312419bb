#include "modules/Core/TCoreModule.h"

#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TSelfTestMainWindow.h"

const TInstanceObjectClass& TCoreModule::ClassInfo() {
  // The self-test front end has a priority below every choice without a mode: it runs only when
  // asked for by name.
  static const auto info = TInstanceObjectClass::Declare<TCoreModule, TModule>(
      QStringLiteral("TCoreModule"),
      {ClassIDAttribute(QStringLiteral("Core")), ClassDescriptionAttribute(QStringLiteral("Core Module")),
       ProvidesMainWindowAttribute(QStringLiteral("selftest"), &TSelfTestMainWindow::WindowClassInfo(), -1)});
  return info;
}
