#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QLineEdit;
class QListWidget;

// "Edit Permissions": one set of database rights (a user level, the general permissions and the
// stations it may write for), for example those of a database server's user.
class TDBPermissionsConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDBPermissionsConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);

  QComboBox* cbUserLevel;
  QListWidget* clbGeneralPermissions;
  QLineEdit* edStations;

protected:
  void DoLoad() override;
  void DoSave() override;
};
