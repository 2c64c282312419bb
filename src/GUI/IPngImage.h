#pragma once

#include "Classes/Base/TInterfacedObject.h"

#include <QImage>

// One icon of the icon store. Icons are handed out by reference: a cached icon lives as long as
// the store's entry or the last caller's reference.
class IPngImage : public virtual IInterface {
public:
  static constexpr TGUID IID = "{DF01B739-4D30-4E6D-B2C7-1E7944BE102D}"_guid;

  virtual QImage GetImage() = 0;
};

class TPngImageWrapper : public TInterfacedObject, public IPngImage {
public:
  explicit TPngImageWrapper(QImage iImage = {}) : fImage(std::move(iImage)) {}

  QImage GetImage() override { return fImage; }
  QImage& Image() { return fImage; }

private:
  QImage fImage;
};
