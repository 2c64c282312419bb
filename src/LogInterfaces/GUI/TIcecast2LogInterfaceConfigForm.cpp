/*
 * Extends the streaming dialog with the mount point and the user name, added as rows to the form
 * layout the base constructor leaves in fStreamRows.
 */
#include "LogInterfaces/GUI/TIcecast2LogInterfaceConfigForm.h"

#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QLineEdit>

const TConfigFormClass& TIcecast2LogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TIcecast2LogInterfaceConfigForm, TBaseStreamingLogInterfaceConfigForm>(
          QStringLiteral("TIcecast2LogInterfaceConfigForm"),
          {SupportsObjectAttribute<IIcecast2LogInterface>()});
  return info;
}

TIcecast2LogInterfaceConfigForm::TIcecast2LogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseStreamingLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  edMount = AddTextRow(gbStreamParameters, fStreamRows, Translate("Mount point:"), "edMount",
                       QStringLiteral("Mount"));
  edUser =
      AddTextRow(gbStreamParameters, fStreamRows, Translate("User name:"), "edUser", QStringLiteral("User"));
  // By default Tab follows the order of creation, and the base has already created the log format
  // field. Without these two calls Tab would go from the password to the log format and only then
  // to the mount point; now it runs password, mount point, user name.
  setTabOrder(edPassword, edMount);
  setTabOrder(edMount, edUser);
}
