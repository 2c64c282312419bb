#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include "modules/Audio/IBassAudioModule.h"

#include "Classes/Base/Ref.h"

#include <QElapsedTimer>

class IBassFileEncoderSettings;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;

// "Audio Settings" / "General": the engine's settings for every device (the update period of its
// players, how network streams buffer and time out, the recording pre-buffer), its options, the
// libraries it decodes and resamples with, and the processor load of each sound system's mixing.
// Save applies the page to the running engine; SavePermanently writes the running engine's values.
class TBassAudioConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TBassAudioConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QTabWidget* pcMain;
  QSpinBox* edBassUpdatePeriod;
  QSpinBox* edNetworkBuffer;
  QSpinBox* edPreBufferAmount;
  QSpinBox* edNetworkConnectionTimeout;
  QSpinBox* edNetworkReadTimeout;
  QSpinBox* edAsyncFileBuffer;
  QSpinBox* edDefaultRecordPrebufferLength;
  QLineEdit* edDefaultFileEncoderSettings;
  QPushButton* btnSelectDefaultEncoderSettings;
  QListWidget* clbOptions;
  QListWidget* lbInfo;
  QLabel* lblCPULoad;
  QLabel* lblCPULoadWASAPI;
  QLabel* lblCPULoadASIO;
  QTimer* timUpdate;

protected:
  void FormCreate() override;

private:
  QWidget* CreateSettingsTab();
  QWidget* CreateInfoTab();
  // Shows the format dialog for the page's copy of the default recording format.
  void SelectDefaultEncoderSettings();
  void FillInfo();
  void UpdateCPULoad();

  Ref<IBassAudioModule> fModule;
  // The page's copy of the module's default recording format, given to the module by Save.
  Ref<IBassFileEncoderSettings> fDefaultEncoderSettings;
  // The mixing time of each label's sound systems when the load was last shown, and the clock
  // since then.
  struct TLoadReading {
    QLabel* Label;
    QStringList Systems;
    std::int64_t Nanoseconds = 0;
  };
  std::vector<TLoadReading> fLoads;
  QElapsedTimer fLoadClock;
};
