#include "modules/Nexus/GUI/TNexusDatabaseGUIModule.h"

#include "modules/Nexus/GUI/TNexusImporterMainWindow.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TNexusDatabaseGUIModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNexusDatabaseGUIModule, TModule>(
      QStringLiteral("TNexusDatabaseModule"),
      {ClassIDAttribute(QStringLiteral("NexusDatabase")),
       ClassDescriptionAttribute(QStringLiteral("MusicMaster Nexus Database Connection (direct)")),
       ProvidesMainWindowAttribute(QStringLiteral("nexusimporter"), &TNexusImporterMainWindow::WindowClassInfo(), 0)});
  return info;
}
