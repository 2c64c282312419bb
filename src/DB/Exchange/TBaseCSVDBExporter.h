#pragma once

#include "DB/Exchange/TLineBasedDBLibraryExporter.h"

#include <QChar>
#include <QStringList>

// The library as the program's own CSV file (UTF-8 with byte-order mark): a header line of column
// names, then one line per item. Columns: ID, ExternalID, Filename, Title, Artist, Comment,
// EndType, Duration, EffectiveDuration, one per cue position type (its key), the database's
// standard attributes, then every further attribute the exported items carry. Seconds as "%.3f",
// 0 as an empty field. Settings in category "Trevalon", section "CSVDBExport": "Delimiter" (","; "\t"
// for the tab), "QuoteChar" (a double quote; empty for none), "FilterNewline" (off).
class TBaseCSVDBExporter : public TLineBasedDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TBaseCSVDBExporter(const Ref<IInstanceData>& iInstance);

  // The columns every file has, in their order.
  static QStringList FixedColumns();

protected:
  void WriteHeader(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                   QStringList& ioLines) override;
  TLibraryTextEncoding GetEncoding() override { return lteUTF8; }
  // The item's line: the database ID as stored (iWithIDs), or as 8 zero-padded digits (iZeroPad),
  // or an empty ID field.
  QString BuildLine(const Ref<IPlaylistItem>& iItem, bool iWithIDs, bool iZeroPad);

private:
  QChar fDelimiter;
  QChar fQuoteChar;
  bool fFilterNewline;
  QStringList fColumns;
};
