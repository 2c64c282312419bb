/*
 * Shows the configured servers on a configuration page. The page takes the server list from the
 * Nexus module when the form is created, leaves the editing to its base class, and on saving
 * writes the list's configuration to the instance's configuration.
 */
#include "modules/Nexus/GUI/TNexusBackendsConfigPageForm.h"

#include "modules/Nexus/INexusBackendSettingsList.h"
#include "modules/Nexus/INexusModule.h"
#include "modules/Nexus/TNexusModule.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"

const TConfigPageFormClass& TNexusBackendsConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TNexusBackendsConfigPageForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TNexusBackendsConfigPageForm"),
          {ClassIDAttribute(QStringLiteral("NexusBackendsConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TNexusBackendsConfigPageForm::GetPath() {
  return Translate("Databases") + QStringLiteral("\\") + Translate("Nexus API");
}

TNexusBackendsConfigPageForm::TNexusBackendsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                           const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

void TNexusBackendsConfigPageForm::FormCreate() {
  // Set before the base FormCreate, so that the base class finds the list in place when it sets up
  // the form.
  fConfigObjectList = GetModule<INexusModule>(Instance(), true)->GetBackends();
  TConfigObjectListConfigPageForm::FormCreate();
}

void TNexusBackendsConfigPageForm::SavePermanently() {
  TConfigObjectListConfigPageForm::SavePermanently();
  // Runs after the base class has saved, so the sections are taken from the list as that step
  // leaves it.
  Instance()->GetConfig()->WriteMultiSectionValues(TNexusModule::kCategory, TNexusModule::kSectionPrefix,
                                                   fConfigObjectList->GetConfig());
}
