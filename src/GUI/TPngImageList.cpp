/*
 * Fills icon lists with pictures from the icon store and puts single icons on buttons. The list
 * builders narrow down from names to one name to one image, so their lookups meet in
 * AddNamedPngToImageList, where a failed one is caught. Button images bypass that step and let the
 * error through.
 */
#include "GUI/TPngImageList.h"

#include "GUI/TPNGStore.h"

#include "Classes/Formats/IStrings.h"

#include <QAbstractButton>
#include <QPixmap>

QIcon TPngImageList::Icon(int iIndex) const {
  return QIcon(QPixmap::fromImage(fImages.at(iIndex)));
}

std::unique_ptr<TPngImageList> CreatePngImageList(int iSize, const QStringList& iNames, bool iGrayed,
                                                  bool iBlended) {
  auto list = std::make_unique<TPngImageList>(iSize);
  AddNamedPngsToImageList(*list, iNames, iSize, iGrayed, iBlended);
  return list;
}

std::unique_ptr<TPngImageList> CreatePngImageListFromStrings(int iSize, const QString& iPrefix, bool iGrayed,
                                                             bool iBlended, const Ref<IStrings>& iNames) {
  QStringList names;
  // Only the name is lower-cased, the prefix goes in as given: "ic_" and "Rock" ask for "ic_rock".
  for (int i = 0; i < iNames->GetCount(); ++i) names.append(iPrefix + iNames->GetItem(i).toLower());
  return CreatePngImageList(iSize, names, iGrayed, iBlended);
}

void AddNamedPngsToImageList(TPngImageList& ioList, const QStringList& iNames, int iSize, bool iGrayed,
                             bool iBlended) {
  for (const QString& name : iNames) AddNamedPngToImageList(ioList, name, iSize, iGrayed, iBlended);
}

void AddNamedPngToImageList(TPngImageList& ioList, const QString& iName, int iSize, bool iGrayed,
                            bool iBlended) {
  try {
    AddPngToImageList(ioList, PNGStore().GetPNG(iName, iSize, iGrayed, iBlended, false)->GetImage());
  } catch (const std::exception&) {
    QImage blank(iSize, iSize, QImage::Format_ARGB32);
    // A new QImage of this size has undefined pixels until it is filled.
    blank.fill(Qt::transparent);
    AddPngToImageList(ioList, blank);
  }
}

void AddPngToImageList(TPngImageList& ioList, const QImage& iImage) {
  ioList.Add(iImage);
}

void SetPngButtonImage(QAbstractButton& ioButton, const QString& iName) {
  const QImage image = PNGStore().GetPNG(iName, -1, false, false, false)->GetImage();
  ioButton.setIcon(QIcon(QPixmap::fromImage(image)));
  // Without this the button would use the style's default icon size instead of the picture's own.
  ioButton.setIconSize(image.size());
}
