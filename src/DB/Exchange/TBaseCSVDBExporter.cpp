/*
 * Writes library items as CSV lines whose columns are worked out anew for each export. The
 * constructor reads the separator, quote and line-break settings, WriteHeader collects the column
 * names into fColumns, and BuildLine looks up an item's values by those names. WriteHeader
 * therefore has to run before BuildLine and with the same items: before it fColumns is empty, and
 * an attribute it has not seen gets no column. BuildLine leaves the form of the ID to its caller.
 */
#include "DB/Exchange/TBaseCSVDBExporter.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QHash>

namespace {

const QString kCSVExportSection = QStringLiteral("CSVDBExport");

// Only an exact 0 becomes empty: 3.5 gives "3.500", and 0.0001 still gives "0.000".
QString CSVSeconds(double iSeconds) {
  return iSeconds == 0 ? QString() : FloatToStrInvariant(3, iSeconds);
}

// Keeps the place of the first occurrence. The comparison is case-sensitive, so "Genre" and
// "genre" get a column each.
void AddColumnOnce(QStringList& ioColumns, const QString& iName) {
  if (!ioColumns.contains(iName)) ioColumns << iName;
}

}  // namespace

const TInstanceObjectClass& TBaseCSVDBExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseCSVDBExporter, TLineBasedDBLibraryExporter>(
      QStringLiteral("TBaseCSVDBExporter"), {});
  return info;
}

TBaseCSVDBExporter::TBaseCSVDBExporter(const Ref<IInstanceData>& iInstance)
    : TLineBasedDBLibraryExporter(iInstance) {
  IConfiguration& config = *Instance()->GetConfig();
  const QString delimiter = config.ReadString(kInstanceCategory, kCSVExportSection,
                                              QStringLiteral("Delimiter"), QStringLiteral(","));
  // The tab is configured as the two characters backslash and t. Of any other text only the first
  // character counts, and an empty setting falls back to the comma, which also keeps delimiter[0]
  // from being read on an empty string.
  fDelimiter = delimiter == QLatin1String("\\t") ? QChar(u'\t')
               : delimiter.isEmpty()             ? QChar(u',')
                                                 : delimiter[0];
  const QString quote = config.ReadString(kInstanceCategory, kCSVExportSection, QStringLiteral("QuoteChar"),
                                          QStringLiteral("\""));
  // A null character stands for no quoting; it is passed on to StringsToCSVLine as it is.
  fQuoteChar = quote.isEmpty() ? QChar() : quote[0];
  fFilterNewline =
      config.ReadOnOff(kInstanceCategory, kCSVExportSection, QStringLiteral("FilterNewline"), false);
}

QStringList TBaseCSVDBExporter::FixedColumns() {
  QStringList columns{
      QStringLiteral("ID"),      QStringLiteral("ExternalID"), QStringLiteral("Filename"),
      QStringLiteral("Title"),   QStringLiteral("Artist"),     QStringLiteral("Comment"),
      QStringLiteral("EndType"), QStringLiteral("Duration"),   QStringLiteral("EffectiveDuration")};
  // The cue columns come from the enumeration, so a new cue position type adds a column here and a
  // value in BuildLine without further changes.
  for (int i = 0; i < TEnum<TCuePositionType>::Count(); ++i)
    columns << TEnum<TCuePositionType>::ToKey(TEnum<TCuePositionType>::FromOrd(i));
  return columns;
}

void TBaseCSVDBExporter::WriteHeader(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                                     QStringList& ioLines) {
  // Starting from the fixed columns drops the attribute columns of an earlier export made with the
  // same object.
  fColumns = FixedColumns();
  // A database may have no standard attributes; the columns then go straight on to those of the
  // items.
  if (const Ref<IStandardAttributeList> standard = iDatabase->GetStandardAttributes()) {
    const Ref<IStrings> names = standard->GetNames();
    for (int i = 0; i < names->GetCount(); ++i) AddColumnOnce(fColumns, names->GetItem(i));
  }
  // All items are read once just for their attribute names, because the header must be complete
  // before the first item line. New names are appended in the order they first turn up. Without an
  // item list only the fixed and standard columns remain.
  for (int i = 0; iItems && i < iItems->GetCount(); ++i) {
    const Ref<IStrings> attributes =
        iDatabase->DeserializePlaylistItem(iItems->GetItem(i)->AsObject())->GetAttributes();
    for (int a = 0; a < attributes->GetCount(); ++a) AddColumnOnce(fColumns, attributes->GetName(a));
  }
  ioLines << StringsToCSVLine(fColumns, fDelimiter, fQuoteChar);
}

QString TBaseCSVDBExporter::BuildLine(const Ref<IPlaylistItem>& iItem, bool iWithIDs, bool iZeroPad) {
  QHash<QString, QString> values;
  // Zero padding wins when both flags are set. With neither, the ID stays out of the map and its
  // field is empty, but the column remains.
  if (iZeroPad)
    values[QStringLiteral("ID")] = IntToStrZeroPad(8, StrToInt64OrZero(iItem->GetDatabaseID()));
  else if (iWithIDs)
    values[QStringLiteral("ID")] = iItem->GetDatabaseID();
  values[QStringLiteral("ExternalID")] = iItem->GetExternalID();
  if (iItem->IsFile()) values[QStringLiteral("Filename")] = iItem->AsFile()->GetFilename();
  values[QStringLiteral("Title")] = iItem->GetTitle();
  values[QStringLiteral("Artist")] = iItem->GetArtist();
  values[QStringLiteral("Comment")] = iItem->GetComment();
  values[QStringLiteral("EndType")] = iItem->GetEndType();
  values[QStringLiteral("Duration")] = CSVSeconds(iItem->GetDuration());
  values[QStringLiteral("EffectiveDuration")] = CSVSeconds(iItem->GetEffectivePlaybackDuration());
  if (iItem->IsCueable())
    for (int i = 0; i < TEnum<TCuePositionType>::Count(); ++i) {
      const TCuePositionType type = TEnum<TCuePositionType>::FromOrd(i);
      values[TEnum<TCuePositionType>::ToKey(type)] = CSVSeconds(iItem->GetCuePosition(type));
    }
  const Ref<IStrings> attributes = iItem->GetAttributes();
  // Attributes are entered last, so one named like a fixed column replaces its value. An
  // "EffectiveDuration" attribute, as TCSVDBImporter may set it, is thus written instead of the
  // computed duration.
  for (int i = 0; i < attributes->GetCount(); ++i)
    values[attributes->GetName(i)] = attributes->GetValueFromIndex(i);
  QStringList fields;
  for (const QString& column : fColumns) {
    // A column the item has no value for gives an empty text, so each line has as many fields as
    // the header.
    QString value = values.value(column);
    // A carriage return becomes a blank and the line feed is dropped, so a CR LF pair leaves one
    // blank, not two.
    if (fFilterNewline) value.replace(u'\r', u' ').remove(u'\n');
    fields << value;
  }
  return StringsToCSVLine(fields, fDelimiter, fQuoteChar);
}
