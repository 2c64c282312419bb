#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QGroupBox;
class QLineEdit;
class QTabWidget;

// The configuration dialog of a library database: a page control whose "Advanced" page holds the
// database's custom caption. The dialogs of the database kinds add their pages in front of it.
class TBaseDatabaseConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  QTabWidget* pcMain;
  QWidget* tsAdvanced;
  QGroupBox* gbCustomCaption;
  QLineEdit* edCustomCaption;

protected:
  TBaseDatabaseConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                          const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  // A new page before "Advanced", after the pages added before it.
  QWidget* AddPage(const QString& iCaption);
};
