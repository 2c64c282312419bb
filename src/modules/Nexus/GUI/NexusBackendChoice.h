#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <vector>

class IInstanceData;
class INexusBackendSettings;
class IStrings;

// The configured scheduling servers (the core module's list) as the dialogs and the importer front
// end offer them. Main thread.

// Every configured server, in list order; with iEnabledOnly only those switched on.
std::vector<Ref<INexusBackendSettings>> ConfiguredNexusBackends(const Ref<IInstanceData>& iInstance,
                                                                bool iEnabledOnly);
// What lists show of a server: "%s - %s" with the URL and the Default station identifier.
QString NexusBackendCaption(const QString& iURL, const QString& iStation);
Ref<IStrings> NexusBackendCaptions(const Ref<IInstanceData>& iInstance,
                                   const std::vector<Ref<INexusBackendSettings>>& iServers);
// "Select Nexus API" over every configured server: true with the chosen one's URL and Default
// station identifier; false on Cancel, leaving both as they were.
bool SelectNexusBackend(const Ref<IInstanceData>& iInstance, QString& ioURL, QString& ioStation);
