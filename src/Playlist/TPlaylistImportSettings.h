/*
 * Keeps the choices that steer a playlist import and gives locked access to them. Most accessors
 * read or write a single field through the helpers of the base class, while the outside importer's
 * configuration, being an object, has its own copying accessors in the source file. ClassInfo ties
 * the fields to their stored keys, and the constructor applies that table's defaults.
 */
#pragma once

#include "Playlist/IPlaylistImportSettings.h"
#include "Classes/Config/TBaseConfigObject.h"

// The settings of a playlist import (see IPlaylistImportSettings), stored as configuration values,
// XML and JSON with the keys "ExtSource", "ExtConfig", "ImportStyle", "HourSplitMode",
// "HourSplitParameter", "BlockSplitMode", "BlockSplitParameter", "FileFormat", "SourceFolder",
// "FilenameFormat" and "FileImportTasks"; enumerations by their keys ("Day", "None", …).
class TPlaylistImportSettings : public TBaseConfigObject, public virtual IPlaylistImportSettings {
public:
  static const TInstanceObjectClass& ClassInfo();
  // Gives this class's table when asked through a base pointer; a subclass with fields of its own
  // has to override it.
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylistImportSettings(const Ref<IInstanceData>& iInstance);

  QString GetExtSource() override { return ReadLocked(fExtSource); }
  void SetExtSource(const QString& iValue) override { SetFieldDefault(fExtSource, iValue); }
  Ref<IConfigValues> GetExtConfig() override;
  void SetExtConfig(const Ref<IConfigValues>& iValue) override;
  TPlaylistImportStyle GetImportStyle() override { return ReadLocked(fImportStyle); }
  void SetImportStyle(TPlaylistImportStyle iValue) override { SetFieldDefault(fImportStyle, iValue); }
  // Each getter locks for its own field alone, so a mode and its parameter fetched by two calls
  // are not one snapshot.
  TPlaylistSplitMode GetHourSplitMode() override { return ReadLocked(fHourSplitMode); }
  void SetHourSplitMode(TPlaylistSplitMode iValue) override { SetFieldDefault(fHourSplitMode, iValue); }
  QString GetHourSplitParameter() override { return ReadLocked(fHourSplitParameter); }
  void SetHourSplitParameter(const QString& iValue) override { SetFieldDefault(fHourSplitParameter, iValue); }
  TPlaylistSplitMode GetBlockSplitMode() override { return ReadLocked(fBlockSplitMode); }
  void SetBlockSplitMode(TPlaylistSplitMode iValue) override { SetFieldDefault(fBlockSplitMode, iValue); }
  QString GetBlockSplitParameter() override { return ReadLocked(fBlockSplitParameter); }
  void SetBlockSplitParameter(const QString& iValue) override {
    SetFieldDefault(fBlockSplitParameter, iValue);
  }
  QString GetFileFormat() override { return ReadLocked(fFileFormat); }
  void SetFileFormat(const QString& iValue) override { SetFieldDefault(fFileFormat, iValue); }
  QString GetSourceFolder() override { return ReadLocked(fSourceFolder); }
  void SetSourceFolder(const QString& iValue) override { SetFieldDefault(fSourceFolder, iValue); }
  QString GetFilenameFormat() override { return ReadLocked(fFilenameFormat); }
  void SetFilenameFormat(const QString& iValue) override { SetFieldDefault(fFilenameFormat, iValue); }
  TFileImportTasks GetFileImportTasks() override { return ReadLocked(fFileImportTasks); }
  void SetFileImportTasks(TFileImportTasks iValue) override { SetFieldDefault(fFileImportTasks, iValue); }
  QString GetSummary() override;

private:
  // TPlaylistImportManager takes the file route only while this is empty.
  QString fExtSource;
  Ref<IConfigValues> fExtConfig;
  TPlaylistImportStyle fImportStyle = isDay;
  // The manager uses the hour split for isDay only and the block split for isDay and isHour; with
  // isBlock neither is used.
  TPlaylistSplitMode fHourSplitMode = smNone;
  QString fHourSplitParameter;
  TPlaylistSplitMode fBlockSplitMode = smNone;
  QString fBlockSplitParameter;
  // The manager looks this up as a class ID among the playlist importer classes.
  QString fFileFormat;
  QString fSourceFolder;
  QString fFilenameFormat;
  // Has no initial value here, unlike the enumerations above; the table in ClassInfo names "All"
  // as its default.
  TFileImportTasks fFileImportTasks;
};
