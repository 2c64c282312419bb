/*
 * Publishes the direct server connection to the class system: ClassInfo() builds one class record
 * on its first call and returns that same record afterwards. The record ties the database class
 * and the two action classes to the interface IDs they provide.
 */
#include "modules/Nexus/Database/TNexusDatabaseModule.h"

#include "modules/Nexus/Database/TNexusActions.h"
#include "modules/Nexus/Database/TNexusDatabase.h"

#include "Playlist/IAction.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TNexusDatabaseModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNexusDatabaseModule, TModule>(
      QStringLiteral("TNexusDatabaseModule"),
      {ClassIDAttribute(QStringLiteral("NexusDatabase")),
       ClassDescriptionAttribute(QStringLiteral("MusicMaster Nexus Database Connection (direct)")),
       ProvidesClassAttribute(IDatabase::IID, TNexusDatabase::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TNexusUpdateUnscheduledPositionsAction::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TNexusSyncAction::ClassInfo(), 0),
       // The importer front end's mode; its window class comes with the module's dialogs.
       ProvidesMainWindowAttribute(QStringLiteral("nexusimporter"), nullptr, 0)});
  return info;
}
