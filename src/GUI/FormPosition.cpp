/*
 * Saves a window's place and puts it back, either through the configuration or through a
 * TFormBounds record in memory. Both ways keep the normal rectangle beside the maximised flag, so
 * a window restored as maximised still has a size to return to. Restoring sets the geometry at
 * once but only queues the maximising, which takes effect when the event loop next runs.
 */
#include "GUI/FormPosition.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

const QString kPositionCategory = QStringLiteral("position");

// While maximised or full screen, geometry() is the enlarged rectangle; saving that would lose the
// size to return to.
QRect NormalGeometry(const QWidget& iForm) {
  return iForm.isMaximized() || iForm.isFullScreen() ? iForm.normalGeometry() : iForm.geometry();
}

// The window manager maximises a window that is shown; asking from inside the show would race it.
void MaximizeLater(QWidget& ioForm) {
  QMetaObject::invokeMethod(
      &ioForm,
      [form = QPointer<QWidget>(&ioForm)] {
        // The pointer is null if the form was destroyed before the queued call ran. Or-ing the
        // flag in keeps the other window states.
        if (form) form->setWindowState(form->windowState() | Qt::WindowMaximized);
      },
      Qt::QueuedConnection);
}

bool MeetsAScreen(const QRect& iRect) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    // QRect::right() is left + width - 1: on a screen from 0 to 1919, a window with left 1920
    // still touches, one with 1921 does not.
    const QRect bounds = screen->geometry();
    // Touching edges count: compare with the right and bottom edges included.
    if (iRect.left() <= bounds.right() + 1 && bounds.left() <= iRect.right() + 1 &&
        iRect.top() <= bounds.bottom() + 1 && bounds.top() <= iRect.bottom() + 1)
      return true;
  }
  return false;
}

}  // namespace

void SaveFormPosition(const Ref<IInstanceData>& iInstance, const QString& iSection, QWidget& iForm) {
  if (!iForm.isWindow()) return;
  const Ref<IConfiguration> config = iInstance->GetConfig();
  const QRect rect = NormalGeometry(iForm);
  config->WriteInteger(kPositionCategory, iSection, QStringLiteral("Left"), rect.x());
  config->WriteInteger(kPositionCategory, iSection, QStringLiteral("Top"), rect.y());
  config->WriteInteger(kPositionCategory, iSection, QStringLiteral("Width"), rect.width());
  config->WriteInteger(kPositionCategory, iSection, QStringLiteral("Height"), rect.height());
  config->WriteOnOff(kPositionCategory, iSection, QStringLiteral("Maximized"), iForm.isMaximized());
}

void RestoreFormPosition(const Ref<IInstanceData>& iInstance, const QString& iSection, QWidget& iForm,
                         bool iDefaultMaximized) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  if (config->SectionExists(kPositionCategory, iSection)) {
    // Stands in for each missing key, so a section with only "Left" and "Top" moves the window and
    // keeps its size.
    const QRect current = iForm.geometry();
    const QRect saved(
        config->ReadInteger(kPositionCategory, iSection, QStringLiteral("Left"), current.x()),
        config->ReadInteger(kPositionCategory, iSection, QStringLiteral("Top"), current.y()),
        config->ReadInteger(kPositionCategory, iSection, QStringLiteral("Width"), current.width()),
        config->ReadInteger(kPositionCategory, iSection, QStringLiteral("Height"), current.height()));
    if (MeetsAScreen(saved)) iForm.setGeometry(saved);
  }
  // Asked even without a saved section, so that iDefaultMaximized decides for a window with no
  // stored place.
  if (config->ReadOnOff(kPositionCategory, iSection, QStringLiteral("Maximized"), iDefaultMaximized))
    MaximizeLater(iForm);
}

bool SaveFormBounds(const QWidget& iForm, TFormBounds& oBounds) {
  const QRect rect = NormalGeometry(iForm);
  oBounds = {true, rect.x(), rect.y(), rect.width(), rect.height(), iForm.isMaximized()};
  return oBounds.Maximized;
}

void RestoreFormBounds(QWidget& ioForm, const TFormBounds& iBounds) {
  // A record that SaveFormBounds has not filled yet leaves the window as it is.
  if (!iBounds.Valid) return;
  ioForm.setGeometry(iBounds.Left, iBounds.Top, iBounds.Width, iBounds.Height);
  if (iBounds.Maximized) MaximizeLater(ioForm);
}
