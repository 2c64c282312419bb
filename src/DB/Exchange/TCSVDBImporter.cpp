/*
 * Reads a CSV library whose first line names the columns, and turns each later line into a changed
 * or a new item. ImportLine pairs the fields with the column names, lets FindItem look for an
 * existing item, and takes each value it knows out of the map, so that what is left becomes
 * attributes. PrepareImport has to run before the first line of every file, since it makes the
 * next line count as the header. Items are only reported through the callbacks; ImportLine does
 * not store them.
 */
#include "DB/Exchange/TCSVDBImporter.h"

#include "DB/EDBBackendException.h"
#include "DB/EInvalidItem.h"
#include "DB/Exchange/LibraryTextFiles.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/TAttribute.h"

#include <QMap>

#include <cmath>

namespace {

// The separator is chosen for each line by itself: the tab if the line contains one, else the
// comma.
QStringList SplitCSVLibraryLine(const QString& iLine) {
  return SplitFieldsStrict(iLine, iLine.contains(u'\t') ? QChar(u'\t') : QChar(u','));
}

// Text that is no number counts as 0, and so does the empty field the exporter writes for 0.
double CSVLibrarySeconds(const QString& iText) {
  return StrToFloatDefInvariant(iText, 0);
}

// Takes the value out of the map; false when the column is absent.
bool TakeCSVValue(QMap<QString, QString>& ioValues, const QString& iName, QString& oValue) {
  const auto found = ioValues.find(iName);
  if (found == ioValues.end()) return false;
  oValue = found.value();
  ioValues.erase(found);
  return true;
}

}  // namespace

const TInstanceObjectClass& TCSVDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCSVDBImporter, TLineBasedDBImporter>(
      QStringLiteral("TCSVDBImporter"),
      {ClassIDAttribute(QStringLiteral("CSV")), ClassDescriptionAttribute(QStringLiteral("CSV file")),
       SupportsExtensionAttribute(QStringLiteral("csv"))});
  return info;
}

// Clears what an earlier file left behind, in case the importer is used again.
void TCSVDBImporter::PrepareImport(const Ref<IDBConnection>&) {
  fColumns.clear();
  fFirstLine = true;
}

// Tries the keys in a fixed order and returns the first hit: database ID, file name, external ID,
// then artist with title. An empty key is skipped; an empty result means the line describes a new
// item.
Ref<IPlaylistItem> TCSVDBImporter::FindItem(const Ref<IDBConnection>& iDatabase, const QString& iID,
                                            const QString& iFilename, const QString& iExternalID,
                                            const QString& iArtist, const QString& iTitle) {
  if (!iID.isEmpty()) {
    try {
      if (const Ref<IPlaylistItem> item = iDatabase->CreatePlaylistItem(iID)) return item;
    } catch (const EDBBackendException& error) {
      // 404 says that the ID is unknown, so the search goes on with the next key. Any other
      // backend error ends the import of this line.
      if (error.Code() != 404) throw;
    }
  }
  if (!iFilename.isEmpty())
    if (const Ref<IPlaylistItem> item = iDatabase->ReverseLookup(iFilename)) return item;
  if (!iExternalID.isEmpty()) {
    try {
      if (const Ref<IPlaylistItem> item = iDatabase->CreatePlaylistItemEx(iExternalID, true)) return item;
    } catch (const EInvalidItem&) {
    }
  }
  // An artist or a title alone would be too weak a key, so both are required.
  if (iArtist.isEmpty() || iTitle.isEmpty()) return {};
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  parameters->AddValue(QStringLiteral("fields"), QStringLiteral("Artist"));
  parameters->AddValue(QStringLiteral("search"), iArtist);
  const Ref<IPersistentArray> found =
      iDatabase->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items"), parameters, {}, {})
          ->AsArray();
  const QString artist = iArtist.toLower();
  const QString title = iTitle.toLower();
  // The request searches by artist only, so both texts are compared here in full, ignoring case.
  // If several items match, the first one is used.
  for (int i = 0; i < found->GetCount(); ++i) {
    const Ref<IPersistentObject> object = found->GetItem(i)->AsObject();
    if (object->FindString(QStringLiteral("Artist"), {}).toLower() == artist &&
        object->FindString(QStringLiteral("Title"), {}).toLower() == title)
      return iDatabase->DeserializePlaylistItem(object);
  }
  return {};
}

