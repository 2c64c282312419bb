#pragma once

#include "modules/DHD/GUI/DHDLogicButtons.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class TColorBox;

// "Configure Button": the caption, logic, mode, lamp source and colour of one logic button of the
// console window. Leaving "Logic:" while "Lamp source:" is empty copies the logic there. Main
// thread.
class TDHDConsoleButtonConfigForm : public QDialog {
public:
  explicit TDHDConsoleButtonConfigForm(QWidget* iOwner);

  // An empty logic or lamp source stands for 0 either way.
  void SetConfig(const TLogicButtonConfig& iConfig);
  void GetConfig(TLogicButtonConfig& oConfig) const;
  void edLogicExit();

  QLineEdit* edCaption;
  QLineEdit* edLogic;
  QComboBox* cbMode;
  QLineEdit* edLampSource;
  TColorBox* cbColor;

protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;
};
