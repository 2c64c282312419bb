/*
 * Lets the user choose the server of a schedule importer. The whole dialog is one
 * TNexusBackendGroup: DoLoad hands it the importer's URL and station, and DoSave writes the
 * group's current choice back.
 */
#include "modules/Nexus/GUI/TNexusExtPlaylistImporterConfigForm.h"

#include "modules/Nexus/GUI/TNexusBackendGroup.h"
#include "modules/Nexus/INexusExtPlaylistImporter.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include <QVBoxLayout>

const TConfigFormClass& TNexusExtPlaylistImporterConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TNexusExtPlaylistImporterConfigForm, TBaseConfigForm>(
      QStringLiteral("TNexusExtPlaylistImporterConfigForm"), {SupportsObjectAttribute<INexusExtPlaylistImporter>()});
  return info;
}

TNexusExtPlaylistImporterConfigForm::TNexusExtPlaylistImporterConfigForm(QWidget* iOwner, void* iData,
                                                                         const Ref<IInterface>& iObject,
                                                                         const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      gbBackend(new TNexusBackendGroup(pnlMain, iInstance)) {
  // The group is created on pnlMain, which the base constructor has to provide first. The stretch
  // below it keeps the group at the top when the dialog is enlarged.
  resize(469, 160);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(gbBackend);
  layout->addStretch();
}

void TNexusExtPlaylistImporterConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  // An object without this interface leaves the group as it was built; DoSave makes the same test.
  if (const auto importer = Supports<INexusExtPlaylistImporter>(Object()))
    gbBackend->SetBackend(importer->GetBackendURL(), importer->GetBackendStation());
}

void TNexusExtPlaylistImporterConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  if (const auto importer = Supports<INexusExtPlaylistImporter>(Object())) {
    importer->SetBackendURL(gbBackend->URL());
    importer->SetBackendStation(gbBackend->Station());
  }
}
