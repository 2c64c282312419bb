#pragma once

#include "Classes/Base/Ref.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QStringList>

#include <memory>

class IStrings;
class QAbstractButton;

// A list of icons of one size, addressed by index; an icon's index is its position among the names
// the list was built from.
class TPngImageList {
public:
  explicit TPngImageList(int iSize) : fSize(iSize) {}

  int Size() const { return fSize; }
  int Count() const { return static_cast<int>(fImages.size()); }
  const QImage& Image(int iIndex) const { return fImages.at(iIndex); }
  QIcon Icon(int iIndex) const;
  void Add(const QImage& iImage) { fImages.append(iImage); }

private:
  int fSize;
  QList<QImage> fImages;
};

// A new list of that size holding the named icons of the icon store in order.
std::unique_ptr<TPngImageList> CreatePngImageList(int iSize, const QStringList& iNames, bool iGrayed,
                                                  bool iBlended);
// The same with each name lower-cased and prefixed (for example "logicon_" and the category keys).
std::unique_ptr<TPngImageList> CreatePngImageListFromStrings(int iSize, const QString& iPrefix, bool iGrayed,
                                                             bool iBlended, const Ref<IStrings>& iNames);
void AddNamedPngsToImageList(TPngImageList& ioList, const QStringList& iNames, int iSize, bool iGrayed,
                             bool iBlended);
// An icon the store does not have becomes a transparent square, so the indexes of the names stay.
void AddNamedPngToImageList(TPngImageList& ioList, const QString& iName, int iSize, bool iGrayed,
                            bool iBlended);
void AddPngToImageList(TPngImageList& ioList, const QImage& iImage);
// The named icon at its natural size on a button; a missing icon raises.
void SetPngButtonImage(QAbstractButton& ioButton, const QString& iName);
