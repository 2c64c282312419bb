/*
 * Polls a level source on a timer, keeps a held level and the last clip time per channel, and
 * paints them as segmented bars. Poll updates fChannelInfo and requests a repaint; paintEvent only
 * reads it and never calls the source. The message queue is registered as the source's observer.
 * Attach and Detach act on the source held at that moment, so each change of fLevelInfo has to sit
 * between a Detach and an Attach.
 */
#include "modules/Audio/GUI/TPeakmeter.h"

#include "GUI/DrawingTools.h"

#include "Playlist/IAudioSource.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QPainter>

#include <algorithm>

namespace {

// The loudest level a bar shows; louder peaks light the clip lamp all the same.
constexpr float kMaxDecibel = 10.0f;

}  // namespace

TPeakmeter::TPeakmeter(QWidget* iParent, const Ref<IInstanceData>& iInstance)
    : QWidget(iParent), fInstance(iInstance) {
  // Qt then skips erasing the background, so paintEvent has to cover the whole widget, which its
  // full-size image does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without an instance or a configuration the limits keep their member defaults of 0 and -6 dB.
  if (const Ref<IConfiguration> config = fInstance ? fInstance->GetConfig() : nullptr) {
    fOverload = config->ReadFloat(kInstanceCategory, QStringLiteral("Peakmeter"), QStringLiteral("Overload"), 0.0f);
    fHeadroom = config->ReadFloat(kInstanceCategory, QStringLiteral("Peakmeter"), QStringLiteral("Headroom"), -6.0f);
  }
  fMessageQueue = std::make_unique<TMainThreadMessageQueue>(fInstance, false, QStringLiteral("TPeakmeter"));
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) {
    // The source changed what it measures (a player between its on-air and PFL sources).
    if (iMessage->GetMessageType() == QLatin1String("LEVELINFO_CHANGE")) {
      // The source object stays the same; only the registration with it is renewed.
      Detach();
      Attach();
    }
  });
  fTimer.setInterval(kPollInterval);
  connect(&fTimer, &QTimer::timeout, this, &TPeakmeter::Poll);
  fTimer.start();
}

TPeakmeter::~TPeakmeter() {
  fTimer.stop();
  // Removing the observer needs the queue's handle, so this comes before the queue is destroyed.
  Detach();
  fMessageQueue.reset();
}

void TPeakmeter::Attach() {
  if (fLevelInfo) fLevelInfo->AddObserver(fMessageQueue->GetHandle());
}

void TPeakmeter::Detach() {
  if (fLevelInfo) fLevelInfo->RemoveObserver(fMessageQueue->GetHandle());
}

Ref<ILevelInfo> TPeakmeter::LevelInfo() const {
  return fLevelInfo;
}

void TPeakmeter::SetLevelInfo(const Ref<ILevelInfo>& iLevelInfo) {
  if (iLevelInfo.Get() == fLevelInfo.Get()) return;
  // This must run before the assignment, or the queue would stay registered with the old source.
  // The held levels are not reset and go on falling from where they were.
  Detach();
  fLevelInfo = iLevelInfo;
  Attach();
}

void TPeakmeter::SetMuted(bool iMuted) {
  if (fMuted == iMuted) return;
  fMuted = iMuted;
  update();
}

void TPeakmeter::SetOptions(TPeakmeterOptions iOptions) {
  fOptions = iOptions;
  update();
}

void TPeakmeter::SetOrientation(TPeakmeterOrientation iOrientation) {
  fOrientation = iOrientation;
  update();
}

void TPeakmeter::Poll() {
  TLevelArray levels;
  if (fLevelInfo) {
    try {
      fLevelInfo->GetLevels(levels);
    } catch (const std::exception&) {
      // A source that cannot say its levels shows none until it can.
      levels.clear();
    }
  }
  // A different channel count is a reason to repaint by itself. Added channels start far below
  // silence and without a clip time.
  bool changed = fChannelInfo.size() != levels.size();
  fChannelInfo.resize(levels.size());
  const std::int64_t now = Clock().Ticks();
  for (std::size_t channel = 0; channel < levels.size(); ++channel) {
    TChannelInfo& info = fChannelInfo[channel];
    const float decibel = std::min(LinearToDecibel(levels[channel]), kMaxDecibel);
    // The level rises at once and falls slowly: from a held -6 dB, a new -20 dB gives about -6.67
    // and a new -3 dB gives -3. The floor at silence lets a quiet bar come to rest, which ends the
    // repaints.
    const float drawLevel = std::max({info.DrawLevel - kLevelDiff, decibel, kSilenceDecibel});
    // The cap above lies over 0 dB, so it does not hide a clip from this test.
    if (decibel > 0) info.LastOverload = now;
    const bool lampLit = IsLampLit(info, now);
    changed = changed || drawLevel != info.DrawLevel || lampLit != info.LampLit;
    info.DrawLevel = drawLevel;
    info.LampLit = lampLit;
  }
  if (changed) update();
}

