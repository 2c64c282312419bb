/*
 * Edits the commands of the remote's pin changes in a table whose row number stands for port and
 * pin. The constructor builds the tab and its fixed cells, DoLoad fills the two command columns
 * from the remote, and DoSave writes them back. All three use the same row formula; if one
 * differed, commands would be shown or stored under another pin.
 */
#include "modules/Axia/GUI/TAxiaRemoteConfigForm.h"

#include "modules/Axia/IAxiaRemote.h"
#include "modules/Axia/TAxiaRemote.h"

#include "Classes/Remotes/GUI/RemoteCommandTable.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowCount = AXIA_MAX_PORT * AXIA_MAX_PIN;
// These match the order of the column titles given to CreateCommandTable.
constexpr int kHighColumn = 2;
constexpr int kLowColumn = 3;

// Indexed by pin - 1, so pin 3 is PREV.
const char* const kPinNames[AXIA_MAX_PIN] = {"ON", "OFF", "PREV", "START", "STOP"};

}  // namespace

const TConfigFormClass& TAxiaRemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TAxiaRemoteConfigForm, TBaseTCPRemoteConfigForm>(
      QStringLiteral("TAxiaRemoteConfigForm"), {SupportsObjectAttribute<IAxiaRemote>()});
  return info;
}

TAxiaRemoteConfigForm::TAxiaRemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance)
    : TBaseTCPRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(TAxiaRemote::ClassInfo().ClassDescription());
  tsEvents = new QWidget(pcMain);
  tsEvents->setObjectName(QStringLiteral("tsEvents"));
  pcMain->addTab(tsEvents, Translate("GPO Events"));
  lvEvents = CreateCommandTable(tsEvents, Instance(), kRowCount,
                                {Translate("#"), Translate("Pin"), Translate("High"), Translate("Low")},
                                {kHighColumn, kLowColumn});
  lvEvents->setObjectName(QStringLiteral("lvEvents"));
  // With five pins to a port, row 7 is port 7 / 5 + 1 = 2 and name index 7 % 5 = 2, PREV.
  for (int row = 0; row < kRowCount; ++row) {
    SetFixedCell(lvEvents, row, 0, QString::number(row / AXIA_MAX_PIN + 1));
    SetFixedCell(lvEvents, row, 1, QString::fromLatin1(kPinNames[row % AXIA_MAX_PIN]));
  }
  (new QVBoxLayout(tsEvents))->addWidget(lvEvents);
}

void TAxiaRemoteConfigForm::DoLoad() {
  TBaseTCPRemoteConfigForm::DoLoad();
  const Ref<IAxiaRemote> remote = Supports<IAxiaRemote>(Object());
  // An object without this interface leaves the command cells as they were built.
  if (!remote) return;
  for (int row = 0; row < kRowCount; ++row)
    for (const bool state : {true, false})
      SetCommandCell(lvEvents, row, state ? kHighColumn : kLowColumn,
                     remote->GetEvent(row / AXIA_MAX_PIN + 1, row % AXIA_MAX_PIN + 1, state));
}

void TAxiaRemoteConfigForm::DoSave() {
  // Comes first so that a command still being typed is in its cell before the loop below reads it.
  EndCommandEdit(lvEvents);
  TBaseTCPRemoteConfigForm::DoSave();
  const Ref<IAxiaRemote> remote = Supports<IAxiaRemote>(Object());
  if (!remote) return;
  // Empty cells are written as well, so clearing a command reaches the remote.
  for (int row = 0; row < kRowCount; ++row)
    for (const bool state : {true, false})
      remote->SetEvent(row / AXIA_MAX_PIN + 1, row % AXIA_MAX_PIN + 1, state,
                       CommandCell(lvEvents, row, state ? kHighColumn : kLowColumn));
}
