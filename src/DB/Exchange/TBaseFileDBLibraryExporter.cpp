/*
 * Handles the file side of a library export. SetupInteractive asks for the file name and stores it
 * in the settings; ExportItems later reads it from there and passes it to ExportToFile, where the
 * derived class writes. Without the dialog step, the caller has to put the file name into the
 * settings itself.
 */
#include "DB/Exchange/TBaseFileDBLibraryExporter.h"

#include "DB/Exchange/ILibraryExportDialogs.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TAttribute.h"

namespace {
const QString kExportFilenameKey = QStringLiteral("Filename");
}

const TInstanceObjectClass& TBaseFileDBLibraryExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseFileDBLibraryExporter, TBaseFileStorage>(
      QStringLiteral("TBaseFileDBLibraryExporter"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Database export filter"))});
  return info;
}

Ref<ILibraryExportDialogs> TBaseFileDBLibraryExporter::Dialogs() {
  return Supports<ILibraryExportDialogs>(
      Instance()->GetFactory()->TryCreateObject(ILibraryExportDialogs::IID, 0));
}

QString TBaseFileDBLibraryExporter::DialogFilter() {
  const Ref<IStrings> entries = TBaseFileStorage::GetFileFilter(ClassType());
  QString filter;
  // Each entry ends with its own bar, so two extensions give "description|mask|description|mask|".
  for (int i = 0; i < entries->GetCount(); ++i)
    filter += entries->GetName(i) + u'|' + entries->GetValueFromIndex(i) + u'|';
  return filter;
}

bool TBaseFileDBLibraryExporter::SetupInteractive(const Ref<IStrings>& ioSettings) {
  const Ref<ILibraryExportDialogs> dialogs = Dialogs();
  // The name from an earlier run is handed to the dialog as its starting value. Without dialogs,
  // or when the dialog is declined, the settings stay as they were.
  QString filename = ioSettings->GetValue(kExportFilenameKey);
  if (!dialogs || !dialogs->AskExportFilename(DialogFilter(), GetDefaultExtension(ClassType()), filename))
    return false;
  ioSettings->SetValue(kExportFilenameKey, filename);
  return true;
}

void TBaseFileDBLibraryExporter::ExportItems(const Ref<IDBConnection>& iDatabase,
                                             const Ref<IPersistentArray>& iItems,
                                             const Ref<IStrings>& iSettings,
                                             const Ref<IProgressIndicator>& iProgress) {
  // Set before ExportToFile, which does not get the settings as a parameter.
  fSettings = iSettings;
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgress);
  progress->AddMessage(Translate("Processing items..."));
  ExportToFile(iDatabase, iItems, progress, iSettings->GetValue(kExportFilenameKey));
}
