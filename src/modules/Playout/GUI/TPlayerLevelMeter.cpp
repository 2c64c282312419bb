/*
 * Turns a player's peak levels into one bar per channel. Refresh copies the levels from the source
 * and asks for a repaint, and paintEvent draws from that copy alone. fLevels and fClipped always
 * have the same length, as paintEvent indexes both by channel. The meter starts muted, so Refresh
 * does nothing before SetMuted(false).
 */
#include "modules/Playout/GUI/TPlayerLevelMeter.h"

#include "Playlist/IAudioSource.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMeterFloorDecibel = -60;

// The share of the bar's height for a linear peak.
double MeterFraction(float iLevel) {
  if (iLevel <= 0) return 0;
  const double decibel = 20 * std::log10(double(iLevel));
  return std::clamp((decibel - kMeterFloorDecibel) / -kMeterFloorDecibel, 0.0, 1.0);
}

}  // namespace

TPlayerLevelMeter::TPlayerLevelMeter(QWidget* iParent, const Ref<ILevelInfo>& iLevelInfo)
    : QWidget(iParent), fLevelInfo(iLevelInfo) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPlayerLevelMeter::SetOptions(TPeakmeterOptions iOptions) {
  fOptions = iOptions;
  update();
}

void TPlayerLevelMeter::SetMuted(bool iMuted) {
  if (fMuted == iMuted) return;
  fMuted = iMuted;
  if (fMuted) {
    fLevels.clear();
    fClipped.clear();
  }
  update();
}

void TPlayerLevelMeter::Refresh() {
  if (fMuted || !fLevelInfo) return;
  TLevelArray levels;
  fLevelInfo->GetLevels(levels);
  if (levels == fLevels) return;
  // Resizing keeps the marks already set, so a clipped channel stays marked until the meter is
  // muted.
  fClipped.resize(levels.size(), false);
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (levels[i] >= 1.0f) fClipped[i] = true;
  fLevels = std::move(levels);
  update();
}

void TPlayerLevelMeter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const int count = int(fLevels.size());
  if (count == 0) return;
  const int width = std::max(1, (this->width() - (count - 1)) / count);
  const int height = this->height();
  for (int channel = 0; channel < count; ++channel) {
    const int x = channel * (width + 1);
    const int top = height - int(std::lround(MeterFraction(fLevels[std::size_t(channel)]) * height));
    const int yellow = height - int(std::lround(MeterFraction(0.35f) * height));
    const int red = height - int(std::lround(MeterFraction(0.71f) * height));
    // Green up to -9 dB, yellow up to -3 dB, red above.
    const auto band = [&](int iFrom, int iTo, Qt::GlobalColor iColor) {
      const int from = std::max(iFrom, top);
      if (from < iTo) painter.fillRect(x, from, width, iTo - from, iColor);
    };
    band(yellow, height, Qt::green);
    band(red, yellow, Qt::yellow);
    band(0, red, Qt::red);
    if (fOptions.Contains(pmoOverloadIndicator) && fClipped[std::size_t(channel)])
      painter.fillRect(x, 0, width, 3, Qt::red);
  }
}
