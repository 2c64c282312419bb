#pragma once

#include "modules/Encoder/IEncoderConfigPage.h"

#include "GUI/Config/TBaseConfigPageForm.h"

class IBassStreamingEncoder;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabBar;
class QTabWidget;
class TBassDSPPluginsConfigPageForm;
class TEncoderConnectionsConfigPageForm;

// "Encoder": the streaming encoder's connections, its settings and options, and the DSP chains of
// its master and of each input, on the running encoder of the instance (the configuration
// utility's instance has one too). Save applies the settings to the encoder at once (the region
// count only on the next start), SavePermanently writes the encoder's category.
class TEncoderConfigPageForm : public TBaseConfigPageForm, public IEncoderConfigPage {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TEncoderConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TEncoderConfigPageForm() override;

  void Save() override;
  void SavePermanently() override;
  // Shows the chain of the chosen tab: the master's, then each input's.
  void tcDSPChange();

  QTabWidget* pcMain;
  QWidget* tsConnections;
  QWidget* tsOptions;
  QWidget* tsSoundProcessing;
  QGroupBox* gbSettings;
  QLineEdit* edSamplerate;
  QSpinBox* udDuckLevel;
  QSpinBox* udDuckSpeed;
  QSpinBox* udHighPriorityFadeDuration;
  QSpinBox* udSilenceLevel;
  QSpinBox* udRegionCount;
  QGroupBox* gbOptions;
  QListWidget* clbOptions;
  QTabBar* tcDSP;
  TEncoderConnectionsConfigPageForm* fConnectionsConfigPage = nullptr;
  TBassDSPPluginsConfigPageForm* fDSPPluginsConfigPage = nullptr;

protected:
  // Takes the encoder (raises "Encoder not available" without one) and fills the page from it.
  void FormCreate() override;

private:
  void BuildOptionsSheet();
  void BuildSoundProcessingSheet();

  // The master's chain comes before the inputs' on the tab bar.
  static constexpr int fDSPHookCount = 1;

  Ref<IBassStreamingEncoder> fEncoder;
};
