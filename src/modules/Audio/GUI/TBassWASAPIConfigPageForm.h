#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassWASAPIPhysicalDevice.h"

#include <array>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class TDevicePeakmeterPanel;

enum TDeviceCategory { dcPlayback, dcRecord };

// "Audio Settings" / "WASAPI": the sound server's endpoints (PulseAudio or PipeWire sinks and
// sources, and the cards' "hw:" devices for exclusive use), one tab per direction. The page edits
// copies of each endpoint's settings: Save hands them to the devices, SavePermanently writes the
// devices' values; most take effect at the next start.
class TBassWASAPIConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TBassWASAPIConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QTabBar* tcMain;
  QComboBox* cbDevice;
  QPushButton* btnDeviceInfo;
  QRadioButton* rbModeShared;
  QRadioButton* rbModeExclusive;
  QSpinBox* edSampleRate;
  QSpinBox* edChannels;
  QSpinBox* edBufferSize;
  QSpinBox* edUpdatePeriod;
  QListWidget* clbOptions;
  TDevicePeakmeterPanel* pnlPeakmeter;

protected:
  void FormCreate() override;

private:
  struct TWASAPIDeviceSettings {
    TWASAPIMode Mode = wmShared;
    int SampleRate = 0;
    int Channels = 0;
    int BufferSize = 0;
    int UpdatePeriod = 0;
    TWASAPIOptions Options;
    Ref<IBassWASAPIPhysicalDevice> Device;
  };

  void tcMainChange();
  void cbDeviceChange();
  void rbModeSharedClick();
  TWASAPIDeviceSettings* Current();
  void SetControlsEnabled(bool iEnabled);

  Ref<IBassAudioModule> fModule;
  std::array<std::vector<TWASAPIDeviceSettings>, 2> fSettings;
  TDeviceCategory fCurrentDeviceCategory = dcPlayback;
  int fCurrentIndex = -1;
};
