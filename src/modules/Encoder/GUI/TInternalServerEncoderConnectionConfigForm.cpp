/*
 * Adapts the common connection dialog to a server that listens for clients. It adds no fields and
 * no loading or saving of its own: the constructor rewords inherited widgets once the base class
 * has created them, so the local address is still held in the inherited host name field.
 */
#include "modules/Encoder/GUI/TInternalServerEncoderConnectionConfigForm.h"

#include "modules/Encoder/ILocalEncoderConnections.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

const TConfigFormClass& TInternalServerEncoderConnectionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TInternalServerEncoderConnectionConfigForm,
                                                     TBaseBassEncEncoderConnectionConfigForm>(
      QStringLiteral("TInternalServerEncoderConnectionConfigForm"),
      {SupportsObjectAttribute<IInternalServerEncoderConnection>()});
  return info;
}

TInternalServerEncoderConnectionConfigForm::TInternalServerEncoderConnectionConfigForm(
    QWidget* iOwner, void* iData, const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance)
    : TBaseBassEncEncoderConnectionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // The server listens here rather than connecting anywhere.
  gbConnectionParameters->setTitle(Translate("Server Parameters"));
  lblHostname->setText(Translate("Local IP:"));
  // A placeholder shows while the field is empty and is not part of its text, so an empty address
  // stays empty.
  edHostname->setPlaceholderText(Translate("(empty = all interfaces)"));
}
