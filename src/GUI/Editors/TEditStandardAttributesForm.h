#pragma once

#include "GUI/Config/TBaseListConfigPageForm.h"

class IStandardAttributeList;

// Edits a list of standard attributes: Add, Remove and Configure of the list page, and "Auto
// Setup..." that adds the commonly used fields the list lacks. The configuration page of the
// station's standard attributes derives from it.
class TEditStandardAttributesForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  TEditStandardAttributesForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  // The commonly used fields, names and values translated.
  static Ref<IStandardAttributeList> CommonAttributes(const Ref<IInstanceData>& iInstance);
  // Asks, then merges the common fields into the shown list.
  void acAutoSetupExecute();

  QAction* const acAutoSetup;

protected:
  TEditStandardAttributesForm(const TConfigPageFormClass& iClass, QWidget* iOwner, bool iRuntime,
                              const Ref<IInstanceData>& iInstance);
  void FormCreate() override;
};
