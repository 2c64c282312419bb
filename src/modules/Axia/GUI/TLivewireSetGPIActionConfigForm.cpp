/*
 * Edits the port and the pin states of a Set GPI action. The port is linked to its property by
 * name, so DoLoad and DoSave here move only the state, a string with one letter for each pin and
 * combo box.
 */
#include "modules/Axia/GUI/TLivewireSetGPIActionConfigForm.h"

#include "modules/Axia/ILivewireActions.h"
#include "modules/Axia/TLivewireSetGPIAction.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int kMaxGPIPort = 128;

}  // namespace

const TConfigFormClass& TLivewireSetGPIActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TLivewireSetGPIActionConfigForm, TBaseLivewireActionConfigForm>(
          QStringLiteral("TLivewireSetGPIActionConfigForm"), {SupportsObjectAttribute<ILivewireSetGPIAction>()});
  return info;
}

TLivewireSetGPIActionConfigForm::TLivewireSetGPIActionConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseLivewireActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  edPort = new QSpinBox(tsParameters);
  edPort->setObjectName(QStringLiteral("edPort"));
  edPort->setRange(1, kMaxGPIPort);
  auto* states = new QHBoxLayout();
  for (int pin = 0; pin < AXIA_MAX_PIN; ++pin) {
    cbState[pin] = new QComboBox(tsParameters);
    cbState[pin]->setObjectName(QStringLiteral("cbState%1").arg(pin + 1));
    // These texts are the stored letters themselves: DoLoad looks them up and DoSave joins them,
    // so a translated or renamed item would change what is saved. The x must stay at index 0, the
    // fallback in DoLoad.
    cbState[pin]->addItems({QStringLiteral("x"), QStringLiteral("H"), QStringLiteral("L")});
    states->addWidget(cbState[pin]);
  }
  states->addStretch();
  auto* rows = new QFormLayout(tsParameters);
  rows->addRow(Translate("Port:"), edPort);
  rows->addRow(Translate("New State:"), states);
  LinkTo(edPort, QStringLiteral("Port"));
}

void TLivewireSetGPIActionConfigForm::DoLoad() {
  TBaseLivewireActionConfigForm::DoLoad();
  const Ref<ILivewireSetGPIAction> action = Supports<ILivewireSetGPIAction>(Object());
  if (!action) return;
  // The loop reads one letter for each pin, so the stored state goes through FiveLetters first;
  // at() must not go beyond the end of the string.
  const QString state = TLivewireSetGPIAction::FiveLetters(action->GetState());
  // findText gives -1 for a letter that is not in the list, and max turns that into 0, so the box
  // shows x.
  for (int pin = 0; pin < AXIA_MAX_PIN; ++pin)
    cbState[pin]->setCurrentIndex(std::max(cbState[pin]->findText(state.at(pin)), 0));
}

void TLivewireSetGPIActionConfigForm::DoSave() {
  TBaseLivewireActionConfigForm::DoSave();
  const Ref<ILivewireSetGPIAction> action = Supports<ILivewireSetGPIAction>(Object());
  if (!action) return;
  QString state;
  // The boxes are joined in pin order: H, x, x, x and L become HxxxL.
  for (const QComboBox* pin : cbState) state += pin->currentText();
  action->SetState(state);
}
