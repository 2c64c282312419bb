/*
 * Adds the two line templates, for item starts and item stops, to the page that the common file
 * dialog provides. Each template is bound to its key on creation and needs no load or save code
 * here.
 */
#include "LogInterfaces/GUI/TFileLogInterfaceConfigForm.h"

#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

const TConfigFormClass& TFileLogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TFileLogInterfaceConfigForm, TBaseFileLogInterfaceConfigForm>(
          QStringLiteral("TFileLogInterfaceConfigForm"), {SupportsObjectAttribute<IFileLogInterface>()});
  return info;
}

TFileLogInterfaceConfigForm::TFileLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                         const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseFileLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // tsGeneral is not created here: the base constructor has to set it first. Both groups therefore
  // land on the inherited page, below what is already there, and no page is added.
  edStartFormat = AddTextGroup(tsGeneral, gbStartFormat, Translate("Start Entry Format"), "edStartFormat",
                               QStringLiteral("StartFormat"));
  edStopFormat = AddTextGroup(tsGeneral, gbStopFormat, Translate("Stop Entry Format"), "edStopFormat",
                              QStringLiteral("StopFormat"));
}
