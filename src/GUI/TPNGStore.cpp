/*
 * Finds an icon's image by name and makes its scaled, greyed and blended variants, kept under the
 * name and those parameters. GetPNG asks the cache first; LoadImage then tries the file of the
 * name, the file of its alias and the built-in drawing, in that order. PNGStore creates the shared
 * store and ReleasePNGStore frees it.
 */
#include "GUI/TPNGStore.h"

#include "GUI/BuiltInIcons.h"
#include "GUI/PngImageTools.h"

#include "Classes/Base/Translate.h"
#include "Classes/Tools/EResourceError.h"
#include "Classes/Tools/FileTools.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace {

std::unique_ptr<TPNGStore> gPNGStore;

}  // namespace

TPNGStore::TPNGStore(QString iImagesFolder, const QString& iAliasText)
    : fImagesFolder(std::move(iImagesFolder)) {
  for (const QString& line : iAliasText.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    const qsizetype separator = trimmed.indexOf(QLatin1Char('='));
    // Skips "#" lines, lines without "=" (-1) and lines with nothing before it (0). A later "="
    // stays part of the target.
    if (trimmed.startsWith(QLatin1Char('#')) || separator <= 0) continue;
    fAliases.insert(trimmed.left(separator).toLower(), trimmed.mid(separator + 1));
  }
}

QString TPNGStore::AliasOf(const QString& iName) const {
  return fAliases.value(iName.toLower());
}

// The name "toolbar__play" becomes toolbar/play.png below the images folder.
QString TPNGStore::FilePath(const QString& iName) const {
  return fImagesFolder + QLatin1Char('/') + QString(iName).replace(QLatin1String("__"), QLatin1String("/")) +
         QLatin1String(".png");
}

bool TPNGStore::TryLoadFile(const QString& iPath, QImage& oImage) {
  // A path noted as missing is refused without asking the disk, so a file added there later is not
  // seen by this store.
  if (fNoExternalFile.contains(iPath) || !QFileInfo(iPath).isFile()) return false;
  return oImage.load(iPath, "PNG");
}

QImage TPNGStore::LoadImage(const QString& iName) {
  const QString alias = AliasOf(iName);
  QImage image;
  if (TryLoadFile(FilePath(iName), image)) return image;
  if (!alias.isEmpty() && TryLoadFile(FilePath(alias), image)) return image;
  // Not found in the folder: not looked for again.
  const QString builtIn = alias.isEmpty() ? iName : alias;
  fNoExternalFile.insert(FilePath(builtIn));
  if (!DrawBuiltInIcon(QLatin1String("png_") + builtIn, image))
    throw EResourceError(QString::asprintf(Translate("Resource %s not found").toUtf8().constData(),
                                           qUtf8Printable(QLatin1String("png_") + builtIn)));
  return image;
}

Ref<IPngImage> TPNGStore::GetPNG(const QString& iName, int iHeight, bool iGrayed, bool iBlended,
                                 bool iCache) {
  // This reference points into fImages, so nothing called before the insert below may add a name
  // to it. Names differing in letter case have separate entries, although their alias is the same.
  auto& variants = fImages[iName];
  const TPNGParameters key{iHeight, iGrayed, iBlended};
  if (const auto found = variants.constFind(key); found != variants.constEnd()) return *found;

  const auto result = MakeRef<TPngImageWrapper>(LoadImage(iName));
  QImage& image = result->Image();
  // A negative height keeps the natural size, and an image of height 0 is left alone as it would
  // divide by zero. An icon of 5 x 4 at height 2 gets the width 2.5, rounded to 2.
  if (iHeight >= 0 && iHeight != image.height() && image.height() > 0) {
    // Halves to even, as the program rounds everywhere.
    const int width =
        static_cast<int>(std::nearbyint(static_cast<double>(image.width()) * iHeight / image.height()));
    try {
      ScalePngImage(image, width, iHeight);
    } catch (const EPngImageError&) {
      // Where scaling fails, the canvas is set to the same width and height instead of refusing
      // the icon.
      SetPngCanvasSize(image, width, iHeight);
    }
  }
  // The image was loaded for this call, so changing it in place leaves the cached variants
  // untouched.
  if (iGrayed) GrayPngImage(image);
  if (iBlended) BlendPngImage(image, 127);
  if (iCache) variants.insert(key, result);
  return result;
}

TPNGStore& PNGStore() {
  if (!gPNGStore) {
    // The application object must exist before the first call, as applicationDirPath depends on
    // it.
    const QString aliases =
        QString::fromUtf8(LoadResourceBytes(QStringLiteral("pngaliases"), QStringLiteral("TEXT")));
    gPNGStore = std::make_unique<TPNGStore>(QCoreApplication::applicationDirPath() + QLatin1String("/images"),
                                            aliases);
  }
  return *gPNGStore;
}

void ReleasePNGStore() {
  // References obtained from PNGStore end here; a later call would create a new store.
  gPNGStore.reset();
}
