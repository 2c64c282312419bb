/*
 * Lets the user edit the scripting module's background scripts. The page works on the module's own
 * list rather than on a copy: FormCreate fetches it, the inherited list page does the editing, and
 * SavePermanently writes its configuration to the instance's configuration.
 */
#include "modules/Scripting/GUI/TNotificationScriptsConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Scripting/INotificationScriptList.h"

const TConfigPageFormClass& TNotificationScriptsConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TNotificationScriptsConfigPageForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TNotificationScriptsConfigPageForm"),
          {ClassIDAttribute(QStringLiteral("NotificationScriptsConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TNotificationScriptsConfigPageForm::GetPath() {
  return Translate("Background Scripts");
}

TNotificationScriptsConfigPageForm::TNotificationScriptsConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                                       const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

TNotificationScriptsConfigPageForm::~TNotificationScriptsConfigPageForm() = default;

void TNotificationScriptsConfigPageForm::FormCreate() {
  // Has to come before the inherited FormCreate, so that the base page finds the list in place
  // when it sets itself up.
  fConfigObjectList = GetModule<IScriptingModule>(Instance(), true)->GetNotificationScripts();
  TConfigObjectListConfigPageForm::FormCreate();
}

void TNotificationScriptsConfigPageForm::SavePermanently() {
  // Category and section name have to be the ones TScriptingModule::Initialize reads; otherwise
  // the saved scripts would not come back at the next start.
  Instance()->GetConfig()->WriteMultiSectionValues(
      QStringLiteral("scripting"), QStringLiteral("NotificationScript"), fConfigObjectList->GetConfig());
}
