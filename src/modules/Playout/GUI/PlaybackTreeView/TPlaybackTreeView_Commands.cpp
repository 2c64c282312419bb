// The text commands of the remote controller for the view's playlist: "PLAYLIST n …" and the player
// load command "PLAYER n-p LOAD". Command words are matched exactly, option names without regard
// to case; a command whose condition fails does nothing.
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "modules/Playout/IPlaylistPlayerControl.h"

#include "Actions/IPlaybackControl.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/SwitchedSet.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Objects/TUpdateGuard.h"

// Takes one text command, finds the action it names and runs it on this view. ExecuteCommand tries
// patterns in order until one matches, and OptionCommand takes the option switches with patterns
// of its own. The move, cursor and load helpers work from the focused row, while the remaining
// commands mostly go to the selection operations of the view. Text that matches no pattern falls
// out of the chain without a message.
void TPlaybackTreeView::ExecuteCommand(const QString& iCommand) {
  if (!iCommand.startsWith(QLatin1String("PLAYLIST ")) && !iCommand.startsWith(QLatin1String("PLAYER "))) return;
  // Commands count playlists from one, so index 0 answers to "PLAYLIST 1 ". The blank after the
  // number in the pattern keeps playlist 1 from taking a command for playlist 12.
  const int number = fPlaybackControl->GetIndex() + 1;
  const QString prefix = QStringLiteral("^PLAYLIST %1 ").arg(number);
  TTrevalonRegExpr regExpr;
  // The suffix is regular expression text. Its closing "$" matters: without it "RECYCLE" would
  // also take "RECYCLE ALL", which is tested later. Each call replaces the groups held by regExpr.
  const auto is = [&](const char* iSuffix) { return regExpr.Matches(prefix + QLatin1String(iSuffix), iCommand); };
  const bool hasFocusedItem = bool(FocusedItem());
  const auto fromRemote = [&](TPlaylistContentCommand iContentCommand) {
    // The command opens a file dialog: on the studio screen only while someone works the window.
    if (!window()->isActiveWindow())
      return LogCommandIgnored(FormatText(Translate("\"%s\" ignored: it opens a file dialog and the window is not active"),
                                          {iCommand}));
    DoPlaylistContentCommand(iContentCommand);
  };
  if (is("MOVE DOWN$")) {
    // The function gets the index and the count and returns -1 for no move: of five items, index 3
    // goes to 4 and index 4 stays.
    MoveFocusedItem([](int iIndex, int iCount) { return iIndex < iCount - 1 ? iIndex + 1 : -1; });
  } else if (is("MOVE UP$")) {
    MoveFocusedItem([](int iIndex, int) { return iIndex > 0 ? iIndex - 1 : -1; });
  } else if (is("MOVE NEXT$")) {
    MoveFocusedItem([this](int iIndex, int) { return iIndex > 0 ? fPlaybackControl->GetNextIndex() : -1; });
  } else if (is("CURSOR UP$")) {
    MoveCursor(false);
  } else if (is("CURSOR DOWN$")) {
    MoveCursor(true);
  } else if (is("EDIT$")) {
    if (hasFocusedItem && OnEditItem) OnEditItem();
  } else if (is("DELETE$")) {
    if (hasFocusedItem) DeleteSelectedItems();
  } else if (is("MARKASPLAYED$")) {
    SetSelectionState(pisSkipped);
  } else if (is("RECYCLE$")) {
    SetSelectionState(pisNormal);
  } else if (is("RECYCLE ALL$")) {
    TUpdateGuard guard(*fPlaybackControl);
    for (int i = 0; i < fPlaybackControl->GetCount(); ++i)
      fPlaybackControl->SetItemState(fPlaybackControl->GetItem(i), pisNormal);
  } else if (is("SKIPTOHERE$")) {
    SkipToSelection();
  } else if (is("RECYCLEFROMHERE$")) {
    RecycleFromSelection();
  } else if (is("LOAD$")) {
    fromRemote(pccOpen);
  } else if (is("INSERT$")) {
    fromRemote(pccInsert);
  } else if (is("APPEND$")) {
    fromRemote(pccAppend);
  } else if (is("SAVE$")) {
    fromRemote(pccSaveAs);
  } else if (fInstance->GetFeatures().Contains(mfExtraPFL) && hasFocusedItem && is("EXTRAPFL ON$")) {
    SwitchExtraPFL(FocusedItem(), epOn);
  } else if (fInstance->GetFeatures().Contains(mfExtraPFL) && hasFocusedItem && is("EXTRAPFL OFF$")) {
    SwitchExtraPFL(FocusedItem(), epOff);
  } else if (fInstance->GetFeatures().Contains(mfExtraPFL) && hasFocusedItem && is("EXTRAPFL ON/OFF$")) {
    SwitchExtraPFL(FocusedItem(), epToggle);
  } else if (is("LINK$")) {
    LinkSelection(lcLink);
  } else if (is("UNLINK$")) {
    LinkSelection(lcUnlink);
  } else if (is("LINK/UNLINK$")) {
    LinkSelection(lcToggle);
  } else if (is("HOOKSTOCARTWALL$")) {
    AddHooksToCartwall();
  } else if (OptionCommand(iCommand, prefix)) {
  } else if (regExpr.Matches(QStringLiteral("^PLAYER %1-(\\d) LOAD").arg(number), iCommand)) {
    // The group comes from the match just made in the condition. For playlist 2, "PLAYER 2-3 LOAD"
    // gives player 3; the range is checked by the callee.
    LoadFocusedIntoPlayer(regExpr.Match(1).toInt());
  } else if (is("MIXEDITOR SELECTION$")) {
    OpenMixEditor(mepSelection);
  } else if (is("MIXEDITOR PREVIOUS$")) {
    OpenMixEditor(mepPrevious);
  } else if (is("MIXEDITOR NEXT$")) {
    OpenMixEditor(mepNext);
  }
}

