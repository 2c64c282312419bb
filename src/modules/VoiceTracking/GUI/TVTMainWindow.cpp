/*
 * Runs one voice track recording from start to exit code. Run loads the playlist, hands its first
 * two items to the modal recorder and saves the changed playlist under a new name. Each failure is
 * shown in a message and ends the run early.
 */
#include "modules/VoiceTracking/GUI/TVTMainWindow.h"

#include "modules/VoiceTracking/GUI/RecordVoiceTrackModal.h"

#include "GUI/MessageDialogs.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFileOperations.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QApplication>

namespace {

// Also returned for wrong arguments and for a playlist that cannot be loaded, since nothing was
// recorded then either.
constexpr int kExitCancelled = 0;
constexpr int kExitSaved = 1;
constexpr int kExitNotSaved = 2;

}  // namespace

const TMainWindowClass& TVTMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TVTMainWindow"), true, std::nullopt,
                                     [](const TMainWindowArguments& iArguments) {
                                       return TBaseMainWindow::CreateMainWindow<TVTMainWindow>(iArguments);
                                     }};
  return info;
}

TVTMainWindow::TVTMainWindow(const TMainWindowArguments& iArguments) : TBaseMainWindow(iArguments, WindowClassInfo()) {}

TVTMainWindow::~TVTMainWindow() {
  FinalizeInstance();
}

int TVTMainWindow::Run(const Ref<IStrings>& iParameters) {
  if (!iParameters || iParameters->GetCount() != 1) {
    ShowMessage(Translate("Usage: -mode vt <playlist filename>"));
    return kExitCancelled;
  }
  const QString filename = iParameters->GetItem(0);
  Ref<IPlaylist> playlist;
  try {
    playlist = CreatePlaylistFromFile(Instance(), filename);
  } catch (const std::exception& iError) {
    ShowMessage(FormatText(Translate("Error loading %s: %s"), {filename, QString::fromUtf8(iError.what())}));
    return kExitCancelled;
  }
  // A short playlist is allowed: with one item B is null, and with none both are, so the voice
  // goes in at the top.
  const Ref<IPlaylistItem> itemA = playlist->GetCount() > 0 ? playlist->GetItem(0) : nullptr;
  const Ref<IPlaylistItem> itemB = playlist->GetCount() > 1 ? playlist->GetItem(1) : nullptr;
  QApplication::setApplicationDisplayName(QStringLiteral("Trevalon ") + Translate("Voice Track Recorder"));
  Ref<IFilePlaylistItem> voice;
  try {
    // Cancelling returns before the save, so no playlist file is written.
    if (!RecordVoiceTrackModal(Instance(), playlist, itemA, voice, itemB)) return kExitCancelled;
    // The suffix is added to the full name: "show.trp" becomes "show.trp-vt.trp", and the loaded
    // file keeps its content.
    SavePlaylistToFile(Instance(), playlist, filename + QStringLiteral("-vt.trp"));
  } catch (const std::exception& iError) {
    // Reached when either the voice file or the playlist cannot be saved.
    ShowMessage(FormatText(Translate("Error saving voice track: %s"), {QString::fromUtf8(iError.what())}));
    return kExitNotSaved;
  }
  return kExitSaved;
}
