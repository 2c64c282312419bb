#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabBar;

// The line parameters of one serial port as the page edits them (category "serial", the port's
// section).
struct TComPortConfig {
  int BaudRate = 9600;
  quint8 ByteSize = 8;
  char Parity = 'N';
  double StopBits = 1.0;
  int RxBuffer = 4096;
  int TxBuffer = 4096;
};

// "Miscellaneous\Serial Ports": one tab per port of the instance's serial port manager, whose
// record every change of a control updates at once; SavePermanently writes all records and "Show
// all ports". The manager reads the keys when it opens a port.
class TSerialPortsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TSerialPortsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  const std::vector<TComPortConfig>& Configs() const { return fConfigs; }

  // Without ports the tabs and the settings are hidden.
  QWidget* pnlPorts;
  QTabBar* tcPorts;
  QGroupBox* gbSettings;
  QComboBox* cbBaudRate;
  QComboBox* cbByteSize;
  QComboBox* cbParity;
  QComboBox* cbStopBits;
  QLineEdit* edRxBuffer;
  QLineEdit* edTxBuffer;
  QCheckBox* cbShowAllPorts;

protected:
  void FormCreate() override;

private:
  // Shows the record of the selected tab.
  void ShowConfig();
  // Applies iChange to the selected tab's record, unless the controls are being filled.
  template <class TChange>
  void Edit(TChange iChange);

  QStringList fPorts;
  std::vector<TComPortConfig> fConfigs;
  bool fShowing = false;
};
