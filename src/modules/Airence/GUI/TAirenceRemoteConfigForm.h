#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include "Classes/Remotes/GUI/ConsoleConfigPages.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableWidget;

// "D&R Airence Configuration": the console channel and options of every player, the cartwall on
// the lit switches with the lamp of each cart state, the commands of the 39 control signals and
// how the library reads the console.
class TAirenceRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TAirenceRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);

  // One player's controls on "Players".
  using TPlayerPage = TConsolePlayerPage;

  QTabWidget* pcMain;
  QTabWidget* pcPlaylists;
  // [playlist][player]
  std::vector<std::vector<TPlayerPage>> PlayerPages;
  QCheckBox* cbCartwallEnabled;
  QComboBox* cbCartwallButtons;
  // A row per player state (only the configured states shown): "State", "Color", "Blink",
  // "Blink Color", "Speed".
  QTableWidget* sgColors;
  // "SW #", "On", "Off".
  QTableWidget* sgSwitches;
  QComboBox* cbReadMode;
  QLineEdit* edReadTimeout;
  QCheckBox* cbEnableLogging;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void BuildPlayerPages();
  QComboBox* LampCombo(int iRow, int iColumn) const;
  void PaintColorCombo(QComboBox* iCombo);
};
