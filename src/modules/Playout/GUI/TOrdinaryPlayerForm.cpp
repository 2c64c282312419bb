/*
 * Runs the panel of one player that belongs to a playlist, on top of the general player panel. The
 * constructor sets the options, builds the menus and starts observing the playlist's control; from
 * then on messages drive the panel until the destructor ends the observation. A change of the
 * playlist refreshes the display, and an EXECUTE message carries a text command that can switch
 * options or the extra PFL. A dropped playlist is reduced to one item and opened in the player.
 */
#include "modules/Playout/GUI/TOrdinaryPlayerForm.h"

#include "Actions/IPlaybackControl.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/PlayoutCommands.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/MessageDialogs.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/SwitchedSet.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

const TFormClass& TOrdinaryPlayerForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TOrdinaryPlayerForm, TBasePlayerForm>(
      "TOrdinaryPlayerForm", {ClassIDAttribute("OrdinaryPlayerForm")});
  return info;
}

TOrdinaryPlayerForm::TOrdinaryPlayerForm(QWidget* iOwner, const Ref<IPlaybackControl>& iPlaybackControl,
                                         const Ref<IPlayerControl>& iPlayerControl, const Ref<IInstanceData>& iInstance)
    : TBasePlayerForm(FormClassInfo(), iOwner, iPlayerControl, iInstance), fPlaybackControl(iPlaybackControl) {
  // Playlist 0 and player 1 give "Player0_1"; ApplySkin uses the same text as the name of the
  // panel's own skin section.
  fConfigSection = QStringLiteral("Player%1_%2").arg(fPlaybackControl->GetIndex()).arg(iPlayerControl->GetIndex());
  fOptions = {poTruncateTime, poCueEditor, poFlashEOFWarning, poShowRamp, poCueMode, poVolumeSlider};
  fUsedButtons = TPlayerButtons::AllValues();
  fWaveformOptions = {woVisible, woCurrentPositionLine, woCurrentPositionColor, woCueData, woMouseNavigation};
  // Stays empty when the player lacks this interface; the code of the item type menu tests for
  // that before each use.
  fPlaylistPlayer = Supports<IPlaylistPlayerControl>(iPlayerControl);
  FormCreate();
  CreateOptionMenus();
  MessageQueue().BeginObserve(fPlaybackControl.Get());
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->DeclareCommands(QStringLiteral("Player panels"), PlayerPanelCommands());
}

TOrdinaryPlayerForm::~TOrdinaryPlayerForm() {
  // Pairs with BeginObserve in the constructor. The control is still held here, as members are
  // released only after this body.
  MessageQueue().EndObserve(fPlaybackControl.Get());
}

void TOrdinaryPlayerForm::ApplySkin() {
  LoadSkin({QStringLiteral("Player"), QStringLiteral("PlaylistPlayer"), fConfigSection});
}

void TOrdinaryPlayerForm::UpdateEnabledButtons() {
  if (fPlaybackControl->GetAutomation())
    fEnabledButtons = {};
  else
    TBasePlayerForm::UpdateEnabledButtons();
}

bool TOrdinaryPlayerForm::AcceptsDrag(QObject* iSource) {
  // Rows of this playlist (or of lists inside it) are not dropped onto its own player.
  if (auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
      source && source->HasDragData(IPlaylist::IID) && source->GetDragDataLevel(fPlaybackControl) > 0)
    return false;
  // Passing the test above is not enough: the base class still has the last word.
  return TBasePlayerForm::AcceptsDrag(iSource);
}

