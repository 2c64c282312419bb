/*
 * Builds the settings page for actions that implement IAircheckRecorderAction, with the remote ID
 * as its one field. The class has no load or save step of its own: the edit is tied to the action
 * by the name "RemoteID" alone.
 */
#include "modules/AircheckRecorder/GUI/TBaseAircheckRecorderActionConfigForm.h"

#include "modules/AircheckRecorder/IAircheckRecorderAction.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseAircheckRecorderActionConfigForm::FormClassInfo() {
  // Declaring support for the interface rather than one class lets this dialog serve each action
  // that implements it.
  static const auto info =
      TConfigFormClass::Declare<TBaseAircheckRecorderActionConfigForm, TBaseActionConfigForm>(
          QStringLiteral("TBaseAircheckRecorderActionConfigForm"), {SupportsObjectAttribute<IAircheckRecorderAction>()});
  return info;
}

TBaseAircheckRecorderActionConfigForm::TBaseAircheckRecorderActionConfigForm(QWidget* iOwner, void* iData,
                                                                             const Ref<IInterface>& iObject,
                                                                             const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  gbRemoteControl = new QGroupBox(Translate("Remote Control"), tsGeneral);
  gbRemoteControl->setObjectName(QStringLiteral("gbRemoteControl"));
  edRemoteID = new QLineEdit(gbRemoteControl);
  edRemoteID->setObjectName(QStringLiteral("edRemoteID"));
  // The name has to stay the one the action uses for its remote ID, otherwise the edit loses its
  // link to the value.
  LinkTo(edRemoteID, QStringLiteral("RemoteID"));
  auto* note = new QLabel(Translate("Must match the Remote ID setting in the Aircheck Recorder configuration."),
                          gbRemoteControl);
  note->setWordWrap(true);
  auto* rows = new QFormLayout(gbRemoteControl);
  rows->addRow(Translate("Remote ID:"), edRemoteID);
  // The empty label places the note in the field column, right under the edit.
  rows->addRow(QString(), note);
  auto* sheet = new QVBoxLayout(tsGeneral);
  sheet->addWidget(gbRemoteControl);
  sheet->addStretch(1);
}
