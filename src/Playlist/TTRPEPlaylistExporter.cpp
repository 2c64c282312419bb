/*
 * Saves a playlist as a package: the playlist file together with copies of the local files its
 * items name. It works on a clone, so the caller's playlist keeps its paths and database links.
 * One walk collects the files, then package names are given out, the items are pointed at them,
 * the files are copied and the playlist is written last. An aborted copy therefore ends the export
 * before the playlist is written.
 */
#include "Playlist/TTRPEPlaylistExporter.h"

#include "Playlist/ForeignPaths.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/NativePlaylistExporters.h"
#include "Playlist/PlaylistFileNames.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Tools/FileTools.h"

#include <QFileInfo>
#include <QSet>

#include <map>
#include <vector>

namespace {

QString PackageFolderOf(const QString& iPath) {
  // Accepts both separators and keeps the last one: "C:\Music\a.wav" gives "C:\Music\". Without a
  // separator, -1 + 1 takes 0 characters and the result is empty.
  return iPath.left(std::max(iPath.lastIndexOf(u'/'), iPath.lastIndexOf(u'\\')) + 1);
}

// The bare name, or with " (n)" before its extension when a name that differs only in letter case
// is taken (the package may move to a file system that ignores case).
QString UniquePackageName(const QString& iBareName, QSet<QString>& ioTaken) {
  QString name = iBareName;
  // A dot at the very start belongs to the name: ".wav" is all stem and has no extension.
  const qsizetype dot = iBareName.lastIndexOf(u'.');
  const QString stem = dot > 0 ? iBareName.left(dot) : iBareName;
  const QString extension = dot > 0 ? iBareName.mid(dot) : QString();
  // With "song.wav" and "song (2).wav" taken, the result is "song (3).wav".
  for (int number = 2; ioTaken.contains(name.toLower()); ++number)
    name = QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(extension);
  ioTaken.insert(name.toLower());
  return name;
}

}  // namespace

const TInstanceObjectClass& TTRPEPlaylistExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTRPEPlaylistExporter, TBasePlaylistExporter>(
      QStringLiteral("TTRPEPlaylistExporter"), {ClassIDAttribute(QStringLiteral("TRPEExport")),
                                                ClassDescriptionAttribute(QStringLiteral("Export Playlist")),
                                                SupportsExtensionAttribute(QStringLiteral("trpe"))});
  return info;
}

void TTRPEPlaylistExporter::SavePlaylist(const Ref<IPlaylist>& iPlaylist, const QString& iFilename,
                                         const Ref<IProgressIndicator>& iProgressIndicator) {
  // CopyFiles uses the indicator without a test, so there must be one.
  const Ref<IProgressIndicator> indicator =
      iProgressIndicator ? iProgressIndicator : Ref<IProgressIndicator>(MakeRef<TDummyProgressIndicator>());
  const QString targetFolder = IncludeTrailingPathDelimiterIfNotEmpty(QFileInfo(iFilename).absolutePath());
  const Ref<IPlaylist> package = InterfaceCast<IPlaylist>(iPlaylist->Clone());

  // Keeps the name each item had at the walk, which is the key for finding its copy later.
  std::vector<std::pair<Ref<IFilePlaylistItem>, QString>> fileItems;
  std::map<QString, QString> copies;  // source path -> name in the package, sorted by path
  QSet<QString> taken;
  package->Traverse([&](const Ref<IPlaylistItem>& iItem) {
    // Done before the file test, so items of other kinds lose their database link too.
    iItem->SetDatabase({});
    iItem->SetDatabaseID({});
    const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iItem);
    if (!file) return;
    const QString name = file->GetFilename();
    // Items whose names are not local keep them unchanged and are not copied.
    if (GetFilenameType(name) != ftLocal) return;
    fileItems.emplace_back(file, name);
    // A file already in the target folder stays there and only reserves its name. With "a.wav"
    // there, an "A.wav" from elsewhere becomes "A (2).wav".
    if (PackageFolderOf(name) == targetFolder)
      taken.insert(ExtractBareFileName(name).toLower());
    else
      copies.emplace(name, QString());
  });
  // Names are given out only after the walk, when those of all items in the target folder are
  // reserved. Earlier, a copy could take the name of a file met later.
  for (auto& [source, packageName] : copies)
    packageName = UniquePackageName(ExtractBareFileName(source), taken);
  for (const auto& [file, name] : fileItems) {
    // Items that share a source path find the same entry, so the file is copied once and both get
    // one name. Without an entry the file is already in the target folder.
    const auto copy = copies.find(name);
    file->SetFilename(copy != copies.end() ? copy->second : ExtractBareFileName(name));
  }

  CopyFiles(targetFolder, copies, indicator);
  MakeRef<TTRPPlaylistExporter>(Instance())->SavePlaylist(package, iFilename, indicator);
}

void TTRPEPlaylistExporter::CopyFiles(const QString& iTargetFolder, const std::map<QString, QString>& iCopies,
                                      const Ref<IProgressIndicator>& iProgressIndicator) {
  struct TStopProgress {
    IProgressIndicator& Indicator;
    ~TStopProgress() { Indicator.StopProgress(); }
  };
  iProgressIndicator->SetMax(static_cast<std::int64_t>(iCopies.size()));
  iProgressIndicator->SetTitle(Translate("Copy files..."));
  iProgressIndicator->StartProgress();
  // Stops the progress on every way out, including the exception of an abort.
  const TStopProgress stop{*iProgressIndicator};
  for (const auto& [source, packageName] : iCopies) {
    iProgressIndicator->SetCurrentItem(source);
    const QString target = iTargetFolder + packageName;
    // Repeats the same file until it is copied or ignored; a retry leaves done false.
    for (bool done = false; !done;) {
      try {
        CopyFileOrRaise(ResolveForeignPath(Instance(), source), target, true);
        done = true;
      } catch (const Exception& error) {
        const QString message =
            FormatText(Translate("Error copying %s to %s: %s"), {source, target, error.Message()});
        switch (iProgressIndicator->QueryAbortRetryIgnore(message)) {
          case ariRetry:
            break;
          case ariIgnore:
            // Goes on to the next file; the item keeps the package name it was given before.
            done = true;
            break;
          case ariAbort:
            // Thrown from the handler, this is not caught by the same try and leaves SavePlaylist
            // too.
            throw EAbort(Translate("Process aborted."));
        }
      }
    }
    // Steps once for each file, copied or ignored, so the count reaches the maximum set above.
    iProgressIndicator->StepIt();
  }
}