void TCSVDBImporter::ImportLine(const Ref<IDBConnection>& iDatabase, const QString& iLine,
                                const TItemCallback& iCallbackModified, const TItemCallback& iCallbackNew,
                                QString& oCaption) {
  const QStringList fields = SplitCSVLibraryLine(iLine);
  if (fFirstLine) {
    fFirstLine = false;
    fColumns = fields;
    return;
  }
  QMap<QString, QString> values;
  // A field of just "-" is left out, so the item keeps its present value, while an empty field
  // enters the map and clears it. With the columns ID, Title, Comment, the line "7,-," keeps the
  // title and empties the comment. Surplus fields or columns are ignored.
  for (qsizetype i = 0; i < std::min(fields.size(), fColumns.size()); ++i)
    if (fields[i] != QLatin1String("-")) values[fColumns[i]] = fields[i].trimmed();
  QString id, externalID, filename;
  // The keys are taken out so that they do not end up as attributes. Artist and title are only
  // read below, as they are still needed for the setters.
  TakeCSVValue(values, QStringLiteral("ID"), id);
  const bool haveExternalID =
      TakeCSVValue(values, QStringLiteral("ExternalID"), externalID) && !externalID.isEmpty();
  TakeCSVValue(values, QStringLiteral("Filename"), filename);
  const QString artist = values.value(QStringLiteral("Artist"));
  const QString title = values.value(QStringLiteral("Title"));

  Ref<IPlaylistItem> item = FindItem(iDatabase, id, filename, externalID, artist, title);
  Ref<IPlaylistItem> original;
  if (item) {
    // Copied before the external ID is set, so that a new external ID alone counts as a change.
    original = CopyOf(item);
    if (haveExternalID) item->SetExternalID(externalID);
  } else {
    item = filename.isEmpty()
               ? CreateDummyPlaylistItem(Instance())
               : Ref<IPlaylistItem>(CreateFilePlaylistItem(
                     Instance(), filename, TFileImportTasks::AllValues() - TFileImportTasks{fitAutoSaveTMD}));
    // The new item belongs to no database yet, and an ID given in the line is not taken over.
    item->SetDatabase({});
    item->SetDatabaseID({});
    item->SetExternalID(externalID);
  }
  QString value;
  if (TakeCSVValue(values, QStringLiteral("Title"), value)) item->SetTitle(value);
  if (TakeCSVValue(values, QStringLiteral("Artist"), value)) item->SetArtist(value);
  if (TakeCSVValue(values, QStringLiteral("Comment"), value)) item->SetComment(value);
  if (TakeCSVValue(values, QStringLiteral("EndType"), value)) item->SetEndType(value);
  // Duration and cue points are set before the effective duration is compared, because it is
  // computed from them. With 180.1234 computed and 180.123 in the file, the difference of 0.0004
  // is below the limit and adds no attribute.
  if (TakeCSVValue(values, QStringLiteral("Duration"), value)) item->SetDuration(CSVLibrarySeconds(value));
  if (item->IsCueable())
    for (int i = 0; i < TEnum<TCuePositionType>::Count(); ++i) {
      const TCuePositionType type = TEnum<TCuePositionType>::FromOrd(i);
      if (TakeCSVValue(values, TEnum<TCuePositionType>::ToKey(type), value))
        item->SetCuePosition(type, CSVLibrarySeconds(value));
    }
  // The effective duration is derived from the others; it becomes an attribute only where it says
  // more than they do, so that reading back an unchanged export changes nothing.
  if (TakeCSVValue(values, QStringLiteral("EffectiveDuration"), value) && !value.isEmpty() &&
      std::abs(CSVLibrarySeconds(value) - item->GetEffectivePlaybackDuration()) >= 0.0005)
    values[QStringLiteral("EffectiveDuration")] = value;
  const Ref<IStrings> attributes = item->GetAttributes();
  for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
    attributes->SetValue(entry.key(), entry.value());
  // A found item that ends up equal to its copy is not reported at all.
  if (original)
    ReportIfChanged(item, original, iCallbackModified);
  else
    iCallbackNew(item);
  oCaption = item->GetTitle();
}
