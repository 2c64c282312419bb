#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QString>

#include <vector>

// Open dialogs and file loading through the playlist importers of the instance's class factory
// (kPlaylistImporterGUID, in the factory's order).

// "All supported files" with every importer's masks (alphabetical, each once), then one entry per
// filter line of each importer, then "All files"; pairs of description and mask separated by "|".
// oClasses gets the importer class of each entry, in entry order (a class with two lines twice).
QString GetPlaylistFileFilter(const Ref<IInstanceData>& iInstance, std::vector<Ref<IFactoryClass>>& oClasses);
QString GetPlaylistOpenFilter(const Ref<IInstanceData>& iInstance);
// A new importer from the first importer class whose extensions hold the file's (ignoring letter
// case); the message "Unknown file extension: %s" (with the point) when none does.
Ref<IInterface> CreatePlaylistImporterForFile(const Ref<IInstanceData>& iInstance, const QString& iFilename);
