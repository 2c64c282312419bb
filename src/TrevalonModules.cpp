/*
 * Hands the program's module classes to the registry in a fixed order. A constant table gives each
 * module its place, and a function template indexed by that place returns the class to register. A
 * specialization of the template connects a place with a real module class; without one, the
 * primary template builds a class from the table row. The registration function expands over the
 * indexes of the table, so the order of the rows alone decides the order of registration, whatever
 * the order of the includes or specializations.
 */
#include "TrevalonModules.h"

#include "modules/AircheckRecorder/GUI/TAircheckRecorderGUIModule.h"
#include "modules/Airlab/GUI/TAirlabModule.h"
#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Airence/GUI/TAirenceModule.h"
#include "modules/Airlite/GUI/TAirliteModule.h"
#include "modules/Axia/GUI/TAxiaModule.h"
#include "modules/Cartwall/GUI/TCartwallModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/DBAdvertising/TDBAdvertisingModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "modules/DBClient/GUI/TDBClientModule.h"
#include "modules/DBImporter/GUI/TDBImporterModule.h"
#include "modules/DBPro/GUI/TDBProModule.h"
#include "modules/DBServer/GUI/TDBServerModule.h"
#include "modules/DHD/GUI/TDHDGUIModule.h"
#include "modules/EmberPlus/GUI/TEmberPlusModule.h"
#include "modules/DMAX/GUI/TDMAXModule.h"
#include "modules/Encoder/TEncoderModule.h"
#include "modules/Encoder/GUI/TEncoderGUIModule.h"
#include "modules/ExternalDSP/GUI/TExternalDSPGUIModule.h"
#include "modules/FileRecorder/GUI/TFileRecorderGUIModule.h"
#include "modules/LWCP/GUI/TLWCPModule.h"
#include "modules/LayoutSkin/TLayoutSkinModule.h"
#include "modules/MambaNet/GUI/TMambaNetModule.h"
#include "modules/MatrixMixer/GUI/TMatrixMixerGUIModule.h"
#include "modules/MIDI/GUI/TWindowsMidiGUIModule.h"
#include "modules/MiscDatabases/GUI/TMiscDatabasesModule.h"
#include "modules/Mixdown/GUI/TMixdownGUIModule.h"
#include "modules/NetworkSync/GUI/TNetworkSyncGUIModule.h"
#include "modules/Nexus/GUI/TNexusDatabaseGUIModule.h"
#include "modules/Nexus/GUI/TNexusGUIModule.h"
#include "modules/Nexus/GUI/TNexusSyncGUIModule.h"
#include "modules/Playout/GUI/TPlaylistModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/Playout/TPlayoutModule.h"
#include "modules/PlaylistImportPro/TPlaylistImportProModule.h"
#include "modules/REST/GUI/TRESTModule.h"
#include "modules/SAS/GUI/TSASGUIModule.h"
#include "modules/Sonifex/GUI/TSonifexModule.h"
#include "modules/Scripting/GUI/TScriptingModule.h"
#include "modules/StreamMonitor/GUI/TStreamMonitorGUIModule.h"
#include "modules/TCPRemote/GUI/TTCPRemoteModule.h"
#include "modules/VoiceTracking/GUI/TVTGUIModule.h"
#include "modules/VoiceTracking/TVTCartwallModule.h"
#include "modules/Wheatstone/GUI/TWheatstoneModule.h"
#include "modules/WMClient/GUI/TWMClientModule.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModuleRegistry.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// One front end a module offers, named by its mode. A null Mode marks an unused slot, which
// StandInModuleAttributes skips.
struct TModuleFrontEnd {
  const char* Mode = nullptr;
  int Priority = 0;
};

struct TModuleEntry {
  const char* ClassName;
  const char* ClassID;
  const char* Description;
  // Room for two front ends; a row that names fewer leaves the rest with a null Mode, and a third
  // would not compile. In the rows, the outer braces are the std::array, the next its inner array
  // and the innermost one front end.
  std::array<TModuleFrontEnd, 2> FrontEnds{};
};

