#include "Classes/Base/CatalogueLanguages.h"

#include "Classes/Base/Translate.h"

#include <QDir>
#include <QFileInfo>

#include <libintl.h>

QStringList CatalogueLanguages() {
  // The folder the domain is bound to holds <language>/LC_MESSAGES/<domain>.mo.
  const QDir folder(QString::fromLocal8Bit(bindtextdomain(kTextDomain, nullptr)));
  const QString catalogue = QStringLiteral("/LC_MESSAGES/") + QString::fromLatin1(kTextDomain) + QStringLiteral(".mo");
  QStringList languages;
  for (const QString& language : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (QFileInfo::exists(folder.filePath(language) + catalogue) && !languages.contains(language.toLower()))
      languages.append(language.toLower());
  return languages;
}
