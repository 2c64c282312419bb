/*
 * Handles paths as text and looks up files on disk. The text functions accept both "/" and "\" as
 * delimiters and do not touch the disk. MakeDataFolderRelative and ExpandDataFolder are a pair
 * around one mark, and their instance overloads only supply the root folder. The disk functions
 * report failure through their result, as false, the unchanged path or a shorter list, while
 * LoadResourceBytes throws.
 */
#include "Classes/Tools/FileTools.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/LocalTime.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Tools/EResourceError.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr QLatin1StringView kDataFolderMark("$DATAFOLDER");

bool IsPathDelimiter(QChar iChar) {
  return iChar == u'/' || iChar == u'\\';
}

QString WithoutTrailingDelimiters(QString iPath) {
  while (iPath.size() > 1 && IsPathDelimiter(iPath.back())) iPath.chop(1);
  return iPath;
}

fs::path FsPath(const QString& iPath) {
  return fs::path(iPath.toStdString());
}

QString FsName(const fs::path& iPath) {
  return QString::fromStdString(iPath.filename().string());
}

// Case-insensitive wildcard match ("*" any run, "?" one character).
bool FileMaskMatches(QStringView iMask, QStringView iName) {
  qsizetype m = 0, n = 0, starMask = -1, starName = 0;
  while (n < iName.size()) {
    if (m < iMask.size() && iMask[m] == u'*') {
      // Only the latest star is remembered, because giving an earlier one more characters could
      // not help once this one is reached.
      starMask = m++;
      starName = n;
    } else if (m < iMask.size() && (iMask[m] == u'?' || iMask[m].toCaseFolded() == iName[n].toCaseFolded())) {
      ++m;
      ++n;
    } else if (starMask >= 0) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < iMask.size() && iMask[m] == u'*') ++m;
  // Stars left over match an empty run, so "abc*" accepts "abc"; any other rest of the mask means
  // no match.
  return m == iMask.size();
}

