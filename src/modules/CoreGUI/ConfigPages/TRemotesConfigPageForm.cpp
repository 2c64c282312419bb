/*
 * Fits the general page for lists of configurable objects to the instance's remotes. FormCreate
 * gives the base class the remote controller as the list to work on, and SavePermanently writes
 * that controller's configuration. The page keeps no copy of the remotes itself.
 */
#include "modules/CoreGUI/ConfigPages/TRemotesConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IFactoryClass.h"

const TConfigPageFormClass& TRemotesConfigPageForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TRemotesConfigPageForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TRemotesConfigPageForm"),
          {ClassIDAttribute(QStringLiteral("RemotesConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TRemotesConfigPageForm::GetPath() {
  return Translate("Remote Control");
}

TRemotesConfigPageForm::TRemotesConfigPageForm(QWidget* iOwner, bool iRuntime,
                                               const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

TRemotesConfigPageForm::~TRemotesConfigPageForm() = default;

void TRemotesConfigPageForm::FormCreate() {
  // Set before the base class's FormCreate, so that the list is already in place when that runs.
  fConfigObjectList = Instance()->GetRemoteController();
  TConfigObjectListConfigPageForm::FormCreate();
}

void TRemotesConfigPageForm::SavePermanently() {
  // The values come from the controller and not from the page's widgets, so what is saved is the
  // state the controller has at this moment.
  Instance()->GetConfig()->WriteMultiSectionValues(QStringLiteral("remote"), QStringLiteral("Remote"),
                                                   Instance()->GetRemoteController()->GetConfig());
}
