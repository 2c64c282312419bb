#pragma once

#include "GUI/IPngImage.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

// The key of one variant of an icon: its height (-1 = natural size) and its disabled forms.
struct TPNGParameters {
  int Height = -1;
  bool Grayed = false;
  bool Blended = false;

  bool operator==(const TPNGParameters&) const = default;
};

inline size_t qHash(const TPNGParameters& iKey, size_t iSeed = 0) {
  return qHashMulti(iSeed, iKey.Height, iKey.Grayed, iKey.Blended);
}

// The icon store: every icon of the GUI by name, from a PNG file in the "images" folder beside the
// program (folders of a name separated by "__"), else built into the program; an alias table maps
// the program's icon names to icon files, and a file of either name replaces the built-in icon.
// Main thread only.
class TPNGStore {
public:
  // iImagesFolder: the folder searched for PNG files; iAliasText: lines alias=target.
  TPNGStore(QString iImagesFolder, const QString& iAliasText);

  // The icon at that height (-1: natural), greyed and/or half transparent; kept for later calls
  // when iCache is set. Raises EResourceError for a name that is neither a file nor built in.
  Ref<IPngImage> GetPNG(const QString& iName, int iHeight, bool iGrayed, bool iBlended, bool iCache);
  // The alias of a name ignoring letter case, or empty text.
  QString AliasOf(const QString& iName) const;

private:
  QImage LoadImage(const QString& iName);
  QString FilePath(const QString& iName) const;
  bool TryLoadFile(const QString& iPath, QImage& oImage);

  const QString fImagesFolder;
  QHash<QString, QString> fAliases;
  QHash<QString, QHash<TPNGParameters, Ref<IPngImage>>> fImages;
  // Paths already looked for in vain.
  QSet<QString> fNoExternalFile;
};

// The process's store: the "images" folder beside the program and the built-in alias table.
// Created on first use; freed by ReleasePNGStore at shut-down.
TPNGStore& PNGStore();
void ReleasePNGStore();
