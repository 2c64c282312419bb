/*
 * Command-line front end that turns one API description into a C++ header and source file. main
 * loads the description and stops before writing anything if that fails, then passes the header
 * and after it the source to WriteIfChanged. The exit code is 2 for wrong usage, 1 when reading,
 * loading or writing fails and 0 otherwise.
 */
#include "TScriptApiGenerator.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/TAtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Leaves a file that already holds these bytes untouched, so its modification time does not
// trigger rebuilds. A file that cannot be opened counts as changed.
bool WriteIfChanged(const QString& iFileName, const QString& iText) {
  const QByteArray bytes = iText.toUtf8();
  QFile existing(iFileName);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return true;
  try {
    SaveFileAtomically(iFileName, bytes);
    return true;
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return false;
  }
}

}  // namespace

// trevalon_scriptapi <description.api> <output folder>: writes <Unit>.gen.h and <Unit>.gen.cpp,
// named after the description file.
int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("Usage: trevalon_scriptapi <description> <output folder>\n", stderr);
    return 2;
  }
  const QString input = QString::fromLocal8Bit(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QFile file(input);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "Cannot read %s\n", argv[1]);
    return 1;
  }
  TScriptApiGenerator generator;
  if (!generator.Load(QString::fromUtf8(file.readAll()), QFileInfo(input).fileName())) {
    std::fprintf(stderr, "%s\n", qPrintable(generator.Error()));
    return 1;
  }
  // Drops only the last suffix: "a.b.api" gives "a.b".
  const QString base = QFileInfo(input).completeBaseName();
  const QString header = folder + QLatin1Char('/') + base + QStringLiteral(".gen.h");
  const QString source = folder + QLatin1Char('/') + base + QStringLiteral(".gen.cpp");
  if (!WriteIfChanged(header, generator.HeaderText()) ||
      !WriteIfChanged(source,
                      generator.SourceText(QStringLiteral("scriptapi/") + base + QStringLiteral(".gen.h")))) {
    std::fprintf(stderr, "Cannot write the glue of %s\n", argv[1]);
    return 1;
  }
  return 0;
}
