#pragma once

#include "modules/Audio/GUI/TPeakmeterSkin.h"

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class IInstanceData;
class ILevelInfo;
class QPainter;
class TMainThreadMessageQueue;

enum TPeakmeterOrientation { poHorizontal, poVertical };

// The level meter: one bar per channel of a level source (a device's mixer, a record input, a
// player, a DSP chain), on the fader scale, lit green below the headroom, yellow in it and red from
// the overload level on ("Trevalon"/"Peakmeter" "Headroom", default -6 dB, and "Overload", 0 dB),
// with a held level that falls 2/3 dB per poll and a clip lamp per channel that stays lit for a
// second after the source went above full scale. A timer of the main thread polls the source every
// 50 ms; the source's GetLevels reads the engine's published levels, so the meter takes no lock of
// its own. Main thread only.
class TPeakmeter : public QWidget {
public:
  static constexpr int kPollInterval = 50;
  static constexpr std::int64_t kClipTimeout = 1000;
  static constexpr float kLevelDiff = 2.0f / 3.0f;

  TPeakmeter(QWidget* iParent, const Ref<IInstanceData>& iInstance);
  ~TPeakmeter() override;

  Ref<ILevelInfo> LevelInfo() const;
  // Observes the source (none: the meter shows no bars from the next poll on).
  void SetLevelInfo(const Ref<ILevelInfo>& iLevelInfo);
  bool Muted() const { return fMuted; }
  // A muted meter shows every segment unlit and no clip lamp.
  void SetMuted(bool iMuted);
  TPeakmeterOptions Options() const { return fOptions; }
  // pmoOverloadIndicator shows the clip lamps; pmoVisible is the owner's to show or hide the meter.
  void SetOptions(TPeakmeterOptions iOptions);
  TPeakmeterOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TPeakmeterOrientation iOrientation);

  // What the timer does: reads the levels, lets the held levels fall, and repaints only when a bar
  // or a clip lamp changed, so a silent or steady meter costs no painting.
  void Poll();

protected:
  void paintEvent(QPaintEvent* iEvent) override;

private:
  struct TChannelInfo {
    float DrawLevel = -999.0f;
    // Ticks of the clock when the channel was last above full scale; none for a channel that never
    // was (a tick count of 0 would light the lamp in the clock's first second).
    std::optional<std::int64_t> LastOverload;
    // Whether the lamp was lit at the last poll: its going out after a second is a change to paint.
    bool LampLit = false;
  };

  static bool IsLampLit(const TChannelInfo& iChannel, std::int64_t iNow);

  void Attach();
  void Detach();
  void DrawBar(QPainter& ioPainter, QRect iBar, const TChannelInfo& iChannel, std::int64_t iNow);

  Ref<IInstanceData> fInstance;
  std::unique_ptr<TMainThreadMessageQueue> fMessageQueue;
  Ref<ILevelInfo> fLevelInfo;
  TPeakmeterSkin fSkin;
  TPeakmeterOrientation fOrientation = poHorizontal;
  TPeakmeterOptions fOptions{pmoVisible, pmoOverloadIndicator};
  float fOverload = 0;
  float fHeadroom = -6;
  bool fMuted = false;
  std::vector<TChannelInfo> fChannelInfo;
  QImage fDoubleBuffer;
  QTimer fTimer;
};
