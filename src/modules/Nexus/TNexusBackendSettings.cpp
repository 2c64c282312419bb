/*
 * Keeps the connection data of one server together with a configuration for each station type, and
 * moves both in and out of configuration values. The plain fields are declared in ClassInfo and
 * left to the base class, while the station configurations are written and read by hand under
 * composed keys. Save and load therefore have to build the same keys. The public methods defined
 * here work under the object's lock.
 */
#include "modules/Nexus/TNexusBackendSettings.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QUrl>

namespace {

// The prefix of a station type's keys: "Default_" or "Master_".
QString StationPrefix(TNexusStationType iType) {
  // The prefix is part of the stored format: a changed enumeration key would leave existing
  // settings unread under the old name.
  return TEnum<TNexusStationType>::ToKey(iType) + QLatin1Char('_');
}

const QString kIDKey = QStringLiteral("ID");
const QString kFixedFieldKey = QStringLiteral("FixedField_");
const QString kAttributeKey = QStringLiteral("Attribute_");

}  // namespace

const TInstanceObjectClass& TNexusBackendSettings::ClassInfo() {
  // Built once, on the first call. The station configurations are not among these fields, so a new
  // station value needs its own lines in both SaveToConfigValues and LoadFromConfigValues.
  static const auto info = TInstanceObjectClass::Declare<TNexusBackendSettings, TConfigObject>(
      QStringLiteral("TNexusBackendSettings"),
      {ClassIDAttribute(QStringLiteral("NexusBackendSettings")),
       ClassDescriptionAttribute(QStringLiteral("Nexus API")),
       PersistentXMLNodeNameAttribute(QStringLiteral("NexusBackend")),
       PersistentFieldsAttribute(
           {PersistentString(&TNexusBackendSettings::fURL, QStringLiteral("URL"), kDefaultURL),
            PersistentString(&TNexusBackendSettings::fUser, QStringLiteral("User")),
            PersistentPassword(&TNexusBackendSettings::fPassword, QStringLiteral("Password")),
            PersistentString(&TNexusBackendSettings::fAudioPath, QStringLiteral("AudioPath")),
            PersistentString(&TNexusBackendSettings::fCacheAudioPath, QStringLiteral("CacheAudioPath"))})});
  return info;
}

TNexusBackendSettings::TNexusBackendSettings(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// Returns a copy made under the lock, so changes to it take effect only through SetStationConfig.
TNexusStationConfig TNexusBackendSettings::GetStationConfig(TNexusStationType iType) {
  TReadGuard guard(*this);
  return Station(iType);
}

// An equal configuration returns before AddChanged, so setting the same values again reports no
// change.
void TNexusBackendSettings::SetStationConfig(TNexusStationType iType, const TNexusStationConfig& iConfig) {
  TUpdateGuard guard(*this);
  if (Station(iType) == iConfig) return;
  Station(iType) = iConfig;
  AddChanged(fDefaultChangedDetails);
}

QString TNexusBackendSettings::GetFullURL() {
  TReadGuard guard(*this);
  QUrl url(fURL);
  url.setUserName(fUser);
  url.setPassword(fPassword);
  return url.toString(QUrl::FullyEncoded);
}

// The name must match exactly, and the first entry of that name wins. 0 stands both for an unknown
// attribute and for one mapped to no field.
int TNexusBackendSettings::GetAttributeFieldID(TNexusStationType iType, const QString& iName) {
  TReadGuard guard(*this);
  for (const TNexusAttributeField& attribute : Station(iType).AttributeFields)
    if (attribute.Name == iName) return attribute.Field;
  return 0;
}

QString TNexusBackendSettings::DoGetCaption() {
  return FormatText(QStringLiteral("%s - %s"), {fURL, Station(nstDefault).ID});
}

void TNexusBackendSettings::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TConfigObject::SaveToConfigValues(oValues);
  for (const TNexusStationType type : {nstDefault, nstMaster}) {
    const QString prefix = StationPrefix(type);
    const TNexusStationConfig& station = Station(type);
    oValues->WriteString(prefix + kIDKey, station.ID);
    // The index doubles as the enumeration value, so the fixed fields must be numbered from 0
    // without gaps.
    for (std::size_t field = 0; field < kNexusFixedFieldCount; ++field)
      oValues->WriteInteger(prefix + kFixedFieldKey + TEnum<TNexusFixedField>::ToKey(TNexusFixedField(field)),
                            station.FixedFields[field]);
    // An attribute "Mood" with field 12 is stored for the default station as
    // "Default_Attribute_Mood" with the value 12.
    for (const TNexusAttributeField& attribute : station.AttributeFields)
      oValues->WriteInteger(prefix + kAttributeKey + attribute.Name, attribute.Field);
  }
}

void TNexusBackendSettings::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TConfigObject::LoadFromConfigValues(iValues);
  for (const TNexusStationType type : {nstDefault, nstMaster}) {
    const QString prefix = StationPrefix(type);
    TNexusStationConfig& station = Station(type);
    // The current value serves as the default, so a missing key leaves the identifier as it was;
    // the fixed fields below work the same way.
    station.ID = iValues->ReadString(prefix + kIDKey, station.ID);
    for (std::size_t field = 0; field < kNexusFixedFieldCount; ++field)
      station.FixedFields[field] = iValues->ReadInteger(
          prefix + kFixedFieldKey + TEnum<TNexusFixedField>::ToKey(TNexusFixedField(field)), station.FixedFields[field]);
    // The names in this result become attribute names unchanged, so they have to arrive without
    // the prefix.
    const Ref<IConfigValues> attributes = iValues->ReadValues(prefix + kAttributeKey);
    // Unlike the values above, the attributes are replaced as a whole; without the clearing, a
    // second load would append every entry again.
    station.AttributeFields.clear();
    for (int i = 0; i < attributes->GetCount(); ++i)
      // A value that is no number maps the attribute to no field.
      station.AttributeFields.push_back({attributes->GetName(i), attributes->GetValueFromIndex(i).trimmed().toInt()});
  }
}
