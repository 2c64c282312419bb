/*
 * Declares the placeholder kinds of template item to the class registry and gives new markers
 * their starting values. Each ClassInfo builds its description once, in a function-local static,
 * and names the parent class it extends, so the four item fields are declared only on the shared
 * base. Constructors run from base to derived: the base applies the persistent defaults, then a
 * marker's constructor overwrites some of them through MakeMarker.
 */
#include "DB/TBaseDummyDBTemplateItem.h"

#include "Classes/Base/Translate.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// Shared by the start and end markers; the plain dummy kind declares no class colour.
const TColor kMarkerDBTemplateItemColor = RGBToColor(86, 186, 236);

}  // namespace

const TInstanceObjectClass& TBaseDummyDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseDummyDBTemplateItem, TBaseDBTemplateItem>(
      QStringLiteral("TBaseDummyDBTemplateItem"),
      {PersistentFieldsAttribute({
          PersistentString(&TBaseDummyDBTemplateItem::fItemTitle, QStringLiteral("ItemTitle")).AsXMLAttribute(),
          PersistentString(&TBaseDummyDBTemplateItem::fItemArtist, QStringLiteral("ItemArtist")).AsXMLAttribute(),
          PersistentEnum(&TBaseDummyDBTemplateItem::fItemType, QStringLiteral("ItemType"), QStringLiteral("Unknown"))
              .AsXMLAttribute(),
          PersistentColor(&TBaseDummyDBTemplateItem::fItemColor, QStringLiteral("ItemColor")).AsXMLAttribute(),
      })});
  return info;
}

TBaseDummyDBTemplateItem::TBaseDummyDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItem(iInstance) {
  // Has to stay in this body, which runs before a derived constructor's body: applied later, the
  // defaults would overwrite what MakeMarker has set.
  ApplyFieldDefaults(ClassInfo());
}

// For constructors only: it writes the fields without taking the lock or announcing a change.
void TBaseDummyDBTemplateItem::MakeMarker(const QString& iTitle, TDateTime iFixTime) {
  fItemTitle = iTitle;
  fTiming = timHard;
  fFixTime = iFixTime;
  // Adds to the options the defaults left in place instead of replacing the set.
  fOptions += TDBTemplateItemOptions{tioPreventFloat};
}

const TInstanceObjectClass& TDummyDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDummyDBTemplateItem, TBaseDummyDBTemplateItem>(
      QStringLiteral("TDummyDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("Dummy")), ClassDescriptionAttribute(QStringLiteral("Dummy"))});
  return info;
}

const TInstanceObjectClass& TStartOfHourDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TStartOfHourDBTemplateItem, TBaseDummyDBTemplateItem>(
      QStringLiteral("TStartOfHourDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("StartOfHour")),
       ClassDescriptionAttribute(QStringLiteral("Start of hour marker")),
       ClassColorAttribute(kMarkerDBTemplateItemColor)});
  return info;
}

TStartOfHourDBTemplateItem::TStartOfHourDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDummyDBTemplateItem(iInstance) {
  // The title is translated once, at creation, and is an ordinary stored text from then on.
  MakeMarker(Translate("Start of hour"), 0);
}

const TInstanceObjectClass& TEndOfHourDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEndOfHourDBTemplateItem, TBaseDummyDBTemplateItem>(
      QStringLiteral("TEndOfHourDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("EndOfHour")), ClassDescriptionAttribute(QStringLiteral("End of hour marker")),
       ClassColorAttribute(kMarkerDBTemplateItemColor)});
  return info;
}

TEndOfHourDBTemplateItem::TEndOfHourDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDummyDBTemplateItem(iInstance) {
  // TDateTime counts in days, so 1.0 / 24 is one hour (3600 seconds); 0 would put this marker on
  // top of the start marker.
  MakeMarker(Translate("End of hour"), 1.0 / 24);
}