bool IsSkippedScanFolder(const QString& iName) {
  return iName.startsWith(u'.') || iName.compare(QLatin1String(".appledouble"), Qt::CaseInsensitive) == 0 ||
         iName.compare(QLatin1String("$recycle.bin"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString ToNativePath(const QString& iPath) {
  QString result = iPath;
  return result.replace(u'\\', u'/');
}

QString ExtractFileNameWithoutExt(const QString& iPath) {
  qsizetype start = iPath.size();
  while (start > 0 && !IsPathDelimiter(iPath.at(start - 1))) --start;
  const QString name = iPath.mid(start);
  // The point is sought after the folder is cut off, so "a.b/c" gives "c". Only the last one
  // counts: "x.tar.gz" gives "x.tar".
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

QString ExtractFileExtension(const QString& iPath) {
  // Stops at the first delimiter from the end, so a point in a folder name is not taken for an
  // extension.
  for (qsizetype i = iPath.size() - 1; i >= 0 && !IsPathDelimiter(iPath.at(i)); --i)
    if (iPath.at(i) == u'.') return iPath.mid(i);
  return {};
}

QString IncludeTrailingPathDelimiterIfNotEmpty(const QString& iPath) {
  if (iPath.isEmpty() || IsPathDelimiter(iPath.back())) return iPath;
  return iPath + u'/';
}

QString MakeDataFolderRelative(const QString& iRootFolder, const QString& iPath) {
  const QString root = WithoutTrailingDelimiters(iRootFolder);
  // The character after the root must be a delimiter: with root "/data", "/data2/x" stays
  // unchanged and "/data/a/b" becomes "$DATAFOLDER\a/b". The size test comes first so that at()
  // stays in range.
  if (root.isEmpty() || iPath.size() <= root.size() || !iPath.startsWith(root) ||
      !IsPathDelimiter(iPath.at(root.size())))
    return iPath;
  return kDataFolderMark + u'\\' + iPath.mid(root.size() + 1);
}

QString MakeDataFolderRelative(const Ref<IInstanceData>& iInstance, const QString& iPath) {
  return MakeDataFolderRelative(iInstance->GetRootFolder(), iPath);
}

QString ExpandDataFolder(const QString& iRootFolder, const QString& iPath) {
  if (iPath.size() <= kDataFolderMark.size() || !iPath.startsWith(kDataFolderMark) ||
      !IsPathDelimiter(iPath.at(kDataFolderMark.size())))
    return iPath;
  // With root "/data", "$DATAFOLDER\a\b" becomes "/data/a/b".
  return IncludeTrailingPathDelimiterIfNotEmpty(iRootFolder) +
         ToNativePath(iPath.mid(kDataFolderMark.size() + 1));
}

QString ExpandDataFolder(const Ref<IInstanceData>& iInstance, const QString& iPath) {
  return ExpandDataFolder(iInstance->GetRootFolder(), iPath);
}

QString RebasePath(const QString& iOldBase, const QString& iNewBase, const QString& iPath) {
  // The added delimiter keeps "/old" from matching "/older/x". An empty old base matches any path,
  // which then gets the new base in front.
  const QString oldBase = IncludeTrailingPathDelimiterIfNotEmpty(iOldBase);
  if (!iPath.startsWith(oldBase)) return iPath;
  return IncludeTrailingPathDelimiterIfNotEmpty(iNewBase) + iPath.mid(oldBase.size());
}

QString ResolveShellLink(const QString& iPath) {
  return iPath;
}

TFilenameType GetFilenameType(const QString& iName) {
  if (iName.isEmpty()) return ftEmpty;
  const auto startsWith = [&](const char* iScheme) {
    return iName.startsWith(QLatin1String(iScheme), Qt::CaseInsensitive);
  };
  if (startsWith("http:") || startsWith("https:") || startsWith("ftp:")) return ftURL;
  if (startsWith("dbserver:")) return ftDBServer;
  if (startsWith("ram:")) return ftMemory;
  return ftLocal;
}

bool TryGetFileModified(const QString& iPath, TDateTime& oModified) {
  struct stat status {};
  if (iPath.isEmpty() || ::stat(QFile::encodeName(iPath).constData(), &status) != 0) return false;
  // Widened to 64 bits before multiplying; 5 s and 250000000 ns give 5250 ms.
  oModified = UnixMSecsToLocalDateTime(std::int64_t(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000);
  return true;
}

bool TryGetFileSize(const QString& iPath, std::int64_t& oSize) {
  std::error_code error;
  const auto size = fs::file_size(FsPath(iPath), error);
  if (error) return false;
  oSize = static_cast<std::int64_t>(size);
  return true;
}

QString ResolveFileNameIgnoringCase(const QString& iPath) {
  std::error_code error;
  const fs::path path = FsPath(iPath);
  if (iPath.isEmpty() || fs::exists(path, error)) return iPath;
  // Empty for a relative path, and it stays so until the first part is resolved; hence the checks
  // for an empty path below.
  fs::path resolved = path.root_path();
  const fs::path relative = path.relative_path();
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    const fs::path exact = resolved.empty() ? *part : resolved / *part;
    if (fs::exists(exact, error)) {
      resolved = exact;
      continue;
    }
    const QString wanted = QString::fromStdString(part->string());
    QStringList matches;
    // A relative path is searched from the current folder, but "." does not become part of the
    // result.
    const fs::path folder = resolved.empty() ? fs::path(".") : resolved;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      if (FsName(it->path()).compare(wanted, Qt::CaseInsensitive) == 0) matches.append(FsName(it->path()));
    if (matches.isEmpty()) return iPath;
    // Directory order is not defined, so sorting makes the choice repeatable when several names
    // differ only in case.
    std::sort(matches.begin(), matches.end());
    resolved = resolved.empty() ? FsPath(matches.front()) : resolved / matches.front().toStdString();
  }
  return QString::fromStdString(resolved.string());
}

Ref<IStrings> ScanDirectory(const QString& iMaskPath, bool iRecursive) {
  const QString nativeMask = ToNativePath(iMaskPath);
  const qsizetype slash = nativeMask.lastIndexOf(u'/');
  const QString start = slash < 0 ? QStringLiteral(".") : nativeMask.left(slash + 1);
  QString mask = nativeMask.mid(slash + 1);
  // As a plain wildcard "*.*" would demand a point and miss names without an extension.
  if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");

  auto result = MakeRef<TStringsAdapter>();
  std::vector<fs::path> pending{FsPath(start)};
  for (std::size_t next = 0; next < pending.size(); ++next) {
    std::error_code error;
    std::vector<fs::path> subfolders;
    // An error ends the listing of this folder only; the loop goes on with the next pending one.
    for (fs::directory_iterator it(pending[next], error), end; !error && it != end; it.increment(error)) {
      std::error_code statError;
      const QString name = FsName(it->path());
      if (it->is_directory(statError)) {
        // Linked folders are not entered, which also keeps a link to a parent folder from causing
        // an endless scan.
        if (iRecursive && !it->is_symlink(statError) && !IsSkippedScanFolder(name))
          subfolders.push_back(it->path());
      } else if (FileMaskMatches(mask, name)) {
        result->Add(QString::fromStdString(it->path().lexically_normal().string()));
      }
    }
    // Appending to the list being walked gives a breadth-first order: all folders of one level
    // come before those below them.
    pending.insert(pending.end(), subfolders.begin(), subfolders.end());
  }
  return result;
}

QByteArray LoadResourceBytes(const QString& iName, const QString& iType) {
  // Both values are put in by one arg call, so a "%2" inside iType would not be replaced in turn.
  QFile file(QStringLiteral(":/%1/%2").arg(iType, iName));
  if (!file.open(QIODevice::ReadOnly))
    throw EResourceError(FormatText(Translate("Resource %s not found"), {iName}));
  return file.readAll();
}
