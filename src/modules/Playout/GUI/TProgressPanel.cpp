/*
 * Draws the on-air progress into an off-screen picture on each timer tick, and paints the widget
 * from that picture alone. Refresh asks the instance for its active players anew each time, so no
 * player is held between ticks. Options and colours are set before the timer starts.
 */
#include "modules/Playout/GUI/TProgressPanel.h"

#include "Actions/IPlayoutInstance.h"
#include "modules/Playout/IPlayerControl.h"
#include "GUI/DrawingTools.h"
#include "GUI/ItemProgressBar.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Config/IConfiguration.h"

#include <QPainter>

#include <algorithm>

namespace {

const QString kProgressBarSection = QStringLiteral("ProgressBar");

}  // namespace

TProgressPanel::TProgressPanel(QWidget* iOwner, const Ref<IPlayoutInstance>& iInstance)
    : QWidget(iOwner), fInstance(iInstance), fColors(DefaultProgressBarColors()) {
  IConfiguration& config = *fInstance->GetConfig();
  const int interval =
      config.ReadInteger(QStringLiteral("gui"), kProgressBarSection, QStringLiteral("UpdateInterval"), 100);
  fOptions = ReadOptions(config);
  setFixedHeight(32);
  LoadSkin(config, {kProgressBarSection});
  // A configured 0 or negative value becomes 1 ms; Qt would run a 0 ms timer on every pass of the
  // event loop.
  fTimer.setInterval(std::max(1, interval));
  connect(&fTimer, &QTimer::timeout, this, [this] { Refresh(); });
  fTimer.start();
}

TProgressPanel::~TProgressPanel() {
  fTimer.stop();
}

TProgressBarOptions TProgressPanel::ReadOptions(IConfiguration& iConfig) {
  return TProgressBarOptions::FromConfig(iConfig, QStringLiteral("gui"), kProgressBarSection,
                                         TProgressBarOptions{pboRamp, pboSplit});
}

void TProgressPanel::WriteOptions(IConfiguration& ioConfig, TProgressBarOptions iOptions) {
  TProgressBarOptions::ToConfig(ioConfig, QStringLiteral("gui"), kProgressBarSection, iOptions);
}

void TProgressPanel::LoadSkin(IConfiguration& iConfig, const QStringList& iSections) {
  // The present colours go in as the defaults, so a second call builds on the first.
  fColors = LoadProgressBarColorsFromSections(iConfig, QStringLiteral("skin"), iSections, fColors);
}

void TProgressPanel::Refresh() {
  const std::vector<Ref<IInterface>> players = fInstance->GetActivePlayers();
  // The timer keeps running while the bar is hidden, which is how it reappears once a player is
  // active.
  if (fOptions.Contains(pboAutoHide)) setVisible(!players.empty());
  if (!isVisible() && players.empty()) return;
  // At least 1x1, because a QImage of zero width or height is null and cannot be painted on.
  fPicture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  QPainter painter(&fPicture);
  if (const Ref<IPlayerControl> player = players.empty() ? nullptr : Supports<IPlayerControl>(players.front())) {
    DrawItemProgressBar(player->GetItem(), player->GetSource(), false, fOptions, fColors, fPicture.rect(), painter);
  } else {
    painter.fillRect(fPicture.rect(), ToQColor(fColors.Idle));
    painter.setPen(ToQColor(fColors.Border));
    // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's size: for 200x32 the
    // 199x31 rectangle puts the border on column 199 and row 31.
    painter.drawRect(fPicture.rect().adjusted(0, 0, -1, -1));
  }
  update();
}

void TProgressPanel::paintEvent(QPaintEvent*) {
  // The last tick's picture, so that a window uncovering the bar does not blank it until then.
  if (fPicture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, fPicture);
}
