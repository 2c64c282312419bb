#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/IBassNativeRecordDevice.h"

#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class TDevicePeakmeterPanel;

// "Audio Settings" / "DirectSound": the sound cards' outputs and inputs (ALSA PCMs), their rate,
// buffers, mixing mode and options. The page edits copies: Save hands them to the devices,
// SavePermanently writes the devices' values under "Device %d" and "Record Device %d".
class TBassNativeConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TBassNativeConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  QComboBox* cbPlaybackDevice;
  QPushButton* btnPlaybackDeviceInfo;
  QSpinBox* edPlaybackDeviceSampleRate;
  QSpinBox* edPlaybackDeviceBufferSize;
  QSpinBox* edPlaybackDeviceMixerBufferSize;
  QComboBox* cbMode;
  QListWidget* clbPlaybackDeviceOptions;
  TDevicePeakmeterPanel* pnlPlaybackPeakmeter;
  QComboBox* cbRecordDevice;
  QSpinBox* edRecordDeviceSampleRate;
  QListWidget* clbRecordDeviceOptions;
  TDevicePeakmeterPanel* pnlRecordPeakmeter;

protected:
  void FormCreate() override;

private:
  struct TPlaybackDeviceInfo {
    TBassNativePlaybackDeviceMode Mode = bndmSoftwareMixing;
    TBassNativePlaybackDeviceOptions Options;
    int Samplerate = 0;
    int BufferSize = 0;
    int MixerBufferSize = 0;
    Ref<IBassNativePhysicalPlaybackDevice> Device;
  };
  struct TRecordDeviceInfo {
    int Samplerate = 0;
    TBassNativeRecordDeviceOptions Options;
    Ref<IBassNativeRecordDevice> Device;
  };

  QWidget* CreatePlaybackTab(QWidget* iParent);
  QWidget* CreateRecordTab(QWidget* iParent);
  void cbPlaybackDeviceChange();
  void cbRecordDeviceChange();
  void btnPlaybackDeviceInfoClick();
  TPlaybackDeviceInfo* CurrentOutput();
  TRecordDeviceInfo* CurrentInput();

  Ref<IBassAudioModule> fModule;
  std::vector<TPlaybackDeviceInfo> fPlaybackDevices;
  std::vector<TRecordDeviceInfo> fRecordDevices;
  // Set while the page shows an entry: the handlers of the controls it fills store nothing then.
  bool fShowing = false;
};
