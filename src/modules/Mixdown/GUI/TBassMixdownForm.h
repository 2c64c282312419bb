#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <atomic>
#include <memory>

class IBassDSPPluginList;
class IFileEncoderSettings;
class IMultiPlaylist;
class IPlaylist;
class IPlaylistItem;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class TBassDSPPluginsConfigPageForm;
class TMixdownRender;
class TSimpleThread;

// "Mixdown": renders a playlist's time line into a file on a worker, with progress, cancel, an
// optional cue sheet and a DSP chain on the mix. Its settings are the preferences' "Mixdown"
// (written when the dialog goes). It cannot be closed while it renders. Main thread.
class TBassMixdownForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();
  static constexpr int kProgressMaximum = 10000;

  // iItems: cueable items only.
  TBassMixdownForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems);
  // Stops a running mixdown and writes the preferences.
  ~TBassMixdownForm() override;

  bool Running() const { return static_cast<bool>(fRender); }
  // "Start" while idle, "Stop" while running.
  void btnStartClick();
  void btnChangeFormatClick();
  void btnSelectFileClick();
  // The progress display from the render's position (the 100 ms timer's work).
  void UpdateProgress();

  QTabWidget* pcMain;
  QWidget* tsOutputFile;
  QLabel* lblFormat;
  QPushButton* btnChangeFormat;
  QLineEdit* edFilename;
  QPushButton* btnSelectFile;
  QLineEdit* edSampleRate;
  QWidget* tsRegions;
  QListWidget* clbRegions;
  QWidget* tsCueSheet;
  QCheckBox* cbCueSheet;
  QListWidget* clbCueSheetItemTypes;
  QWidget* tsSoundProcessing;
  TBassDSPPluginsConfigPageForm* fDSPPluginsConfigPage;
  QGroupBox* gbProgress;
  QLabel* lblTitle;
  QLabel* lblPosition;
  QProgressBar* pbProgress;
  QPushButton* btnStart;
  QPushButton* btnClose;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void reject() override;
  void closeEvent(QCloseEvent* iEvent) override;

private:
  enum class TStopReason { Ended, Canceled, Destroyed };

  void LoadPreferences();
  void SavePreferences();
  void StartMixdown();
  void StopMixdown(TStopReason iReason);
  int SampleRate() const;
  void ReadListSets();

  Ref<IFileEncoderSettings> fEncoderSettings;
  TByteSet fIncludedRegions;
  TPlaylistItemTypes fCueSheetItemTypes;
  Ref<IMultiPlaylist> fPlaylist;
  double fDuration = 0;
  Ref<IBassDSPPluginList> fDSPPlugins;
  std::unique_ptr<TMixdownRender> fRender;
  std::unique_ptr<TSimpleThread> fPullThread;
  std::atomic<bool> fStopPulling{false};
  QTimer* fTimer;
};
