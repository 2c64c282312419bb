/*
 * Declares the music kinds of template item and sets what a new one starts with. The block number
 * is declared once, on the shared base, and the three kinds differ here only in class ID,
 * description and initial values. The single song gets a planned duration and the fill kind is
 * made infinite, both after the base constructors have applied the defaults.
 */
#include "DB/TBaseMusicDBTemplateItem.h"

#include "Classes/Serialization/PersistentFields.h"

namespace {

const TColor kMusicDBTemplateItemColor = RGBToColor(255, 240, 170);

}  // namespace

const TInstanceObjectClass& TBaseMusicDBTemplateItem::ClassInfo() {
  // The 1 is the value used when "Block" can't be read; it matches the field's own initialiser in
  // the header, so keep the two equal.
  static const auto info = TInstanceObjectClass::Declare<TBaseMusicDBTemplateItem, TBaseDBTemplateItem>(
      QStringLiteral("TBaseMusicDBTemplateItem"),
      {PersistentFieldsAttribute(
          {PersistentInteger(&TBaseMusicDBTemplateItem::fBlock, QStringLiteral("Block"), 1).AsXMLAttribute()})});
  return info;
}

TBaseMusicDBTemplateItem::TBaseMusicDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItem(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

const TInstanceObjectClass& TMusicOneSongDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMusicOneSongDBTemplateItem, TBaseMusicDBTemplateItem>(
      QStringLiteral("TMusicOneSongDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("MusicOneSong")), ClassDescriptionAttribute(QStringLiteral("Music (one song)")),
       ClassColorAttribute(kMusicDBTemplateItemColor)});
  return info;
}

TMusicOneSongDBTemplateItem::TMusicOneSongDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseMusicDBTemplateItem(iInstance) {
  // Replaces the default duration with 210 seconds, a song of 3:30. It is only a starting value,
  // which SetDuration or a loaded item can change.
  fDuration = kNewDuration;
}

// This kind has no constructor body of its own, so a new music block keeps the shared defaults,
// block 1 among them.
const TInstanceObjectClass& TMusicBlockDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMusicBlockDBTemplateItem, TBaseMusicDBTemplateItem>(
      QStringLiteral("TMusicBlockDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("MusicBlock")), ClassDescriptionAttribute(QStringLiteral("Music block")),
       ClassColorAttribute(kMusicDBTemplateItemColor)});
  return info;
}

const TInstanceObjectClass& TMusicFillDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMusicFillDBTemplateItem, TBaseMusicDBTemplateItem>(
      QStringLiteral("TMusicFillDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("MusicFill")), ClassDescriptionAttribute(QStringLiteral("Fill with music")),
       ClassColorAttribute(kMusicDBTemplateItemColor)});
  return info;
}

TMusicFillDBTemplateItem::TMusicFillDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseMusicDBTemplateItem(iInstance) {
  // Set after the base constructor, whose defaults would otherwise overwrite it.
  fInfinite = true;
}
