/*
 * Edits an Airlab remote's commands in two tables added as pages to the serial port dialog. The
 * constructor builds the tables and their fixed first column, DoLoad fills the On and Off cells
 * from the remote, and DoSave writes them back. Rows count from 0 but the remote's channels and
 * signals from 1, so each access adds 1 to the row.
 */
#include "modules/Airlab/GUI/TAirlabRemoteConfigForm.h"

#include "modules/Airlab/IAirlabRemote.h"

#include "Classes/Remotes/GUI/RemoteCommandTable.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column 0 holds the channel or signal label. The two numbers have to match the order of the
// headers in AddCommandPage.
constexpr int kOnColumn = 1;
constexpr int kOffColumn = 2;

// The tab widget owns the page and the page owns the table, so Qt deletes both and the caller must
// not delete the returned pointer.
QTableWidget* AddCommandPage(QTabWidget* iTabs, const Ref<IInstanceData>& iInstance, const QString& iTitle,
                             const QString& iFirstHeader, int iRowCount) {
  auto* page = new QWidget(iTabs);
  iTabs->addTab(page, iTitle);
  QTableWidget* table = CreateCommandTable(page, iInstance, iRowCount,
                                           {iFirstHeader, Translate("On"), Translate("Off")}, {kOnColumn, kOffColumn});
  (new QVBoxLayout(page))->addWidget(table);
  return table;
}

}  // namespace

const TConfigFormClass& TAirlabRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TAirlabRemoteConfigForm, TBaseComPortRemoteConfigForm>(
      QStringLiteral("TAirlabRemoteConfigForm"), {SupportsObjectAttribute<IAirlabRemote>()});
  return info;
}

TAirlabRemoteConfigForm::TAirlabRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                 const Ref<IInstanceData>& iInstance)
    : TBaseComPortRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("D&R Airlab Configuration"));
  pcMain->setTabText(0, Translate("Communication"));
  gbSettings->setTitle(Translate("Serial Port Setup"));
  sgChannels = AddCommandPage(pcMain, Instance(), Translate("Channels"), Translate("Ch #"), AIRLAB_CHANNEL_COUNT);
  sgChannels->setObjectName(QStringLiteral("sgChannels"));
  for (int row = 0; row < AIRLAB_CHANNEL_COUNT; ++row) SetFixedCell(sgChannels, row, 0, QString::number(row + 1));
  sgOnAir = AddCommandPage(pcMain, Instance(), Translate("On Air"), Translate("Signal"), AIRLAB_ONAIR_COUNT);
  sgOnAir->setObjectName(QStringLiteral("sgOnAir"));
  for (int row = 0; row < AIRLAB_ONAIR_COUNT; ++row)
    SetFixedCell(sgOnAir, row, 0, Translate("ON AIR ") + QString::number(row + 1));
}

void TAirlabRemoteConfigForm::DoLoad() {
  TBaseComPortRemoteConfigForm::DoLoad();
  const Ref<IAirlabRemote> remote = Supports<IAirlabRemote>(Object());
  if (!remote) return;
  // The first pass fills column 1 with the On commands, the second column 2 with the Off commands;
  // row 0 of sgChannels asks for channel 1, row 15 for channel 16.
  for (const bool state : {true, false}) {
    const int column = state ? kOnColumn : kOffColumn;
    for (int row = 0; row < AIRLAB_CHANNEL_COUNT; ++row)
      SetCommandCell(sgChannels, row, column, remote->GetChannelCommand(row + 1, state));
    for (int row = 0; row < AIRLAB_ONAIR_COUNT; ++row)
      SetCommandCell(sgOnAir, row, column, remote->GetOnAirCommand(row + 1, state));
  }
}

void TAirlabRemoteConfigForm::DoSave() {
  // Open edits end before any cell is read, so that a command still being typed is saved too.
  EndCommandEdit(sgChannels);
  EndCommandEdit(sgOnAir);
  TBaseComPortRemoteConfigForm::DoSave();
  const Ref<IAirlabRemote> remote = Supports<IAirlabRemote>(Object());
  if (!remote) return;
  for (const bool state : {true, false}) {
    const int column = state ? kOnColumn : kOffColumn;
    for (int row = 0; row < AIRLAB_CHANNEL_COUNT; ++row)
      remote->SetChannelCommand(row + 1, state, CommandCell(sgChannels, row, column));
    for (int row = 0; row < AIRLAB_ONAIR_COUNT; ++row)
      remote->SetOnAirCommand(row + 1, state, CommandCell(sgOnAir, row, column));
  }
}
