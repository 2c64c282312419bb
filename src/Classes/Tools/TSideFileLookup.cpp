#include "Classes/Tools/TSideFileLookup.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>

namespace {

// Lookups in one folder before it is listed: a single file's side files are asked of the system,
// a list of files from one folder is answered from its listing.
constexpr int kLookupsBeforeListing = 3;
// How much older than its listing a folder's time stamp must be: coarse file system clocks (and
// FAT's two seconds) could give a change right after the listing the listing's stamp.
constexpr std::int64_t kStampBlurNanoseconds = 3'000'000'000;

std::int64_t Nanoseconds(const timespec& iTime) {
  return std::int64_t(iTime.tv_sec) * 1'000'000'000 + iTime.tv_nsec;
}

struct TFolderSlot {
  QString Folder;
  int Lookups = 0;
  std::int64_t Modified = 0;
  std::shared_ptr<const TSideFileLookup::TListing> Listing;
};

// Two folders: side data may be kept in a folder of its own beside the audio files' folder.
thread_local std::array<TFolderSlot, 2> tSlots;
thread_local std::size_t tLastUsed = 0;

TFolderSlot& SlotOf(const QString& iFolder) {
  for (std::size_t i = 0; i < tSlots.size(); ++i)
    if (tSlots[i].Folder == iFolder) {
      tLastUsed = i;
      return tSlots[i];
    }
  tLastUsed = (tLastUsed + 1) % tSlots.size();
  TFolderSlot& slot = tSlots[tLastUsed];
  slot = TFolderSlot();
  slot.Folder = iFolder;
  return slot;
}

bool FolderModified(const QByteArray& iFolder, std::int64_t& oModified) {
  struct stat status {};
  if (::stat(iFolder.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  oModified = Nanoseconds(status.st_mtim);
  return true;
}

// Null when the folder cannot be read or its listing could miss a change.
std::shared_ptr<const TSideFileLookup::TListing> List(const QByteArray& iFolder, std::int64_t iModified) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (Nanoseconds(now) - iModified < kStampBlurNanoseconds) return nullptr;
  DIR* folder = ::opendir(iFolder.constData());
  if (!folder) return nullptr;
  auto listing = std::make_shared<TSideFileLookup::TListing>();
  while (const dirent* entry = ::readdir(folder)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
      listing->Uncertain.insert(name);
    else
      listing->Names.insert(name);
  }
  ::closedir(folder);
  // A change while it was read leaves the listing untrusted.
  std::int64_t after = 0;
  if (!FolderModified(iFolder, after) || after != iModified) return nullptr;
  return listing;
}

}  // namespace

TSideFileLookup::TSideFileLookup(const QString& iFolder) : fFolder(iFolder) {
  if (fFolder.isEmpty()) return;
  TFolderSlot& slot = SlotOf(fFolder);
  if (++slot.Lookups <= kLookupsBeforeListing) return;
  const QByteArray native = QFile::encodeName(fFolder);
  std::int64_t modified = 0;
  if (!FolderModified(native, modified)) {
    slot.Listing = nullptr;
    return;
  }
  if (!slot.Listing || slot.Modified != modified) {
    slot.Listing = List(native, modified);
    slot.Modified = modified;
  }
  fListing = slot.Listing;
}

bool TSideFileLookup::Exists(const QString& iPath) const {
  if (!fListing || iPath.size() <= fFolder.size() + 1 || !iPath.startsWith(fFolder) ||
      iPath[fFolder.size()] != QLatin1Char('/'))
    return QFileInfo::exists(iPath);
  const QString name = iPath.mid(fFolder.size() + 1);
  if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..") ||
      fListing->Uncertain.contains(name))
    return QFileInfo::exists(iPath);
  return fListing->Names.contains(name);
}