// Returns true as soon as the command has the shape of an option switch, even when the option name
// is unknown, so the caller's chain ends here and tries nothing further.
bool TPlaybackTreeView::OptionCommand(const QString& iCommand, const QString& iPrefix) {
  TTrevalonRegExpr regExpr;
  if (regExpr.Matches(iPrefix + QStringLiteral("GUIOPTION\\s+(.*)\\s+(ON|OFF|ON/OFF)$"), iCommand)) {
    TPlaylistGUIOption option;
    // The option is set only when the name is known, so it is used only inside this condition.
    // SwitchedSet yields the whole set after the switch, and Contains reads back the one value the
    // setter needs.
    if (TEnum<TPlaylistGUIOption>::TryFromKey(regExpr.Match(1), option))
      SetGUIOption(option, SwitchedSet(fOptions, option, regExpr.Match(2)).Contains(option));
    return true;
  }
  if (regExpr.Matches(iPrefix + QStringLiteral("PROGRESSBAR\\s+(.*)\\s+(ON|OFF|ON/OFF)$"), iCommand)) {
    TProgressBarOption option;
    if (TEnum<TProgressBarOption>::TryFromKey(regExpr.Match(1), option))
      SetProgressBarOption(option, SwitchedSet(fProgressBarOptions, option, regExpr.Match(2)).Contains(option));
    return true;
  }
  return false;
}

// Asks iTarget for the new index of the focused item. A negative result, one past the end or the
// item's own index means no move, so the functions passed in may answer without checking the range
// themselves.
void TPlaybackTreeView::MoveFocusedItem(const std::function<int(int iIndex, int iCount)>& iTarget) {
  const int index = FocusedIndex();
  if (index < 0) return;
  const int target = iTarget(index, fPlaybackControl->GetCount());
  if (target < 0 || target >= fPlaybackControl->GetCount() || target == index) return;
  fPlaybackControl->Move(index, target);
  // The tree is synchronised before currentIndex() is read, so the view scrolls to the row's place
  // after the move.
  SyncTree();
  scrollTo(currentIndex());
}

// Steps between siblings and leaves a container at its ends, but does not enter one. Without a
// focused row, down starts at the first top-level row and up at the last.
void TPlaybackTreeView::MoveCursor(bool iDown) {
  if (iDown) setFocus();
  const auto& top = fModel->Root().Children;
  TListTreeNode* node = FocusedNode();
  TListTreeNode* next = nullptr;
  if (!node) {
    if (!top.empty()) next = iDown ? top.front().get() : top.back().get();
  } else {
    const auto sibling = [](const TListTreeNode& iNode, int iStep) -> TListTreeNode* {
      // The row is kept as a signed int until it has passed the range check; -1 converted earlier
      // would become a huge index.
      const int row = iNode.Row() + iStep;
      const auto& siblings = iNode.Parent->Children;
      return row >= 0 && row < int(siblings.size()) ? siblings[std::size_t(row)].get() : nullptr;
    };
    const bool parentIsRoot = node->Parent == &fModel->Root();
    next = sibling(*node, iDown ? 1 : -1);
    // Down from the last child of top-level row 4 goes to row 5, up from the first child to row 4
    // itself. Only one level is climbed, so if the parent has no next sibling the cursor stays.
    if (!next && !parentIsRoot) next = iDown ? sibling(*node->Parent, 1) : node->Parent;
    if (!next) next = node;
  }
  FocusOnly(next);
}

// Makes the row both current and the only selected one, so that commands on the focus and commands
// on the selection then mean the same item. A null node, as from an empty tree, changes nothing.
void TPlaybackTreeView::FocusOnly(TListTreeNode* iNode) {
  if (!iNode) return;
  const QModelIndex index = fModel->IndexOf(iNode);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

void TPlaybackTreeView::LoadFocusedIntoPlayer(int iPlayer) {
  const Ref<IPlaylistItem> item = FocusedItem();
  // Players count from one in the command and from zero in GetPlayer: with two players, 1 and 2
  // become 0 and 1, and 0 or 3 does nothing.
  if (iPlayer < 1 || iPlayer > fPlaybackControl->GetPlayerCount() || !item) return;
  fPlaybackControl->GetPlayer(iPlayer - 1)->Open(item, FocusedMetadata(), nullptr);
}
