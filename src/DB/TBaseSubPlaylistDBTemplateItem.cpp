/*
 * Describes four sub-playlist template item classes to the object system, so that items can be
 * identified by class ID and their fields kept as XML attributes. Every ClassInfo builds its
 * description once and names its base class, which carries the shared fields down to the
 * container, next-from and all-from kinds. The two constructors written here apply field defaults
 * level by level, base first.
 */
#include "DB/TBaseSubPlaylistDBTemplateItem.h"

#include "Classes/Serialization/PersistentFields.h"

// The function-local static is built on the first call, which C++ guards against concurrent
// callers, and the returned reference stays valid afterwards. There is no class ID here, unlike in
// the three derived kinds.
const TInstanceObjectClass& TBaseSubPlaylistDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseSubPlaylistDBTemplateItem, TBaseDBTemplateItem>(
      QStringLiteral("TBaseSubPlaylistDBTemplateItem"),
      {PersistentFieldsAttribute({
          PersistentInteger(&TBaseSubPlaylistDBTemplateItem::fSubPlaylist, QStringLiteral("SubPlaylist"))
              .AsXMLAttribute(),
          PersistentString(&TBaseSubPlaylistDBTemplateItem::fStation, QStringLiteral("Station")).AsXMLAttribute(),
          PersistentInteger(&TBaseSubPlaylistDBTemplateItem::fHourOffset, QStringLiteral("HourOffset"))
              .AsXMLAttribute(),
          PersistentString(&TBaseSubPlaylistDBTemplateItem::fRegionMapping, QStringLiteral("RegionMapping"))
              .AsXMLAttribute(),
      })});
  return info;
}

TBaseSubPlaylistDBTemplateItem::TBaseSubPlaylistDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItem(iInstance) {
  // Runs in the constructor body, when the base part and the member initialisers are done, so the
  // fields already exist.
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TSubPlaylistContainerDBTemplateItem::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TSubPlaylistContainerDBTemplateItem, TBaseSubPlaylistDBTemplateItem>(
          QStringLiteral("TSubPlaylistContainerDBTemplateItem"),
          {ClassIDAttribute(QStringLiteral("SubPlaylistContainer")),
           ClassDescriptionAttribute(QStringLiteral("Sub-playlist as container")),
           PersistentFieldsAttribute({
               PersistentString(&TSubPlaylistContainerDBTemplateItem::fTitle, QStringLiteral("Title")).AsXMLAttribute(),
               PersistentString(&TSubPlaylistContainerDBTemplateItem::fArtist, QStringLiteral("Artist"))
                   .AsXMLAttribute(),
               PersistentEnum(&TSubPlaylistContainerDBTemplateItem::fItemType, QStringLiteral("ItemType"),
                              QStringLiteral("Unknown"))
                   .AsXMLAttribute(),
           })});
  return info;
}

TSubPlaylistContainerDBTemplateItem::TSubPlaylistContainerDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseSubPlaylistDBTemplateItem(iInstance) {
  // The base constructor has applied the defaults of its own description only; this call covers
  // Title, Artist and ItemType.
  ApplyFieldDefaults(ClassInfo());
}

// Declares no persistent fields: this kind differs from its base by class ID and description
// alone.
const TInstanceObjectClass& TNextFromSubPlaylistDBTemplateItem::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TNextFromSubPlaylistDBTemplateItem, TBaseSubPlaylistDBTemplateItem>(
          QStringLiteral("TNextFromSubPlaylistDBTemplateItem"),
          {ClassIDAttribute(QStringLiteral("NextFromSubPlaylist")),
           ClassDescriptionAttribute(QStringLiteral("Next from sub-playlist"))});
  return info;
}

const TInstanceObjectClass& TAllFromSubPlaylistDBTemplateItem::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TAllFromSubPlaylistDBTemplateItem, TBaseSubPlaylistDBTemplateItem>(
          QStringLiteral("TAllFromSubPlaylistDBTemplateItem"),
          {ClassIDAttribute(QStringLiteral("AllFromSubPlaylist")),
           ClassDescriptionAttribute(QStringLiteral("All from sub-playlist"))});
  return info;
}
