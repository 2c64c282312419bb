#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QFormLayout;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

// "Configure Remote Control" of every remote that connects to a TCP peer: host and port on the
// tab "Connection". The forms of the concrete remotes add their groups below.
class TBaseTCPRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseTCPRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                           const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QWidget* tsConnection;
  QGroupBox* gbTCPIP;
  QLineEdit* edHost;
  QSpinBox* edPort;

protected:
  TBaseTCPRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                           const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);
  // The layout of the tab "Connection", for the groups of subclasses (before its final stretch).
  QVBoxLayout* ConnectionLayout() const { return fConnectionLayout; }

private:
  QVBoxLayout* fConnectionLayout;
};
