/*
 * Lays the remote's two-dimensional command table out as a flat grid and moves the commands
 * between grid and remote. The row number alone tells channel and event, so the constructor,
 * DoLoad and DoSave must keep using the same two row functions. Loading and saving call the
 * inherited step before the remote's commands are handled.
 */
#include "modules/Sonifex/GUI/TSonifexS0RemoteConfigForm.h"

#include "modules/Sonifex/ISonifexS0Remote.h"
#include "modules/Sonifex/TSonifexS0Remote.h"

#include "Classes/Remotes/GUI/RemoteCommandTable.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/Translate.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowCount = SONIFEX_CHANNEL_COUNT * kS0ChannelEventCount;
constexpr int kCommandColumn = 2;

// Channels count from 1. With seven events per channel, rows 0 to 6 give 1, row 7 gives 7 / 7 + 1
// = 2, and the last row, 62, gives 9.
int RowChannel(int iRow) {
  return iRow / kS0ChannelEventCount + 1;
}

// The remainder is the event's position within its channel: row 9 gives 9 % 7 = 2, which is
// cePFLOn of channel 2.
TS0ChannelEvent RowEvent(int iRow) {
  return TEnum<TS0ChannelEvent>::FromOrd(iRow % kS0ChannelEventCount);
}

}  // namespace

const TConfigFormClass& TSonifexS0RemoteConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TSonifexS0RemoteConfigForm, TBaseComPortRemoteConfigForm>(
      QStringLiteral("TSonifexS0RemoteConfigForm"), {SupportsObjectAttribute<ISonifexS0Remote>()});
  return info;
}

TSonifexS0RemoteConfigForm::TSonifexS0RemoteConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseComPortRemoteConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(TSonifexS0Remote::ClassInfo().ClassDescription());
  auto* page = new QWidget(pcMain);
  pcMain->addTab(page, Translate("Commands"));
  sgCommands = CreateCommandTable(page, Instance(), kRowCount,
                                  {Translate("Ch."), Translate("Event"), Translate("Command")}, {kCommandColumn});
  sgCommands->setObjectName(QStringLiteral("sgCommands"));
  for (int row = 0; row < kRowCount; ++row) {
    SetFixedCell(sgCommands, row, 0, QString::number(RowChannel(row)));
    SetFixedCell(sgCommands, row, 1, TEnum<TS0ChannelEvent>::ToCaption(RowEvent(row)));
  }
  (new QVBoxLayout(page))->addWidget(sgCommands);
}

void TSonifexS0RemoteConfigForm::DoLoad() {
  TBaseComPortRemoteConfigForm::DoLoad();
  const Ref<ISonifexS0Remote> remote = Supports<ISonifexS0Remote>(Object());
  // An object without the remote's interface leaves the command cells as they are.
  if (!remote) return;
  for (int row = 0; row < kRowCount; ++row)
    SetCommandCell(sgCommands, row, kCommandColumn, remote->GetEventCommand(RowChannel(row), RowEvent(row)));
}

void TSonifexS0RemoteConfigForm::DoSave() {
  // Comes before any cell is read, so that a command still being edited is part of what is saved.
  EndCommandEdit(sgCommands);
  TBaseComPortRemoteConfigForm::DoSave();
  const Ref<ISonifexS0Remote> remote = Supports<ISonifexS0Remote>(Object());
  if (!remote) return;
  for (int row = 0; row < kRowCount; ++row)
    remote->SetEventCommand(RowChannel(row), RowEvent(row), CommandCell(sgCommands, row, kCommandColumn));
}
