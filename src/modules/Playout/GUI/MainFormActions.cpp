/*
 * Keeps the fixed data of the main window's actions in one table and builds their captions from
 * it. Captions are stored untranslated and go through Translate on each request.
 */
#include "modules/Playout/GUI/MainFormActions.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <array>

namespace {

const std::array<TMainActionInfo, kMainActionCount>& MainActionTable() {
  // Rows must stand in the order of TMainAction, whose value is the index. A surplus row does not
  // compile, but a missing one leaves an empty entry at the end.
  static const std::array<TMainActionInfo, kMainActionCount> table = {{
      {"acDeleteItem", "Delete", QKeySequence(Qt::SHIFT | Qt::Key_Delete), false},
      {"acProperties", "Edit", {}, false},
      {"acCartWall", "Cartwall", {}, true},
      {"acInsertFiles", "File(s)...", {}, false},
      {"acRunScript", "Run Script...", {}, false},
      {"acInsertPlaylist", "Playlist...", {}, false},
      {"acInsertContainer", "Files as Container...", {}, false},
      {"acControlPanel", "Control Panel", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X), false},
      {"acEvents", "Events", {}, false},
      {"acAbout", "About %s...", {}, false},
      {"acLockControlPanel", "Lock Control Panel", {}, false},
      {"acDatabase", "Database", {}, false},
      {"acMixEditor", "Mix Editor", {}, true},
      {"acBugReport", "Generate Bug Report", {}, false},
      {"acVoiceTracking", "VT", {}, false},
      {"acBrowser", "Browser", {}, true},
      {"acSystemLog", "System Log", {}, false},
      {"acInsertRemoteFile", "File on HTTP/FTP server...", {}, false},
      {"acTools", "Tools", {}, false},
      {"acUpdateCheck", "Check for Update", {}, false},
  }};
  return table;
}

}  // namespace

const TMainActionInfo& MainActionInfo(TMainAction iAction) {
  return MainActionTable()[std::size_t(iAction)];
}

QString MainActionCaption(TMainAction iAction, const QString& iProductName) {
  const QString caption = Translate(MainActionInfo(iAction).Caption);
  if (iAction != acAbout) return caption;
  QString product = iProductName;
  // "&" is doubled because Qt captions take a single one as a shortcut mark: "A & B" becomes "A &&
  // B".
  return FormatText(caption, {product.replace(u'&', QStringLiteral("&&"))});
}
