/*
 * Draws the instance's text as a small badge and puts it on the window's icon. The text is painted
 * on a plain fill colour, every pixel still in that colour is made transparent, and the result is
 * laid over a copy of the window's icon, or the application's if the window has none. The font is
 * fitted to the badge first and can then be overridden from the configuration.
 */
#include "GUI/TaskbarIcon.h"

#include "GUI/DrawingTools.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace {

constexpr int kBadgeSize = 16;

QFont ConfiguredFont(IConfiguration& iConfig, const QString& iText) {
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPointSize(11);
  // Only the width is bounded: the badge's text may reach beyond its height.
  font = FontFittingRect(font, QRect(0, 0, kBadgeSize, 4 * kBadgeSize), 0, iText, 5);
  // The fitted font serves as the default for ReadFont, so settings that are not configured keep
  // the fitted family and size.
  TFontSettings settings{font.family(), font.pointSize(), 1, clBlack};
  iConfig.ReadFont(QStringLiteral("gui"), QStringLiteral("Instance"), QStringLiteral("Icon"), settings);
  font.setFamily(settings.Name);
  // A point size must be positive in Qt, so for 0 or less the fitted size stays.
  if (settings.Size > 0) font.setPointSize(settings.Size);
  // Style is a set of bits: 5, for example, is bold (1) and underlined (4).
  font.setBold(settings.Style & 1);
  font.setItalic(settings.Style & 2);
  font.setUnderline(settings.Style & 4);
  font.setStrikeOut(settings.Style & 8);
  return font;
}

}  // namespace

void UpdateTaskbarIcon(const Ref<IInstanceData>& iInstance, QWidget& ioWindow) {
  const QString text = iInstance->GetIconText();
  if (text.isEmpty()) return;
  const Ref<IConfiguration> config = iInstance->GetConfig();
  const TColor fill = config->ReadColor(QStringLiteral("gui"), QStringLiteral("Instance"),
                                        QStringLiteral("IconTransparentColor"), 0xFFFFFF);
  QImage badge(kBadgeSize, kBadgeSize, QImage::Format_ARGB32);
  badge.fill(ToQColor(fill));
  {
    // The block ends the painter before the pixels of the badge are read and changed.
    QPainter painter(&badge);
    painter.setFont(ConfiguredFont(*config, text));
    painter.setPen(Qt::black);
    DrawCenteredText(painter, badge.rect(), text);
  }
  // The fill colour is the badge's transparent colour.
  const QRgb transparent = ToQColor(fill).rgb();
  // Only exact matches are cleared; edge pixels of the text that are blended with the fill colour
  // stay opaque.
  for (int y = 0; y < kBadgeSize; ++y)
    for (int x = 0; x < kBadgeSize; ++x)
      if (badge.pixel(x, y) == transparent) badge.setPixel(x, y, qRgba(0, 0, 0, 0));

  const QIcon baseIcon = ioWindow.windowIcon().isNull() ? QApplication::windowIcon() : ioWindow.windowIcon();
  // The pixmap may come out smaller than requested, so the badge's place is computed from the
  // actual size. At 32 pixels it starts at (16, 16) and covers the lower right quarter.
  QImage icon = baseIcon.isNull() ? QImage(32, 32, QImage::Format_ARGB32)
                                  : baseIcon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  // A new QImage has undefined content, so it must be cleared before the badge is drawn on it.
  if (baseIcon.isNull()) icon.fill(Qt::transparent);
  {
    QPainter painter(&icon);
    painter.drawImage(icon.width() - kBadgeSize, icon.height() - kBadgeSize, badge);
  }
  ioWindow.setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  ioWindow.setWindowIconText(text);
}
