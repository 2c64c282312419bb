/*
 * Takes the configured Nexus backends from the core module and lets the user pick one of them.
 * ConfiguredNexusBackends copies the list into a vector, NexusBackendCaptions makes the display
 * lines from that vector, and SelectNexusBackend turns the picked line's index back into a server.
 * This works because captions and vector share one order, so both have to come from the same call.
 */
#include "modules/Nexus/GUI/NexusBackendChoice.h"

#include "modules/Nexus/INexusBackendSettings.h"
#include "modules/Nexus/INexusBackendSettingsList.h"
#include "modules/Nexus/INexusModule.h"

#include "GUI/TSelectSingleItemForm.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TReadGuard.h"

std::vector<Ref<INexusBackendSettings>> ConfiguredNexusBackends(const Ref<IInstanceData>& iInstance,
                                                                bool iEnabledOnly) {
  const Ref<INexusBackendSettingsList> list = GetModule<INexusModule>(iInstance, true)->GetBackends();
  std::vector<Ref<INexusBackendSettings>> result;
  // The guard covers the count and the item reads together. The result holds references of its
  // own, so callers walk it without a guard.
  TReadGuard guard(*list);
  for (int i = 0; i < list->GetCount(); ++i) {
    Ref<INexusBackendSettings> server = list->GetItem(i);
    if (!iEnabledOnly || server->GetEnabled()) result.push_back(std::move(server));
  }
  return result;
}

QString NexusBackendCaption(const QString& iURL, const QString& iStation) {
  return FormatText(QStringLiteral("%s - %s"), {iURL, iStation});
}

Ref<IStrings> NexusBackendCaptions(const Ref<IInstanceData>& iInstance,
                                   const std::vector<Ref<INexusBackendSettings>>& iServers) {
  const Ref<IStrings> captions = iInstance->GetFactory()->CreateStrings();
  // One caption for each server, with none skipped: callers use the chosen line as an index into
  // iServers.
  for (const Ref<INexusBackendSettings>& server : iServers)
    captions->Add(NexusBackendCaption(server->GetURL(), server->GetStationConfig(nstDefault).ID));
  return captions;
}

bool SelectNexusBackend(const Ref<IInstanceData>& iInstance, QString& ioURL, QString& ioStation) {
  const std::vector<Ref<INexusBackendSettings>> servers = ConfiguredNexusBackends(iInstance, false);
  // Starts outside the valid range, so an index that was not set fails the check below and the
  // caller's strings stay untouched.
  int index = -1;
  if (!SelectSingleItemDialog(Translate("Select Nexus API"), NexusBackendCaptions(iInstance, servers), index) ||
      index < 0 || index >= static_cast<int>(servers.size()))
    return false;
  ioURL = servers[static_cast<std::size_t>(index)]->GetURL();
  ioStation = servers[static_cast<std::size_t>(index)]->GetStationConfig(nstDefault).ID;
  return true;
}
