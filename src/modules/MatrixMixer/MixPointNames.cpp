#include "modules/MatrixMixer/MixPointNames.h"

#include <QDir>
#include <QFileInfo>

QString MixPointName(const QString& iInput, const QString& iOutput) {
  return iInput + QStringLiteral(" > ") + iOutput;
}

bool SplitMixPointName(const QString& iLine, QString& oInput, QString& oOutput) {
  // The last ">" with blanks on both sides separates: device IDs may hold " > " themselves. A scan
  // from the end rather than a regular expression, whose backtracking took time in the square of a
  // line's blanks. Blanks are those that trimming drops, so that a split name joins and splits
  // again the same way.
  for (qsizetype at = iLine.size() - 2; at >= 1; --at) {
    if (iLine[at] != u'>' || !iLine[at - 1].isSpace() || !iLine[at + 1].isSpace()) continue;
    oInput = iLine.left(at).trimmed();
    oOutput = iLine.mid(at + 1).trimmed();
    return true;
  }
  return false;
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
