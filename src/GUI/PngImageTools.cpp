/*
 * Edits icons pixel by pixel: scaling, greying, fading and resizing the canvas. The functions
 * convert to ARGB32, where a pixel is one unpremultiplied QRgb, and assign the result to ioImage
 * as their last step, so an exception leaves the caller's image as it was. Scaling hands back
 * RGB32 when the source had no alpha channel; the others leave an ARGB32 image whatever came in.
 */
#include "GUI/PngImageTools.h"

#include "Classes/Base/Translate.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Palette, greyscale and bitmap images fall to the default, as does a null image, whose format is
// Format_Invalid.
bool IsRGBOrRGBA(const QImage& iImage) {
  switch (iImage.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ScalePngImage(QImage& ioImage, int iWidth, int iHeight) {
  if (!IsRGBOrRGBA(ioImage))
    throw EPngImageError(Translate("Only COLOR_RGBALPHA and COLOR_RGB formats are supported"));
  const int oldWidth = ioImage.width();
  const int oldHeight = ioImage.height();
  // The scale factors divide by the source size less one pixel.
  if (oldWidth < 2 || oldHeight < 2) throw EPngImageError(Translate("Division by zero"));
  const bool hasAlpha = ioImage.hasAlphaChannel();
  const QImage source = ioImage.convertToFormat(QImage::Format_ARGB32);
  QImage target(std::max(iWidth, 0), std::max(iHeight, 0), QImage::Format_ARGB32);
  // Target pixel x reads at source position x / scaleX. From 3 to 4 pixels the factor is 4 / 2 =
  // 2, so x = 3 lands on 1.5 and mixes columns 1 and 2 half and half. A target size of 0 makes a
  // factor 0, but then the loops do not run.
  const float scaleX = static_cast<float>(iWidth) / static_cast<float>(oldWidth - 1);
  const float scaleY = static_cast<float>(iHeight) / static_cast<float>(oldHeight - 1);
  for (int y = 0; y < target.height(); ++y) {
    const float fy = static_cast<float>(y) / scaleY;
    const int iy = static_cast<int>(fy);
    const std::array<float, 2> weightY{1.0f - (fy - static_cast<float>(iy)), fy - static_cast<float>(iy)};
    auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = 0; x < target.width(); ++x) {
      const float fx = static_cast<float>(x) / scaleX;
      const int ix = static_cast<int>(fx);
      const std::array<float, 2> weightX{1.0f - (fx - static_cast<float>(ix)), fx - static_cast<float>(ix)};
      std::array<float, 4> sum{};  // blue, green, red, alpha
      for (int j = 0; j < 2; ++j) {
        // The clamps to the last row and column keep the read inside the source should float
        // rounding push a neighbour past the edge.
        const auto* sourceLine =
            reinterpret_cast<const QRgb*>(source.constScanLine(std::min(iy + j, oldHeight - 1)));
        for (int i = 0; i < 2; ++i) {
          const QRgb pixel = sourceLine[std::min(ix + i, oldWidth - 1)];
          const float weight = weightX[i] * weightY[j];
          sum[0] += static_cast<float>(qBlue(pixel)) * weight;
          sum[1] += static_cast<float>(qGreen(pixel)) * weight;
          sum[2] += static_cast<float>(qRed(pixel)) * weight;
          sum[3] += static_cast<float>(qAlpha(pixel)) * weight;
        }
      }
      const auto channel = [](float iValue) {
        return std::clamp(static_cast<int>(std::nearbyint(iValue)), 0, 255);
      };
      line[x] = qRgba(channel(sum[2]), channel(sum[1]), channel(sum[0]), hasAlpha ? channel(sum[3]) : 255);
    }
  }
  ioImage = hasAlpha ? target : target.convertToFormat(QImage::Format_RGB32);
}

void GrayPngImage(QImage& ioImage) {
  QImage image = ioImage.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // qGray weights green most and blue least: pure red 255 becomes 255 * 11 / 32 = 87.
      const int gray = qGray(line[x]);
      line[x] = qRgba(gray, gray, gray, qAlpha(line[x]));
    }
  }
  ioImage = image;
}

// iAmount is expected within 0 to 255. The division truncates: alpha 128 at amount 127 becomes 63.
void BlendPngImage(QImage& ioImage, int iAmount) {
  QImage image = ioImage.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * iAmount / 255);
  }
  ioImage = image;
}

void SetPngCanvasSize(QImage& ioImage, int iWidth, int iHeight) {
  QImage canvas(std::max(iWidth, 0), std::max(iHeight, 0), QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the area that the copy does not reach must be cleared
  // first.
  canvas.fill(Qt::transparent);
  const QImage source = ioImage.convertToFormat(QImage::Format_ARGB32);
  // Only the overlap from the top left corner is copied; a smaller canvas cuts off the right and
  // the bottom.
  for (int y = 0; y < std::min(canvas.height(), source.height()); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(canvas.scanLine(y));
    std::copy(from, from + std::min(canvas.width(), source.width()), to);
  }
  ioImage = canvas;
}
