#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include <array>
#include <vector>

class QListWidget;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TDHDAssignmentPanel;
class TDHDMonitorMemo;

// "Configure DHD RM2200D Remote Control": the console's address, the faders or audio sources of
// the players, the cartwall and the voice-tracking channels, the cart players' start buttons, the
// commands of the 165 buttons, and a monitor of the payloads. Main thread.
class TRM2200DRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TRM2200DRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QLineEdit* edHostname;
  QSpinBox* edTCPPort;
  QTabWidget* pcPlayers;
  TDHDAssignmentPanel* pnlCartwall;
  QTableWidget* lvCartPlayers;
  std::array<TDHDAssignmentPanel*, 3> pnlVT{};
  QTableWidget* lvButtons;
  TDHDMonitorMemo* memMonitor;

  struct TPlayerPage {
    TDHDAssignmentPanel* Assignment = nullptr;
    QListWidget* Options = nullptr;
  };
  std::vector<std::vector<TPlayerPage>> PlayerPages;

protected:
  void DoLoad() override;
  void DoSave() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  QWidget* NewGeneralTab();
  QWidget* NewPlayerPage(QWidget* iParent, int iPlaylist, int iPlayer);
  QWidget* NewCartwallTab();
  QWidget* NewVTTab();

  bool fObserving = false;
};
