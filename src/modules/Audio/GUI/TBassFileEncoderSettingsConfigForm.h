#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;

// "Configure Output File Format": the format, bit rate, channel mode, encoder options and file
// extension of file encoder settings (IFileEncoderSettings), as the recorders, the mixdown, the
// aircheck connection and the database import write their files. The lists hold the enumerations'
// captions in value order, so an item's index is its value.
class TBassFileEncoderSettingsConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBassFileEncoderSettingsConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance);

  // The bit rate only for the lossy formats, the encoder options for those and the custom command.
  void UpdateControls();

  QTabWidget* pcMain;
  QGroupBox* gbFileFormat;
  QComboBox* cbAudioFormat;
  QGroupBox* gbOptions;
  QComboBox* cbBitrate;
  QComboBox* cbMode;
  QLineEdit* edEncoderOptions;
  QLineEdit* edFileExtension;

protected:
  TBassFileEncoderSettingsConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                     const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  // A custom command needs the extension its files get: without one they would end in a bare dot.
  void CanSave(bool& ioCanSave) override;
};
