#pragma once

#include "Classes/Instance/TInstanceTest.h"
#include "support/TNexusFakeServer.h"

#include "modules/Nexus/NexusTypes.h"

#include <QString>

class INexusBackendSettings;

// An instance with the core modules and the scheduling-server modules as the program runs them, and
// a fake server on loopback; servers added have the temporary folder's "music" as audio folder.
class TNexusGuiTest : public TInstanceTest {
protected:
  // The server field of the file name in the test mapping.
  static constexpr int kFilenameField = 200;

  void SetUp() override;

  // A new server of the core module's list for the fake (or iURL), Default station iStation, the file
  // name mapped; switched on unless iEnabled is false.
  Ref<INexusBackendSettings> AddServer(const QString& iStation, bool iEnabled = true, const QString& iURL = {});

  TNexusFakeServer fServer;
};
