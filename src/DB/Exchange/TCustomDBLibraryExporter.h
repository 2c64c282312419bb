#pragma once

#include "DB/Exchange/TLineBasedDBLibraryExporter.h"

// "Text file (custom format)": one line per item, the text template of the setting "Format"
// expanded for it; the format is asked for after the file, with a history "CustomDBTextExport".
class TCustomDBLibraryExporter : public TLineBasedDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBLibraryExporter::TLineBasedDBLibraryExporter;

  bool SetupInteractive(const Ref<IStrings>& ioSettings) override;

protected:
  QString DoGenerateLine(const Ref<IDBConnection>& iDatabase, const Ref<IPlaylistItem>& iItem) override;
};
