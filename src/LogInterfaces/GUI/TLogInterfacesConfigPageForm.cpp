/*
 * Shows the logger's list of log outputs as a configuration page and writes it to the
 * configuration on request. The inherited page does the list handling; this class supplies the
 * list before the controls are set up and adds the writing step.
 */
#include "LogInterfaces/GUI/TLogInterfacesConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IFactoryClass.h"

const TConfigPageFormClass& TLogInterfacesConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TLogInterfacesConfigPageForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TLogInterfacesConfigPageForm"),
          {ClassIDAttribute(QStringLiteral("LogInterfacesConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TLogInterfacesConfigPageForm::GetPath() {
  return Translate("Logging");
}

TLogInterfacesConfigPageForm::TLogInterfacesConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                           const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

void TLogInterfacesConfigPageForm::FormCreate() {
  // Has to come before the inherited FormCreate, so that the list is in place when that runs.
  fConfigObjectList = Instance()->GetLogger()->GetLogInterfaces();
  TConfigObjectListConfigPageForm::FormCreate();
}

// Lets the inherited page do its part first, then writes the list as the logger holds it at that
// moment. The section prefix and the values come from the same list, so the two agree.
void TLogInterfacesConfigPageForm::SavePermanently() {
  TConfigObjectListConfigPageForm::SavePermanently();
  const Ref<ILogInterfaceList> list = Instance()->GetLogger()->GetLogInterfaces();
  Instance()->GetConfig()->WriteMultiSectionValues(QStringLiteral("logging"), list->GetSectionPrefix(),
                                                   list->GetConfig());
}
