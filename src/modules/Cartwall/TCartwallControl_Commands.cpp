/*
 * Turns text commands starting with "CARTWALL" into changes of the on-air mode, the active page
 * and the carts. ExecuteCommand tries the fixed texts and patterns one after another, and the
 * first that fits ends the search, so their order matters. Commands for single carts or a column
 * reach the active page alone, while "FADEOUT ALL" goes through the whole page list. A command for
 * a cart that the page does not handle itself is passed on to that cart's player. Text that fits
 * nothing is ignored without a message.
 */
#include "modules/Cartwall/TCartwallControl.h"

#include "modules/Cartwall/TCartwallPageControlList.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/ILogger.h"

#include <vector>

namespace {

// A mode command: the mode it sets, and the mode it requires (none: any).
struct TModeCommand {
  const char* Text;
  TCartwallOnAirMode Mode;
  std::optional<TCartwallOnAirMode> OnlyFrom;
};

// Texts are compared whole, so "CARTWALL MODE ON AIR" does not swallow "CARTWALL MODE ON AIR IF
// PFL" and the order of the rows is free.
const TModeCommand kModeCommands[] = {
    {"CARTWALL MODE ON AIR", oamOnAir, std::nullopt},
    {"CARTWALL MODE OFF AIR", oamOffAir, std::nullopt},
    {"CARTWALL MODE PFL", oamPFL, std::nullopt},
    {"CARTWALL MODE ON AIR IF OFF AIR", oamOnAir, oamOffAir},
    {"CARTWALL MODE ON AIR IF PFL", oamOnAir, oamPFL},
    {"CARTWALL MODE PFL IF OFF AIR", oamPFL, oamOffAir},
    {"CARTWALL MODE PFL IF ON AIR", oamPFL, oamOnAir},
    {"CARTWALL MODE OFF AIR IF PFL", oamOffAir, oamPFL},
    {"CARTWALL MODE OFF AIR IF ON AIR", oamOffAir, oamOnAir},
};

// Copies the page's carts under the read guard and releases it on return, so callers can remove
// carts while they loop over the copy.
std::vector<Ref<ICartwallItem>> CartsOf(const Ref<ICartwallPageControl>& iPage) {
  const Ref<ICartwallItemList> items = iPage->GetItems();
  TReadGuard guard(*items);
  std::vector<Ref<ICartwallItem>> carts;
  for (int i = 0; i < items->GetCount(); ++i) carts.push_back(items->GetItem(i));
  return carts;
}

}  // namespace

void TCartwallControl::ExecuteCommand(const QString& iCommand) {
  TUpdateGuard guard(*this);
  // True means the text was a mode command, even if its condition kept the mode as it was; nothing
  // below needs to see it.
  if (ExecuteModeCommand(iCommand)) return;
  if (iCommand == QLatin1String("CARTWALL NEXT")) {
    if (const Ref<ICartwallPageControl> page = GetActivePage()) page->StartNext();
    return;
  }
  if (iCommand == QLatin1String("CARTWALL STOP ALL")) {
    StopAllPlayers();
    return;
  }
  if (iCommand == QLatin1String("CARTWALL FADEOUT ALL")) {
    for (int i = 0; i < fPages->GetCount(); ++i) fPages->GetItem(i)->FadeOutAll();
    return;
  }
  if (iCommand == QLatin1String("CARTWALL NEXT PAGE")) {
    StepActivePage(1);
    return;
  }
  if (iCommand == QLatin1String("CARTWALL PREVIOUS PAGE")) {
    StepActivePage(-1);
    return;
  }
  TTrevalonRegExpr match;
  match.SetModifierG(true);
  // Has to come before the general cart pattern below, which fits this text too: "CARTWALL 5 LOAD
  // a.wav" would otherwise send "LOAD a.wav" to the player of cart 5.
  if (match.Matches(QStringLiteral("^CARTWALL (\\d+) LOAD (.*)"), iCommand)) {
    bool valid = false;
    const int number = match.Match(1).toInt(&valid);
    // A number too large for an int makes toInt report failure, and the command is dropped.
    if (valid) LoadIntoPosition(number, match.Match(2));
    return;
  }
  if (iCommand == QLatin1String("CARTWALL ALL CLOSE")) {
    ExecuteCartCommand(QStringLiteral("ALL"), QStringLiteral("CLOSE"));
    return;
  }
  if (match.Matches(QStringLiteral("^CARTWALL (\\d+|ALL|SELECTED) (\\S.*)"), iCommand)) {
    ExecuteCartCommand(match.Match(1), match.Match(2));
    return;
  }
  // Takes exactly one digit: "CARTWALL COLUMN 3 STOP" fits, "CARTWALL COLUMN 12 STOP" does not.
  if (match.Matches(QStringLiteral("^CARTWALL COLUMN (\\d) (\\S.*)"), iCommand))
    ExecuteColumnCommand(match.Match(1).toInt(), match.Match(2));
}

