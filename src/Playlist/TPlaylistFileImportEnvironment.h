#pragma once

#include "Classes/Files/IFileImportItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TInterfacedObject.h"

// What the file import (TFileImporter) needs of a running instance, given by the playlist layer: its
// file items, metadata handler, file analyser and the items other kinds of file become. Until the library
// databases are part of the program, reverse lookup finds nothing.
class TPlaylistFileImportEnvironment : public TInterfacedObject, public virtual IFileImportEnvironment {
public:
  explicit TPlaylistFileImportEnvironment(Ref<IInstanceData> iInstance) : fInstance(std::move(iInstance)) {}

  TFileImportOptions GetFileImportOptions() override;
  Ref<IInterface> ReverseLookup(const QString& iFilename) override;
  Ref<IFileImportItem> CreateFileItem() override;
  Ref<IFileImportMetadata> CreateMetadataHandler(const Ref<IFileImportItem>& iItem) override;
  bool AnalyzeAudio(const Ref<IFileImportItem>& iItem, TAudioAnalysis& ioAnalysis) override;
  float GetPeakTargetLevel() override;

  bool IsPlaylistFile(const QString& iFilename) override;
  Ref<IInterface> CreateTextItem(const QString& iTitle, const QString& iArtist, TTimeValue iDuration,
                                 bool iHasDuration, const QString& iComment) override;
  Ref<IInterface> CreateCartwallPageItem(const QString& iFilename, const QString& iTitle) override;
  Ref<IInterface> CreateEmbeddedPlaylistItem(const QString& iFilename, const QString& iTitle,
                                             const Ref<IInterface>& iReferenceDatabase) override;

private:
  Ref<IInstanceData> fInstance;
};
