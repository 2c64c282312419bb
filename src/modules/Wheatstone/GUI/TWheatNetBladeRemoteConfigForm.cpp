/*
 * Adds a tab with a fixed table of SLIO commands to the TCP remote dialog and moves its cells to
 * and from the remote. Loading and saving run the base form's part first, then ask the edited
 * object for the BLADE interface and go through all rows. Row r stands for SLIO r + 1 in the
 * labels as well as in both transfers, so the three loops have to agree.
 */
#include "modules/Wheatstone/GUI/TWheatNetBladeRemoteConfigForm.h"

#include "modules/Wheatstone/IWheatstoneBladeRemote.h"
#include "modules/Wheatstone/TWheatNetBladeRemote.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Remotes/GUI/RemoteCommandTable.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Positions in the header list given to CreateCommandTable; column 0 holds the port number.
constexpr int kOnColumn = 1;
constexpr int kOffColumn = 2;

}  // namespace

const TConfigFormClass& TWheatNetBladeRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TWheatNetBladeRemoteConfigForm, TBaseTCPRemoteConfigForm>(
      QStringLiteral("TWheatNetBladeRemoteConfigForm"), {SupportsObjectAttribute<IWheatstoneBladeRemote>()});
  return info;
}

TWheatNetBladeRemoteConfigForm::TWheatNetBladeRemoteConfigForm(QWidget* iOwner, void* iData,
                                                               const Ref<IInterface>& iObject,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(TWheatNetBladeRemote::ClassInfo().ClassDescription());
  tsSLIO = new QWidget(pcMain);
  tsSLIO->setObjectName(QStringLiteral("tsSLIO"));
  pcMain->addTab(tsSLIO, Translate("SLIO"));
  lvSLIO = CreateCommandTable(tsSLIO, Instance(), WHEATSTONE_MAX_SLIO,
                              {Translate("SLIO"), Translate("ON"), Translate("OFF")}, {kOnColumn, kOffColumn});
  lvSLIO->setObjectName(QStringLiteral("lvSLIO"));
  for (int row = 0; row < WHEATSTONE_MAX_SLIO; ++row) SetFixedCell(lvSLIO, row, 0, QString::number(row + 1));
  (new QVBoxLayout(tsSLIO))->addWidget(lvSLIO);
}

void TWheatNetBladeRemoteConfigForm::DoLoad() {
  TBaseTCPRemoteConfigForm::DoLoad();
  const Ref<IWheatstoneBladeRemote> remote = Supports<IWheatstoneBladeRemote>(Object());
  // An object without the interface leaves the table as the constructor built it.
  if (!remote) return;
  for (int row = 0; row < WHEATSTONE_MAX_SLIO; ++row)
    for (const bool state : {true, false})
      SetCommandCell(lvSLIO, row, state ? kOnColumn : kOffColumn, remote->GetSLIOCommand(row + 1, state));
}

void TWheatNetBladeRemoteConfigForm::DoSave() {
  // Comes before the cells are read below, so that an edit still in progress is ended first.
  EndCommandEdit(lvSLIO);
  TBaseTCPRemoteConfigForm::DoSave();
  const Ref<IWheatstoneBladeRemote> remote = Supports<IWheatstoneBladeRemote>(Object());
  if (!remote) return;
  // Each cell is a call of its own: row 11 sets SLIO 12, first its ON command and then its OFF
  // command.
  for (int row = 0; row < WHEATSTONE_MAX_SLIO; ++row)
    for (const bool state : {true, false})
      remote->SetSLIOCommand(row + 1, state, CommandCell(lvSLIO, row, state ? kOnColumn : kOffColumn));
}