// Whatever is dropped becomes one item, because Open takes a single one. The try also covers
// building that item, so a container that cannot be made is reported like an item that cannot be
// opened.
void TOrdinaryPlayerForm::DropPlaylist(const Ref<IPlaylist>& iPlaylist, Qt::KeyboardModifiers iModifiers) {
  Ref<IPlaylistItem> item;
  Ref<IPlaylistItemMetadata> metadata;
  try {
    if (iModifiers.testFlag(Qt::ShiftModifier)) {
      item = CreateHookContainer(Instance(), iPlaylist);
    } else if (iPlaylist->GetCount() <= 1) {
      item = iPlaylist->GetItem(0);
      metadata = iPlaylist->GetMetadata(0);
    } else {
      item = CreateContainerPlaylistItem(Instance());
      Supports<IContainerPlaylistItem>(item)->GetPlaylist()->Assign(iPlaylist);
    }
    // Only the single item brings metadata along; for both kinds of container the reference is
    // still empty here.
    PlayerControl().Open(item, metadata, nullptr);
  } catch (const Exception& error) {
    const QString message = FormatText(Translate("Error loading player: %s"), {error.Message()});
    // An unattended station keeps a record of what did not load.
    if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(lcError, message, false);
    ShowMessage(message);
  }
}

Ref<ISerializable> TOrdinaryPlayerForm::ItemMetadata() {
  const Ref<IPlaylistItem> item = PlayerControl().GetItem();
  if (!item) return nullptr;
  return fPlaybackControl->GetMetadataOfItem(item);
}

void TOrdinaryPlayerForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBasePlayerForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("PLAYLIST_CHANGE") && iMessage->GetSender() == fPlaybackControl->GetObjectID()) {
    // The automation decides which buttons are enabled.
    UpdateDisplay();
  } else if (type == QLatin1String("EXECUTE") && iMessage->GetDataCount() > 0) {
    // The sender is not compared for EXECUTE: the command text itself names the player, and
    // ExecuteCommand ignores text that starts with another ID.
    ExecuteCommand(iMessage->GetData(0).toString());
  }
}

// The EXTRAPFL forms are compared as whole strings, so with the ID "P1" the text must be exactly
// "P1 EXTRAPFL ON", single spaces included. The option forms go through patterns that accept wider
// gaps. Text that fits none of them is dropped silently.
void TOrdinaryPlayerForm::ExecuteCommand(const QString& iCommand) {
  const QString id = PlayerControl().GetCommandID();
  // Without this feature the EXTRAPFL texts fall through to the patterns below, match neither and
  // have no effect.
  if (Instance()->GetFeatures().Contains(mfExtraPFL)) {
    if (iCommand == id + QLatin1String(" EXTRAPFL ON")) {
      ShowItemPFL(false);
      return;
    }
    if (iCommand == id + QLatin1String(" EXTRAPFL OFF")) {
      if (const Ref<IPlaylistItem> item = PlayerControl().GetItem()) CloseEditPlaylistItemDialog(item);
      return;
    }
    if (iCommand == id + QLatin1String(" EXTRAPFL ON/OFF")) {
      ShowItemPFL(true);
      return;
    }
  }
  TTrevalonRegExpr regExpr;
  // Match(1) is the option's key and Match(2) the switch word. The closing $ matters: in "ON/OFF"
  // the alternative ON fits first, but "/OFF" is left over, so matching goes on to the full word.
  if (regExpr.Matches(u'^' + id + QStringLiteral(" GUIOPTION\\s+(.*)\\s+(ON|OFF|ON/OFF)$"), iCommand)) {
    TPlayerOption option;
    // An unknown key ends the command with the options unchanged.
    if (!TEnum<TPlayerOption>::TryFromKey(regExpr.Match(1), option)) return;
    SetOptions(SwitchedSet(fOptions, option, regExpr.Match(2)));
    UpdateDisplay();
    NotifyAppearanceChanged();
  } else if (regExpr.Matches(u'^' + id + QStringLiteral(" PROGRESSBAR\\s+(.*)\\s+(ON|OFF|ON/OFF)$"), iCommand)) {
    TProgressBarOption option;
    if (!TEnum<TProgressBarOption>::TryFromKey(regExpr.Match(1), option)) return;
    // The bar itself stays shown or hidden; the painter follows the new options.
    fProgressBarOptions = SwitchedSet(fProgressBarOptions, option, regExpr.Match(2));
    UpdateDisplay();
    NotifyAppearanceChanged();
  }
}
