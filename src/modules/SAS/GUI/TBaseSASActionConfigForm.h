#pragma once

#include "modules/SAS/ISASRemote.h"

#include "GUI/Config/TBaseRemoteActionConfigForm.h"

class QFormLayout;

// The dialog base of the SAS actions: the sheet "Parameters" (shown first) and the SAS remote
// chosen in the group "Remote". Not registered itself.
class TBaseSASActionConfigForm : public TBaseRemoteActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  QWidget* tsParameters;

protected:
  TBaseSASActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                           const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  // The inherited load, then the remote behind the chosen entry.
  void DoLoad() override;
  // Another remote was chosen; fCurrentRemote is already the new one.
  virtual void CurrentRemoteChanged() {}
  // The rows of the sheet "Parameters".
  QFormLayout* ParameterRows() const { return fParameterRows; }

  // The remote behind the chosen entry; none for "Default remote".
  Ref<ISASRemote> fCurrentRemote;

private:
  void TakeCurrentRemote();

  QFormLayout* fParameterRows;
};
