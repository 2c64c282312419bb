/*
 * Builds a cart's window and paints it from cached captions, layout, colour and icon. UpdateAll
 * reads the captions and the volume, then calls UpdateTimeText, which refreshes the time text and
 * ends in UpdateColors. Change messages enter this chain at the top, while the timer enters it at
 * UpdateTimeText. UpdateLayout stands apart: it computes the row heights the painting relies on,
 * so it has to run before the first paint and after each change of size or numbering.
 */
#include "modules/Cartwall/GUI/TCartPlayerForm.h"

#include "modules/Cartwall/GUI/CartwallGUISettings.h"
#include "modules/Cartwall/GUI/TCartPaintBox.h"
#include "modules/Cartwall/GUI/TCartwallSkin.h"

#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Playout/ISourceControl.h"
#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"

#include "GUI/DrawingTools.h"
#include "GUI/FormAttributes.h"
#include "GUI/ItemProgressBar.h"
#include "GUI/TPlayerDragPanel.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The pixel height of a font as the skin gives it.
int CartFontPixelHeight(const TFontSettings& iFont) {
  return std::abs(QFontMetrics(ToQFont(iFont)).height());
}

// The text with an ellipsis at its end, shortened until it fits the rectangle word-wrapped.
QString ElidedToFit(const QFontMetrics& iMetrics, const QRect& iRect, int iFlags, const QString& iText) {
  // Text that already fits is returned whole, without an ellipsis.
  if (iMetrics.boundingRect(iRect, iFlags, iText).height() <= iRect.height()) return iText;
  // Binary search for the longest prefix that still fits with the ellipsis. The invariant is that
  // every length above high is too long. With 5 characters of which 3 fit, the lengths tried are 3
  // (fits) and 4 (too tall), which leaves low at 3.
  qsizetype low = 0, high = iText.size();
  while (low < high) {
    // Rounding up is what ends the loop: with low 3 and high 4, rounding down would try 3 again
    // and again.
    const qsizetype middle = (low + high + 1) / 2;
    const QString candidate = iText.left(middle) + QChar(0x2026);
    if (iMetrics.boundingRect(iRect, iFlags, candidate).height() <= iRect.height())
      low = middle;
    else
      high = middle - 1;
  }
  // If not even one character fits, low is still 0 and the ellipsis alone is returned.
  return iText.left(low) + QChar(0x2026);
}

}  // namespace

// The static is built on the first call, and each later call returns the same object.
const TFormClass& TCartPlayerForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TCartPlayerForm, TBaseInstanceForm>(
      QStringLiteral("TCartPlayerForm"), {ClassIDAttribute(QStringLiteral("CartPlayerForm"))});
  return info;
}

