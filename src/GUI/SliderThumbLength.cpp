/*
 * Overrides a single style metric through a proxy style parented to the slider, and swaps that
 * proxy only when the requested length differs.
 */
#include "GUI/SliderThumbLength.h"

#include <QProxyStyle>
#include <QSlider>

namespace {

class TThumbLengthStyle : public QProxyStyle {
public:
  explicit TThumbLengthStyle(int iLength) : fLength(iLength) {}
  int Length() const { return fLength; }

  int pixelMetric(PixelMetric iMetric, const QStyleOption* iOption, const QWidget* iWidget) const override {
    if (iMetric == PM_SliderLength) return fLength;
    return QProxyStyle::pixelMetric(iMetric, iOption, iWidget);
  }

private:
  const int fLength;
};

}  // namespace

void SetSliderThumbLength(QSlider& ioSlider, int iLength) {
  if (const auto* current = dynamic_cast<TThumbLengthStyle*>(ioSlider.style()); current && current->Length() == iLength)
    return;
  QStyle* previous = dynamic_cast<TThumbLengthStyle*>(ioSlider.style()) ? ioSlider.style() : nullptr;
  // Proxies the application's style, so only the thumb differs from the other sliders.
  auto* style = new TThumbLengthStyle(iLength);
  style->setParent(&ioSlider);
  ioSlider.setStyle(style);
  // Deleted only after setStyle has moved the slider to the new proxy. For a style of another type
  // the pointer is null, so a style this code did not create is not destroyed.
  delete previous;
}
