#include "modules/CoreGUI/ConfigPages/ConfigArchive.h"

#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStorageInfo>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Far beyond any real configuration: the archive, and all its entries unpacked together, stay
// below this, so a crafted archive cannot fill the memory or the disk.
constexpr qint64 kMaxConfigBytes = kMaxDocumentBytes;
constexpr zip_int64_t kMaxEntries = 100000;
// What a file takes on disk at least, for the free space a restore needs.
constexpr qint64 kFileBlockBytes = 4096;

struct TZipSourceFree {
  void operator()(zip_source_t* iSource) const { zip_source_free(iSource); }
};
struct TZipDiscard {
  void operator()(zip_t* iArchive) const { zip_discard(iArchive); }
};
struct TZipFileClose {
  void operator()(zip_file_t* iFile) const { zip_fclose(iFile); }
};
using TZipSource = std::unique_ptr<zip_source_t, TZipSourceFree>;
using TZipArchive = std::unique_ptr<zip_t, TZipDiscard>;
using TZipFile = std::unique_ptr<zip_file_t, TZipFileClose>;

[[noreturn]] void RaiseArchiveError(const QString& iArchive, const char* iReason) {
  throw EFileError(
      FormatText(Translate("Cannot use archive \"%s\": %s"), {QDir::toNativeSeparators(iArchive), iReason}));
}

QByteArray ReadArchivedFile(const QString& iFileName) {
  QFile file;
  try {
    OpenRegularFileOrRaise(file, iFileName);
  } catch (const Exception& error) {
    throw EFileError(FormatText(Translate("Cannot open file \"%s\": %s"), {iFileName, error.Message()}));
  }
  return ReadAllBounded(file, iFileName, kMaxConfigBytes);
}

