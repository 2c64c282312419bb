// The "PFL …" text commands of the cue editors, by which control surfaces drive the preview and
// the marker buttons.
#include "GUI/Editors/TBaseCueEditorForm.h"

#include "GUI/Editors/TCueMarkerTreeView.h"

#include "Playlist/IAudioSource.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// "JUMP " and a whole number of milliseconds, anywhere in the command.
const QRegularExpression& JumpPattern() {
  // The pattern is built on the first call and kept. The group captures the sign with the digits,
  // so "JUMP -5000" yields "-5000".
  static const QRegularExpression pattern(QStringLiteral("JUMP (-?\\d+)"));
  return pattern;
}

}  // namespace

void TBaseCueEditorForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  // A message from the player itself only refreshes the buttons; returning here keeps it from
  // being read as a command.
  if (fSourceControl && iMessage->GetSender() == fSourceControl->GetObjectID()) {
    UpdatePlaybackButtons();
    return;
  }
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE") || iMessage->GetDataCount() == 0) return;
  const QString command = iMessage->GetData(0).toString();
  if (!command.startsWith(QLatin1String("PFL "))) return;
  try {
    // Drops the four characters of "PFL ", so "PFL JUMP -5000" goes on as "JUMP -5000".
    ExecutePFLCommand(command.mid(4));
  } catch (const Exception& error) {
    // A command from a remote has nobody to show a box to.
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcWarning, FormatText(Translate("%s: %s"), {command, error.Message()}), false);
  }
}

void TBaseCueEditorForm::ExecutePFLCommand(const QString& iCommand) {
  if (iCommand == QLatin1String("PLAY")) {
    GetPFLSourceControl()->Play();
  } else if (iCommand == QLatin1String("PAUSE")) {
    GetPFLSourceControl()->Pause();
  } else if (iCommand == QLatin1String("PLAY/PAUSE")) {
    const Ref<ISourceControl> control = GetPFLSourceControl();
    if (IsPlayingOrFading(control->GetState()))
      control->Pause();
    else
      control->Play();
  } else if (iCommand == QLatin1String("0")) {
    // Called for its effect alone: without a player it raises, and the reset is not reached.
    // fSource can still be null afterwards, hence the test.
    GetPFLSourceControl();
    if (fSource) fSource->Reset();
  } else if (iCommand == QLatin1String("END MON")) {
    btnEndMonClick();
  } else if (const QRegularExpressionMatch jump = JumpPattern().match(iCommand); jump.hasMatch()) {
    const Ref<ISourceControl> control = GetPFLSourceControl();
    if (!control->IsCueable()) return;
    // The jump is relative and in seconds: from 12.0, "JUMP -5000" gives 7.0; from 3.0 it would
    // give -2.0 and is held at 0. No upper limit is applied here.
    control->SetPosition(std::max<TTimeValue>(control->GetPosition() + jump.captured(1).toLongLong() / 1000.0, 0));
    control->Play();
  } else {
    ExecuteMarkerCommand(iCommand);
  }
  // Reached after unknown commands too, but not when a call above raises or the player is not
  // cueable.
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::ExecuteMarkerCommand(const QString& iCommand) {
  // The marker's key in upper case, a blank and the button's word, exactly; anything else does
  // nothing.
  const qsizetype blank = iCommand.indexOf(QLatin1Char(' '));
  TCuePositionType type;
  // The order matters: type has no value until TryFromKey succeeds, and only then may it be turned
  // back into its key. That comparison rejects a key not written in upper case.
  if (blank < 0 || !TEnum<TCuePositionType>::TryFromKey(iCommand.left(blank), type) ||
      iCommand.left(blank) != TEnum<TCuePositionType>::ToKey(type).toUpper())
    return;
  static const std::pair<QLatin1String, TCueButtonType> words[] = {
      {QLatin1String("SET"), btSet}, {QLatin1String("PLUS"), btPlus}, {QLatin1String("MINUS"), btMinus},
      {QLatin1String("TEST"), btTest}, {QLatin1String("DELETE"), btClear}};
  const QString word = iCommand.mid(blank + 1);
  for (const auto& [name, button] : words)
    if (word == name) {
      // ExecuteButton is told the button but not the marker, so the row is selected first. The
      // "All" list is used because it also holds markers that are not favourites.
      SelectCueMarker(type);
      fAllCueMarkerTreeView->ExecuteButton(button, {});
      return;
    }
}
