/*
 * Holds the configured servers and finds one by its position or by its URL and station identifier.
 * Both lookups run under the list's lock and hand out references to the entries, not copies.
 */
#include "modules/Nexus/TNexusBackendSettingsList.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TNexusBackendSettingsList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNexusBackendSettingsList, TConfigObjectList>(
      QStringLiteral("TNexusBackendSettingsList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("NexusBackends")),
       SectionPrefixAttribute(QStringLiteral("NexusBackend")),
       SerializableListGUIDsAttribute(INexusBackendSettingsList::IID, INexusBackendSettings::IID)});
  return info;
}

TNexusBackendSettingsList::TNexusBackendSettingsList(const Ref<IInstanceData>& iInstance)
    : TConfigObjectList(iInstance) {}

Ref<INexusBackendSettings> TNexusBackendSettingsList::GetItem(int iIndex) {
  // The index is checked before the cast and the subscript, which would turn a negative index into
  // a huge one.
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return Supports<INexusBackendSettings>(fItems[static_cast<std::size_t>(iIndex)]);
}

Ref<INexusBackendSettings> TNexusBackendSettingsList::FindByURLAndStation(const QString& iURL,
                                                                          const QString& iStation) {
  TReadGuard guard(*this);
  for (const Ref<IInterface>& item : fItems)
    if (const auto settings = Supports<INexusBackendSettings>(item))
      if (settings->GetURL() == iURL && settings->GetStationConfig(nstDefault).ID == iStation) return settings;
  throw Exception(FormatText(Translate("Unknown Nexus API: %s, %s"), {iURL, iStation}));
}
