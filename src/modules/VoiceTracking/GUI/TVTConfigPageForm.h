#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include "Classes/Base/Ref.h"

class IFileEncoderSettings;
class IVTModule;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TConfigObjectListConfigPageForm;

// "Voice Tracking": where saved voice tracks go and in which format, the recorder's options, its
// progress bar, and the effects run over every new take (edited in the module's own list). Save
// applies to the module; SavePermanently writes category "VoiceTracking".
class TVTConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TVTConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QLineEdit* edOutputFolder;
  QPushButton* btnOutputFolder;
  QLabel* lblFileFormat;
  QPushButton* btnFileFormat;
  QListWidget* clbOptions;
  QListWidget* clbProgressBarOptions;

protected:
  void FormCreate() override;

private:
  void ConfigureFormat();

  Ref<IVTModule> fModule;
  TConfigObjectListConfigPageForm* fEffectsForm = nullptr;
  Ref<IFileEncoderSettings> fFileEncoderSettings;
};
