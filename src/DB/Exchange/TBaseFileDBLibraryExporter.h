#pragma once

#include "DB/IDBLibraryExporter.h"
#include "Playlist/TBaseFileStorage.h"

#include <QString>

class ILibraryExportDialogs;

// The base of the library exporters that write a file: the file is asked for in a save dialog and
// kept as the setting "Filename"; ExportItems keeps the settings in fSettings and hands the items
// to ExportToFile.
class TBaseFileDBLibraryExporter : public TBaseFileStorage, public virtual IDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseFileStorage::TBaseFileStorage;

  bool SetupInteractive(const Ref<IStrings>& ioSettings) override;
  void ExportItems(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                   const Ref<IStrings>& iSettings, const Ref<IProgressIndicator>& iProgress) override;

protected:
  virtual void ExportToFile(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                            const Ref<IProgressIndicator>& iProgress, const QString& iFilename) = 0;
  // The front end's dialogs; empty in a program without windows.
  Ref<ILibraryExportDialogs> Dialogs();
  // The dialog filter of the class: "description|mask|" per extension.
  QString DialogFilter();

  Ref<IStrings> fSettings;
};
