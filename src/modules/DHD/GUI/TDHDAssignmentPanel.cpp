/*
 * Builds a panel of number fields from a set of flags and can fill it from one fader channel of
 * the console project. The constructor makes only the widgets asked for and leaves the other
 * pointers null, so later code has to test a pointer before using it. The select button is not
 * connected here; its click is left to the code that uses the panel.
 */
#include "modules/DHD/GUI/TDHDAssignmentPanel.h"

#include "modules/DHD/GUI/DHDNumberEdits.h"
#include "modules/DHD/TDHDXP5.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDHDAssignmentPanel::TDHDAssignmentPanel(QWidget* iParent, const QString& iTitle, unsigned iFields)
    : QWidget(iParent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // This flag makes the setup group here and the channel field below; iFields 7 (1 + 2 + 4) gives
  // the button, both logics and the channel.
  if (iFields & afFaderChannel) {
    auto* setup = new QGroupBox(Translate("Automatic Setup"), this);
    btnSelectFaderChannel = new QPushButton(Translate("Select Fader Channel..."), setup);
    btnSelectFaderChannel->setObjectName(QStringLiteral("btnSelectFaderChannel"));
    auto* row = new QHBoxLayout(setup);
    row->addWidget(btnSelectFaderChannel);
    row->addStretch(1);
    layout->addWidget(setup);
  }
  auto* group = new QGroupBox(iTitle, this);
  auto* rows = new QFormLayout(group);
  if (iFields & afStartLogic) {
    edStartLogic = NewNumberEdit(group, QStringLiteral("edStartLogic"));
    rows->addRow(Translate("FaderStart logic:"), edStartLogic);
  }
  if (iFields & afPFLLogic) {
    edPFLLogic = NewNumberEdit(group, QStringLiteral("edPFLLogic"));
    rows->addRow(Translate("PFL logic:"), edPFLLogic);
  }
  if (iFields & afFaderChannel) {
    edFaderChannel = NewNumberEdit(group, QStringLiteral("edFaderChannel"));
    auto* channel = new QHBoxLayout;
    channel->addWidget(edFaderChannel);
    channel->addWidget(new QLabel(Translate("(Firmware 06.xx.xx and up)"), group));
    rows->addRow(Translate("Fader channel number:"), channel);
    rows->addRow(new QLabel(Translate("or"), group));
  }
  if (iFields & afFader) {
    edFader = NewNumberEdit(group, QStringLiteral("edFader"));
    rows->addRow(Translate("Fixed fader number:"), edFader);
  }
  if (iFields & afAudioID) {
    rows->addRow(new QLabel(Translate("or"), group));
    edAudioID = NewNumberEdit(group, QStringLiteral("edAudioID"));
    rows->addRow(Translate("Audio Source ID:"), edAudioID);
  }
  layout->addWidget(group);
}

void TDHDAssignmentPanel::ApplyFaderChannel(const TXP5FaderChannel& iChannel) {
  if (edFaderChannel) SetNumberEdit(*edFaderChannel, iChannel.Index);
  // The channel number and a fixed fader are alternatives, so the old fader is emptied, which
  // reads back as 0.
  if (edFader) edFader->clear();
  if (edStartLogic) SetNumberEdit(*edStartLogic, iChannel.FSProviderID);
  // The PFL logic is the number right after the start logic: provider 120 gives 120 and 121.
  if (edPFLLogic) SetNumberEdit(*edPFLLogic, iChannel.FSProviderID + 1);
}
