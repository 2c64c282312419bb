#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class QPlainTextEdit;

// The dialog of "Send e-mail": recipient (empty: the configured default recipient), subject and
// text.
class TSendEmailActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TSendEmailActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  QWidget* tsEmail;
  QLineEdit* edRecipient;
  QLineEdit* edSubject;
  QPlainTextEdit* mmBody;

protected:
  void DoLoad() override;
  void DoSave() override;
};
