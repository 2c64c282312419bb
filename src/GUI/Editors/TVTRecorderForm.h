#pragma once

#include "GUI/Editors/TVTRecordStrip.h"
#include "GUI/Editors/VTTakes.h"
#include "GUI/ProgressBarDrawing.h"
#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IAudioSource;
class ICartwallControl;
class IEnvelope;
class IFilePlaylistItem;
class IFileDataRecorder;
class IPlaybackDevice;
class IPlaylistItem;
class IRecordDevice;
class ISourceControl;
class IVTModule;
class IWritableFileData;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QTimer;
class QTreeWidget;
class TPeakmeter;
class TWaveformDisplay;

enum TVTSlot : int { slotA, slotB };

// The voice-track recorder: records a spoken link between item A, which ends, and item B, which
// starts after the voice. It plays the end of A and the start of B on the players "VT_PlayerA" and
// "VT_PlayerB", monitors and records the microphone "VT_Mic" into memory, captures the two faders
// into the items' envelopes, notes the carts fired meanwhile, and keeps every recording as a take.
// SAVE hands the chosen take back (fFinalItem…, fOnSuccess); nothing is written to disk here.
// Text commands "VT PLAYER A START" … reach it through the remote controller. Main thread only; the
// record device's data thread feeds only the live strip.
class TVTRecorderForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  // Either item may be absent; an item that is not cueable counts as absent.
  TVTRecorderForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItemA,
                  const Ref<IPlaylistItem>& iItemB);
  ~TVTRecorderForm() override;

  // The transport: 0-2 A start, fade out, stop; 3-5 the same for B; 6-8 record start, stop, cancel.
  void DoAction(int iAction);
  // A fader's level in dB; iSource "GUI" or "REMOTE" (a remote level moves the fader).
  void SetSlotVolume(TVTSlot iSlot, const QString& iSource, float iDecibel);
  float SlotVolume(TVTSlot iSlot) const { return fSlots[iSlot].Volume; }
  // Runs one text command; false when it is none of the recorder's.
  bool ExecuteCommand(const QString& iCommand);
  void Save();
  void Cancel();
  void Edit();
  void UpdateControls();
  // The display timer's work: time panels, free memory, repaints.
  void UpdateDisplays();
  // The fader capture timer's work.
  void CaptureFaders();
  // [data thread] A block the microphone recorded: into the live strip.
  void HandleStreamData(const void* iBuffer, int iCount) { fRecordStrip.Feed(iBuffer, iCount); }

  const Ref<ISourceControl>& Player(TVTSlot iSlot) const { return fSlots[iSlot].SourceControl; }
  const Ref<IPlaylistItem>& ClonedItem(TVTSlot iSlot) const { return fSlots[iSlot].ClonedItem; }
  const Ref<IEnvelope>& CapturedEnvelope(TVTSlot iSlot) const { return fSlots[iSlot].VolumeEnvelope; }
  bool IsRecording() const { return fIsRecording; }
  bool IsRecordDeviceAcquired() const { return fRecordDeviceAcquired; }
  const std::vector<std::unique_ptr<TVTTake>>& Takes() const { return fTakes; }
  const std::vector<TVTCartInfo>& CartItems() const { return fCartItems; }
  const TVTRecordStrip& RecordStrip() const { return fRecordStrip; }
  // The taken-over cartwall, if any.
  const Ref<ICartwallControl>& CartwallControl() const { return fCartwallControl; }
  // Whether the skin draws the button as active (its player plays, recording with A ...).
  static bool IsButtonActive(const QPushButton& iButton);

  // The result, set by SAVE. fOnSuccess (without a modal loop) takes it over; false keeps the window
  // open with its takes (the caller could not save the voice and said why).
  Ref<IPlaylistItem> fFinalItemA;
  Ref<IPlaylistItem> fFinalItemB;
  Ref<IFilePlaylistItem> fFinalItemMic;
  Ref<IPlaylistItem> fFinalItemVT;
  std::function<bool(TVTRecorderForm& iSender)> fOnSuccess;

  QLabel* lblTitleA;
  QLabel* lblTitleB;
  QSlider* tbVolumeA;
  QSlider* tbVolumeB;
  QLabel* pnlPlayerATime;
  QLabel* pnlPlayerBTime;
  QLabel* pnlMicTime;
  QWidget* pbPlayerAProgressBar;
  QWidget* pbPlayerBProgressBar;
  QWidget* pbWaveformMic;
  QPushButton* btnPlayerAStart;
  QPushButton* btnPlayerAStop;
  QPushButton* btnPlayerAFadeOut;
  QPushButton* btnPlayerBStart;
  QPushButton* btnPlayerBStop;
  QPushButton* btnPlayerBFadeOut;
  QPushButton* btnRecordStart;
  QPushButton* btnRecordStop;
  QPushButton* btnRecordCancel;
  QTreeWidget* vstTakes;
  QLineEdit* edTitle;
  QPushButton* btnEdit;
  QPushButton* btnSave;
  QPushButton* btnCancel;
  QStatusBar* StatusBar;
  QTimer* timTimer;
  QTimer* timEnvelope;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void RestorePosition() override;
  void closeEvent(QCloseEvent* iEvent) override;
  void reject() override;

