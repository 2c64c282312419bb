#pragma once

#include "modules/Encoder/GUI/TBaseEncoderConnectionConfigForm.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QSpinBox;

// The dialog of connections that stream through a command-line encoder (streaming servers, the
// built-in server): server address, format, bit rate, mode, options and the stream's descriptive
// fields. A bit rate not in the list (set by hand in the configuration) is shown as an entry of
// its own and kept.
class TBaseBassEncEncoderConnectionConfigForm : public TBaseEncoderConnectionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseBassEncEncoderConnectionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                          const Ref<IInstanceData>& iInstance);

  // The MIME type belongs to a custom command only.
  void UpdateControls();

  QWidget* tsServer;
  QGroupBox* gbConnectionParameters;
  QLabel* lblHostname;
  QLineEdit* edHostname;
  QSpinBox* edPort;
  QGroupBox* gbStreamFormat;
  QComboBox* cbAudioFormat;
  QComboBox* cbBitrate;
  QComboBox* cbMode;
  QLineEdit* edEncoderOptions;
  QLineEdit* edMIMEType;
  QGroupBox* gbSettings;
  QCheckBox* cbCountListeners;
  QWidget* tsMetadata;
  QGroupBox* gbStreamMetadata;
  QLineEdit* edTitle;
  QLineEdit* edURL;
  QLineEdit* edGenre;
  QLineEdit* edDescription;
  QLineEdit* edAIM;
  QLineEdit* edIRC;
  QLineEdit* edICQ;

protected:
  TBaseBassEncEncoderConnectionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                          const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;

  QFormLayout* fConnectionRows = nullptr;
  QFormLayout* fFormatRows = nullptr;
  QFormLayout* fSettingsRows = nullptr;
  QFormLayout* fMetadataRows = nullptr;

private:
  QLineEdit* NewEdit(QWidget* iParent, const char* iName, const QString& iKey);
};
