/*
 * Adds a stream ID to the dialog shared by the Shoutcast-type connections. The constructor places
 * the field in the group and form rows that the base class has already built, then ties it to its
 * value with LinkTo, so no loading or saving is overridden here.
 */
#include "modules/Encoder/GUI/TShoutcastEncoderConnectionConfigForm.h"

#include "modules/Encoder/IBaseShoutcastEncoderConnection.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

const TConfigFormClass& TShoutcastEncoderConnectionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TShoutcastEncoderConnectionConfigForm, TBaseShoutcastEncoderConnectionConfigForm>(
          QStringLiteral("TShoutcastEncoderConnectionConfigForm"), {SupportsObjectAttribute<IShoutcastEncoderConnection>()});
  return info;
}

TShoutcastEncoderConnectionConfigForm::TShoutcastEncoderConnectionConfigForm(QWidget* iOwner, void* iData,
                                                                             const Ref<IInterface>& iObject,
                                                                             const Ref<IInstanceData>& iInstance)
    : TBaseShoutcastEncoderConnectionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  edStreamID = new QLineEdit(gbConnectionParameters);
  edStreamID->setObjectName(QStringLiteral("edStreamID"));
  fConnectionRows->addRow(Translate("Stream ID (SC v2):"), edStreamID);
  // Puts the field right after the user field for the Tab key, though it is created after the base
  // class's widgets.
  setTabOrder(edUser, edStreamID);
  // The name passed here selects the linked value; the object name set above plays no part in this
  // call.
  LinkTo(edStreamID, QStringLiteral("StreamID"));
}
