#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// "Cartwall" / "General": whether the playout makes a cartwall, its grid, numbering, start mode,
// EOF warning, fade duration and time formats (main category, section "Cartwall") and where its
// window goes (category "gui"). The grid's device nodes follow every change at once, so the audio
// device page of the same open configuration shows them; everything else is only written on save.
class TCartwallGeneralConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TCartwallGeneralConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QCheckBox* cbEnabled;
  QSpinBox* udPlayerCountX;
  QSpinBox* udPlayerCountY;
  QLabel* lblPlayerCount;
  QComboBox* cbNumbering;
  QComboBox* cbDefaultOnAirMode;
  QSpinBox* udEOFWarning;
  QSpinBox* udFadeDuration;
  QComboBox* cbTimeFormatRemain;
  QComboBox* cbTimeFormatRamp;
  QComboBox* cbPosition;
  QPushButton* btnIdentifyMonitors;
  QListWidget* clbWindowOptions;

protected:
  // Fills the lists and reads the settings; the device nodes are made for the grid read.
  void FormCreate() override;

private:
  QWidget* CreateGridGroup();
  QWidget* CreateSettingsGroup();
  QWidget* CreatePositionGroup();
  void LoadSettings();
  // Shows the product of width and height and gives the cartwall module's device nodes that many
  // positions.
  void UpdatePlayerCount();
};
