#pragma once

#include "modules/Nexus/TNexusBackendSettingsList.h"
#include "DB/IDBLibraryExporter.h"
#include "Classes/Objects/TInstanceObject.h"

// Sends the songs of the library to a scheduling server: songs the server does not know yet (by
// the library ID it stores in the ID field) are created, and with the update flag the known ones
// are updated. Offers the enabled servers only, copied when the exporter is made; its settings
// "BackendURL" and "BackendStation" name the chosen one. Main thread; every request blocks it.
class TBaseNexusDBLibraryExporter : public TInstanceObject, public virtual IDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBaseNexusDBLibraryExporter(const Ref<IInstanceData>& iInstance, bool iUpdate);

  // No enabled server: EMessage "There are no Nexus backends configured."; one: chosen without a
  // question; more: "Select Nexus API" through the library export dialogs (a program without them
  // does not go on).
  bool SetupInteractive(const Ref<IStrings>& ioSettings) override;
  void ExportItems(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                   const Ref<IStrings>& iSettings, const Ref<IProgressIndicator>& iProgress) override;

private:
  Ref<TNexusBackendSettingsList> fBackends;
  bool fUpdate;
};

// "NexusNew": creates the songs the server does not know.
class TNexusNewDBLibraryExporter : public TBaseNexusDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TNexusNewDBLibraryExporter(const Ref<IInstanceData>& iInstance);
};

// "NexusAll": creates the songs the server does not know and updates the others.
class TNexusAllDBLibraryExporter : public TBaseNexusDBLibraryExporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TNexusAllDBLibraryExporter(const Ref<IInstanceData>& iInstance);
};
