/*
 * Describes two item classes, a metadata class and a playlist to the object system. ClassInfo()
 * declares its class once, on the first call, with member pointers to the persistent fields, and
 * the constructor passes that same description to ApplyFieldDefaults. RegisterItemClasses() then
 * enters both item classes under the interface ID that the playlist names in its own attributes.
 */
#include "TTestPlaylist.h"

#include "Classes/Lists/TListItemClasses.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TTestSong::ClassInfo() {
  // Both item classes use the node name PlaylistItem; the class IDs SONG and JINGLE are what keep
  // them apart.
  static const auto info = TInstanceObjectClass::Declare<TTestSong, TSerializableObject>(
      QStringLiteral("TTestSong"),
      {ClassIDAttribute("SONG"), PersistentXMLNodeNameAttribute("PlaylistItem"),
       PersistentFieldsAttribute({PersistentString(&TTestSong::fTitle, "Title"),
                                  PersistentTimeValue(&TTestSong::fDuration, "Duration")})});
  return info;
}

TTestSong::TTestSong(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TTestJingle::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestJingle, TSerializableObject>(
      QStringLiteral("TTestJingle"),
      {ClassIDAttribute("JINGLE"), PersistentXMLNodeNameAttribute("PlaylistItem"),
       PersistentFieldsAttribute({PersistentString(&TTestJingle::fTitle, "Title"),
                                  PersistentOnOff(&TTestJingle::fLoud, "Loud", true)})});
  return info;
}

TTestJingle::TTestJingle(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  // The body runs after the member initialiser has set fLoud to false, so a default applied here
  // is the value that stays.
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TTestPlaylistMetadata::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestPlaylistMetadata, TSerializableListMetadata>(
      QStringLiteral("TTestPlaylistMetadata"),
      {PersistentFieldsAttribute({PersistentString(&TTestPlaylistMetadata::fNote, "Note"),
                                  PersistentBoolean(&TTestPlaylistMetadata::fPlayed, "Played").AsXMLAttribute()})});
  return info;
}

TTestPlaylistMetadata::TTestPlaylistMetadata(const Ref<IInstanceData>& iInstance, TSerializableList* iOwner)
    : TSerializableListMetadata(iInstance, iOwner) {
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TTestPlaylist::ClassInfo() {
  // The item interface ID given here has to match the one in RegisterItemClasses(), since the item
  // classes are registered under that key.
  static const auto info = TInstanceObjectClass::Declare<TTestPlaylist, TSerializableList>(
      QStringLiteral("TTestPlaylist"),
      {ClassIDAttribute("TESTPLAYLIST"), PersistentXMLNodeNameAttribute("Playlist"),
       SerializableListGUIDsAttribute(kListGUID, ITestPlaylistItem::IID),
       PersistentFieldsAttribute({PersistentString(&TTestPlaylist::fName, "Name").AsXMLAttribute()})});
  return info;
}

TTestPlaylist::TTestPlaylist(const Ref<IInstanceData>& iInstance) : TSerializableList(iInstance, true) {
  ApplyFieldDefaults(ClassInfo());
}

void TTestPlaylist::RegisterItemClasses() {
  TListItemClasses::Register(ITestPlaylistItem::IID, TTestSong::ClassInfo());
  TListItemClasses::Register(ITestPlaylistItem::IID, TTestJingle::ClassInfo());
}
