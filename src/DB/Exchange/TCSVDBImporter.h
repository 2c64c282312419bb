#pragma once

#include "DB/Exchange/TLineBasedDBImporter.h"

#include <QStringList>

// The program's own CSV library file read back: the first line names the columns, every further
// line finds its item by ID, file name, external ID or artist and title (first hit wins) and sets
// the columns present on it; a value "-" leaves its column alone. An item found and changed is
// reported as modified, one not found becomes a new file item (with a file name) or dummy item.
// Lines are split at tabs when they hold one, else at commas.
class TCSVDBImporter : public TLineBasedDBImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedDBImporter::TLineBasedDBImporter;

protected:
  void PrepareImport(const Ref<IDBConnection>& iDatabase) override;
  void ImportLine(const Ref<IDBConnection>& iDatabase, const QString& iLine,
                  const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                  QString& oCaption) override;

private:
  Ref<IPlaylistItem> FindItem(const Ref<IDBConnection>& iDatabase, const QString& iID,
                              const QString& iFilename, const QString& iExternalID, const QString& iArtist,
                              const QString& iTitle);

  QStringList fColumns;
  bool fFirstLine = true;
};
