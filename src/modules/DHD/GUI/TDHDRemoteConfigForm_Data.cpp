// Moving the remote's settings and tables into the dialog and back.
#include "modules/DHD/GUI/TDHDRemoteConfigForm.h"

#include "modules/DHD/GUI/DHDConfigPages.h"
#include "modules/DHD/GUI/DHDNumberEdits.h"
#include "modules/DHD/GUI/TDHDAssignmentPanel.h"
#include "modules/DHD/IDHDRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

// Copies the remote's settings into the controls, one table after another, after the base class
// has loaded its own part. When the edited object is not an IDHDRemote, the controls stay as the
// constructor left them. DoSave walks the same tables with the same row and column numbers, so a
// change to the layout has to be made in both.
void TDHDRemoteConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IDHDRemote> remote = Supports<IDHDRemote>(Object());
  if (!remote) return;
  (remote->GetCommunicationMode() == cmSerial ? rbSerial : rbTCP)->setChecked(true);
  // Runs after the radio button is set, because the fields follow the chosen communication mode.
  UpdateCommunicationFields();
  const Ref<ISerialPortManager> ports = Instance()->GetSerialPortManager();
  // Without a port manager the list is a null reference, and the stored port name is still handed
  // over.
  FillSerialPorts(*cbSerialPort, ports ? ports->GetPortList() : Ref<IStrings>(), remote->GetSerialPort());

  // The pages that exist set the bounds, so a player without a page is neither read here nor
  // written by DoSave.
  for (int playlist = 0; playlist < int(PlayerPages.size()); ++playlist)
    for (int player = 0; player < int(PlayerPages[std::size_t(playlist)].size()); ++player) {
      const TPlayerPage& page = PlayerPages[std::size_t(playlist)][std::size_t(player)];
      const TDHDPlayerConfig config = remote->GetPlayerConfig(playlist, player);
      SetNumberEdit(*page.Assignment->edStartLogic, config.StartLogic);
      SetNumberEdit(*page.Assignment->edPFLLogic, config.PFLLogic);
      SetNumberEdit(*page.Assignment->edFaderChannel, config.FaderChannel);
      SetNumberEdit(*page.Assignment->edFader, config.Fader);
      // Row is the state and column 1 its logic, so state 2 goes to row 2.
      for (int state = 0; state < 3; ++state)
        SetCellNumber(*page.StateLogics, state, 1, config.StateLogic[std::size_t(state)]);
      SetOptionBits(*page.Options, config.Options.Bits());
    }

  const TDHDCartwallConfig cartwall = remote->GetCartwallConfig();
  SetNumberEdit(*pnlCartwall->edStartLogic, cartwall.StartLogic);
  SetNumberEdit(*pnlCartwall->edPFLLogic, cartwall.PFLLogic);
  SetNumberEdit(*pnlCartwall->edFaderChannel, cartwall.FaderChannel);
  SetNumberEdit(*pnlCartwall->edFader, cartwall.Fader);
  for (int row = 0; row < lvCartPlayers->rowCount(); ++row) {
    // Rows count from 0 but cart players from 1: row 0 shows player 1.
    const TDHDCartPlayerConfig config = remote->GetCartPlayerConfig(row + 1);
    SetCellNumber(*lvCartPlayers, row, 1, config.StartLogic);
    // The combo box index is the ordinal of the logic type, so its entries must keep the order of
    // the enumeration.
    static_cast<QComboBox*>(lvCartPlayers->cellWidget(row, 2))->setCurrentIndex(TEnum<TDHDLogicType>::ToOrd(config.StartLogicType));
    // The state logics fill columns 3 to 5, after the start logic in column 1 and its type in
    // column 2.
    for (int state = 0; state < 3; ++state)
      SetCellNumber(*lvCartPlayers, row, 3 + state, config.StateLogic[std::size_t(state)]);
  }

  for (int channel = 0; channel < int(pnlVT.size()); ++channel) {
    const TDHDVTConfig config = remote->GetVTConfig(TEnum<TDHDVTChannel>::FromOrd(channel));
    TDHDAssignmentPanel& panel = *pnlVT[std::size_t(channel)];
    SetNumberEdit(*panel.edStartLogic, config.StartLogic);
    SetNumberEdit(*panel.edFaderChannel, config.FaderChannel);
    SetNumberEdit(*panel.edFader, config.Fader);
  }

  for (int state = 0; state < int(StatePages.size()); ++state) {
    const TDHDGlobalStateConfig config = remote->GetGlobalStateConfig(TEnum<TDHDGlobalState>::FromOrd(state));
    SetNumberEdit(*StatePages[std::size_t(state)].Logic, config.Logic);
    SetOptionBits(*StatePages[std::size_t(state)].Options, config.Options.Bits());
  }

  // The bound is inclusive and the row equals the address. Column 1 holds the command for turning
  // on, column 2 the one for turning off; both cells need an item in every row, as the pointers
  // are used unchecked.
  for (int address = 0; address <= MAX_DHD_ADDRESS; ++address) {
    lvCommands->item(address, 1)->setText(remote->GetLogicCommand(address, true));
    lvCommands->item(address, 2)->setText(remote->GetLogicCommand(address, false));
  }

  // The flag keeps a repeated load from registering the same remote a second time.
  if (!fObserving)
    if (const Ref<IObservable> observable = Supports<IObservable>(remote)) {
      MessageQueue().BeginObserve(observable.Get());
      fObserving = true;
    }
}

