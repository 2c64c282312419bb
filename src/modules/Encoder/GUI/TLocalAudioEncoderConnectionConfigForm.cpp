/*
 * Lets the user pick the playback device of a local output. The constructor builds an empty combo
 * box; DoLoad fills it from the instance's devices and selects the stored one, and DoSave stores
 * the ID attached to the chosen item. Names are for display, so the stored value does not depend
 * on their wording or order.
 */
#include "modules/Encoder/GUI/TLocalAudioEncoderConnectionConfigForm.h"

#include "modules/Encoder/IBassEncoderPlaybackDevice.h"
#include "modules/Encoder/ILocalEncoderConnections.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceList.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

const TConfigFormClass& TLocalAudioEncoderConnectionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TLocalAudioEncoderConnectionConfigForm, TBaseEncoderConnectionConfigForm>(
          QStringLiteral("TLocalAudioEncoderConnectionConfigForm"),
          {SupportsObjectAttribute<ILocalAudioEncoderConnection>()});
  return info;
}

TLocalAudioEncoderConnectionConfigForm::TLocalAudioEncoderConnectionConfigForm(QWidget* iOwner, void* iData,
                                                                               const Ref<IInterface>& iObject,
                                                                               const Ref<IInstanceData>& iInstance)
    : TBaseEncoderConnectionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsGeneral = AddPage(Translate("General"));
  QFormLayout* rows = nullptr;
  gbPlaybackDevice = AddPageGroup(tsGeneral, Translate("Playback Device"), rows);
  cbPlaybackDevice = new QComboBox(gbPlaybackDevice);
  cbPlaybackDevice->setObjectName(QStringLiteral("cbPlaybackDevice"));
  rows->addRow(cbPlaybackDevice);
}

void TLocalAudioEncoderConnectionConfigForm::DoLoad() {
  TBaseEncoderConnectionConfigForm::DoLoad();
  // Loading again would otherwise append a second copy of the devices.
  cbPlaybackDevice->clear();
  const Ref<IPlaybackDeviceList> devices = Instance()->GetPlaybackDevices();
  for (int i = 0; i < devices->GetCount(); ++i) {
    const Ref<IPlaybackDevice> device = devices->GetItem(i);
    // The encoder's own inputs would feed the programme back into itself.
    if (Supports<IBassMixerPlaybackDevice>(device) && !Supports<IBassEncoderPlaybackDevice>(device))
      cbPlaybackDevice->addItem(device->GetDisplayName(), device->GetID());
  }
  const QString current = Supports<ILocalAudioEncoderConnection>(Object())->GetPlaybackDevice();
  // Adding the stored ID as an item of its own lets it be selected and saved again unchanged. With
  // two devices listed and a stored ID matching neither, the extra item gets index 2 and the
  // search below finds it there.
  if (!current.isEmpty() && cbPlaybackDevice->findData(current) < 0)
    cbPlaybackDevice->addItem(FormatText(Translate("%s (not available)"), {current}), current);
  // findData gives -1 when nothing matches, which after the step above can happen with an empty
  // stored ID; the first device is then preselected.
  cbPlaybackDevice->setCurrentIndex(std::max(cbPlaybackDevice->findData(current), 0));
}

void TLocalAudioEncoderConnectionConfigForm::DoSave() {
  TBaseEncoderConnectionConfigForm::DoSave();
  // An empty combo box has index -1, and the connection then keeps the device it had.
  if (cbPlaybackDevice->currentIndex() >= 0)
    Supports<ILocalAudioEncoderConnection>(Object())->SetPlaybackDevice(cbPlaybackDevice->currentData().toString());
}
