#pragma once

#include "modules/DHD/GUI/DHDLogicButtons.h"

#include "GUI/TBaseInstanceForm.h"

#include <vector>

class IConfigValues;
class IDHDRemote;
class QAction;
class QGridLayout;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TDHDMonitorMemo;

// The page of one DHD remote in the window "DHD Console": "Console" with a strip per fader of the
// remote's console project, "Logic" with twenty buttons that set console logics and light by
// them, "Monitor" with the packets sent and received. A button's settings are kept in the remote's
// console values and saved with the remote list at once. Main thread.
class TDHDConsoleForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  static constexpr int kLogicColumns = 5;
  static constexpr int kLogicRows = 4;

  TDHDConsoleForm(QWidget* iOwner, const Ref<IDHDRemote>& iRemote, const Ref<IInstanceData>& iInstance);

  // The button whose menu was opened last ("Edit..." edits it).
  int LastButton() const { return fLastButton; }
  const TLogicButtonConfig& ButtonConfig(int iButton) const { return fLogicButtons[std::size_t(iButton)].Config; }
  // Opens "Configure Button" for the last button; on OK stores and saves its settings.
  void miButtonEditClick();

  QTabWidget* pcMain;
  QWidget* tsConsole;
  QScrollArea* sbFaders;
  QWidget* tsLogic;
  QGridLayout* gpLogic;
  QWidget* tsMonitpr;
  TDHDMonitorMemo* memMonitor;
  QMenu* mnuButton;
  QAction* miButtonEdit;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  struct TLogicButtonInfo {
    QPushButton* Button = nullptr;
    TLogicButtonConfig Config;
    bool LogicState = false;
    bool LampState = false;
  };

  void CreateFaders();
  void CreateLogicButtons();
  // Asks the console for the states of the button's logic and lamp source (not on an RM3200D,
  // which has no such request).
  void RequestButtonStates(const TLogicButtonConfig& iConfig);
  void PaintButton(const TLogicButtonInfo& iInfo);
  void ButtonMouseDown(int iButton, Qt::MouseButton iMouseButton);
  void ButtonMouseUp(int iButton, Qt::MouseButton iMouseButton);
  void LogicChanged(int iAddress, bool iState);

  const Ref<IDHDRemote> fRemote;
  std::vector<TLogicButtonInfo> fLogicButtons;
  Ref<IConfigValues> fConfig;
  int fLastButton = 0;
};
