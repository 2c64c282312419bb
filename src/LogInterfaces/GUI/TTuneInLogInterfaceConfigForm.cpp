/*
 * Builds the dialog for the TuneIn output: a single page with one group holding the three values
 * that identify the station to the service. AddTextRow binds each field to its key, so the
 * inherited load and save carry the values and the constructor is all there is.
 */
#include "LogInterfaces/GUI/TTuneInLogInterfaceConfigForm.h"

#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QLineEdit>

const TConfigFormClass& TTuneInLogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TTuneInLogInterfaceConfigForm, TBaseLogInterfaceConfigForm>(
          QStringLiteral("TTuneInLogInterfaceConfigForm"), {SupportsObjectAttribute<ITuneInLogInterface>()});
  return info;
}

TTuneInLogInterfaceConfigForm::TTuneInLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Clears a title set by the base constructor, which has already run at this point.
  setWindowTitle(QString());
  tsTuneIn = AddPage(Translate("TuneIn"));
  QFormLayout* keys = nullptr;
  // AddPageGroup sets keys to the new group's form layout, so it has to run before the rows are
  // added.
  gbAPIKeys = AddPageGroup(tsTuneIn, Translate("API Keys"), keys);
  edPartnerID =
      AddTextRow(gbAPIKeys, keys, Translate("Partner ID:"), "edPartnerID", QStringLiteral("PartnerID"));
  // The key is a credential: the output leaves it out of every log line, so the dialog hides it too.
  edPartnerKey = AddTextRow(gbAPIKeys, keys, Translate("Partner Key:"), "edPartnerKey",
                            QStringLiteral("PartnerKey"), true);
  edStationID =
      AddTextRow(gbAPIKeys, keys, Translate("Station ID:"), "edStationID", QStringLiteral("StationID"));
  // The delay field belongs to the base dialog and stays disabled unless a network output such as
  // this one enables it.
  EnableDelay();
}
