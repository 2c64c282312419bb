/*
 * Updates items already in the library from the tables of two Carmen databases. The base class
 * finds the item for a record, keeps a copy, lets the derived class write the record's columns
 * into the item, and reports the item if it then differs from the copy. The derived classes supply
 * the table name and the mapping of columns to item properties. Times arrive in milliseconds and
 * are set in seconds.
 */
#include "DB/Exchange/CarmenDBImporters.h"

#include "DB/Exchange/IDBTableReader.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/TAttribute.h"

namespace {

// A column without a value becomes empty text, so the setters that use this clear the item's old
// value instead of keeping it.
QString CarmenText(IDBTableReader& iTable, const QString& iColumn) {
  return iTable.GetValue(iColumn).value_or(QString());
}

// The column's milliseconds as seconds; none for an empty value.
std::optional<double> CarmenSeconds(IDBTableReader& iTable, const QString& iColumn) {
  const std::optional<QString> value = iTable.GetValue(iColumn);
  if (!value) return std::nullopt;
  // The number is read independently of the user's locale: "12500" becomes 12.5.
  return StrToFloatInvariant(*value) / 1000.0;
}

}  // namespace

const TInstanceObjectClass& TBaseCarmenDBImporter::ClassInfo() {
  // Has no class ID, description or extension of its own; the two derived classes add theirs.
  static const auto info = TInstanceObjectClass::Declare<TBaseCarmenDBImporter, TBaseMDBDBImporter>(
      QStringLiteral("TBaseCarmenDBImporter"), {});
  return info;
}

// The second callback stays unused, because a record whose path the library does not know is
// skipped and adds no item.
void TBaseCarmenDBImporter::ImportRecord(const Ref<IDBConnection>& iDatabase, IDBTableReader& iTable,
                                         const TItemCallback& iCallbackModified, const TItemCallback&,
                                         QString& oCaption) {
  const Ref<IPlaylistItem> item = iDatabase->ReverseLookup(CarmenText(iTable, QStringLiteral("path")));
  // Leaves oCaption as the caller passed it.
  if (!item) return;
  // Must be taken before ApplyRecord, which changes the item in place; afterwards there would be
  // nothing left to compare with.
  const Ref<IPlaylistItem> original = CopyOf(item);
  ApplyRecord(iTable, item);
  ReportIfChanged(item, original, iCallbackModified);
  oCaption = item->GetSummary();
}

const TInstanceObjectClass& TCarmenDigitalDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCarmenDigitalDBImporter, TBaseCarmenDBImporter>(
      QStringLiteral("TCarmenDigitalDBImporter"),
      {ClassIDAttribute(QStringLiteral("CarmenDigital")),
       ClassDescriptionAttribute(QStringLiteral("Carmen digital.mdb")),
       SupportsExtensionAttribute(QStringLiteral("mdb"))});
  return info;
}

QString TCarmenDigitalDBImporter::GetTableName() {
  return QStringLiteral("audio");
}

// Text columns overwrite what the item has, even with empty text, while a cue position changes
// only when the table holds a usable time.
void TCarmenDigitalDBImporter::ApplyRecord(IDBTableReader& iTable, const Ref<IPlaylistItem>& iItem) {
  iItem->SetArtist(CarmenText(iTable, QStringLiteral("Artiest")));
  iItem->SetTitle(CarmenText(iTable, QStringLiteral("Titel")));
  // The length comes from the library item, not from the table; the cues counted from the end
  // depend on it.
  const TTimeValue duration = iItem->GetDuration();
  // Treats zero and negative times like missing ones, so that they leave the existing cue alone.
  const auto positive = [&](const char* iColumn) {
    const std::optional<double> seconds = CarmenSeconds(iTable, QString::fromLatin1(iColumn));
    return seconds && *seconds > 0 ? seconds : std::nullopt;
  };
  if (const auto intro = positive("Intro")) iItem->SetCuePosition(ptRamp1, *intro);
  if (const auto start = positive("StartPos")) iItem->SetCuePosition(ptCueIn, *start);
  // Outtro and OuttroMix count back from the end: with a duration of 200 seconds, an Outtro of
  // 15000 puts the cue at 185.
  if (const auto outro = positive("Outtro")) iItem->SetCuePosition(ptOutro, duration - *outro);
  if (const auto mix = positive("OuttroMix")) iItem->SetCuePosition(ptFadeOut, duration - *mix);
  iItem->SetExternalID(CarmenText(iTable, QStringLiteral("TrackID")));
  const Ref<IStrings> attributes = iItem->GetAttributes();
  // Attribute names are translated, so the name a value is stored under depends on the language in
  // use during the import.
  attributes->SetValue(Translate("Composer"), CarmenText(iTable, QStringLiteral("Componist")));
  attributes->SetValue(Translate("Year"), CarmenText(iTable, QStringLiteral("Jaartal")));
  attributes->SetValue(Translate("Language"), CarmenText(iTable, QStringLiteral("Taal")));
  attributes->SetValue(Translate("Tempo"), CarmenText(iTable, QStringLiteral("Tempo")));
  attributes->SetValue(Translate("Genre"), CarmenText(iTable, QStringLiteral("Genre")));
}

const TInstanceObjectClass& TCarmenJinglesDBImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCarmenJinglesDBImporter, TBaseCarmenDBImporter>(
      QStringLiteral("TCarmenJinglesDBImporter"),
      {ClassIDAttribute(QStringLiteral("CarmenJingles")),
       ClassDescriptionAttribute(QStringLiteral("Carmen jingles.mdb")),
       SupportsExtensionAttribute(QStringLiteral("mdb"))});
  return info;
}

QString TCarmenJinglesDBImporter::GetTableName() {
  return QStringLiteral("Jingles");
}

// Follows the music mapping with other columns: Titel goes to the artist here, and Omschrijving to
// the title.
void TCarmenJinglesDBImporter::ApplyRecord(IDBTableReader& iTable, const Ref<IPlaylistItem>& iItem) {
  iItem->SetArtist(CarmenText(iTable, QStringLiteral("Titel")));
  iItem->SetTitle(CarmenText(iTable, QStringLiteral("Omschrijving")));
  const TTimeValue duration = iItem->GetDuration();
  // An empty time is skipped as in the music table; it used to end the whole import.
  if (const auto intro = CarmenSeconds(iTable, QStringLiteral("Intro")))
    iItem->SetCuePosition(ptRamp1, *intro);
  // Zero is accepted here, unlike in the music table: an Outtro of 0 puts the cue at the very end
  // of the item.
  if (const auto outro = CarmenSeconds(iTable, QStringLiteral("Outtro")))
    iItem->SetCuePosition(ptOutro, duration - *outro);
  if (const auto mix = CarmenSeconds(iTable, QStringLiteral("Mix")))
    iItem->SetCuePosition(ptFadeOut, duration - *mix);
  iItem->SetExternalID(CarmenText(iTable, QStringLiteral("IDtext")));
  const Ref<IStrings> attributes = iItem->GetAttributes();
  attributes->SetValue(Translate("Tempo"), CarmenText(iTable, QStringLiteral("Tempo")));
  // This name is not translated, so it is the same in every language, unlike Tempo above.
  attributes->SetValue(QStringLiteral("Carmen Jingle Category"),
                       CarmenText(iTable, QStringLiteral("Categorie")));
}
