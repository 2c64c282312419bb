/*
 * Adds a mount point to the dialog shared by the Shoutcast-type connections. The base constructor
 * has to run first, since it supplies the group box, the form rows and the user field used here.
 * Loading and saving are not overridden; the new field is tied to its value by LinkTo.
 */
#include "modules/Encoder/GUI/TIcecastEncoderConnectionConfigForm.h"

#include "modules/Encoder/IBaseShoutcastEncoderConnection.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

const TConfigFormClass& TIcecastEncoderConnectionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TIcecastEncoderConnectionConfigForm, TBaseShoutcastEncoderConnectionConfigForm>(
          QStringLiteral("TIcecastEncoderConnectionConfigForm"), {SupportsObjectAttribute<IIcecastEncoderConnection>()});
  return info;
}

TIcecastEncoderConnectionConfigForm::TIcecastEncoderConnectionConfigForm(QWidget* iOwner, void* iData,
                                                                             const Ref<IInterface>& iObject,
                                                                             const Ref<IInstanceData>& iInstance)
    : TBaseShoutcastEncoderConnectionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  edMount = new QLineEdit(gbConnectionParameters);
  edMount->setObjectName(QStringLiteral("edMount"));
  fConnectionRows->addRow(Translate("Mount point:"), edMount);
  // Created last, the field would otherwise come at the end of the tab order; this puts it
  // directly after the user field.
  setTabOrder(edUser, edMount);
  LinkTo(edMount, QStringLiteral("Mount"));
}
