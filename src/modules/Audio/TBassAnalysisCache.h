#pragma once

#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// What the file analyser found in one version of a file, kept for the process so that the same
// file is decoded once however often it is imported: a day's playlist loaded again, or one jingle
// fifty times in it. A version is the file's identity (device and inode), size and modification
// time; the key also holds what was asked and every setting the answer depends on, so a changed
// file or setting is analysed anew. Bounded (the oldest entries go first); safe from any thread.
class TBassAnalysisCache {
public:
  struct TOutcome {
    std::array<float, 3> Levels{};
    std::optional<float> Amplification;
    std::vector<std::pair<TCuePositionType, TTimeValue>> CuePositions;
  };

  static constexpr int kMaxEntries = 65536;

  // The key of a local file's present version with the question asked of it; empty when the file
  // cannot be examined (then nothing is kept).
  static QString KeyOf(const QString& iLocalFilename, const QString& iQuestion);

  static std::optional<TOutcome> Find(const QString& iKey);
  // Whether an outcome may be kept for the file by that name: false when no analysis was ever
  // claimed under it, so that a look-up of a file new to the process needs neither its status nor
  // a key. A file analysed under another name of it (a link) is found by its key all the same.
  static bool MayHold(const QString& iLocalFilename);
  // The kept outcome, waiting first while another thread analyses the same version; nothing when
  // none is kept: then the caller analyses it and must Store or Abandon (one file listed fifty
  // times is decoded once, also by parallel workers). The file's name counts for MayHold.
  static std::optional<TOutcome> FindOrClaim(const QString& iKey, const QString& iLocalFilename);
  static void Store(const QString& iKey, TOutcome iOutcome);
  static void Abandon(const QString& iKey);
};
