#pragma once

#include "Classes/Base/Exception.h"

class QImage;

// An icon that cannot be scaled (a colour type other than RGB or RGBA, or a source one pixel wide
// or high).
class EPngImageError : public Exception {
public:
  using Exception::Exception;
};

// Resamples the image in place to the new size, bilinearly from the four nearest source pixels.
// Only RGB and RGBA images are accepted; raises EPngImageError otherwise, and for a source one
// pixel wide or high.
void ScalePngImage(QImage& ioImage, int iWidth, int iHeight);
// The image in shades of grey, its transparency kept.
void GrayPngImage(QImage& ioImage);
// The image's opacity scaled by iAmount / 255 (127 halves it), for disabled icons.
void BlendPngImage(QImage& ioImage, int iAmount);
// Makes the image iWidth by iHeight without resampling: its pixels stay where they are, the new
// area is transparent.
void SetPngCanvasSize(QImage& ioImage, int iWidth, int iHeight);
