/*
 * Builds the command tables of the D.MAX dialog and moves their texts between the cells and the
 * remote. The constructor creates one table per key and one for the volume, all with the same
 * rows. DoLoad fills them from the remote and DoSave writes every row back, both using the same
 * mapping from row to channel and from state to column. The serial port settings are left to the
 * base form.
 */
#include "modules/DMAX/GUI/TDMAXRemoteConfigForm.h"

#include "modules/DMAX/IDMAXRemote.h"

#include "Classes/Remotes/GUI/RemoteCommandTable.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// 32 - 1 + 1 = 32 rows; row 0 is channel 1, so each loop adds DMAX_INPUT_MIN to get the channel.
constexpr int kRowCount = DMAX_INPUT_MAX - DMAX_INPUT_MIN + 1;
constexpr int kOnColumn = 1;
constexpr int kOffColumn = 2;
constexpr int kVolumeColumn = 1;

QWidget* AddPage(QTabWidget* iTabs, const QString& iTitle) {
  auto* page = new QWidget(iTabs);
  iTabs->addTab(page, iTitle);
  return page;
}

// Column 0 holds the channel number for the reader only; loading and saving derive the channel
// from the row.
void FillChannels(QTableWidget* iTable) {
  for (int row = 0; row < kRowCount; ++row) SetFixedCell(iTable, row, 0, QString::number(row + DMAX_INPUT_MIN));
}

}  // namespace

const TConfigFormClass& TDMAXRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDMAXRemoteConfigForm, TBaseComPortRemoteConfigForm>(
      QStringLiteral("TDMAXRemoteConfigForm"), {SupportsObjectAttribute<IDMAXRemote>()});
  return info;
}

TDMAXRemoteConfigForm::TDMAXRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance)
    : TBaseComPortRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(Translate("D.MAX Interface Configuration"));
  QWidget* commands = AddPage(pcMain, Translate("Commands"));
  tcKeys = new QTabWidget(commands);
  for (const TDMAXKey key : kDMAXKeys) {
    QWidget* page = AddPage(tcKeys, TEnum<TDMAXKey>::ToKey(key));
    QTableWidget* table =
        CreateCommandTable(page, Instance(), kRowCount, {Translate("Channel"), Translate("ON"), Translate("OFF")},
                           {kOnColumn, kOffColumn});
    FillChannels(table);
    (new QVBoxLayout(page))->addWidget(table);
    // Indexed by the key's enum value, as in DoLoad and DoSave, so the keys must count from 0
    // without gaps.
    sgCommands[std::size_t(key)] = table;
  }
  (new QVBoxLayout(commands))->addWidget(tcKeys);
  QWidget* volume = AddPage(pcMain, Translate("Volume"));
  lvVolume = CreateCommandTable(volume, Instance(), kRowCount, {Translate("Channel"), Translate("Command")},
                                {kVolumeColumn});
  lvVolume->setObjectName(QStringLiteral("lvVolume"));
  FillChannels(lvVolume);
  (new QVBoxLayout(volume))->addWidget(lvVolume);
}

void TDMAXRemoteConfigForm::DoLoad() {
  TBaseComPortRemoteConfigForm::DoLoad();
  const Ref<IDMAXRemote> remote = Supports<IDMAXRemote>(Object());
  // Without the interface the command cells stay as the constructor made them.
  if (!remote) return;
  for (int row = 0; row < kRowCount; ++row) {
    const int channel = row + DMAX_INPUT_MIN;
    for (const TDMAXKey key : kDMAXKeys)
      for (const bool status : {true, false})
        SetCommandCell(sgCommands[std::size_t(key)], row, status ? kOnColumn : kOffColumn,
                       remote->GetCommand(key, channel, status));
    SetCommandCell(lvVolume, row, kVolumeColumn, remote->GetVolumeCommand(channel));
  }
}

void TDMAXRemoteConfigForm::DoSave() {
  // Has to come before CommandCell reads the tables, so that an edit still open in a cell is ended
  // first.
  for (QTableWidget* table : sgCommands) EndCommandEdit(table);
  EndCommandEdit(lvVolume);
  const Ref<IDMAXRemote> remote = Supports<IDMAXRemote>(Object());
  if (remote)
    for (int row = 0; row < kRowCount; ++row) {
      const int channel = row + DMAX_INPUT_MIN;
      for (const TDMAXKey key : kDMAXKeys)
        for (const bool status : {true, false})
          remote->SetCommand(key, channel, status,
                             CommandCell(sgCommands[std::size_t(key)], row, status ? kOnColumn : kOffColumn));
      // Empty cells are written as well, which is how a command gets removed from the remote.
      remote->SetVolumeCommand(channel, CommandCell(lvVolume, row, kVolumeColumn));
    }
  // Called last, and also when the object is no D.MAX remote.
  TBaseComPortRemoteConfigForm::DoSave();
}
