/*
 * Describes the watched folder to the configuration system and creates its nested import settings.
 * ClassInfo ties each stored name to a member, and the constructor uses the same table to set the
 * defaults.
 */
#include "modules/DBImporter/TDBImporterFolder.h"

#include "DB/TDBImportSettings.h"
#include "Classes/Serialization/PersistentFields.h"

// The quoted names are the stored format: renaming one would leave values in existing
// configurations unread.
const TInstanceObjectClass& TDBImporterFolder::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBImporterFolder, TConfigObject>(
      QStringLiteral("TDBImporterFolder"),
      {ClassIDAttribute(QStringLiteral("Folder")), ClassDescriptionAttribute(QStringLiteral("Monitored Folder")),
       ClassTypeDescriptionAttribute(QStringLiteral("Monitored folder")),
       PersistentXMLNodeNameAttribute(QStringLiteral("DBImporterFolder")),
       PersistentFieldsAttribute(
           {PersistentString(&TDBImporterFolder::fFolder, QStringLiteral("Folder")),
            PersistentString(&TDBImporterFolder::fDBFolder, QStringLiteral("DBFolder")),
            PersistentEnumSetList(&TDBImporterFolder::fImportTasks, QStringLiteral("ImportTasks"),
                                  QStringLiteral("All")),
            PersistentOnOff(&TDBImporterFolder::fImportSettingsOverride, QStringLiteral("ImportSettingsOverride")),
            PersistentSerializable(&TDBImporterFolder::fImportSettings, QStringLiteral("ImportSettings"))})});
  return info;
}

// The settings object is created in the initializer list, so it exists before the defaults are
// applied.
TDBImporterFolder::TDBImporterFolder(const Ref<IInstanceData>& iInstance)
    : TConfigObject(iInstance), fImportSettings(MakeRef<TDBImportSettings>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
}

// Asks the stored object for its settings interface, so changes made through the result land in
// this folder.
Ref<IDBImportSettings> TDBImporterFolder::GetImportSettings() {
  return Supports<IDBImportSettings>(fImportSettings);
}
