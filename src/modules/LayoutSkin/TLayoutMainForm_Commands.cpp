// The LAYOUT commands of the designed layout's window: they move, resize, hide, show and restack
// the objects of the running window, never the layout file.
#include "modules/LayoutSkin/TLayoutMainForm.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TTrevalonRegExpr.h"
#include "Classes/Logging/ILogger.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

namespace {

// The command's numbers from group 2 on; none when one does not fit an int.
std::optional<std::vector<int>> LayoutCommandNumbers(const TTrevalonRegExpr& iMatch) {
  std::vector<int> numbers;
  for (int group = 2; group <= iMatch.SubExprMatchCount(); ++group) {
    bool ok = false;
    numbers.push_back(iMatch.Match(group).toInt(&ok));
    if (!ok) return std::nullopt;
  }
  return numbers;
}

struct TLayoutCommand {
  const char* Pattern;
  std::function<void(QWidget&, const std::vector<int>&)> Apply;
};

}  // namespace

bool TLayoutMainForm::ExecuteLayoutCommand(const QString& iCommand) {
  // In this order; a pattern whose name is no placed object lets the next ones try.
  static const TLayoutCommand kCommands[] = {
      {"^LAYOUT SET (\\S+) (\\d+) (\\d+) (\\d+) (\\d+)$",
       [](QWidget& ioObject, const std::vector<int>& iNumbers) {
         ioObject.setGeometry(iNumbers[0], iNumbers[1], iNumbers[2], iNumbers[3]);
       }},
      {"^LAYOUT MOVE (\\S+) (\\d+) (\\d+)$",
       [](QWidget& ioObject, const std::vector<int>& iNumbers) { ioObject.move(iNumbers[0], iNumbers[1]); }},
      {"^LAYOUT RESIZE (\\S+) (\\d+) (\\d+)$",
       [](QWidget& ioObject, const std::vector<int>& iNumbers) { ioObject.resize(iNumbers[0], iNumbers[1]); }},
      {"^LAYOUT HIDE (\\S+)$", [](QWidget& ioObject, const std::vector<int>&) { ioObject.hide(); }},
      {"^LAYOUT SHOW (\\S+)$", [](QWidget& ioObject, const std::vector<int>&) { ioObject.show(); }},
      {"^LAYOUT BRINGTOFRONT (\\S+)$", [](QWidget& ioObject, const std::vector<int>&) { ioObject.raise(); }},
      {"^LAYOUT SENDTOBACK (\\S+)$", [](QWidget& ioObject, const std::vector<int>&) { ioObject.lower(); }},
  };
  TTrevalonRegExpr match;
  for (const TLayoutCommand& command : kCommands) {
    if (!match.Matches(QString::fromLatin1(command.Pattern), iCommand)) continue;
    QWidget* object = PlacedObject(match.Match(1));
    if (!object) continue;
    const std::optional<std::vector<int>> numbers = LayoutCommandNumbers(match);
    if (!numbers) return false;
    command.Apply(*object, *numbers);
    // The picture stays under everything, as it was drawn beneath the objects.
    if (fBackground) fBackground->lower();
    return true;
  }
  return false;
}

void TLayoutMainForm::ExecuteCommand(const QString& iCommand) {
  if (!iCommand.startsWith(QLatin1String("LAYOUT "))) return TMainForm::ExecuteCommand(iCommand);
  if (!ExecuteLayoutCommand(iCommand))
    Instance()->GetLogger()->SystemLog(
        lcWarning, FormatText(Translate("Layout command ignored (unknown object or number): %s"), {iCommand}), true);
}
