#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class TNexusBackendGroup;

// The dialog of the schedule importer (INexusExtPlaylistImporter): the server whose schedule it
// fetches, chosen among the configured ones. An empty choice is kept; the import then fails with
// "Unknown Nexus API: %s, %s".
class TNexusExtPlaylistImporterConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TNexusExtPlaylistImporterConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                      const Ref<IInstanceData>& iInstance);

  TNexusBackendGroup* const gbBackend;

protected:
  void DoLoad() override;
  void DoSave() override;
};