bool TPeakmeter::IsLampLit(const TChannelInfo& iChannel, std::int64_t iNow) {
  return iChannel.LastOverload && iNow - *iChannel.LastOverload <= kClipTimeout;
}

void TPeakmeter::paintEvent(QPaintEvent*) {
  // The buffer is kept between paints and replaced only when the widget's size changes.
  if (fDoubleBuffer.size() != size()) fDoubleBuffer = QImage(size(), QImage::Format_RGB32);
  QPainter painter(&fDoubleBuffer);
  const int count = int(fChannelInfo.size());
  painter.fillRect(fDoubleBuffer.rect(), ToQColor(fSkin.GetColor(count == 0 ? pcEmptyBackground : pcBackground)));
  const int horizontalMargin = fSkin.GetDimension(pdHorizontalMargin);
  const int verticalMargin = fSkin.GetDimension(pdVerticalMargin);
  const QRect inner = fDoubleBuffer.rect().adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
  const int padding = fSkin.GetDimension(pdPadding);
  const std::int64_t now = Clock().Ticks();
  for (int channel = 0; channel < count; ++channel) {
    QRect bar;
    if (fOrientation == poHorizontal) {
      // With 26 pixels, two channels and a padding of 2, each bar gets (26 - 2) / 2 = 12 pixels
      // and the second starts at 14. Too many channels give a thickness of 0 or less, which
      // DrawBar skips.
      const int thickness = (inner.height() - padding * (count - 1)) / count;
      bar = QRect(inner.left(), inner.top() + channel * (thickness + padding), inner.width(), thickness);
    } else {
      const int thickness = (inner.width() - padding * (count - 1)) / count;
      bar = QRect(inner.left() + channel * (thickness + padding), inner.top(), thickness, inner.height());
    }
    DrawBar(painter, bar, fChannelInfo[std::size_t(channel)], now);
  }
  painter.end();
  QPainter(this).drawImage(0, 0, fDoubleBuffer);
}

void TPeakmeter::DrawBar(QPainter& ioPainter, QRect iBar, const TChannelInfo& iChannel, std::int64_t iNow) {
  if (iBar.width() <= 0 || iBar.height() <= 0) return;
  const bool horizontal = fOrientation == poHorizontal;
  // Muting affects only the drawing. Poll keeps following the source, so an unmuted meter shows
  // the current level straight away.
  const float level = fMuted ? kSilenceDecibel : iChannel.DrawLevel;
  const bool clipped = !fMuted && IsLampLit(iChannel, iNow);
  int length = horizontal ? iBar.width() : iBar.height();
  if (fOptions.Contains(pmoOverloadIndicator)) {
    const int lamp = fSkin.GetDimension(pdClipWidth);
    // The lamp sits at the loud end, right or top. QRect::right() is the last pixel inside the
    // bar, hence the + 1.
    const QRect lampRect = horizontal ? QRect(iBar.right() - lamp + 1, iBar.top(), lamp, iBar.height())
                                      : QRect(iBar.left(), iBar.top(), iBar.width(), lamp);
    ioPainter.fillRect(lampRect, ToQColor(fSkin.GetColor(clipped ? pcClip : pcInactive)));
    // With a lamp of 4 and a gap of 2, a bar of 100 pixels leaves 94, which is 47 segments at a
    // step of 2.
    length -= lamp + fSkin.GetDimension(pdOverloadPadding);
  }
  const int step = fSkin.GetDimension(pdTotalWidth);
  const int segments = length > 0 ? length / step : 0;
  for (int segment = 1; segment <= segments; ++segment) {
    // With reference 0 the last segment stands for 0 dB, so a higher held level lights the whole
    // bar and adds nothing to it.
    const double segmentLevel = FaderPositionToDecibel(0, double(segment) / segments);
    // The order of the tests matters, from unlit down through the loudest zone. At a level of -3
    // dB with the default limits, a segment at -2 is unlit, one at -5 is in the headroom and one
    // at -10 is plainly active.
    const auto [color, dimension] = segmentLevel > level       ? std::pair(pcInactive, pdInactiveWidth)
                                    : segmentLevel >= fOverload ? std::pair(pcOverload, pdOverloadWidth)
                                    : segmentLevel >= fHeadroom ? std::pair(pcHeadroom, pdHeadroomWidth)
                                                                : std::pair(pcActive, pdActiveWidth);
    const int offset = (segment - 1) * step;
    const int thickness = fSkin.GetDimension(dimension);
    // Vertical bars grow upwards from the bottom edge, and bottom() is again the last pixel
    // inside.
    const QRect rect = horizontal ? QRect(iBar.left() + offset, iBar.top(), thickness, iBar.height())
                                  : QRect(iBar.left(), iBar.bottom() - offset - thickness + 1, iBar.width(), thickness);
    ioPainter.fillRect(rect, ToQColor(fSkin.GetColor(color)));
  }
}
