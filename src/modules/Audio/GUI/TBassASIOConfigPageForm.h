#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include "modules/Audio/IBassASIOPhysicalDevice.h"
#include "modules/Audio/IBassAudioModule.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDevicePeakmeterPanel;

// "Audio Settings" / "ASIO": the multichannel drivers (the JACK server), their options and the
// channel groups their outputs and inputs play and record in, as stereo pairs or typed by hand
// ("1,2;5,6", "-" for none). The page edits copies: Save hands them to the drivers (a change of the
// options at once), SavePermanently writes the drivers' values; they take effect at the next start.
class TBassASIOConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TBassASIOConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  // The controls of one direction's tab.
  struct TChannelControls {
    QRadioButton* Stereo;
    QListWidget* Pairs;
    QRadioButton* Manual;
    QLineEdit* Groups;
    TDevicePeakmeterPanel* Peakmeter;
  };

  QLabel* lblIgnored;
  QComboBox* cbDevice;
  QPushButton* btnDeviceInfo;
  QPushButton* btnControlPanel;
  QLabel* lblVersion;
  QLineEdit* edDeviceSampleRate;
  QSpinBox* edDeviceBufferSize;
  QListWidget* clbDeviceOptions;
  TChannelControls Outputs;
  TChannelControls Inputs;

protected:
  void FormCreate() override;

private:
  struct TASIOConfig {
    bool IsIgnored = false;
    TBassASIODeviceOptions Options;
    int Samplerate = 0;
    int BufferSize = 0;
    QStringList OutputChannelNames;
    QString OutputChannelGroups;
    QStringList InputChannelNames;
    QString InputChannelGroups;
    Ref<IBassASIOPhysicalDevice> Device;
  };

  QWidget* CreateChannelTab(TChannelControls& oControls, const QString& iStereoCaption,
                            const QString& iManualCaption, const char* iPrefix);
  void cbDeviceChange();
  void ShowChannels(TChannelControls& ioControls, const QStringList& iNames, const QString& iGroups);
  void PairsChanged(TChannelControls& iControls, QString TASIOConfig::*iGroups);
  void btnDeviceInfoClick();
  void btnControlPanelClick();
  TASIOConfig* Current();

  Ref<IBassAudioModule> fModule;
  std::vector<TASIOConfig> fConfig;
  // Set while the page shows an entry: the handlers of the controls it fills store nothing then.
  bool fShowing = false;
};