private:
  struct TVTSlotData {
    Ref<IPlaylistItem> ClonedItem;
    Ref<IPlaylistItem> OriginalItem;
    Ref<ISourceControl> SourceControl;
    Ref<IAudioSource> Source;
    float Volume = 0;
    Ref<IEnvelope> VolumeEnvelope;
    TWaveformDisplay* Waveform = nullptr;
    TPeakmeter* Peakmeter = nullptr;
    QSlider* VolumeTrackBar = nullptr;
  };

  QWidget* BuildSlotRow(TVTSlot iSlot, QLabel*& oTitle, QSlider*& oFader, QLabel*& oTime, QWidget*& oProgress,
                        std::array<QPushButton*, 3>& oButtons);
  QWidget* BuildMicRow();
  void OpenSlot(TVTSlot iSlot, const QString& iDeviceID);
  void OpenMicrophone();
  void TakeOverCartwall();
  bool IsPlaying(TVTSlot iSlot) const;
  void FaderMoved(TVTSlot iSlot);
  void SetActive(QPushButton& ioButton, bool iActive);
  void PaintMicStrip(QPainter& ioPainter);
  void PaintProgressBar(TVTSlot iSlot, QPainter& ioPainter);
  void ResizeRecordStrip();
  TVTTake* FocusedTake() const;
  void FocusedTakeChanged();
  // Closing without a modal loop hides the window; the single recorder stays for the next opening.
  void Release();

  // Recording (TVTRecorderForm_Recording.cpp).
  void StartRecording();
  void StopRecording();
  void BuildTake();
  void HandleCartMessage(const Ref<IBaseMessage>& iMessage);

  Ref<IVTModule> fModule;
  std::array<TVTSlotData, 2> fSlots;
  Ref<ICartwallControl> fCartwallControl;
  TCartwallOnAirMode fCartwallLastOnAirMode = oamOffAir;
  double fPreroll = 10;
  double fItemAStartPos = 0;
  Ref<IRecordDevice> fRecordDevice;
  bool fRecordDeviceAcquired = false;
  Ref<IPlaybackDevice> fMonitorDevice;
  Ref<IAudioSource> fMonitorSource;
  TPeakmeter* fPeakmeterMic = nullptr;
  Ref<IWritableFileData> fSampleData;
  Ref<IFileDataRecorder> fRecorder;
  TProgressBarOptions fProgressBarOptions;
  TProgressBarColors fProgressBarColors;
  bool fIsRecording = false;
  bool fIsRecordingWithPlayback = false;
  TVTRecordingTimes fTimes;
  bool fNoFeedback = false;
  std::vector<TVTCartInfo> fCartItems;
  int fTakeCounter = 0;
  std::vector<std::unique_ptr<TVTTake>> fTakes;
  TVTRecordStrip fRecordStrip;
  bool fStarted = false;
};

// Opens the single recorder of the process for the two items (not yet shown); raises EMessage
// "Voice tracking is already active, please close all dialogs first." while one exists.
TVTRecorderForm* CreateVTRecorder(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                  const Ref<IPlaylistItem>& iItemA, const Ref<IPlaylistItem>& iItemB);
// The single recorder, or none.
TVTRecorderForm* ActiveVTRecorder();