TCartPlayerForm::TCartPlayerForm(QWidget* iOwner, TCartwallSkin& iSkin, const Ref<ICartPlayerControl>& iPlayerControl,
                                 const Ref<ICartwallPageControl>& iPage, const Ref<ICartwallControl>& iCartwallControl,
                                 const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      fSkin(iSkin),
      fPlayerControl(iPlayerControl),
      fCartwallPage(iPage),
      fCartwallControl(iCartwallControl),
      fItem(iPlayerControl->GetItem()) {
  // A cart lives on its page's item area, never as a window of its own.
  setWindowFlags(Qt::Widget);
  resize(242, 164);
  setAutoFillBackground(true);
  // The form's own background is the frame; pnlMain covers everything except the layout's
  // one-pixel margin.
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  // A one-pixel black frame shows around the cart's colour.
  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(1, 1, 1, 1);
  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setAutoFillBackground(true);
  formLayout->addWidget(pnlMain);
  auto* main = new QHBoxLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  auto* pnlMain2 = new QVBoxLayout;
  pnlMain2->setContentsMargins(0, 0, 0, 0);
  pnlMain2->setSpacing(0);
  pbTitle = new TCartPaintBox(pnlMain);
  pbTitle->setObjectName(QStringLiteral("pbTitle"));
  pbProgressBar = new TCartPaintBox(pnlMain);
  pbProgressBar->setObjectName(QStringLiteral("pbProgressBar"));
  // The layout around the bar adds one pixel above and one below, so bar and margins together take
  // exactly kProgressBarHeight.
  pbProgressBar->setFixedHeight(TCartPlayerLayout::kProgressBarHeight - 2);
  pnlMain2->addWidget(pbTitle, 1);
  auto* barMargins = new QVBoxLayout;
  barMargins->setContentsMargins(1, 1, 1, 1);
  barMargins->addWidget(pbProgressBar);
  pnlMain2->addLayout(barMargins);
  main->addLayout(pnlMain2, 1);
  pnlPeakmeter = new QWidget(pnlMain);
  pnlPeakmeter->setObjectName(QStringLiteral("pnlPeakmeter"));
  pnlPeakmeter->setFixedWidth(26);
  fPeakmeter = new TPeakmeter(pnlPeakmeter, iInstance);
  fPeakmeter->SetOrientation(poVertical);
  auto* meterLayout = new QVBoxLayout(pnlPeakmeter);
  meterLayout->setContentsMargins(3, 3, 3, 3);
  meterLayout->addWidget(fPeakmeter);
  main->addWidget(pnlPeakmeter);
  tbVolume = new QSlider(Qt::Vertical, pnlMain);
  tbVolume->setObjectName(QStringLiteral("tbVolume"));
  tbVolume->setFixedWidth(26);
  // The slider works in whole percent of the fader's travel, not in decibels; UpdateAll and
  // VolumeChanged do the conversion.
  tbVolume->setRange(0, 100);
  tbVolume->setTickPosition(QSlider::TicksLeft);
  tbVolume->setTickInterval(12);
  // The top is full volume.
  tbVolume->setInvertedAppearance(true);
  main->addWidget(tbVolume);
  timTimer = new QTimer(this);
  // 50 ms gives up to 20 refreshes a second; the timer runs all the time, but its handler does
  // nothing unless the cart is playing.
  timTimer->setInterval(50);

  // A drop receives a copy of the cart's item, and a cart offers its drag before it looks at the item.
  const Ref<IPlaylistItem> item = fItem ? fItem->GetPlaylistItem() : nullptr;
  // The lambda holds its own reference to the item and clones it only when it is called, so the
  // copy carries the item's state at that moment.
  fDragPanel = new TPlayerDragPanel(
      this, iInstance, [item] { return item ? Supports<IPlaylistItem>(item->Clone()) : Ref<IPlaylistItem>(); }, true);
  fDragPanel->hide();
  IConfiguration& config = *iInstance->GetConfig();
  const Ref<IConfigValues> values = config.ReadSectionValues(kCartwallGUICategory, kCartwallGUISection);
  // Progress bar and peak meter options come from the same section and are told apart by their key
  // prefixes; the defaults passed in are the cartwall's own.
  fProgressBarOptions = TProgressBarOptions::FromConfigValues(*values, DefaultCartwallProgressBarOptions(),
                                                              TProgressBarOptions::AllValues(),
                                                              kCartwallProgressBarPrefix);
  fTimeFormats.Remain = values->ReadString(QStringLiteral("TimeFormatRemain"), QStringLiteral("hh:n!n:ss"));
  fTimeFormats.Ramp = values->ReadString(QStringLiteral("TimeFormatRamp"), QStringLiteral("ss"));
  fTimeFormats.RampPrefix = values->ReadString(QStringLiteral("RampPrefix"), QStringLiteral("R "));
  // Unlike the other formats, this one is read from the "General" section of the category, so it
  // is not among the values read above.
  fTimeFormats.RampSeparator =
      config.ReadString(kCartwallGUICategory, QStringLiteral("General"), QStringLiteral("RampSeparator"), QStringLiteral("/"));
  fPeakmeter->SetOptions(TPeakmeterOptions::FromConfigValues(*values, DefaultCartwallPeakmeterOptions(),
                                                             TPeakmeterOptions::AllValues(), kCartwallPeakmeterPrefix));
  // The player control itself is asked for the level interface that feeds the meter.
  fPeakmeter->SetLevelInfo(Supports<ILevelInfo>(fPlayerControl));
  pnlPeakmeter->setVisible(fPeakmeter->Options().Contains(pmoVisible));

  pbTitle->OnPaint = [this](QPainter& ioPainter) { PaintTitle(ioPainter); };
  pbProgressBar->OnPaint = [this](QPainter& ioPainter) { PaintProgressBar(ioPainter); };
  // Both boxes share the same handlers, so a press, drag or drop works the same on the title and
  // on the progress bar. Positions in these events are relative to the box that received them.
  for (TCartPaintBox* box : {pbTitle, pbProgressBar}) {
    box->OnMouseDown = [this](QMouseEvent* iEvent) { MousePress(iEvent); };
    box->OnMouseMove = [this](QMouseEvent* iEvent) { MouseMove(iEvent); };
    box->OnMouseUp = [this](QMouseEvent* iEvent) { MouseRelease(iEvent); };
    box->OnDragEnter = [this](QDragEnterEvent* iEvent) { DragEnter(iEvent); };
    box->OnDrop = [this](QDropEvent* iEvent) { Drop(iEvent); };
  }
  connect(tbVolume, &QSlider::valueChanged, this, [this](int iPosition) { VolumeChanged(iPosition); });
  connect(timTimer, &QTimer::timeout, this, [this] {
    if (IsPlaying()) UpdateTimeText();
  });
  // The layout comes first because painting needs its row heights. The slider's signal is already
  // connected at this point, so UpdateAll has to block it while it sets the volume.
  UpdateLayout();
  UpdateAll();
  // Observing starts after the first full update. fItem and its playlist item can both be null and
  // are then skipped, while player, engine and page are observed unconditionally.
  if (fItem) MessageQueue().BeginObserve(fItem.Get());
  if (item) MessageQueue().BeginObserve(item.Get());
  MessageQueue().BeginObserve(fPlayerControl.Get());
  MessageQueue().BeginObserve(fCartwallControl.Get());
  MessageQueue().BeginObserve(fCartwallPage.Get());
  // The remote controller feeds the same message queue; its commands are handled in
  // DoProcessMessage.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
  timTimer->start();
}

// Undoes the constructor's registrations in reverse order, so that no sender keeps the queue of a
// window that is gone. A new BeginObserve in the constructor needs its counterpart here.
TCartPlayerForm::~TCartPlayerForm() {
  timTimer->stop();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
  MessageQueue().EndObserve(fCartwallPage.Get());
  MessageQueue().EndObserve(fCartwallControl.Get());
  MessageQueue().EndObserve(fPlayerControl.Get());
  if (const Ref<IPlaylistItem> item = fItem ? fItem->GetPlaylistItem() : nullptr)
    MessageQueue().EndObserve(item.Get());
  if (fItem) MessageQueue().EndObserve(fItem.Get());
}

bool TCartPlayerForm::IsPlaying() const {
  return IsPlayingOrFading(fPlayerControl->GetState());
}

// The engine's option turns icons on for all carts, and the cart's own cioNoIcon can only turn its
// icon off.
bool TCartPlayerForm::ShowsIcons() const {
  return fCartwallControl->GetOptions().Contains(coShowIcons) && fItem &&
         !fItem->GetOptions().Contains(cioNoIcon);
}

void TCartPlayerForm::UpdateAll() {
  const TCartwallOptions options = fCartwallControl->GetOptions();
  const Ref<IPlaylistItem> item = fItem ? fItem->GetPlaylistItem() : nullptr;
  const int index = fItem ? fItem->GetIndex() : 0;
  // Numbers start at 1; an index of 0 or less, or a missing cart, leaves the number blank.
  fCaptions[0] = index >= 1 ? QString::number(index) : QString();
  fCaptions[1].clear();
  if (item) {
    fCaptions[1] = item->GetTitle();
    // The artist follows the title after a carriage return, which PaintTitle turns into a line
    // break. An empty artist adds no separator, so no blank line is drawn.
    if (const QString artist = item->GetArtist(); options.Contains(coShowArtist) && !artist.isEmpty())
      fCaptions[1] += u'\r' + artist;
  }
  tbVolume->setVisible(options.Contains(coVolumeSlider));
  {
    // Setting the value would otherwise emit valueChanged, and VolumeChanged would write the
    // rounded position back to the player. A fader position of 0.254 gives 74.6 and so slider
    // value 75, which would return as 0.25 and shift the volume without the user touching
    // anything.
    const QSignalBlocker blocker(tbVolume);
    const double position = DecibelToFaderPosition(0.0, fPlayerControl->GetVolume());
    tbVolume->setValue(int(std::nearbyint(100.0 - position * 100.0)));
    tbVolume->setToolTip(QString::number(fPlayerControl->GetVolume(), 'f', 1) + QStringLiteral(" dB"));
  }
  fPeakmeter->SetMuted(!IsPlaying());
  UpdateTimeText();
}

// Does only the work that changes while a cart plays, because the timer calls it on every tick.
// Captions 0 and 1 keep their values from the last UpdateAll.
void TCartPlayerForm::UpdateTimeText() {
  const Ref<ICartwallItem> next = fCartwallPage->GetNextInSequence();
  // The cart is next when the page's next item is this very object; the cast makes both sides
  // pointers to the same interface.
  const bool isNext = next && fItem && next.Get() == static_cast<ICartwallItem*>(fItem.Get());
  fCaptions[2] = CartTimeText(*fPlayerControl, fCartwallControl->GetOptions(), isNext, fTimeFormats);
  pbTitle->update();
  pbProgressBar->update();
  UpdateColors();
}

// Collects everything the skin needs to choose a background and applies the result only if it
// differs from the current one.
void TCartPlayerForm::UpdateColors() {
  const Ref<IPlaylistItem> item = fItem ? fItem->GetPlaylistItem() : nullptr;
  TCartColorState state;
  state.OnAirMode = fCartwallControl->GetOnAirMode();
  state.AutoOnAir = fCartwallControl->GetOptions().Contains(coAutoOnAir);
  state.PlayerState = fPlayerControl->GetState();
  state.ItemColor = item ? item->GetColor() : clNone;
  state.Selected = fItem && fItem->GetSelected();
  TColor color = fSkin.CartColor(state);
  // After the end warning the background alternates with the idle colour, timed by the play
  // position rather than a clock. Position 3.2 doubles and truncates to 6, which is even and shows
  // the idle colour; 3.7 gives 7 and keeps the cart's colour. If the position stands still, so
  // does the flashing.
  if (fCartwallControl->GetOptions().Contains(coFlashEOFWarning))
    if (const Ref<ISourceControl> control = fPlayerControl->GetCurrentSourceControl();
        control && control->IsAfterEOFWarning() && std::int64_t(std::trunc(control->GetPosition() * 2)) % 2 == 0)
      color = fSkin.IdleCartColor(state);
  // Called on each timer tick, so the palette is touched only when the colour really changes.
  if (color == fBackgroundColor) return;
  fBackgroundColor = color;
  QPalette colors = pnlMain->palette();
  colors.setColor(QPalette::Window, ToQColor(color));
  pnlMain->setPalette(colors);
  // Must follow the background, since TextColor uses this flag to pick a font colour that stays
  // readable. The title is repainted because its text may change colour with it.
  fIsDarkBackground = GetPerceivedBrightness(color) < float(fSkin.Dimensions[cdInverseFontColorThreshold]);
  pbTitle->update();
}

// Depends on the form's height, the skin's font heights, the progress bar option and whether carts
// are numbered; a change in one of these needs another call.
void TCartPlayerForm::UpdateLayout() {
  fLayout = CartPlayerLayout(height(), CartFontPixelHeight(fSkin.Fonts[cfIndex]), CartFontPixelHeight(fSkin.Fonts[cfTitle]),
                             CartFontPixelHeight(fSkin.Fonts[cfTime]), fProgressBarOptions.Contains(pboEnabled),
                             fCartwallControl->GetNumbering() != cnNone);
  pbProgressBar->setVisible(fLayout.ProgressBarVisible);
  // The icon's size is derived from these row heights, so the cached image may no longer fit.
  fIconCacheValid = false;
}

void TCartPlayerForm::resizeEvent(QResizeEvent* iEvent) {
  TBaseInstanceForm::resizeEvent(iEvent);
  UpdateLayout();
}

// The order of the tests decides: a dark background wins over everything, then off-air mode, then
// the idle and error states. clNone means that no override applies and each text uses the colour
// of its own font.
TColor TCartPlayerForm::TextColor() const {
  if (fIsDarkBackground) return fSkin.Colors[ccPlayerInverseFont];
  if (fCartwallControl->GetOnAirMode() == oamOffAir) return fSkin.Colors[ccPlayerOffAirFont];
  const TPlayerState state = fPlayerControl->GetState();
  if (state == psError || state == psPaused || state == psStopped) return fSkin.Colors[ccPlayerDarkFont];
  return clNone;
}

void TCartPlayerForm::PaintTitle(QPainter& ioPainter) {
  const int width = pbTitle->width(), height = pbTitle->height();
  const QRect number(0, 0, width, fLayout.IndexHeight);
  // The title gets what the number and time rows leave. With a height of 120, 20 for the number
  // and 30 for the time, it starts at 20 and is 70 high.
  QRect title(0, fLayout.IndexHeight, width, height - fLayout.TimeHeight - fLayout.IndexHeight);
  const QRect time(0, height - fLayout.TimeHeight, width, fLayout.TimeHeight);
  bool iconDrawn = false;
  if (ShowsIcons()) {
    if (!fIconCacheValid) {
      // The icon also keeps a margin above and below: with the same heights and a margin of 5, its
      // size is 120 - 10 - 30 - 20 = 60.
      const int size = height - 2 * fSkin.Dimensions[cdIconMargin] - fLayout.TimeHeight - fLayout.IndexHeight;
      fIconCache = fItem->GetPlaylistItem() ? LoadCartIcon(Instance(), fItem->GetPlaylistItem(), size) : QImage();
      // Set even if no image was found, so a missing icon is not looked up on every paint; the
      // title is then drawn in its place.
      fIconCacheValid = true;
    }
    if (!fIconCache.isNull()) {
      ioPainter.drawImage(title.left() + (title.width() - fIconCache.width()) / 2,
                          title.top() + (title.height() - fIconCache.height()) / 2, fIconCache);
      iconDrawn = true;
    }
  }
  const TColor textColor = TextColor();
  // Font and pen go together, as the pen falls back to the colour of the font in use when there is
  // no override.
  const auto useFont = [&](TCartwallFont iFont) {
    ioPainter.setFont(ToQFont(fSkin.Fonts[iFont]));
    ioPainter.setPen(ToQColor(textColor == clNone ? fSkin.Fonts[iFont].Color : textColor));
  };
  useFont(cfIndex);
  ioPainter.drawText(number, Qt::AlignCenter | Qt::TextSingleLine, fCaptions[0]);
  if (!iconDrawn) {
    useFont(cfTitle);
    const QString text = QString(fCaptions[1]).replace(u'\r', u'\n');
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const int measured = ioPainter.boundingRect(title, flags, text).height();
    // Centres short text vertically by moving only the top edge. With a title area of 70 and text
    // 30 high, the top moves down by 20 and 50 remain, still enough for the text. Text that is too
    // tall keeps the full area and is shortened below.
    if (measured < title.height()) title.setTop(title.top() + (title.height() - measured) / 2);
    ioPainter.drawText(title, flags, ElidedToFit(ioPainter.fontMetrics(), title, flags, text));
  }
  useFont(cfTime);
  ioPainter.drawText(time, Qt::AlignCenter | Qt::TextSingleLine, fCaptions[2]);
}

void TCartPlayerForm::PaintProgressBar(QPainter& ioPainter) {
  // There may be no current source control; the bar is then drawn with a null source.
  const Ref<ISourceControl> control = fPlayerControl->GetCurrentSourceControl();
  DrawItemProgressBar(fItem ? fItem->GetPlaylistItem() : nullptr, control ? control->GetSource() : nullptr, true,
                      fProgressBarOptions, fSkin.ProgressBarColors, pbProgressBar->rect(), ioPainter);
}
