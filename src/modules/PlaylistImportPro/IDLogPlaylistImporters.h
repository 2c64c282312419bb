#pragma once

#include "Playlist/TLineBasedPlaylistImporter.h"

class QRegularExpression;

// Logs whose lines give hour, block and the ID of a library item by one pattern; each format comes
// as a pair of classes, one reading the IDs as database IDs, one as external IDs. A line of
// another form becomes the error item "Unable to parse line"; hours and blocks are picked out of
// the file by the importer itself.
class TIDLogPlaylistImporter : public TLineBasedPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TLineBasedPlaylistImporter::TLineBasedPlaylistImporter;

protected:
  void ImportLine(const QString& iLine, const Ref<IPlaylist>& iPlaylist, int iHour, int iBlock,
                  TFileImportTasks iFileImportTasks,
                  const Ref<IProgressIndicator>& iProgressIndicator) override;
  // The line's pattern: hour in group 1, block in group 2, ID in group 3.
  virtual const QRegularExpression& LinePattern() = 0;
  virtual bool TrimsID() { return true; }
  // Lines the format writes that name no item.
  virtual bool IsSkipped(const QString&) { return false; }
  virtual Ref<IPlaylistItem> CreateItemForID(const QString& iID) = 0;
};

// Radiohost CSC logs (".csc"): "hhbb", a number and the ID (taken as it stands).
class TBaseRadiohostCSCPlaylistImporter : public TIDLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TIDLogPlaylistImporter::TIDLogPlaylistImporter;

protected:
  const QRegularExpression& LinePattern() override;
  bool TrimsID() override { return false; }
};

// Natural Log generic text (".log"): "hh:bb:ss", a blank and the ID in 20 characters.
class TBaseNaturalLogPlaylistImporter : public TIDLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TIDLogPlaylistImporter::TIDLogPlaylistImporter;

protected:
  const QRegularExpression& LinePattern() override;
};

// TLF logs (".tlf"): tab-separated, "hh:bb:ss" first and the ID last; "Starttime" lines name none.
class TBaseTLFPlaylistImporter : public TIDLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TIDLogPlaylistImporter::TIDLogPlaylistImporter;

protected:
  const QRegularExpression& LinePattern() override;
  bool IsSkipped(const QString& iLine) override;
};

// The IDs as database IDs.
class TRadiohostCSCInternalIDPlaylistImporter : public TBaseRadiohostCSCPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRadiohostCSCPlaylistImporter::TBaseRadiohostCSCPlaylistImporter;

protected:
  Ref<IPlaylistItem> CreateItemForID(const QString& iID) override;
};

// The IDs as external IDs.
class TRadiohostCSCExternalIDPlaylistImporter : public TBaseRadiohostCSCPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRadiohostCSCPlaylistImporter::TBaseRadiohostCSCPlaylistImporter;

protected:
  Ref<IPlaylistItem> CreateItemForID(const QString& iID) override;
};

// The IDs as database IDs.
class TNaturalLogInternalIDPlaylistImporter : public TBaseNaturalLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseNaturalLogPlaylistImporter::TBaseNaturalLogPlaylistImporter;

protected:
  Ref<IPlaylistItem> CreateItemForID(const QString& iID) override;
};

// The IDs as external IDs.
class TNaturalLogExternalIDPlaylistImporter : public TBaseNaturalLogPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseNaturalLogPlaylistImporter::TBaseNaturalLogPlaylistImporter;

protected:
  Ref<IPlaylistItem> CreateItemForID(const QString& iID) override;
};

// The IDs as database IDs.
class TTLFInternalIDPlaylistImporter : public TBaseTLFPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseTLFPlaylistImporter::TBaseTLFPlaylistImporter;

protected:
  Ref<IPlaylistItem> CreateItemForID(const QString& iID) override;
};

// The IDs as external IDs.
class TTLFExternalIDPlaylistImporter : public TBaseTLFPlaylistImporter {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseTLFPlaylistImporter::TBaseTLFPlaylistImporter;

protected:
  Ref<IPlaylistItem> CreateItemForID(const QString& iID) override;
};
