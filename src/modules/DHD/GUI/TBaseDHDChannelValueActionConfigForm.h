#pragma once

#include "modules/DHD/GUI/TBaseDHDActionConfigForm.h"

class QFormLayout;
class QLineEdit;
class QRadioButton;

// The dialog of the actions on one console channel (the fader-on action as it stands): tab
// "General" with the value and the channel, a fader channel number or a fixed fader number.
class TBaseDHDChannelValueActionConfigForm : public TBaseDHDActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseDHDChannelValueActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                       const Ref<IInstanceData>& iInstance);

  QWidget* tsGeneral;
  QGroupBox* gbSettings;
  QRadioButton* rbOn;
  QRadioButton* rbOff;
  QLineEdit* edFaderChannel;
  QLineEdit* edFader;

protected:
  TBaseDHDChannelValueActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                       const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;
  // The rows of the group "Settings", for the fields of subclasses.
  QFormLayout* SettingsLayout() const { return fSettingsLayout; }

private:
  QFormLayout* fSettingsLayout;
};
