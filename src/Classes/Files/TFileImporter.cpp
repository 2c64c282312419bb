#include "Classes/Files/TFileImporter.h"

#include "Classes/Files/FileImportNames.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Files/ImportAnalysisWorkers.h"
#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TextEncoding.h"
#include "Classes/Objects/TOwnedJobWorkers.h"
#include "Classes/Tools/FileTools.h"
#include "Classes/Tools/TSideFileLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QStringList ReadImportTextLines(const QString& iFilename) {
  QFile file;
  OpenRegularFileOrRaise(file, iFilename);
  TTextFileEncoding encoding;
  QString text = DecodeTextFile(ReadAllBounded(file, iFilename), encoding);
  if (text.endsWith(u'\n')) text.chop(1);
  if (text.endsWith(u'\r')) text.chop(1);
  if (text.isEmpty()) return {};
  return text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

QString CartwallPageTitle(const QString& iFilename) {
  QString title = ExtractFileNameWithoutExt(iFilename);
  try {
    const Ref<ISXMLDocument> document = CreateXMLDocFromFile(iFilename);
    if (const Ref<ISXMLNode> root = document->GetDocumentElement())
      // The page element's own "Caption" child ("/Caption" would only find a root named Caption).
      if (const Ref<ISXMLNode> caption = root->SelectNode(QStringLiteral("Caption")))
        title = caption->GetNodeText();
  } catch (const std::exception&) {
    // A page that cannot be read keeps its file name as title.
  }
  return title;
}

// The item's update bracket, closed on every path.
class TImportUpdateGuard {
public:
  explicit TImportUpdateGuard(const Ref<IFileImportItem>& iItem) : fItem(iItem) { fItem->BeginUpdate(); }
  ~TImportUpdateGuard() { fItem->EndUpdate(); }
  TImportUpdateGuard(const TImportUpdateGuard&) = delete;
  TImportUpdateGuard& operator=(const TImportUpdateGuard&) = delete;

private:
  const Ref<IFileImportItem>& fItem;
};

void ApplyLoudness(const Ref<IFileImportItem>& iItem, const TAudioAnalysis& iAnalysis) {
  TImportUpdateGuard guard(iItem);
  iItem->SetLevel(ltPeak, iAnalysis.Levels[ltPeak]);
  iItem->SetLevel(ltTruePeak, iAnalysis.Levels[ltTruePeak]);
  iItem->SetLevel(ltLoudness, iAnalysis.Levels[ltLoudness]);
}

// The markers of the cue sheet or audition list beside the file, where the parts still want them.
void ImportCueFiles(const Ref<IFileImportItem>& iItem, const QString& iFilename, TMetadataParts iParts) {
  if (!iParts.Contains(mpCueData)) return;
  const TSideFileLookup sideFiles(QFileInfo(iFilename).path());
  for (const QString& suffix : {QStringLiteral(".cue"), QStringLiteral(".csv")}) {
    const QString cueFile = iFilename + suffix;
    if (!sideFiles.Exists(cueFile)) continue;
    try {
      if (suffix == QStringLiteral(".cue"))
        iItem->LoadCueSheet(cueFile);
      else
        iItem->LoadAuditionCSV(cueFile);
    } catch (const std::exception&) {
      // A broken marker file leaves the markers the item has.
    }
  }
}

void SaveSideFile(const Ref<IFileImportItem>& iItem) {
  try {
    iItem->SaveTMD();
  } catch (const std::exception&) {
    // The item is complete without its side file.
  }
}

}  // namespace

Ref<IInterface> TFileImporter::CreatePlaylistItemFromFile(const QString& iFilename, TFileImportTasks iTasks,
                                                          const Ref<IInterface>& iReferenceDatabase) {
  const QString extension = ExtractFileExtension(iFilename).toUpper();
  if (extension == QStringLiteral(".TXT")) {
    const TTextItemContent content = ParseTextItem(iFilename, ReadImportTextLines(iFilename));
    return fEnvironment->CreateTextItem(content.Title, content.Artist, content.Duration, content.HasDuration,
                                        content.Comment);
  }
  if (extension == QStringLiteral(".CWP"))
    return fEnvironment->CreateCartwallPageItem(iFilename, CartwallPageTitle(iFilename));
  if (fEnvironment->IsPlaylistFile(iFilename))
    return fEnvironment->CreateEmbeddedPlaylistItem(
        iFilename, ExtractFileNameWithoutExt(iFilename), iReferenceDatabase);
  return CreateFilePlaylistItem(iFilename, iTasks);
}

