#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class IDBPermissions;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Configure Database User": login, a new password (stored only when one is typed), the
// description, and on page "Permissions" the dialog the factory offers for the user's rights,
// embedded and saved with the user.
class TDBServerUserConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBServerUserConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                          const Ref<IInstanceData>& iInstance);
  ~TDBServerUserConfigForm() override;

  // "Generate random": eight random digits from the user store's cryptographic generator.
  void btnGenerateRandomClick();

  QTabWidget* pcMain;
  QWidget* tsGeneral;
  QLineEdit* edLogin;
  QLineEdit* edPassword;
  QPushButton* btnGenerateRandom;
  QLineEdit* edDescription;
  QWidget* tsPermissions;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  // The rights being edited: a copy, given to the user on save.
  Ref<IDBPermissions> fPermissions;
  TBaseConfigForm* fPermissionsForm = nullptr;
};