// Every module of the system in registration order. Modules whose code is part of the program
// declare their own class attributes; the others stand in with their name and the front ends they
// will offer, and register nothing.
constexpr TModuleEntry kTrevalonModules[] = {
    {"TCoreModule", "Core", "Core Module"},
    {"TBassAudioModule", "BassAudio", "Audio engine"},
    {"TExternalDSPModule", "ExternalDSP", "External DSP plugins"},
    {"TMixdownModule", "Mixdown", "Mixdown"},
    {"TEncoderModule", "Encoder", "Streaming encoder"},
    {"TDBLiteModule", "DBLite", "TrevalonDB (local mode)"},
    {"TDBProModule", "DBPro", "TrevalonDB (networked SQL backends)"},
    {"TWindowsMidiModule", "MIDI", "MIDI remote control"},
    {"TMiscDatabasesModule", "MiscDatabases", "3rd party databases (on the fly, iTunes, SAM4)"},
    {"TCoreRemoteModule", "CoreRemote", "Core remote mechanisms"},
    {"TLayoutSkinModule", "LayoutSkin", "Layout and skin support", {{{"designer", 0}}}},
    {"TCoreGUIModule", "CoreGUI", "Core GUI", {{{"config", 0}, {"tag", 0}}}},
    {"TAircheckRecorderModule", "AircheckRecorder", "Aircheck Recorder"},
    {"TFileRecorderModule", "FileRecorder", "File Recorder"},
    {"TSASModule", "SAS", "SAS/Monitora remote control"},
    {"TWMClientModule", "WMClient", "Windows Message Client remote control"},
    {"TDMAXModule", "DMAX", "Barth D.MAX remote control"},
    {"TScriptingModule", "Scripting", "Scripting"},
    {"TPlayoutModule", "Playout", "Playout", {{{"playout", 100}}}},
    {"TPlaylistModule", "Playlist", "Playout with playlist", {{{"playout", 100}}}},
    {"TDHDModule", "DHD", "DHD remote control"},
    {"TRESTModule", "REST", "REST remote control"},
    {"TDBClientModule", "DBClient", "TrevalonDB (proxy client)"},
    {"TDBServerModule", "DBServer", "TrevalonDB Server", {{{"dbserver", 0}}}},
    {"TDBImporterModule", "DBImporter", "TrevalonDB Auto Importer", {{{"dbimporter", 0}}}},
    {"TDBAdvertisingModule", "DBAdvertising", "Advertising Scheduler"},
    {"TVTModule", "VT", "Voice Tracking"},
    {"TVTCartwallModule", "VTCartwall", "Voice Tracking Cartwall"},
    {"TCartwallModule", "Cartwall", "Cartwall"},
    {"TAxiaModule", "Axia", "Axia Livewire remote control"},
    {"TWheatstoneModule", "Wheatstone", "Wheatstone WheatNet-IP remote control"},
    {"TAirenceModule", "Airence", "D&R AIRENCE remote control"},
    {"TAirlabModule", "Airlab", "D&R AIRLAB remote control"},
    {"TAirliteModule", "Airlite", "D&R AIRLITE/WEBSTATION remote control"},
    {"TMambaNetModule", "MambaNet", "MambaNet remote control"},
    {"TSonifexModule", "Sonifex", "Sonifex S0 remote control"},
    {"TPlaylistImportProModule", "PlaylistImportPro", "Professional 3rd party product import/export"},
    {"TStreamMonitorModule", "StreamMonitor", "Stream Monitor"},
    {"TTCPRemoteModule", "TCPRemote", "TCP/IP Remote Control"},
    {"TEmberPlusModule", "EmberPlus", "Ember+ Protocol"},
    {"TLWCPModule", "LWCP", "Livewire Control Protocol (LWCP)"},
    {"TMatrixMixerModule", "MatrixMixer", "Matrix Mixer"},
    {"TNetworkSyncModule", "NetworkSync", "Network Synchronization"},
    {"TNexusModule", "NexusCore", "MusicMaster Nexus Core Module"},
    {"TNexusSyncModule", "NexusSync", "MusicMaster Nexus Library Sync and Playlist Import for TrevalonDB"},
    {"TNexusDatabaseModule",
     "NexusDatabase",
     "MusicMaster Nexus Database Connection (direct)",
     {{{"nexusimporter", 0}}}},
};
// Taken from the table, so the index sequence used for registration grows and shrinks with it.
constexpr std::size_t kTrevalonModuleCount = std::size(kTrevalonModules);
// Stops the build when a row is added or lost by accident; a deliberate change of the table has to
// change this number too.
static_assert(kTrevalonModuleCount == 46);