Ref<IInterface> TFileImporter::CreateFilePlaylistItem(const QString& iFilename, TFileImportTasks iTasks) {
  const TFileImportOptions options = fEnvironment->GetFileImportOptions();
  if (!options.Contains(fioNormalize)) iTasks.Exclude(fitNormalize);
  if (!options.Contains(fioLoudness)) iTasks.Exclude(fitLoudness);
  QString filename = iFilename;
  if (QFileInfo(filename).suffix().compare(QStringLiteral("LNK"), Qt::CaseInsensitive) == 0)
    filename = ResolveShellLink(filename);
  if (iTasks.Contains(fitDatabaseLookup))
    if (Ref<IInterface> found = fEnvironment->ReverseLookup(filename)) return found;

  const Ref<IFileImportItem> item = fEnvironment->CreateFileItem();
  TImportUpdateGuard guard(item);
  item->SetFilename(filename);
  const TImportFileName name = ParseImportFileName(filename, options);
  if (!name.ExternalID.isEmpty()) item->SetExternalID(name.ExternalID);
  item->SetTitle(name.Title);
  if (!name.Artist.isEmpty()) item->SetArtist(name.Artist);
  if (!name.Year.isEmpty()) item->SetAttribute(Translate("Year"), name.Year);
  try {
    ImportMetadata(item, filename, iTasks, options, name);
  } catch (const std::exception&) {
    // A file that cannot be read still gives an item with what its name told.
  }
  return item->GetItem();
}

void TFileImporter::ImportMetadata(const Ref<IFileImportItem>& iItem, const QString& iFilename,
                                   TFileImportTasks iTasks, TFileImportOptions iOptions,
                                   const TImportFileName& iName) {
  TMetadataParts parts = TMetadataParts::AllValues();
  TCuePositionTypes cuePositions = TCuePositionTypes::AllValues();
  bool completeFromStoredMetadata = false;
  const Ref<IFileImportMetadata> metadata = fEnvironment->CreateMetadataHandler(iItem);
  const auto wanted = [&](TFileImportTask iTask) {
    return (iTasks.Contains(iTask) && !parts.IsEmpty()) || !cuePositions.IsEmpty();
  };
  if (iTasks.Contains(fitTMD)) {
    metadata->ReadTMDEx(parts, cuePositions);
    completeFromStoredMetadata = parts.IsEmpty();
  }
  if (wanted(fitTags)) {
    metadata->ReadCustomTagEx(parts, cuePositions);
    completeFromStoredMetadata = parts.IsEmpty();
  }
  if (wanted(fitDuration)) metadata->ReadDurationEx(parts, cuePositions);
  if (wanted(fitNativeTags)) metadata->ReadNativeTagsEx(parts, cuePositions);

  ApplyFileNameCuePositions(
      iFilename, iName, iItem->GetDuration(), iOptions, iTasks.Contains(fitTilde), cuePositions,
      [&](TCuePositionType iType, TTimeValue iPosition) { iItem->SetCuePosition(iType, iPosition); });

  // Levels, normalisation and the auto cue come from one decoding pass over the file.
  TAudioAnalysis analysis;
  analysis.Normalize = iTasks.Contains(fitNormalize) && parts.Contains(mpNormalization);
  const bool loudness = iTasks.Contains(fitLoudness) && parts.Contains(mpPeaks);
  analysis.MeasureLevels = analysis.Normalize || loudness;
  if (analysis.Normalize) analysis.PeakTarget = fEnvironment->GetPeakTargetLevel();
  if (iTasks.Contains(fitAutoCue) && iItem->CanAutoCue())
    for (const TCuePositionType type : {ptCueIn, ptFadeOut, ptCueOut})
      if (cuePositions.Contains(type)) analysis.AutoCue.Include(type);
  const bool analyze = analysis.MeasureLevels || !analysis.AutoCue.IsEmpty();
  const bool saveTMD =
      iTasks.Contains(fitAutoSaveTMD) && iOptions.Contains(fioAutoSaveTMD) && !completeFromStoredMetadata;
  // Where the analysis is left to the workers, what is known of the file is still taken at once.
  const void* deferringOwner = TDeferredImportAnalysisScope::CurrentOwner();
  analysis.KeptOnly = deferringOwner != nullptr;
  const bool analyzed = analyze && fEnvironment->AnalyzeAudio(iItem, analysis);
  if (analyzed && (analysis.Answered || !analysis.KeptOnly) && loudness) ApplyLoudness(iItem, analysis);
  const bool analyzeLater = analyzed && analysis.KeptOnly && !analysis.Answered;

  ImportCueFiles(iItem, iFilename, parts);

  if (analyzeLater) {
    // The analysis fills the item in later, and its side file waits for it.
    analysis.KeptOnly = false;
    TImportAnalysisWorkers::Instance().Post(
        deferringOwner, [environment = fEnvironment, item = iItem, analysis, loudness, saveTMD]() mutable {
          const bool levels = environment->AnalyzeAudio(item, analysis) && loudness;
          // After the analysis's own results, which wait for a batch of them.
          TOwnedJobWorkers::Finish([item, analysis, levels, saveTMD] {
            if (levels) ApplyLoudness(item, analysis);
            if (saveTMD) SaveSideFile(item);
          });
        });
  } else if (saveTMD) {
    SaveSideFile(iItem);
  }
}
