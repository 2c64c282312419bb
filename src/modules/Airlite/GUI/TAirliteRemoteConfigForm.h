#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include "Classes/Remotes/GUI/ConsoleConfigPages.h"

#include "modules/Airlite/AirliteTypes.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableWidget;

// The dialog of the Airlite and Webstation remotes: the USB module and options of every player,
// the cartwall on the buttons with the lamp of each cart state, the commands of the model's
// switches and the console's address.
class TAirliteRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TAirliteRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);

  // One player's controls on "Players".
  using TPlayerPage = TConsolePlayerPage;

  QTabWidget* pcMain;
  QTabWidget* pcPlaylists;
  // [playlist][player]
  std::vector<std::vector<TPlayerPage>> PlayerPages;
  QCheckBox* cbCartwallEnabled;
  QComboBox* cbCartwallUSBChannel;
  QComboBox* cbCartwallButtons;
  // A row per player state (only the configured states shown): "State", "Color", "Blink",
  // "Blink Color", "Speed".
  QTableWidget* sgColors;
  // "Switch", "On", "Off": a row per switch, those of the model shown.
  QTableWidget* sgSwitches;
  QLineEdit* edSendPort;
  QLineEdit* edReceivePort;
  QLineEdit* edHost;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void BuildPlayerPages(const TAirliteModelConfig& iModel);
  QComboBox* LampCombo(int iRow, int iColumn) const;
  void PaintColorCombo(QComboBox* iCombo);
};