// With the mode on air, "CARTWALL MODE PFL IF OFF AIR" finds its row, leaves the mode alone and
// still returns true.
bool TCartwallControl::ExecuteModeCommand(const QString& iCommand) {
  for (const TModeCommand& command : kModeCommands) {
    if (iCommand != QLatin1String(command.Text)) continue;
    if (!command.OnlyFrom || *command.OnlyFrom == fOnAirMode) SetOnAirMode(command.Mode);
    return true;
  }
  return false;
}

void TCartwallControl::StepActivePage(int iStep) {
  const int count = fPages->GetCount();
  if (count <= 1) return;
  // Adding the count keeps the left side from going negative when stepping back from the first
  // page: with 3 pages, (3 + 0 - 1) % 3 = 2, and forward from the last, (3 + 2 + 1) % 3 = 0.
  SetActivePageIndex((count + fActivePageIndex + iStep) % count);
}

// Works with the two numberings that tie a number to a grid cell; in the others a free cell has no
// number to load into. Numbers run from 1 to GetPlayerCount().
void TCartwallControl::LoadIntoPosition(int iNumber, const QString& iFilename) {
  if ((fNumbering != cnLeftToRight && fNumbering != cnTopToBottom) || iNumber < 1 || iNumber > GetPlayerCount())
    return;
  const Ref<ILogger> logger = Instance()->GetLogger();
  // Any command source may send this: only what the program plays as an audio file is taken, no
  // page, playlist or other file a path could name.
  if (!Instance()->GetFactory()->IsAudioFile(iFilename)) {
    logger->SystemLog(lcWarning,
                      FormatText(Translate("Cart %d not loaded: %s is no audio file"), {iNumber, iFilename}), false);
    return;
  }
  // Made before the old cart is touched, so a failure here leaves that cart in its place.
  const Ref<IPlaylistItem> item = CreateFilePlaylistItem(Instance(), iFilename, TFileImportTasks::AllValues());
  if (!GetActivePage()) AddPage(true);
  const Ref<ICartwallPageControl> page = GetActivePage();
  const Ref<ICartwallItemList> items = page->GetItems();
  if (const Ref<ICartwallItem> previous = items->FindByIndex(iNumber)) {
    // A cart on air keeps playing: replacing it would cut it off.
    if (!page->CanCloseItem(previous)) {
      logger->SystemLog(lcWarning, FormatText(Translate("Cart %d not loaded: it is playing"), {iNumber}), false);
      return;
    }
    // If the old cart cannot be deleted, loading stops here rather than putting a second cart on
    // the same cell.
    if (!items->Delete(items->IndexOf(previous))) return;
  }
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  playlist->Add(item);
  page->AddPlaylistItems(playlist, IndexToPosition(iNumber), true);
}

// The selector is "ALL", "SELECTED" or a cart number, which is compared with the index the page
// gave the cart when numbering.
void TCartwallControl::ExecuteCartCommand(const QString& iSelector, const QString& iCommand) {
  const Ref<ICartwallPageControl> page = GetActivePage();
  if (!page) return;
  const bool all = iSelector == QLatin1String("ALL"), selected = iSelector == QLatin1String("SELECTED");
  const int number = all || selected ? 0 : iSelector.toInt();
  for (const Ref<ICartwallItem>& cart : CartsOf(page)) {
    if (!all && !(selected ? cart->GetSelected() : cart->GetIndex() == number)) continue;
    if (iCommand == QLatin1String("CLOSE")) {
      if (!page->CanCloseItem(cart)) {
        Instance()->GetLogger()->SystemLog(
            lcWarning, FormatText(Translate("Cart %d not closed: it is playing"), {cart->GetIndex()}), false);
        // Skips just this cart: "ALL CLOSE" still closes the silent ones.
        continue;
      }
      page->GetItems()->Remove(cart);
    } else if (iCommand == QLatin1String("SELECT")) {
      page->SelectItem(cart);
    } else if (iCommand == QLatin1String("DESELECT")) {
      page->UnselectItem(cart);
    } else if (iCommand == QLatin1String("SELECT/DESELECT")) {
      if (cart->GetSelected())
        page->UnselectItem(cart);
      else
        page->SelectItem(cart);
    } else if (const Ref<ICartPlayerControl> player = page->GetPlayerControlOfItem(cart)) {
      player->ExecuteCommand(iCommand);
    }
  }
}

// "STOP" goes to all carts of the column, any other command to its selected carts alone. Columns
// count from 1 and positions from 0, so column 3 takes the carts with X = 2.
void TCartwallControl::ExecuteColumnCommand(int iColumn, const QString& iCommand) {
  const Ref<ICartwallPageControl> page = GetActivePage();
  if (!page) return;
  const bool every = iCommand == QLatin1String("STOP");
  for (const Ref<ICartwallItem>& cart : CartsOf(page)) {
    if (IndexToPosition(cart->GetIndex()).X != iColumn - 1 || !(every || cart->GetSelected())) continue;
    if (const Ref<ICartPlayerControl> player = page->GetPlayerControlOfItem(cart)) player->ExecuteCommand(iCommand);
  }
}