// Writes the controls back through one setter call per table entry, so the remote takes the values
// step by step and not as one change.
void TDHDRemoteConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IDHDRemote> remote = Supports<IDHDRemote>(Object());
  if (!remote) return;
  remote->SetCommunicationMode(rbSerial->isChecked() ? cmSerial : cmTCP);
  remote->SetSerialPort(SelectedSerialPort(*cbSerialPort));

  for (int playlist = 0; playlist < int(PlayerPages.size()); ++playlist)
    for (int player = 0; player < int(PlayerPages[std::size_t(playlist)].size()); ++player) {
      const TPlayerPage& page = PlayerPages[std::size_t(playlist)][std::size_t(player)];
      // Starts from the stored configuration, so a field without a control on the page keeps its
      // value. The options are replaced as a whole by the bits of the list.
      TDHDPlayerConfig config = remote->GetPlayerConfig(playlist, player);
      config.StartLogic = NumberOfEdit(*page.Assignment->edStartLogic);
      config.PFLLogic = NumberOfEdit(*page.Assignment->edPFLLogic);
      config.FaderChannel = NumberOfEdit(*page.Assignment->edFaderChannel);
      config.Fader = NumberOfEdit(*page.Assignment->edFader);
      for (int state = 0; state < 3; ++state) config.StateLogic[std::size_t(state)] = CellNumber(*page.StateLogics, state, 1);
      config.Options = TDHDPlayerOptions::FromBits(OptionBits(*page.Options));
      remote->SetPlayerConfig(playlist, player, config);
    }

  for (int channel = 0; channel < int(pnlVT.size()); ++channel) {
    const TDHDAssignmentPanel& panel = *pnlVT[std::size_t(channel)];
    // The three numbers are matched by position: start logic, fader channel, fader. They share one
    // type, so a swapped pair would still compile.
    remote->SetVTConfig(TEnum<TDHDVTChannel>::FromOrd(channel),
                        {NumberOfEdit(*panel.edStartLogic), NumberOfEdit(*panel.edFaderChannel), NumberOfEdit(*panel.edFader)});
  }

  remote->SetCartwallConfig({NumberOfEdit(*pnlCartwall->edStartLogic), NumberOfEdit(*pnlCartwall->edPFLLogic),
                             NumberOfEdit(*pnlCartwall->edFaderChannel), NumberOfEdit(*pnlCartwall->edFader)});
  for (int row = 0; row < lvCartPlayers->rowCount(); ++row) {
    // Starts from a new configuration, not the stored one, so a field added to the type must be
    // set here too or its stored value is lost.
    TDHDCartPlayerConfig config;
    config.StartLogic = CellNumber(*lvCartPlayers, row, 1);
    // A combo box without a selection reports -1, which is raised to 0 and saved as the first
    // logic type.
    config.StartLogicType =
        TEnum<TDHDLogicType>::FromOrd(std::max(static_cast<QComboBox*>(lvCartPlayers->cellWidget(row, 2))->currentIndex(), 0));
    for (int state = 0; state < 3; ++state) config.StateLogic[std::size_t(state)] = CellNumber(*lvCartPlayers, row, 3 + state);
    remote->SetCartPlayerConfig(row + 1, config);
  }

  for (int state = 0; state < int(StatePages.size()); ++state) {
    TDHDGlobalStateConfig config;
    config.Logic = NumberOfEdit(*StatePages[std::size_t(state)].Logic);
    config.Options = TDHDGlobalStateOptions::FromBits(OptionBits(*StatePages[std::size_t(state)].Options));
    remote->SetGlobalStateConfig(TEnum<TDHDGlobalState>::FromOrd(state), config);
  }

  // Both commands of each address are written, including empty texts, so clearing a cell clears
  // the command.
  for (int address = 0; address <= MAX_DHD_ADDRESS; ++address) {
    remote->SetLogicCommand(address, true, lvCommands->item(address, 1)->text());
    remote->SetLogicCommand(address, false, lvCommands->item(address, 2)->text());
  }
}
