#pragma once

#include "Playlist/IPlaylistStorage.h"

class IInstanceData;
class IPlaylist;
class IStrings;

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
// As SavePlaylistToFile, for a copy the caller made for the saving and no one else holds: the
// exporter takes it as it is, without a second copy.
void SavePlaylistCopyToFile(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iCopy,
                            const QString& iFilename, const QString& iFilter = {});
// InsertFile: with fitUnpackPlaylists in the tasks a playlist file's entries go in at iIndex with
// their metadata, otherwise one item made of the file (CreatePlaylistItemFromFile); the number of
// entries inserted. The items are made before the playlist is locked, so the on-air playback that
// shares its lock never waits for file reads.
int InsertFileIntoPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, int iIndex,
                           const QString& iFilename, TFileImportTasks iTasks);
// InsertFilesEx: each path in order as InsertFile, a folder as every audio file of it and its
// subfolders (ScanDirectory's order and skipped folders), all inserted at iIndex at once when every
// path is done; the number of paths inserted (a folder counts its files, a playlist unpacked into
// several entries counts once). Cancelling through the indicator inserts nothing and raises EAbort. With iSkipFailures a
// file that cannot be made into an item is left out and reported to the indicator and the system
// log; without, its error ends the insert with nothing inserted.
int InsertFilesIntoPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, int iIndex,
                            const Ref<IStrings>& iFiles, TFileImportTasks iTasks,
                            const Ref<IProgressIndicator>& iProgressIndicator = {}, bool iSkipFailures = false);
// InsertDirectory: the entries of the folder in sorted order as InsertFilesEx takes them (a
// playlist file unpacked with fitUnpackPlaylists, a subfolder as its audio files); a file that
// cannot be made into an item ends the insert with its error and nothing inserted. The number of
// paths inserted.
int InsertDirectoryIntoPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iPlaylist, int iIndex,
                                const QString& iDirectory, TFileImportTasks iTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator = {});
// A new playlist loaded from the file.
Ref<IPlaylist> CreatePlaylistFromFile(const Ref<IInstanceData>& iInstance, const QString& iFilename);
