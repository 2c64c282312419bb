#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

#include <QStringList>

class IDatabase;

// The dialog of the database actions: the database ("(First active connection)" or one of the
// configured databases the dialog accepts) and the sub-playlist. A stored database that is no
// longer configured is listed as "(not available)" and kept unless the user picks another.
class TDatabaseActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDatabaseActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  QWidget* tsDatabase;
  QGroupBox* gbDatabase;
  QComboBox* cbDatabase;
  QGroupBox* gbSubPlaylist;
  QComboBox* cbSubPlaylist;

protected:
  TDatabaseActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                            const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  // Whether the database is offered; every database in the base.
  virtual bool AcceptsDatabase(const Ref<IDatabase>& iDatabase);
  void DoLoad() override;
  void DoSave() override;

  // The database IDs of the entries, in their order (empty for the first).
  QStringList fDatabaseIDs;
};
