#pragma once

#include "Playlist/TLineBasedPlaylistImporter.h"

// The logs of music schedulers that name library items by ID, one item per line with the hour it
// belongs to. Loading the whole file gives the first item of each new hour a hard fixed time at
// the full hour; loading one hour reads only that hour's lines and fixes no times. A line of
// another form becomes an error item. The IDs are external IDs when the library uses them, else
// database IDs.
class TSchedulerLogPlaylistImporter : public TLineBasedPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedPlaylistImporter::TLineBasedPlaylistImporter;

protected:
  // What a line of the format names.
  struct TLogLine {
    int Hour = 0;
    // -1 for formats that give only the hour.
    int Minute = -1;
    QString ID;
  };
  // False for a line that is not of the format.
  virtual bool ParseLine(const QString& iLine, TLogLine& oLine) = 0;

  void ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int iHour, int iBlock,
                  TFileImportTasks iFileImportTasks,
                  const Ref<IProgressIndicator>& iProgressIndicator) override;
};

// Powergold automation files (".ptm"): "hh:mm:ss" and blanks before the ID, anywhere in the line.
class TPowergoldPlaylistImporter : public TSchedulerLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TSchedulerLogPlaylistImporter::TSchedulerLogPlaylistImporter;

protected:
  bool ParseLine(const QString& iLine, TLogLine& oLine) override;
};

// MusicMaster playlist files (".txt"): comma text of "hh:mm…" and the ID.
class TMusicMasterPlaylistImporter : public TSchedulerLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TSchedulerLogPlaylistImporter::TSchedulerLogPlaylistImporter;

protected:
  bool ParseLine(const QString& iLine, TLogLine& oLine) override;
};

// MusicGen and NexGen logs (".log"): the ID, then "hh:mm:ss" (colons or blanks).
class TMusicGenPlaylistImporter : public TSchedulerLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TSchedulerLogPlaylistImporter::TSchedulerLogPlaylistImporter;

protected:
  bool ParseLine(const QString& iLine, TLogLine& oLine) override;
};

// uki.dispo exports (".txt"): comma text of at least six fields, "hh:mm" first and the ID third.
// The minute counts like a block: each new minute gets a hard fixed time at hh:mm, and a block
// load picks the lines of that minute.
class TUkimediaPlaylistImporter : public TSchedulerLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TSchedulerLogPlaylistImporter::TSchedulerLogPlaylistImporter;

protected:
  bool ParseLine(const QString& iLine, TLogLine& oLine) override;
};
