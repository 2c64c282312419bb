#pragma once

#include "GUI/Config/TBaseActionConfigForm.h"

class IMixerLines;

// The dialog of the mixer actions: the sound card, its destination line and the source line
// ("(All channels)": the destination itself), listed by the instance's mixer lines.
class TMixerActionConfigForm : public TBaseActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TMixerActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                         const Ref<IInstanceData>& iInstance);
  ~TMixerActionConfigForm() override;

  // Rebuild the lists below the changed one and select their first entries.
  void cbDeviceChange();
  void cbDestinationChange();

  QWidget* tsMixer;
  QComboBox* cbDevice;
  QComboBox* cbDestination;
  QComboBox* cbSource;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void FillDestinations();
  void FillSources();

  Ref<IMixerLines> fMixerLines;
};
