/*
 * Sets up the shared fixture of the Nexus GUI tests: SetUp builds and initializes an instance with
 * the core and Nexus modules, and AddServer then puts configured servers into the backend list of
 * that instance's Nexus module.
 */
#include "NexusGuiTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/Nexus/GUI/TNexusDatabaseGUIModule.h"
#include "modules/Nexus/GUI/TNexusGUIModule.h"
#include "modules/Nexus/GUI/TNexusSyncGUIModule.h"
#include "modules/Nexus/INexusModule.h"
#include "modules/Nexus/TNexusBackendSettings.h"

#include "Classes/Instance/InstanceTools.h"

void TNexusGuiTest::SetUp() {
  TInstanceTest::SetUp();
  CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo(), &TNexusGUIModule::ClassInfo(),
                  &TNexusSyncGUIModule::ClassInfo(), &TNexusDatabaseGUIModule::ClassInfo()})
      ->Initialize();
}

Ref<INexusBackendSettings> TNexusGuiTest::AddServer(const QString& iStation, bool iEnabled, const QString& iURL) {
  const auto server = MakeRef<TNexusBackendSettings>(Ref<IInstanceData>(fInstance));
  server->SetURL(iURL.isEmpty() ? fServer.URL() : iURL);
  server->SetAudioPath(TempPath("music"));
  // This is a local copy, so the changed station takes effect only through SetStationConfig below.
  // The other field mappings stay as they were.
  TNexusStationConfig station = server->GetStationConfig(nstDefault);
  station.ID = iStation;
  station.FixedFields[nffFilename] = kFilenameField;
  server->SetStationConfig(nstDefault, station);
  server->SetEnabled(iEnabled);
  GetModule<INexusModule>(fInstance, true)->GetBackends()->Add(Ref<INexusBackendSettings>(server));
  return server;
}
