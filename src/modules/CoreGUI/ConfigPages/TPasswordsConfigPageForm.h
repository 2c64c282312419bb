#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QLineEdit;

// "Miscellaneous\Passwords": the passwords that lock the control panel and the shutdown (category
// "passwords"), written by Save with the configuration's password encoding.
class TPasswordsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TPasswordsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;

  QLineEdit* edConfigPassword;
  QLineEdit* edShutdownPassword;

protected:
  void FormCreate() override;
};