// Builds the attribute list from a row: class ID and description first, then one main window
// attribute for each used front end slot. The "TCoreGUIModule" row gives four attributes (two plus
// "config" and "tag"), the "TAxiaModule" row just two.
TAttributeList StandInModuleAttributes(const TModuleEntry& iEntry) {
  TAttributeList attributes{ClassIDAttribute(QString::fromUtf8(iEntry.ClassID)),
                            ClassDescriptionAttribute(QString::fromUtf8(iEntry.Description))};
  for (const TModuleFrontEnd& frontEnd : iEntry.FrontEnds)
    if (frontEnd.Mode)
      attributes.push_back(
          ProvidesMainWindowAttribute(QString::fromUtf8(frontEnd.Mode), nullptr, frontEnd.Priority));
  return attributes;
}

// The module of entry N until its code exists.
template <std::size_t N>
class TStandInModule final : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TStandInModule, TModule>(
        QString::fromUtf8(kTrevalonModules[N].ClassName), StandInModuleAttributes(kTrevalonModules[N]));
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
};

template <std::size_t N>
const TInstanceObjectClass& TrevalonModuleClass() {
  return TStandInModule<N>::ClassInfo();
}

// The place of a module in the list, by its class name (a name not in the list does not compile).
constexpr std::size_t TrevalonModuleIndex(std::string_view iClassName) {
  // The comparison goes through std::string_view, so it compares the characters and not the
  // pointers. The first match wins: "TCoreModule" gives 0, "TBassAudioModule" 1 and
  // "TNexusDatabaseModule" 45. If two rows shared a class name, the later one could not be reached
  // by name.
  for (std::size_t i = 0; i < kTrevalonModuleCount; ++i)
    if (kTrevalonModules[i].ClassName == iClassName) return i;
  // The specializations use the result as a template argument, which must be a constant
  // expression; reaching a throw ends constant evaluation, and this turns a misspelled name into a
  // compile error.
  throw "no such module";
}

// The modules whose code is part of the program.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TCoreModule")>() {
  // Each specialization follows this pattern: the name in the template argument selects the row,
  // and the body names the class that is registered in its place. The name is looked up again at
  // compile time, so rows can be moved without touching the specializations.
  return TCoreModule::ClassInfo();
}

// The name in the table and the registered class need not agree. Here the row "TBassAudioModule"
// is filled by TBassAudioGUIModule, and several modules below do the same with a GUI class.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TBassAudioModule")>() {
  return TBassAudioGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TExternalDSPModule")>() {
  return TExternalDSPGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TMixdownModule")>() {
  return TMixdownGUIModule::ClassInfo();
}

// Headers for both TEncoderModule and TEncoderGUIModule are included above; the GUI class is the
// one that takes the row.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TEncoderModule")>() {
  return TEncoderGUIModule::ClassInfo();
}

// Index 12, although this is the sixth specialization: the sequence here has no influence on when
// the module is registered.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TAircheckRecorderModule")>() {
  return TAircheckRecorderGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TFileRecorderModule")>() {
  return TFileRecorderGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TWindowsMidiModule")>() {
  return TWindowsMidiGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TMiscDatabasesModule")>() {
  return TMiscDatabasesModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TDBLiteModule")>() {
  return TDBLiteModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TDBProModule")>() {
  return TDBProModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TDBClientModule")>() {
  return TDBClientModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TDBServerModule")>() {
  return TDBServerModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TDBImporterModule")>() {
  return TDBImporterModule::ClassInfo();
}

