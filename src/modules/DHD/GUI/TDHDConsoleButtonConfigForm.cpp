/*
 * Edits a copy of one logic button's settings. SetConfig fills the fields and GetConfig takes the
 * result; OK and Cancel only close the dialog and write nothing themselves. An event filter on the
 * logic field notices when focus leaves it and may then reuse its number as the lamp source.
 */
#include "modules/DHD/GUI/TDHDConsoleButtonConfigForm.h"

#include "modules/DHD/GUI/DHDNumberEdits.h"

#include "GUI/TColorBox.h"

#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TDHDConsoleButtonConfigForm::TDHDConsoleButtonConfigForm(QWidget* iOwner) : QDialog(iOwner) {
  setObjectName(QStringLiteral("DHDConsoleButtonConfigForm"));
  setWindowTitle(Translate("Configure Button"));
  edCaption = new QLineEdit(this);
  edCaption->setObjectName(QStringLiteral("edCaption"));
  edLogic = NewNumberEdit(this, QStringLiteral("edLogic"));
  // QLineEdit has no signal for losing focus alone, so its events are routed through
  // eventFilter().
  edLogic->installEventFilter(this);
  cbMode = new QComboBox(this);
  cbMode->setObjectName(QStringLiteral("cbMode"));
  // Items are added in ordinal order, so a row's index is the mode's ordinal; SetConfig and
  // GetConfig rely on that.
  for (int mode = 0; mode < TEnum<TLogicButtonMode>::Count(); ++mode)
    cbMode->addItem(TEnum<TLogicButtonMode>::ToCaption(TEnum<TLogicButtonMode>::FromOrd(mode)));
  edLampSource = NewNumberEdit(this, QStringLiteral("edLampSource"));
  cbColor = new TColorBox(this);
  cbColor->setObjectName(QStringLiteral("cbColor"));
  auto* rows = new QFormLayout;
  rows->addRow(Translate("Label:"), edCaption);
  rows->addRow(Translate("Logic:"), edLogic);
  rows->addRow(Translate("Mode:"), cbMode);
  rows->addRow(Translate("Lamp source:"), edLampSource);
  rows->addRow(Translate("Color:"), cbColor);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Translate("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(Translate("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addWidget(buttons);
}

void TDHDConsoleButtonConfigForm::SetConfig(const TLogicButtonConfig& iConfig) {
  edCaption->setText(iConfig.Caption);
  SetNumberEdit(*edLogic, iConfig.Logic);
  cbMode->setCurrentIndex(TEnum<TLogicButtonMode>::ToOrd(iConfig.Mode));
  SetNumberEdit(*edLampSource, iConfig.LampSource);
  cbColor->SetSelected(iConfig.Color);
}

void TDHDConsoleButtonConfigForm::GetConfig(TLogicButtonConfig& oConfig) const {
  oConfig.Caption = edCaption->text();
  oConfig.Logic = NumberOfEdit(*edLogic);
  // With no row selected the index is -1, which becomes 0, the first mode.
  oConfig.Mode = TEnum<TLogicButtonMode>::FromOrd(std::max(cbMode->currentIndex(), 0));
  oConfig.LampSource = NumberOfEdit(*edLampSource);
  oConfig.Color = cbColor->Selected();
}

// An empty lamp source becomes "25" when the logic reads "25", but one already holding "30" stays.
// A stored lamp source of 0 is shown empty, so it is filled too.
void TDHDConsoleButtonConfigForm::edLogicExit() {
  if (edLampSource->text().isEmpty()) edLampSource->setText(edLogic->text());
}

bool TDHDConsoleButtonConfigForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == edLogic && iEvent->type() == QEvent::FocusOut) edLogicExit();
  // The event is passed on, so the field still does its own focus handling.
  return QDialog::eventFilter(iWatched, iEvent);
}
