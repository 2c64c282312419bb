/*
 * Declares how the import settings are stored and holds the accessors that need more than a locked
 * read or write of one field. The outside importer's configuration is a shared, changeable object,
 * so it is copied on the way in and on the way out and callers never hold the one kept here.
 */
#include "Playlist/TPlaylistImportSettings.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TPlaylistImportSettings::ClassInfo() {
  // Built once, on the first call, and shared by all objects of the class.
  static const auto info = TInstanceObjectClass::Declare<TPlaylistImportSettings, TBaseConfigObject>(
      QStringLiteral("TPlaylistImportSettings"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("PlaylistImportSettings")),
       PersistentFieldsAttribute({
           PersistentString(&TPlaylistImportSettings::fExtSource, QStringLiteral("ExtSource")),
           PersistentStringsMap(&TPlaylistImportSettings::fExtConfig, QStringLiteral("ExtConfig"),
                                QStringLiteral("Item"), QStringLiteral("Name"), QStringLiteral("Value"),
                                false),
           PersistentEnum(&TPlaylistImportSettings::fImportStyle, QStringLiteral("ImportStyle"),
                          QStringLiteral("Day")),
           PersistentEnum(&TPlaylistImportSettings::fHourSplitMode, QStringLiteral("HourSplitMode"),
                          QStringLiteral("None")),
           PersistentString(&TPlaylistImportSettings::fHourSplitParameter,
                            QStringLiteral("HourSplitParameter")),
           PersistentEnum(&TPlaylistImportSettings::fBlockSplitMode, QStringLiteral("BlockSplitMode"),
                          QStringLiteral("None")),
           PersistentString(&TPlaylistImportSettings::fBlockSplitParameter,
                            QStringLiteral("BlockSplitParameter")),
           PersistentString(&TPlaylistImportSettings::fFileFormat, QStringLiteral("FileFormat")),
           PersistentString(&TPlaylistImportSettings::fSourceFolder, QStringLiteral("SourceFolder")),
           PersistentString(&TPlaylistImportSettings::fFilenameFormat, QStringLiteral("FilenameFormat")),
           PersistentEnumSetList(&TPlaylistImportSettings::fFileImportTasks,
                                 QStringLiteral("FileImportTasks"), QStringLiteral("All")),
       })});
  return info;
}

// The configuration object is made before the defaults are applied, because the table names it;
// GetExtConfig and SetExtConfig then use it with no null check.
TPlaylistImportSettings::TPlaylistImportSettings(const Ref<IInstanceData>& iInstance)
    : TBaseConfigObject(iInstance), fExtConfig(CreateConfigValues()) {
  ApplyFieldDefaults(ClassInfo());
}

Ref<IConfigValues> TPlaylistImportSettings::GetExtConfig() {
  // The copy is made before the lock is taken, so only the copying runs under it. Edits of the
  // copy reach the settings only through SetExtConfig.
  const Ref<IConfigValues> copy = CreateConfigValues();
  TReadGuard guard(*this);
  copy->AddStrings(fExtConfig);
  return copy;
}

void TPlaylistImportSettings::SetExtConfig(const Ref<IConfigValues>& iValue) {
  TUpdateGuard guard(*this);
  // Cleared first because the entries are added to what is there; null therefore leaves an empty
  // configuration.
  fExtConfig->Clear();
  if (iValue) fExtConfig->AddStrings(iValue);
  // Marked without comparing old and new, so setting equal entries also counts as a change.
  AddChanged(fDefaultChangedDetails);
}

QString TPlaylistImportSettings::GetSummary() {
  // Read once, so the test and the answer use the same text even if another thread sets the folder
  // in between.
  const QString folder = GetSourceFolder();
  return folder.isEmpty() ? Translate("not configured") : folder;
}
