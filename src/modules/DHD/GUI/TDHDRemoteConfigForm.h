#pragma once

#include "modules/DHD/TDHDXP5.h"

#include "GUI/Config/TBaseConfigForm.h"

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TDHDAssignmentPanel;
class TDHDMonitorMemo;

// "Configure DHD Remote Control": the console type and link, the console project for the
// automatic setup, the players', cartwall's and voice-tracking channels' places on the console,
// the global state logics, the commands of the 4096 logics, and a monitor of the packets. Main
// thread.
class TDHDRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TDHDRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                       const Ref<IInstanceData>& iInstance);

  // "Select Fader Channel..." of a panel: reads the project named in "XP5 file:" on the first use
  // while the dialog is open (its error goes to the user and nothing changes), offers its channels
  // and fills the panel from the chosen one.
  void SelectFaderChannel(TDHDAssignmentPanel& ioPanel);
  void UpdateCommunicationFields();

  QTabWidget* pcMain;
  QComboBox* cbConsoleType;
  QRadioButton* rbSerial;
  QComboBox* cbSerialPort;
  QRadioButton* rbTCP;
  QLineEdit* edHostname;
  QSpinBox* edTCPPort;
  QLineEdit* edXP5File;
  QPushButton* btnXP5File;
  QSpinBox* udDeviceIndex;
  QTabWidget* pcPlayers;
  TDHDAssignmentPanel* pnlCartwall;
  QTableWidget* lvCartPlayers;
  std::array<TDHDAssignmentPanel*, 3> pnlVT{};
  QTabWidget* pcStates;
  QTableWidget* lvCommands;
  TDHDMonitorMemo* memMonitor;

  struct TPlayerPage {
    TDHDAssignmentPanel* Assignment = nullptr;
    QTableWidget* StateLogics = nullptr;
    QListWidget* Options = nullptr;
  };
  struct TStatePage {
    QLineEdit* Logic = nullptr;
    QListWidget* Options = nullptr;
  };
  std::vector<std::vector<TPlayerPage>> PlayerPages;
  std::array<TStatePage, 5> StatePages{};

protected:
  void DoLoad() override;
  void DoSave() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  QWidget* NewGeneralTab();
  QWidget* NewPlayerPage(QWidget* iParent, int iPlaylist, int iPlayer);
  QWidget* NewCartwallTab();
  QWidget* NewVTTab();
  QWidget* NewLogicTab();
  TDHDAssignmentPanel* NewAssignmentPanel(QWidget* iParent, const QString& iTitle, unsigned iFields);
  void UpdateSelectButtons();
  void btnXP5FileClick();

  std::vector<TDHDAssignmentPanel*> fSelectPanels;
  std::optional<TDHDXP5> fXP5;
  bool fObserving = false;
};
