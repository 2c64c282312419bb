/*
 * Adds a tab to the TCP remote dialog that shows the mixer's two-dimensional command table as a
 * flat list. A row number is split by division into the input and by remainder into the switch
 * change, and the labels, loading and saving all use this same split. Unlike single-cell access,
 * the table is fetched and stored as a whole.
 */
#include "modules/Wheatstone/GUI/TWheatNetMixerRemoteConfigForm.h"

#include "modules/Wheatstone/IWheatstoneMixerRemote.h"
#include "modules/Wheatstone/TWheatNetMixerRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Remotes/GUI/RemoteCommandTable.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One row for each pair of input and switch change.
constexpr int kRowCount = WHEATSTONE_MAX_INPUT * kWheatstoneInputCommandCount;
constexpr int kCommandColumn = 2;

}  // namespace

const TConfigFormClass& TWheatNetMixerRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TWheatNetMixerRemoteConfigForm, TBaseTCPRemoteConfigForm>(
      QStringLiteral("TWheatNetMixerRemoteConfigForm"), {SupportsObjectAttribute<IWheatstoneMixerRemote>()});
  return info;
}

TWheatNetMixerRemoteConfigForm::TWheatNetMixerRemoteConfigForm(QWidget* iOwner, void* iData,
                                                               const Ref<IInterface>& iObject,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(TWheatNetMixerRemote::ClassInfo().ClassDescription());
  tsInputCommands = new QWidget(pcMain);
  tsInputCommands->setObjectName(QStringLiteral("tsInputCommands"));
  pcMain->addTab(tsInputCommands, Translate("Input Commands"));
  lvInputCommands = CreateCommandTable(tsInputCommands, Instance(), kRowCount,
                                       {Translate("Input"), Translate("Function"), Translate("Command")},
                                       {kCommandColumn});
  lvInputCommands->setObjectName(QStringLiteral("lvInputCommands"));
  for (int row = 0; row < kRowCount; ++row) {
    // With four changes per input, row 5 gives 5 / 4 + 1 = input 2 and 5 % 4 = 1, its second
    // change.
    SetFixedCell(lvInputCommands, row, 0, QString::number(row / kWheatstoneInputCommandCount + 1));
    // The caption comes from the list at this position, while loading and saving use the position
    // itself as the index. The remote indexes by the enum's value, so the list must keep the order
    // of these values for a caption to match its command.
    SetFixedCell(lvInputCommands, row, 1,
                 TEnum<TWheatstoneInputCommand>::ToCaption(kWheatstoneInputCommands[row % kWheatstoneInputCommandCount]));
  }
  (new QVBoxLayout(tsInputCommands))->addWidget(lvInputCommands);
}

void TWheatNetMixerRemoteConfigForm::DoLoad() {
  TBaseTCPRemoteConfigForm::DoLoad();
  const Ref<IWheatstoneMixerRemote> remote = Supports<IWheatstoneMixerRemote>(Object());
  if (!remote) return;
  // One copy serves all rows, so they show the table as it was at a single moment.
  const TWheatstoneInputCommandConfig commands = remote->GetInputCommands();
  for (int row = 0; row < kRowCount; ++row)
    SetCommandCell(lvInputCommands, row, kCommandColumn,
                   commands[std::size_t(row / kWheatstoneInputCommandCount)]
                           [std::size_t(row % kWheatstoneInputCommandCount)]);
}

void TWheatNetMixerRemoteConfigForm::DoSave() {
  EndCommandEdit(lvInputCommands);
  TBaseTCPRemoteConfigForm::DoSave();
  const Ref<IWheatstoneMixerRemote> remote = Supports<IWheatstoneMixerRemote>(Object());
  if (!remote) return;
  // Filled completely before the one call that stores it, since the remote compares whole tables
  // and restarts if they differ.
  TWheatstoneInputCommandConfig commands;
  for (int row = 0; row < kRowCount; ++row)
    commands[std::size_t(row / kWheatstoneInputCommandCount)][std::size_t(row % kWheatstoneInputCommandCount)] =
        CommandCell(lvInputCommands, row, kCommandColumn);
  remote->SetInputComands(commands);
}
