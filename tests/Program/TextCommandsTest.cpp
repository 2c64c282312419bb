/*
 * Keeps the text commands, their declarations and the user guide in step. One test builds the
 * guide's command section from the declarations of the program's parts and compares it with the
 * section read from the guide. The other turns command forms into regular expressions and tries
 * sample commands on them.
 */
#include "Classes/Instance/CommandDeclarations.h"
#include "Classes/Instance/TInstanceData.h"
#include "Classes/Instance/TRemoteController.h"
#include "modules/Cartwall/CartwallCommands.h"
#include "modules/LayoutSkin/LayoutCommands.h"
#include "modules/Playout/PlayoutCommands.h"
#include "modules/Scripting/GUI/TScriptingModule.h"
#include "modules/Encoder/TBassStreamingEncoder.h"
#include "modules/AircheckRecorder/TAircheckRecorder.h"
#include "modules/NetworkSync/TNetworkSyncModule.h"
#include "modules/VoiceTracking/TVTModule.h"
#include "modules/MatrixMixer/TMatrixMixerModule.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The "Text commands" section as the declarations give it: a heading per part, a line per command.
QStringList DeclaredSection() {
  // The order of the parts and their headings must equal those in the guide, since both sides are
  // compared as one text. A part added to the guide needs its entry here too.
  const std::vector<std::pair<QString, TCommandDeclarations>> parts = {
      {QStringLiteral("Pauses"), TRemoteController::Commands()},
      {QStringLiteral("Station"), TInstanceData::Commands()},
      {QStringLiteral("Scripts"), TScriptingModule::Commands()},
      {QStringLiteral("Playlists"), PlaybackControlCommands()},
      {QStringLiteral("Players"), PlayerCommands()},
      {QStringLiteral("Player panels"), PlayerPanelCommands()},
      {QStringLiteral("Playlist views"), PlaylistViewCommands()},
      {QStringLiteral("Designed layout"), LayoutCommands()},
      {QStringLiteral("Cartwall"), CartwallCommands()},
      {QStringLiteral("Encoder"), TBassStreamingEncoder::Commands()},
      {QStringLiteral("Aircheck recorder"), TAircheckRecorder::Commands(QStringLiteral("AIRCHECK"))},
      {QStringLiteral("Network sync"), TNetworkSyncModule::Commands(QStringLiteral("NETWORK"))},
      {QStringLiteral("Voice tracking"), TVTModule::Declarations()},
      {QStringLiteral("Matrix mixer"), TMatrixMixerModule::Commands()}};
  QStringList lines;
  for (const auto& [part, commands] : parts) {
    lines << QStringLiteral("### ") + part;
    for (const TCommandDeclaration& command : commands)
      lines << QStringLiteral("- `%1`: %2").arg(command.Form, command.Description);
  }
  return lines;
}

// The headings and command lines of the user guide's "Text commands" section.
QStringList GuideSection() {
  QFile guide(QStringLiteral(TREVALON_DOCS "/USER-GUIDE.md"));
  EXPECT_TRUE(guide.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList lines;
  bool inSection = false;
  for (const QString& line : QString::fromUtf8(guide.readAll()).split(u'\n')) {
    // A heading of the second level opens or ends the section. "### " does not start with "## ",
    // as its third character is no blank, so the part headings leave the section open.
    if (line.startsWith(QStringLiteral("## "))) inSection = line == QStringLiteral("## Text commands");
    // Other text of the section, such as explanations between the lists, is skipped and may change
    // freely.
    if (inSection && (line.startsWith(QStringLiteral("### ")) || line.startsWith(QStringLiteral("- `"))))
      lines << line;
  }
  return lines;
}

}  // namespace

TEST(TextCommands, TheUserGuideListsTheCommandsThePartsDeclare) {
  // As texts: a failure shows the lines to take over.
  EXPECT_EQ(GuideSection().join(u'\n').toStdString(), DeclaredSection().join(u'\n').toStdString());
}

TEST(TextCommands, FormsMatchTheirCommandsAndNoOthers) {
  struct TCase {
    QString Form;
    QString Command;
    bool Matches;
  };
  for (const TCase& c : std::vector<TCase>{
           {"PLAYER <playlist>-<player> {START|PFL ON/OFF}", "PLAYER 1-12 PFL ON/OFF", true},
           {"PLAYER <playlist>-<player> {START|PFL ON/OFF}", "PLAYER 1-x START", false},
           {"PLAYER <playlist>-<player> {START|PFL ON/OFF}", "PLAYER 1-1 STARTED", false},
           {"PLAYLIST <playlist> LOAD <file>", "PLAYLIST 2 LOAD  /music/a b.trp", true},
           {"PLAYLIST <playlist> LOAD <file>", "PLAYLIST 2 LOAD", false},
           {"SYSTEMLOG <text>", "SYSTEMLOG (a+b)*", true},
           {"ON/OFF AIR", "ON/OFF AIR", true},
           {"ON/OFF AIR", "on/off air", false},
       }) {
    EXPECT_EQ(CommandFormExpression(c.Form).match(c.Command).hasMatch(), c.Matches)
        << c.Form.toStdString() << " / " << c.Command.toStdString();
    // The example generated from a form must satisfy that form's own expression. It depends on the
    // form alone, so trying it in the matching cases is enough.
    if (c.Matches) {
      EXPECT_TRUE(CommandFormExpression(c.Form).match(CommandFormExample(c.Form)).hasMatch());
    }
  }
}