// The rows "TVTModule" and "TVTCartwallModule" are separate modules with places 26 and 27. Only
// the first is filled by a class of another name.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TVTModule")>() {
  return TVTGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TVTCartwallModule")>() {
  return TVTCartwallModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TDBAdvertisingModule")>() {
  return TDBAdvertisingModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TLayoutSkinModule")>() {
  return TLayoutSkinModule::ClassInfo();
}

// Index 18, directly before "TPlaylistModule" at 19. The two are registered as separate modules,
// so replacing one class leaves the other in place.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TPlayoutModule")>() {
  return TPlayoutModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TRESTModule")>() {
  return TRESTModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TAirlabModule")>() {
  return TAirlabModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TSonifexModule")>() {
  return TSonifexModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TMambaNetModule")>() {
  return TMambaNetModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TDMAXModule")>() {
  return TDMAXModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TScriptingModule")>() {
  return TScriptingModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TPlaylistModule")>() {
  return TPlaylistModule::ClassInfo();
}

// Index 11, so this class is registered well before the playout modules, although its
// specialization stands after theirs.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TCoreGUIModule")>() {
  return TCoreGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TCartwallModule")>() {
  return TCartwallModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TPlaylistImportProModule")>() {
  return TPlaylistImportProModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TCoreRemoteModule")>() {
  return TCoreRemoteModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TSASModule")>() {
  return TSASGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TEmberPlusModule")>() {
  return TEmberPlusModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TLWCPModule")>() {
  return TLWCPModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TTCPRemoteModule")>() {
  return TTCPRemoteModule::ClassInfo();
}

// Another row filled by a class of a different name; the argument must keep the spelling of the
// table, not that of the GUI class.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TNetworkSyncModule")>() {
  return TNetworkSyncGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TDHDModule")>() {
  return TDHDGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TStreamMonitorModule")>() {
  return TStreamMonitorGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TWMClientModule")>() {
  return TWMClientModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TAxiaModule")>() {
  return TAxiaModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TAirenceModule")>() {
  return TAirenceModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TAirliteModule")>() {
  return TAirliteModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TWheatstoneModule")>() {
  return TWheatstoneModule::ClassInfo();
}

// The three Nexus rows stand at 43 (TNexusModule), 44 (TNexusSyncModule) and 45
// (TNexusDatabaseModule). They are registered in that order, although the specialization for 44 is
// the last one below.
template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TNexusModule")>() {
  return TNexusGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TMatrixMixerModule")>() {
  return TMatrixMixerGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TNexusDatabaseModule")>() {
  return TNexusDatabaseGUIModule::ClassInfo();
}

template <>
const TInstanceObjectClass& TrevalonModuleClass<TrevalonModuleIndex("TNexusSyncModule")>() {
  return TNexusSyncGUIModule::ClassInfo();
}

// The fold over the comma operator evaluates its operands from left to right, which guarantees
// registration in index order. Passing the calls as function arguments instead would leave their
// order unspecified. The sequence parameter has no name because it serves only to deduce N.
template <std::size_t... N>
void RegisterTrevalonModuleClasses(TModuleRegistry& iRegistry, std::index_sequence<N...>) {
  (iRegistry.RegisterModule(TrevalonModuleClass<N>()), ...);
}

}  // namespace

// Instantiates the expansion for the indexes 0 to 45, from TCoreModule to TNexusDatabaseModule.
// This must stay below all specializations: C++ requires a specialization to be declared before
// the first use that would otherwise instantiate the primary template.
void RegisterTrevalonModules(TModuleRegistry& iRegistry) {
  RegisterTrevalonModuleClasses(iRegistry, std::make_index_sequence<kTrevalonModuleCount>());
}
