#pragma once

#include "modules/Encoder/GUI/TBaseBassEncEncoderConnectionConfigForm.h"

class QListWidget;

// What the Shoutcast and Icecast sources share: the login, the connect and reconnect delays, the
// listener count, the directory listing and the title updates (template, item types, delay and
// character set).
class TBaseShoutcastEncoderConnectionConfigForm : public TBaseBassEncEncoderConnectionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseShoutcastEncoderConnectionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                            const Ref<IInstanceData>& iInstance);

  QLineEdit* edPassword;
  QLineEdit* edUser;
  QSpinBox* udConnectDelay;
  QSpinBox* udReconnectDelay;
  QCheckBox* cbNoStreaming;
  QSpinBox* udFetchListenersInterval;
  QCheckBox* cbPublic;
  QGroupBox* gbTitleUpdate;
  QLineEdit* edLogFormat;
  QListWidget* clbIncludeItemTypes;
  QSpinBox* udTitleUpdateDelay;
  QComboBox* cbCharset;

protected:
  TBaseShoutcastEncoderConnectionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                            const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;

private:
  QSpinBox* NewUpDown(QWidget* iParent, const char* iName, const QString& iKey, int iMinimum, int iMaximum,
                      int iStep = 1);
};
