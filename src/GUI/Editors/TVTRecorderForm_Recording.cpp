// The recording side of the voice-track recorder: start and stop, the fader capture, the carts
// fired meanwhile and the assembly of a take.
#include "GUI/Editors/TVTRecorderForm.h"

#include "GUI/Editors/TVTMemoryStreamAdapter.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TProgressForm.h"

#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Playout/ISourceControl.h"
#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TEnvelope.h"
#include "Playlist/TVirtualWAVFile.h"

#include "Classes/Base/EAbort.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IFileDataRecorder.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QPushButton>
#include <QTreeWidget>

// Each recording gets new envelopes, even for a slot without a player, because BuildTake
// dereferences both. fIsRecording is set only once they and the recorder exist, as CaptureFaders
// relies on it.
void TVTRecorderForm::StartRecording() {
  ResizeRecordStrip();
  fCartItems.clear();
  TVTSlotData& b = fSlots[slotB];
  b.VolumeEnvelope = MakeRef<TEnvelope>(Instance());
  if (b.SourceControl) {
    b.SourceControl->Stop();
    if (b.Volume != 0) b.VolumeEnvelope->AddPoint(0, b.Volume, kVTBeginTag);
  }
  TVTSlotData& a = fSlots[slotA];
  a.VolumeEnvelope = MakeRef<TEnvelope>(Instance());
  if (a.SourceControl) {
    fTimes.RecordStartPos = a.SourceControl->GetPosition();
    if (a.Volume != 0) {
      // Two points 0.01 s apart make a step, so the level does not slide down from an earlier
      // point. With A at 180 s and the fader at -12 dB they are 0 dB at 180.00 and -12 dB at
      // 180.01.
      a.VolumeEnvelope->AddPoint(fTimes.RecordStartPos, 0, kVTEndTag);
      a.VolumeEnvelope->AddPoint(fTimes.RecordStartPos + 0.01, a.Volume, kVTEndTag);
    }
  } else {
    fTimes.RecordStartPos = -1;
  }
  // The callback feeds the strip from the data thread and captures this, so the form must outlive
  // the recorder.
  fSampleData = MakeRef<TVTMemoryStreamAdapter>(
      [this](const void* iBuffer, int iCount) { HandleStreamData(iBuffer, iCount); });
  fRecorder = fRecordDevice->RecordToFileData(fSampleData);
  // The zero point of the take: fades, stops, carts and B's start are kept as ticks and become
  // seconds by subtracting this value.
  fTimes.RecordStartTime = Clock().Ticks();
  fTimes.PlayerBStartTime = 0;
  fTimes.FadeOutTime = -1;
  fTimes.StopTime = -1;
  fIsRecording = true;
  btnEdit->setEnabled(false);
  btnSave->setEnabled(false);
  btnCancel->setEnabled(false);
}

// Makes no take itself: BuildTake works from the samples, times and envelopes left here, and must
// run before the next StartRecording replaces them.
void TVTRecorderForm::StopRecording() {
  TVTSlotData& a = fSlots[slotA];
  if (a.SourceControl) {
    a.SourceControl->Stop();
    // The dip lasts to the end of A.
    if (a.Volume != 0) a.VolumeEnvelope->AddPoint(a.SourceControl->GetDuration(), a.Volume, kVTEndTag);
    if (fTimes.RecordStartPos >= 0) a.SourceControl->SetPosition(fTimes.RecordStartPos);
  }
  TVTSlotData& b = fSlots[slotB];
  if (b.SourceControl) {
    // Read before Stop, the position is how far B got; the point brings the level back to 0 dB
    // there.
    if (b.Volume != 0) b.VolumeEnvelope->AddPoint(b.SourceControl->GetPosition(), 0, kVTBeginTag);
    b.SourceControl->Stop();
  }
  // Its end waits until the memory holds all the microphone gave up to now: the take built from it
  // is the whole recording, however far the recorder's reader had lagged on a busy machine.
  fRecorder = {};
  fIsRecording = false;
  FocusedTakeChanged();
  btnCancel->setEnabled(true);
}

