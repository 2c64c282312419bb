/*
 * Pins down what the program registers: the modules with their order, and the front end chosen for
 * a start mode. Both tests fill a fresh registry through RegisterTrevalonModules and then only
 * query it, so they do not depend on each other.
 */
#include "TrevalonModules.h"
#include "Classes/Instance/TModuleRegistry.h"
#include "Classes/Objects/TInstanceObjectClass.h"

#include <gtest/gtest.h>

TEST(TrevalonModules, TheFortySixModulesInTheirFixedOrder) {
  TModuleRegistry registry;
  RegisterTrevalonModules(registry);
  QStringList ids;
  for (const TInstanceObjectClass* module : registry.Modules()) ids.append(module->ClassID());
  // The whole list is compared, so a module added, removed, renamed or moved fails here, and an
  // intended change has to be made in this list as well.
  EXPECT_EQ(ids, QStringList({"Core",
                              "BassAudio",
                              "ExternalDSP",
                              "Mixdown",
                              "Encoder",
                              "DBLite",
                              "DBPro",
                              "MIDI",
                              "MiscDatabases",
                              "CoreRemote",
                              "LayoutSkin",
                              "CoreGUI",
                              "AircheckRecorder",
                              "FileRecorder",
                              "SAS",
                              "WMClient",
                              "DMAX",
                              "Scripting",
                              "Playout",
                              "Playlist",
                              "DHD",
                              "REST",
                              "DBClient",
                              "DBServer",
                              "DBImporter",
                              "DBAdvertising",
                              "VT",
                              "VTCartwall",
                              "Cartwall",
                              "Axia",
                              "Wheatstone",
                              "Airence",
                              "Airlab",
                              "Airlite",
                              "MambaNet",
                              "Sonifex",
                              "PlaylistImportPro",
                              "StreamMonitor",
                              "TCPRemote",
                              "EmberPlus",
                              "LWCP",
                              "MatrixMixer",
                              "NetworkSync",
                              "NexusCore",
                              "NexusSync",
                              "NexusDatabase"}));
  // Spot checks that the class behind an ID is the expected one; the indexes count from 0 in the
  // list above, so 18 is Playout and 45 the last entry, NexusDatabase. Moving a module shifts them
  // too.
  EXPECT_EQ(registry.Modules()[1]->Name(), "TBassAudioModule");
  EXPECT_EQ(registry.Modules()[4]->Name(), "TEncoderModule");
  EXPECT_EQ(registry.Modules()[5]->Name(), "TDBLiteModule");
  EXPECT_EQ(registry.Modules()[18]->Name(), "TPlayoutModule");
  EXPECT_EQ(registry.Modules()[45]->ClassDescription(), "MusicMaster Nexus Database Connection (direct)");
}

TEST(TrevalonModules, FrontEndChoiceByMode) {
  TModuleRegistry registry;
  RegisterTrevalonModules(registry);
  struct TCase {
    QString Mode;
    bool Found;
    QString Chosen;
    int Priority;
    // Whether the front end's code is part of the program (it has a window class).
    bool Built = false;
  };
  // The empty mode yields playout, whose priority of 100 is the highest in this table; the other
  // modes found are chosen by their own name, even at priority 0 or -1. Names are compared with
  // their letter case, so "Playout" finds nothing, and neither does "none". For those two the
  // remaining columns are not looked at.
  for (const TCase& c :
       {TCase{"", true, "playout", 100, true}, TCase{"db", true, "db", 99, true},
        TCase{"tag", true, "tag", 0, true}, TCase{"designer", true, "designer", 0, true},
        TCase{"nexusimporter", true, "nexusimporter", 0, true}, TCase{"vt", true, "vt", 0, true}, TCase{"selftest", true, "selftest", -1, true},
        TCase{"Playout", false, "", 0}, TCase{"none", false, "", 0}}) {
    // Made anew for each case, so no result of the case before can be taken for this one's.
    TModuleRegistry::TFrontEnd frontEnd;
    // Ends the test on a mismatch, since the fields checked below mean something only when a front
    // end was found.
    ASSERT_EQ(registry.FindMainWindowClass(c.Mode, frontEnd), c.Found) << c.Mode.toStdString();
    if (!c.Found) continue;
    EXPECT_EQ(frontEnd.Mode, c.Chosen);
    EXPECT_EQ(frontEnd.Priority, c.Priority);
    // Only the front ends whose code is part of the program have a window class.
    EXPECT_EQ(frontEnd.WindowClass != nullptr, c.Built) << c.Mode.toStdString();
  }
}
