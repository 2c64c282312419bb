#include "modules/MatrixMixer/MixPointNames.h"

#include "Classes/Formats/TTrevalonRegExpr.h"

#include <QDir>
#include <QFileInfo>

QString MixPointName(const QString& iInput, const QString& iOutput) {
  return iInput + QStringLiteral(" > ") + iOutput;
}

bool SplitMixPointName(const QString& iLine, QString& oInput, QString& oOutput) {
  // Greedy first group: with several ">" the last one separates. The greedy group also takes all
  // but one of the blanks before it, which belong to no device ID.
  TTrevalonRegExpr match;
  if (!match.Matches(QStringLiteral("(.*)\\s+>\\s+(.*)"), iLine)) return false;
  oInput = match.Match(1).trimmed();
  oOutput = match.Match(2).trimmed();
  return true;
}

namespace {

// The path with every existing leading part resolved (symbolic links, "..") and the rest appended.
QString ResolvedPath(const QString& iPath) {
  QString existing = QDir::cleanPath(iPath);
  QString rest;
  while (!QFileInfo::exists(existing)) {
    const qsizetype slash = existing.lastIndexOf(u'/');
    if (slash <= 0) return QDir::cleanPath(iPath);
    rest = existing.mid(slash) + rest;
    existing.truncate(slash);
  }
  return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

}  // namespace

QString MixPointFileInRoot(const QString& iRootFolder, const QString& iConfigFolder, const QString& iName) {
  const QString name = iName.trimmed();
  if (name.isEmpty() || iRootFolder.isEmpty()) return {};
  const QString path = QDir::isAbsolutePath(name) ? name : QDir(iConfigFolder).filePath(name);
  const QString root = ResolvedPath(iRootFolder);
  const QString resolved = ResolvedPath(path);
  if (!resolved.startsWith(root + u'/')) return {};
  return resolved;
}