// Adds a point even while a fader rests; CleanVTEnvelope later drops the repeats. Points lie at
// the player's position, so they fit the item's own time line.
void TVTRecorderForm::CaptureFaders() {
  if (!fIsRecording) return;
  for (const TVTSlot slot : {slotA, slotB}) {
    TVTSlotData& data = fSlots[slot];
    if (IsPlaying(slot))
      data.VolumeEnvelope->AddPoint(data.SourceControl->GetPosition(), data.Volume,
                                    slot == slotA ? kVTEndTag : kVTBeginTag);
  }
}

void TVTRecorderForm::HandleCartMessage(const Ref<IBaseMessage>& iMessage) {
  if (!fIsRecording) return;
  const auto cart = iMessage->GetData(0).value<Ref<IAudioCartwallItem>>();
  if (!cart) return;
  const QString type = iMessage->GetMessageType();
  if (type == kCartPlayerControlStart) {
    const Ref<IPlaylistItem> item = cart->GetPlaylistItem();
    if (item && item->IsCueable()) fCartItems.push_back({cart, item, Clock().Ticks(), 0, false});
    return;
  }
  // The first end counts, since StopTS is no longer 0 after it: a cart faded at 4 s and stopped at
  // 6 s stays a fade at 4 s.
  for (TVTCartInfo& info : fCartItems)
    if (info.CartwallItem == cart && info.StopTS == 0) {
      info.StopTS = Clock().Ticks();
      info.FadeOut = type == kCartPlayerControlFadeOut;
    }
}

void TVTRecorderForm::BuildTake() {
  for (TVTSlotData& slot : fSlots) CleanVTEnvelope(*slot.VolumeEnvelope);
  // The data is described by the device's present format, so the device must still have the
  // settings it recorded with.
  Ref<IFileData> data = MakeRef<TVirtualWAVFile>(Instance(), Ref<IFileData>(fSampleData),
                                                 fRecordDevice->GetSampleFormat(), fRecordDevice->GetChannelCount(),
                                                 fRecordDevice->GetSamplerate());
  const Ref<IBassFileDSPPluginList> effects = Supports<IBassFileDSPPluginList>(fModule->GetDefaultEffects());
  if (effects && effects->GetCount() > 0) {
    try {
      // When this throws, data still holds the unprocessed recording and the take is built from
      // that; only a cancel stays silent.
      data = effects->ProcessFile(data, MakeRef<TProgressFormWrapper>(Instance(), true));
    } catch (const EAbort&) {
    } catch (const std::exception& iError) {
      ShowMessage(QString::fromUtf8(iError.what()));
    }
  }
  auto take = std::make_unique<TVTTake>();
  take->TakeNo = ++fTakeCounter;
  if (fSlots[slotA].ClonedItem)
    take->ItemA = BuildVTItemA(fSlots[slotA].ClonedItem, fSlots[slotA].VolumeEnvelope, fTimes,
                               fModule->GetOptions().Contains(vtoAutoFadeOutPlayerA));
  take->ItemMic = CreateVTVoiceItem(Instance(), data);
  if (fSlots[slotB].ClonedItem) take->ItemB = BuildVTItemB(fSlots[slotB].ClonedItem, fSlots[slotB].VolumeEnvelope);
  // Without carts ItemVT is the same object as ItemMic, so a Start Next set for B lands on the
  // voice item itself.
  take->ItemVT = BuildVTInsertItem(Instance(), take->ItemMic, fCartItems, fTimes);
  auto* row = new QTreeWidgetItem(vstTakes);
  row->setText(0, FormatText(Translate("Take %d"), {take->TakeNo}));
  row->setText(1, FormatDuration(QStringLiteral("hh:n!nn:ss"), true, take->ItemMic->GetDuration()));
  // Stored before the row becomes current, so that code reacting to the selection can find the
  // take.
  fTakes.push_back(std::move(take));
  vstTakes->setCurrentItem(row);
  row->setSelected(true);
  vstTakes->scrollToItem(row);
  btnEdit->setEnabled(true);
  btnSave->setEnabled(true);
}