// The files of one folder matching the pattern (letter case ignored), hidden and system files too.
QStringList ConfigFilesIn(const QString& iFolder, const QString& iPattern) {
  return QDir(iFolder).entryList({iPattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The name with "/" separators, or an empty text when it would lead outside the folder it is
// extracted into: absolute names, drive names and ".." steps.
QString NameBelowRoot(QString iName) {
  iName.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (iName.startsWith(QLatin1Char('/')) || (iName.size() >= 2 && iName.at(1) == QLatin1Char(':'))) return {};
  const QStringList steps = iName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (steps.isEmpty() || steps.contains(QStringLiteral(".."))) return {};
  return iName;
}

struct TEntry {
  QString Name;
  bool Folder = false;
  QByteArray Data;
};

// All entries of the archive unpacked, after every name was checked.
std::vector<TEntry> ReadEntries(const QString& iArchive, zip_t* iZip) {
  const zip_int64_t count = zip_get_num_entries(iZip, 0);
  if (count < 0 || count > kMaxEntries) RaiseArchiveError(iArchive, zip_strerror(iZip));
  std::vector<TEntry> entries;
  QStringList outside;
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* stored = zip_get_name(iZip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    if (!stored) RaiseArchiveError(iArchive, zip_strerror(iZip));
    const QString name = NameBelowRoot(QString::fromUtf8(stored));
    if (name.isEmpty()) outside.append(QString::fromUtf8(stored));
    entries.push_back({name, name.endsWith(QLatin1Char('/')), {}});
  }
  if (!outside.isEmpty())
    throw EFileError(FormatText(Translate("The archive contains files outside the configuration: %s"),
                                {outside.join(QStringLiteral(", "))}));
  qint64 total = 0;
  for (zip_int64_t index = 0; index < count; ++index) {
    TEntry& entry = entries[std::size_t(index)];
    if (entry.Folder) continue;
    zip_stat_t stat;
    if (zip_stat_index(iZip, zip_uint64_t(index), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE))
      RaiseArchiveError(iArchive, zip_strerror(iZip));
    total += qint64(stat.size);
    if (stat.size > zip_uint64_t(kMaxConfigBytes) || total > kMaxConfigBytes)
      RaiseArchiveError(iArchive, "too large for a configuration");
    const TZipFile file(zip_fopen_index(iZip, zip_uint64_t(index), 0));
    if (!file) RaiseArchiveError(iArchive, zip_strerror(iZip));
    entry.Data.resize(qsizetype(stat.size));
    char beyond = 0;
    // The read past the end makes the library check the entry's CRC.
    if (zip_fread(file.get(), entry.Data.data(), stat.size) != zip_int64_t(stat.size) ||
        zip_fread(file.get(), &beyond, 1) != 0)
      RaiseArchiveError(iArchive, zip_file_strerror(file.get()));
  }
  return entries;
}

[[noreturn]] void RaiseUnwritable(const QString& iName, const QString& iReason) {
  throw EFileError(FormatText(Translate("Cannot restore \"%s\": %s"), {iName, iReason}));
}

// Raises when the entry cannot take its place below the root: a name the file system refuses, a
// folder where a file goes or a file where a folder goes (on disk or in the archive itself), a
// folder that takes no new files.
void CheckEntryWritable(const QDir& iRoot, const TEntry& iEntry, const QSet<QString>& iFiles) {
  const QStringList steps = iEntry.Name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QString target = iRoot.filePath(steps.join(QLatin1Char('/')));
  if (QFile::encodeName(target).size() >= PATH_MAX ||
      std::any_of(steps.begin(), steps.end(),
                  [](const QString& iStep) { return QFile::encodeName(iStep).size() > NAME_MAX; }))
    RaiseUnwritable(iEntry.Name, Translate("the name is too long"));
  for (qsizetype depth = 1; depth < steps.size(); ++depth)
    if (iFiles.contains(steps.first(depth).join(QLatin1Char('/'))))
      RaiseUnwritable(iEntry.Name, Translate("the archive holds a file in the place of its folder"));
  const QFileInfo info(target);
  if (info.exists() && info.isDir() != iEntry.Folder)
    RaiseUnwritable(iEntry.Name, iEntry.Folder ? Translate("a file stands in its place")
                                               : Translate("a folder stands in its place"));
  // The nearest folder on its way that exists must be one and take new entries.
  QString folder = iEntry.Folder && info.exists() ? target : info.path();
  for (QFileInfo step(folder); !step.exists(); step.setFile(folder)) folder = step.path();
  if (!QFileInfo(folder).isDir())
    RaiseUnwritable(iEntry.Name, FormatText(Translate("a file stands in the place of the folder \"%s\""),
                                            {QDir::toNativeSeparators(folder)}));
  if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    RaiseUnwritable(iEntry.Name, FormatText(Translate("the folder \"%s\" cannot be written: %s"),
                                            {QDir::toNativeSeparators(folder), reason}));
  }
}

// All entries are checked before the first file is touched, so a restore that cannot finish
// replaces nothing.
void CheckEntriesWritable(const QDir& iRoot, const std::vector<TEntry>& iEntries) {
  QSet<QString> files;
  qint64 needed = 0;
  for (const TEntry& entry : iEntries) {
    if (entry.Folder) continue;
    files.insert(entry.Name.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')));
    // Whole blocks, and the old file stays until its new one is in place.
    needed += (entry.Data.size() / kFileBlockBytes + 1) * kFileBlockBytes;
  }
  for (const TEntry& entry : iEntries) CheckEntryWritable(iRoot, entry, files);
  const QStorageInfo storage(iRoot.absolutePath());
  if (storage.isValid() && storage.bytesAvailable() < needed)
    throw EFileError(FormatText(Translate("Cannot restore the configuration: %s (%s needed, %s free)"),
                                {QString::fromLocal8Bit(std::strerror(ENOSPC)), QLocale::c().formattedDataSize(needed),
                                 QLocale::c().formattedDataSize(storage.bytesAvailable())}));
}

}  // namespace

QStringList ConfigArchiveEntries(const QString& iRootFolder) {
  QStringList entries;
  for (const QString& file : ConfigFilesIn(QDir(iRootFolder).filePath(QStringLiteral("config")), QStringLiteral("*")))
    entries.append(QStringLiteral("config/") + file);
  entries.append(ConfigFilesIn(iRootFolder, QStringLiteral("standard*.trt")));
  entries.append(ConfigFilesIn(iRootFolder, QStringLiteral("standard*.tre")));
  return entries;
}

void WriteConfigArchive(const QString& iRootFolder, const QString& iArchive) {
  zip_error_t error;
  zip_error_init(&error);
  const TZipSource buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) RaiseArchiveError(iArchive, zip_error_strerror(&error));
  TZipArchive zip(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
  if (!zip) RaiseArchiveError(iArchive, zip_error_strerror(&error));
  // The archive releases its hold on the buffer when it closes; the bytes are read from it after.
  zip_source_keep(buffer.get());
  const QStringList entries = ConfigArchiveEntries(iRootFolder);
  // The library reads the contents only when the archive closes.
  std::vector<QByteArray> contents;
  contents.reserve(std::size_t(entries.size()));
  for (const QString& entry : entries) {
    contents.push_back(ReadArchivedFile(QDir(iRootFolder).filePath(entry)));
    zip_source_t* data = zip_source_buffer(zip.get(), contents.back().constData(), zip_uint64_t(contents.back().size()), 0);
    const zip_int64_t index = data ? zip_file_add(zip.get(), entry.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      zip_source_free(data);
      RaiseArchiveError(iArchive, zip_strerror(zip.get()));
    }
    if (zip_set_file_compression(zip.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0)
      RaiseArchiveError(iArchive, zip_strerror(zip.get()));
  }
  if (zip_close(zip.get()) < 0) RaiseArchiveError(iArchive, zip_strerror(zip.get()));
  zip.release();

  QByteArray bytes;
  if (zip_source_is_deleted(buffer.get())) {
    // The library writes no file for an archive without entries: its end record alone.
    bytes = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
  } else {
    if (zip_source_open(buffer.get()) < 0 || zip_source_seek(buffer.get(), 0, SEEK_END) < 0)
      RaiseArchiveError(iArchive, zip_error_strerror(zip_source_error(buffer.get())));
    const zip_int64_t size = zip_source_tell(buffer.get());
    bytes.resize(qsizetype(size < 0 ? 0 : size));
    const bool read = size >= 0 && zip_source_seek(buffer.get(), 0, SEEK_SET) == 0 &&
                      zip_source_read(buffer.get(), bytes.data(), zip_uint64_t(size)) == size;
    zip_source_close(buffer.get());
    if (!read) RaiseArchiveError(iArchive, zip_error_strerror(zip_source_error(buffer.get())));
  }
  SaveFileAtomically(iArchive, bytes);
}

void ExtractConfigArchive(const QString& iArchive, const QString& iRootFolder) {
  const QByteArray bytes = ReadArchivedFile(iArchive);
  zip_error_t error;
  zip_error_init(&error);
  TZipSource source(zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error));
  if (!source) RaiseArchiveError(iArchive, zip_error_strerror(&error));
  const TZipArchive zip(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!zip) RaiseArchiveError(iArchive, zip_error_strerror(&error));
  source.release();  // the archive owns it now
  const std::vector<TEntry> entries = ReadEntries(iArchive, zip.get());
  const QDir root(iRootFolder);
  CheckEntriesWritable(root, entries);
  for (const TEntry& entry : entries) {
    const QString target = root.filePath(entry.Name);
    const QString folder = entry.Folder ? target : QFileInfo(target).path();
    if (!root.mkpath(folder))
      throw EFileError(FormatText(Translate("Cannot create folder \"%s\"."), {QDir::toNativeSeparators(folder)}));
  }
  // Every new content is written in full before the first file is replaced.
  std::vector<std::pair<QString, std::unique_ptr<TAtomicFileWriter>>> writers;
  QString current;
  try {
    for (const TEntry& entry : entries) {
      if (entry.Folder) continue;
      current = root.filePath(entry.Name);
      writers.emplace_back(current, std::make_unique<TAtomicFileWriter>(current));
      writers.back().second->Write(entry.Data);
    }
    for (auto& [target, writer] : writers) {
      current = target;
      writer->Commit();
    }
  } catch (const EOSError& error) {
    throw EFileError(FormatText(Translate("Cannot write file \"%s\": %s"), {current, error.Message()}));
  }
}
