#pragma once

#include "GUI/TBaseInstanceForm.h"

class IDBConnection;
class QDialogButtonBox;
class QPushButton;
class QWidget;

// Base of the database front end's OK/Cancel dialogs: pnlMain takes the dialog's controls,
// pnlBottom holds btnOk and btnCancel (Escape cancels). Created directly by its callers on a
// connection, never through the factory. Main thread.
class TBaseModalDBForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TBaseModalDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

  const Ref<IDBConnection>& Database() const { return fDatabase; }

protected:
  TBaseModalDBForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                   const Ref<IDBConnection>& iDatabase);

  const Ref<IDBConnection> fDatabase;
  QWidget* pnlMain;
  QDialogButtonBox* pnlBottom;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};
