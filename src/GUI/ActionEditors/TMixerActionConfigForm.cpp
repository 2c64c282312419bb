/*
 * Lets the user choose a mixer line through three dependent boxes: the device determines the
 * destinations, and device and destination determine the sources. The row numbers themselves are
 * what the action stores, with the source shifted by one for the "(All channels)" row. Each box
 * must therefore be filled and set before the next one is filled, both when loading and after a
 * user's choice.
 */
#include "GUI/ActionEditors/TMixerActionConfigForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Actions/IActionKinds.h"
#include "Actions/IMixerLines.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTabWidget>

#include <algorithm>

const TConfigFormClass& TMixerActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TMixerActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TMixerActionConfigForm"), {SupportsObjectAttribute<IBaseMixerAction>()});
  return info;
}

TMixerActionConfigForm::TMixerActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                               const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fMixerLines(Supports<IMixerLines>(iInstance->GetFactory()->TryCreateObject(IMixerLines::IID, 0))) {
  tsMixer = InsertSheet(*pcMain, 0, QStringLiteral("tsMixer"), Translate("Mixer"));
  const auto newBox = [this](const QString& iName) {
    auto* box = new QComboBox(tsMixer);
    box->setObjectName(iName);
    return box;
  };
  cbDevice = newBox(QStringLiteral("cbDevice"));
  cbDestination = newBox(QStringLiteral("cbDestination"));
  cbSource = newBox(QStringLiteral("cbSource"));
  auto* layout = new QFormLayout(tsMixer);
  layout->addRow(Translate("Device:"), cbDevice);
  layout->addRow(Translate("Destination:"), cbDestination);
  layout->addRow(Translate("Source:"), cbSource);
  // Without mixer lines the device box stays empty, and DoSave then leaves the action's line
  // settings alone.
  if (fMixerLines) cbDevice->addItems(fMixerLines->GetDeviceNames());
  // Qt emits activated only for a choice by the user, not for setCurrentIndex, so DoLoad can set
  // the boxes without starting these handlers.
  connect(cbDevice, &QComboBox::activated, this, [this] { cbDeviceChange(); });
  connect(cbDestination, &QComboBox::activated, this, [this] { cbDestinationChange(); });
}

TMixerActionConfigForm::~TMixerActionConfigForm() = default;

void TMixerActionConfigForm::FillDestinations() {
  cbDestination->clear();
  if (fMixerLines && cbDevice->currentIndex() >= 0)
    cbDestination->addItems(fMixerLines->GetDestinationNames(cbDevice->currentIndex()));
}

void TMixerActionConfigForm::FillSources() {
  cbSource->clear();
  // This row is always present, so the source box is never empty and real sources start at row 1.
  cbSource->addItem(Translate("(All channels)"));
  if (fMixerLines && cbDevice->currentIndex() >= 0 && cbDestination->currentIndex() >= 0)
    cbSource->addItems(fMixerLines->GetSourceNames(cbDevice->currentIndex(), cbDestination->currentIndex()));
}

void TMixerActionConfigForm::cbDeviceChange() {
  FillDestinations();
  cbDestination->setCurrentIndex(cbDestination->count() > 0 ? 0 : -1);
  // Called directly, because the new index set above emits no activated signal.
  cbDestinationChange();
}

void TMixerActionConfigForm::cbDestinationChange() {
  FillSources();
  cbSource->setCurrentIndex(0);
}

void TMixerActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  const Ref<IBaseMixerAction> action = Supports<IBaseMixerAction>(Object());
  if (!action) return;
  const int device = action->GetDevice();
  // A device number outside the list selects nothing, which leaves the destinations empty as well.
  cbDevice->setCurrentIndex(device >= 0 && device < cbDevice->count() ? device : -1);
  FillDestinations();
  // A destination out of range moves to the nearest row: with 3 rows, 5 becomes 2. The empty box
  // is handled apart because std::clamp needs an upper bound not below the lower one.
  cbDestination->setCurrentIndex(
      cbDestination->count() > 0 ? std::clamp(action->GetDestination(), 0, cbDestination->count() - 1) : -1);
  FillSources();
  // Source -1 selects row 0, "(All channels)", and source 2 selects row 3.
  cbSource->setCurrentIndex(std::clamp(action->GetSource() + 1, 0, cbSource->count() - 1));
}

void TMixerActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  const Ref<IBaseMixerAction> action = Supports<IBaseMixerAction>(Object());
  // A stored device that is not there now (another machine, a card unplugged) stays as it is.
  if (!action || cbDevice->currentIndex() < 0) return;
  action->SetDevice(cbDevice->currentIndex());
  action->SetDestination(cbDestination->currentIndex());
  // Reverses the shift made in DoLoad: row 0 is stored as -1 and row 3 as 2.
  action->SetSource(cbSource->currentIndex() - 1);
}
