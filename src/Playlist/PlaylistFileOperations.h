#pragma once

#include "Playlist/IPlaylistStorage.h"

class IInstanceData;
class IPlaylist;

// Playlists from and to files through the importers and exporters of the instance's factory.

// LoadFromFileEx: the first importer (in the factory's order) that claims the file's extension
// loads the file with every file import task, and the playlist takes over the result (title, base
// time, entries and their metadata). "Unknown file extension: %s" without one; a failed load leaves
// the playlist as it was.
void LoadPlaylistFromFile(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                          const QString& iFilename, const TReferenceDatabase& iReferenceDatabase = {},
                          const Ref<IProgressIndicator>& iProgressIndicator = {});
// SaveToFileWithFilter: a copy of the playlist through the exporter whose class ID is iFilter, or
// without a filter the first one that claims the extension. Every failure raises
// "Error saving playlist: %s" with its message ("Unknown file filter: %s", "Unknown file
// extension: %s", the file system's errors).
void SavePlaylistToFile(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist,
                        const QString& iFilename, const QString& iFilter = {});
// A new playlist loaded from the file.
Ref<IPlaylist> CreatePlaylistFromFile(const Ref<IInstanceData>& iInstance, const QString& iFilename);
