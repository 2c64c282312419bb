/*
 * Works out what a cart window shows: the heights of its areas, the text of its time area and its
 * icon. The three functions are independent of each other and keep no state; each computes its
 * result from its arguments and the current state of the player or item.
 */
#include "modules/Cartwall/GUI/CartPlayerDisplay.h"

#include "modules/Playout/ISourceControl.h"
#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallTrigger.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/RampCountdown.h"

#include "GUI/PngImageTools.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Lists/IBaseList.h"
#include "Classes/Objects/TReadGuard.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// More is no icon: a cart shows a picture of at most a few hundred pixels.
constexpr qint64 kMaxCartIconBytes = 16 * 1024 * 1024;

// Returns a null image when the bytes cannot be decoded. The extension, not the content, decides
// whether transparency is kept.
QImage ReadCartIconPicture(const QByteArray& iBytes, const QString& iExtension) {
  QBuffer buffer;
  buffer.setData(iBytes);
  buffer.open(QIODevice::ReadOnly);
  const bool png = iExtension.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
  QImageReader reader(&buffer, png ? QByteArray("png") : iExtension.toLower().toLatin1());
  QImage picture = reader.read();
  if (picture.isNull()) return {};
  // Pictures other than PNG are copied onto an opaque image of their size.
  return png ? picture.convertToFormat(QImage::Format_ARGB32) : picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// With fonts of 16, 20 and 16 pixels the texts need 24 + 28 + 24 = 76. A height of 200 leaves room
// for the bar, so 188 remain, a quarter is 47, and the number and time areas get 47 each. The
// title takes what is left, 94.
TCartPlayerLayout CartPlayerLayout(int iFormHeight, int iIndexFontHeight, int iTitleFontHeight, int iTimeFontHeight,
                                   bool iProgressBarEnabled, bool iNumbered) {
  const int index = iIndexFontHeight + 8, title = iTitleFontHeight + 8, time = iTimeFontHeight + 8;
  TCartPlayerLayout layout;
  // The bar gives way first: it shows only if all three texts fit beside it. The number's height
  // counts here even without numbering.
  layout.ProgressBarVisible =
      iProgressBarEnabled && iFormHeight - (index + title + time) >= TCartPlayerLayout::kProgressBarHeight;
  const int available = layout.ProgressBarVisible ? iFormHeight - TCartPlayerLayout::kProgressBarHeight : iFormHeight;
  const int quarter = available / 4;
  layout.IndexHeight = iNumbered ? std::max(index, quarter) : 0;
  layout.TimeHeight = std::max(time, quarter);
  return layout;
}

QString CartTimeText(ICartPlayerControl& iPlayer, TCartwallOptions iOptions, bool iNextInSequence,
                     const TCartTimeFormats& iFormats) {
  // Read once, so all the decisions below rest on the same state. Loading, error and fading are
  // answered before the item is looked at, so they show even without one.
  const TPlayerState state = iPlayer.GetState();
  if (state == psLoading) return QStringLiteral("LOADING");
  if (state == psError) return QStringLiteral("ERROR");
  if (state == psFading) return QStringLiteral("FADE");
  const Ref<IAudioCartwallItem> cart = iPlayer.GetItem();
  const Ref<IPlaylistItem> item = cart ? cart->GetPlaylistItem() : nullptr;
  if (!item || !item->IsCueable()) return {};
  const Ref<ISourceControl> control = iPlayer.GetCurrentSourceControl();
  if (!control) return {};
  const TTimeValue position = control->GetPosition();
  QString text;
  if (iOptions.Contains(coShowRamp) && (iOptions.Contains(coShowRampWhenIdle) || state == psPlaying)) {
    text = FormatRampCountdown(item, position, iFormats.Ramp, iFormats.RampSeparator, false, false,
                               iOptions.Contains(coNearestRamp));
    // The prefix is added only to a ramp text that exists; otherwise the test below would not fall
    // back to the remaining time.
    if (!text.isEmpty()) text.prepend(iFormats.RampPrefix);
  }
  // Position minus end is negative before the end: 12 s into an item that ends at 30 s gives -18
  // s.
  if (text.isEmpty()) text = FormatDuration(iFormats.Remain, true, position - item->GetEffectiveDisplayEnd());
  // Each word goes in front of the previous ones, so with all three the text begins "TRIGGER NEXT
  // LOOP ".
  if (control->GetOptions().Contains(scoLoop)) text.prepend(QStringLiteral("LOOP "));
  if (iNextInSequence) text.prepend(QStringLiteral("NEXT "));
  if (cart->GetTriggers() && cart->GetTriggers()->GetCount() > 0) text.prepend(QStringLiteral("TRIGGER "));
  return text;
}

QImage LoadCartIcon(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem, int iHeight) {
  QImage picture;
  {
    // Held over reading and decoding, so name and data belong together; scaling runs after its
    // release.
    TReadGuard guard(*iItem);
    const QString filename = iItem->GetIconFilename();
    // The name is needed for inline data too, as its suffix selects the format.
    if (filename.isEmpty()) return {};
    QByteArray bytes;
    // Inline data takes precedence; the file is opened only when there is none.
    if (const Ref<IInlineData> stored = iItem->GetIconData(); stored && stored->HasData()) {
      bytes = stored->AsString();
    } else {
      QFile file(QDir(iInstance->GetIconFolder()).absoluteFilePath(filename));
      // The size is checked before reading, so an oversized file is never loaded into memory.
      if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxCartIconBytes) bytes = file.readAll();
    }
    if (bytes.isEmpty()) return {};
    picture = ReadCartIconPicture(bytes, QFileInfo(filename).suffix());
  }
  // A height of 0 or less means the picture's own size.
  if (picture.isNull() || iHeight <= 0 || picture.height() == iHeight) return picture;
  try {
    // The width follows the height in proportion, with fractions cut off: 100 x 30 at height 20
    // becomes 66 x 20.
    ScalePngImage(picture, int(std::trunc(double(iHeight) / picture.height() * picture.width())), iHeight);
  } catch (const Exception&) {
    // A picture that cannot be scaled is shown as it is.
  }
  return picture;
}
