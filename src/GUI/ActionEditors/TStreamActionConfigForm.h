#pragma once

#include "GUI/ActionEditors/TURLActionConfigForm.h"

class QRadioButton;

// The dialog of the stream actions: the address, the title and how long the stream item plays,
// unlimited or a duration ("1:30", "0:01:30", "90").
class TStreamActionConfigForm : public TURLActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TStreamActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                          const Ref<IInstanceData>& iInstance);

  QRadioButton* rbUnlimited;
  QRadioButton* rbDuration;
  QLineEdit* edDuration;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void UpdateDuration();
};
