#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QTreeWidget;

// "Advanced\Modules": the instance's loaded modules by class ID and description, sorted. Nothing
// is saved.
class TModulesConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TModulesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  QTreeWidget* lvModules;

protected:
  void FormCreate() override;
};
