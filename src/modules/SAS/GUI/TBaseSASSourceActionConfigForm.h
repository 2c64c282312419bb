#pragma once

#include "modules/SAS/GUI/TBaseSASActionConfigForm.h"

class QComboBox;

// The dialog of the SAS actions on a source: "Source name:", typed or chosen among the sources of
// the chosen remote (refilled when another remote is chosen). OK only with a name.
class TBaseSASSourceActionConfigForm : public TBaseSASActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseSASSourceActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                 const Ref<IInstanceData>& iInstance);

  QComboBox* cbSourceName;

protected:
  TBaseSASSourceActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                 const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;
  void CurrentRemoteChanged() override;

private:
  // The list of the current remote's sources; the typed text stays.
  void FillSources();
  void UpdateOk();
};
