/*
 * Declares which fields of a track marker are stored and builds the text that describes it.
 */
#include "Playlist/TTrackCueDataItem.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TTrackCueDataItem::ClassInfo() {
  // The quoted names are those the values carry in stored documents; changing one would lose that
  // value when an existing document is read.
  static const auto info = TInstanceObjectClass::Declare<TTrackCueDataItem, TBaseCueDataItem>(
      QStringLiteral("TTrackCueDataItem"),
      {ClassIDAttribute(QStringLiteral("Track")), ClassDescriptionAttribute(QStringLiteral("Track Marker")),
       PersistentFieldsAttribute(
           {PersistentString(&TTrackCueDataItem::fTitle, QStringLiteral("Title")),
            PersistentString(&TTrackCueDataItem::fArtist, QStringLiteral("Artist")),
            PersistentString(&TTrackCueDataItem::fFilename, QStringLiteral("Filename")),
            PersistentString(&TTrackCueDataItem::fDatabaseID, QStringLiteral("DatabaseID"))})});
  return info;
}

QString TTrackCueDataItem::GetParametersText() {
  QString result = fArtist;
  if (!fTitle.isEmpty()) {
    // The separator needs text on both sides: artist "A" and title "B" give "A - B", an empty
    // artist gives "B", and two empty fields give an empty text.
    if (!result.isEmpty()) result += QStringLiteral(" - ");
    result += fTitle;
  }
  return result;
}
