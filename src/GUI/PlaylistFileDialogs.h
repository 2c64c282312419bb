#pragma once

#include "Playlist/IPlaylistStorage.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <vector>

class IInstanceData;
class IPlaylist;
class IProgressIndicator;

// A playlist read from a file, with the file and the importer that read it.
struct TImportedPlaylistInfo {
  QString Filename;
  Ref<IPlaylistImporter> Importer;
  Ref<IPlaylist> Playlist;
};
using TImportedPlaylistInfoArray = std::vector<TImportedPlaylistInfo>;

// The open and save dialogs of playlist files, filled from the importers and exporters of the
// instance's class factory. The chosen filter is remembered in "preferences" ("OpenPlaylist" and
// "SavePlaylist", "FilterIndex", from 1), the start folders are the default directories of opening
// and saving playlists. Every dialog returns false, changing nothing, when the user cancels it.
// Main thread.

// Reads every chosen file: with "All supported files" or "All files" through the importer of its
// extension ("Unknown file extension: %s" for none), with one importer's filter through that one.
// False, with no playlists, when the progress indicator (none: nobody watches) is cancelled.
bool OpenPlaylistFilesDialog(const Ref<IInstanceData>& iInstance, const QString& iTitle, bool iMultiSelect,
                             const TReferenceDatabase& iReferenceDatabase,
                             const Ref<IProgressIndicator>& iProgressIndicator, TImportedPlaylistInfoArray& oInfos);
// One file as it was read; several appended in order to one new playlist (no file, no importer).
bool ImportPlaylistDialog(const Ref<IInstanceData>& iInstance, const QString& iTitle, bool iMultiSelect,
                          const TReferenceDatabase& iReferenceDatabase,
                          const Ref<IProgressIndicator>& iProgressIndicator, TImportedPlaylistInfo& oInfo);
// The target playlist takes over what was imported.
bool LoadPlaylistDialog(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iTarget, const QString& iTitle,
                        const TReferenceDatabase& iReferenceDatabase,
                        const Ref<IProgressIndicator>& iProgressIndicator, bool iMultiSelect);
// A file name and a new exporter of the chosen filter; a preselected exporter selects its class's
// last filter entry instead of the remembered one.
bool ChoosePlaylistExportFile(const Ref<IInstanceData>& iInstance, const QString& iTitle,
                              const Ref<IPlaylistExporter>& iPreselected, QString& oFilename,
                              Ref<IPlaylistExporter>& oExporter, const QString& iDefaultFilename);
// Saves the playlist to the chosen file in the chosen format.
bool SavePlaylistAsDialog(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, const QString& iTitle,
                          const Ref<IProgressIndicator>& iProgressIndicator);
