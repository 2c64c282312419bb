#pragma once

#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

#include <memory>

class TDBAdvertisingConfig;

// The dialog of "Advertising" positions: the advertising block, among the blocks of the station's
// advertising configuration (read once, at creation). A stored block beyond them is kept unless the
// user picks a block.
class TAdvertisingDBTemplateItemConfigForm : public TBaseDBTemplateItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TAdvertisingDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                       const Ref<IInstanceData>& iInstance);
  ~TAdvertisingDBTemplateItemConfigForm() override;

  QComboBox* const cbBlock;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  std::unique_ptr<TDBAdvertisingConfig> fAdConfig;
  int fLoadedIndex = -1;
};
