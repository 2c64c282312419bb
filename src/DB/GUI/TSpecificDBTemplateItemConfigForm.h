#pragma once

#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

// The dialog of "Specific item": the library item, picked with the item picker, which also sets the
// estimated duration to the item's.
class TSpecificDBTemplateItemConfigForm : public TBaseDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TSpecificDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);

  void edItemClick();

  TButtonedEdit* const edItem;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  QString fItemID;
};
