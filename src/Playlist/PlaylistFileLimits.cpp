#include "Playlist/PlaylistFileLimits.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <vector>

namespace {

// A file of the load running on this thread, with the entries it was counted for.
struct TLoadFile {
  QString Filename;
  qint64 Counted = 0;
  // Loads of the same file inside its own (an hour read through the whole file, a package read
  // by the importer of its playlist): one file, counted once.
  int Reentries = 0;
};
// The load running on this thread: its files as they nest, the one it started with first, and
// the entries they brought.
struct TRunningLoad {
  std::vector<TLoadFile> Files;
  qint64 Entries = 0;
};
thread_local TRunningLoad tRunningLoad;

}  // namespace

TPlaylistLoadScope::TPlaylistLoadScope(const QString& iFilename) {
  std::vector<TLoadFile>& files = tRunningLoad.Files;
  if (!files.empty() && files.back().Filename == iFilename) {
    ++files.back().Reentries;
    return;
  }
  if (files.empty()) tRunningLoad.Entries = 0;
  files.push_back({iFilename});
}

TPlaylistLoadScope::~TPlaylistLoadScope() {
  TLoadFile& file = tRunningLoad.Files.back();
  if (file.Reentries > 0)
    --file.Reentries;
  else
    tRunningLoad.Files.pop_back();
}

void CheckPlaylistFileEntries(const QString& iFilename, qint64 iCount) {
  QString named = iFilename;
  qint64 entries = iCount;
  if (!tRunningLoad.Files.empty()) {
    // A file counted again (its importer re-entered for it) replaces its first count.
    TLoadFile& file = tRunningLoad.Files.back();
    tRunningLoad.Entries += iCount - file.Counted;
    file.Counted = iCount;
    named = tRunningLoad.Files.front().Filename;
    entries = tRunningLoad.Entries;
  }
  if (entries > kMaxPlaylistFileEntries)
    throw EPlaylistTooLarge(FormatText(Translate("Playlist %s holds more than %d entries; it is not loaded"),
                                       {named, kMaxPlaylistFileEntries}));
}

// Both walks keep their own stack: a file may nest deeper than the call stack would.
qint64 CountXMLPlaylistEntries(const Ref<ISXMLNode>& iRoot) {
  qint64 count = 0;
  std::vector<Ref<ISXMLNode>> pending{iRoot};
  while (!pending.empty()) {
    const Ref<ISXMLNode> node = std::move(pending.back());
    pending.pop_back();
    const bool isPlaylist = node->GetNodeName() == QLatin1String("Playlist");
    const Ref<ISXMLNodeList> children = node->GetChildNodes();
    for (int i = 0, childCount = children->GetCount(); i < childCount; ++i) {
      const Ref<ISXMLNode> child = children->GetItem(i);
      if (child->GetNodeName().startsWith(u'#')) continue;
      if (isPlaylist) ++count;
      pending.push_back(child);
    }
    if (count > kMaxPlaylistFileEntries) break;
  }
  return count;
}

qint64 CountJSONPlaylistEntries(const Ref<IPersistentStorage>& iRoot) {
  qint64 count = 0;
  std::vector<std::pair<Ref<IPersistentStorage>, bool>> pending{{iRoot, false}};
  const Ref<IStrings> names = MakeRef<TStringsAdapter>();
  while (!pending.empty() && count <= kMaxPlaylistFileEntries) {
    const auto [value, isItems] = std::move(pending.back());
    pending.pop_back();
    if (value->GetType() == ptArray) {
      const Ref<IPersistentArray> array = value->AsArray();
      if (isItems) count += array->GetCount();
      for (int i = 0, itemCount = array->GetCount(); i < itemCount; ++i) pending.emplace_back(array->GetItem(i), false);
    } else if (value->GetType() == ptObject) {
      const Ref<IPersistentObject> object = value->AsObject();
      names->Clear();
      object->GetNames(names);
      for (int i = 0, nameCount = names->GetCount(); i < nameCount; ++i)
        pending.emplace_back(object->GetValue(names->GetItem(i)), names->GetItem(i) == QLatin1String("Items"));
    }
  }
  return count;
}

qint64 CountLinePlaylistEntries(const QStringList& iLines) {
  qint64 count = 0;
  for (const QString& line : iLines) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty() && (!trimmed.startsWith(u'#') || trimmed.startsWith(QLatin1String("#Trevalon")))) ++count;
  }
  return count;
}
