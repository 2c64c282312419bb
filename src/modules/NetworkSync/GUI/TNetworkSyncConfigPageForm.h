#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class INetworkSyncModule;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

// "Advanced\Network Sync": the network synchronisation module's settings in three tabs
// ("Transports", "ON AIR Sync", "Commands"). Save applies them to the module in one update;
// SavePermanently writes them to category "NetworkSync", the incoming prefixes numbered from 0
// without gaps. The port box takes 0 to 65535 only, so a port the socket cannot take never reaches
// the module. Shows nothing to edit when the module is not loaded.
class TNetworkSyncConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TNetworkSyncConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QTabWidget* pcMain;
  QCheckBox* cbUDPEnabled;
  QSpinBox* edUDPPort;
  QCheckBox* cbOnAirSyncEnabled;
  QLineEdit* edClientID;
  QSpinBox* edGroupID;
  QLineEdit* edDefaultClientID;
  QLineEdit* edOutgoingPrefix;
  QPlainTextEdit* mmIncomingPrefixes;

protected:
  void FormCreate() override;

private:
  Ref<INetworkSyncModule> Module();
};
