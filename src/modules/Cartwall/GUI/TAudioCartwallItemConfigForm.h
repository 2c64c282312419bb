#pragma once

#include "modules/Cartwall/GUI/TBaseCartwallItemConfigForm.h"

class ICartwallTriggerList;
class TEditCartwallTriggersForm;

// "Cart Settings" of an audio cart: its options and its triggers. The triggers are edited on a
// copy that the cart takes over as a whole on OK (one change of its list); Cancel leaves them as
// they were. Main thread only.
class TAudioCartwallItemConfigForm : public TBaseCartwallItemConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TAudioCartwallItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                               const Ref<IInstanceData>& iInstance);

  TEditCartwallTriggersForm* TriggersForm() const { return fTriggersForm; }
  const Ref<ICartwallTriggerList>& ClonedTriggers() const { return fClonedTriggers; }

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TEditCartwallTriggersForm* fTriggersForm = nullptr;
  Ref<ICartwallTriggerList> fClonedTriggers;
};
