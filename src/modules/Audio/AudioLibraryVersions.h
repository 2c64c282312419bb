#pragma once

#include <QString>

#include <vector>

struct TAudioLibraryVersion {
  QString Library;
  QString Version;
};

// The libraries the engine decodes, resamples, stretches and measures with, and the versions the
// process runs with (not those it was built against), for the engine's configuration page and
// reports.
std::vector<TAudioLibraryVersion> AudioLibraryVersions();
