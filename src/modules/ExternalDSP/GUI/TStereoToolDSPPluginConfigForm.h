#pragma once

#include "modules/Audio/GUI/TBaseBassDSPPluginConfigForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TStereoToolLibrary;

// The dialog of the broadcast processor: on "Settings" the library's own editor, embedded when the
// library offers one (otherwise the panel says so, or says that the library could not be loaded
// and offers to fetch it); on "Advanced" the preset the processor loads when it first starts (a
// built-in one, or a "*.sts" settings file with the part of it to load).
class TStereoToolDSPPluginConfigForm : public TBaseBassDSPPluginConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TStereoToolDSPPluginConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                 const Ref<IInstanceData>& iInstance);
  ~TStereoToolDSPPluginConfigForm() override;

  void btnPresetFilenameClick();
  // What the library's download would be: says where the program looks for the library.
  void btnDownloadClick();

  QWidget* const tsAdvanced;
  QWidget* const pnlST;
  QLabel* const lblST;
  QCheckBox* const cbLoadPreset;
  QComboBox* const cbeBuiltInPreset;
  QLineEdit* const edPresetFilename;
  QPushButton* const btnPresetFilename;
  QComboBox* const cbPresetFileSettings;
  QPushButton* const btnDownload;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void ShowEditor(void* iHandle);
  void FillBuiltInPresets(void* iHandle);
  void ResizeEditor();
  void DeleteEditor();

  const TStereoToolLibrary* const fLibrary;
  void* fEditor = nullptr;
};
