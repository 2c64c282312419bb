/*
 * Starts a playout front end and holds the process in the event loop until it ends. Run drives the
 * sequence: CreateInstance supplies the playout, the lock decides whether this start goes on, and
 * a derived class supplies the window through DoCreateForm. Whatever the outcome, Run returns 0.
 */
#include "modules/Playout/GUI/TBasePlayoutMainWindow.h"

#include "modules/Playout/GUI/TMainForm.h"

#include "GUI/PlayoutProcessLock.h"
#include "GUI/IPngImage.h"
#include "GUI/TPNGStore.h"

#include "modules/Playout/TPlayoutInstance.h"
#include "DB/SQL/FirstStartLibrary.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

Ref<IInstanceData> TBasePlayoutMainWindow::CreateInstance() {
  return TPlayoutInstance::Create(InstanceArguments());
}

int TBasePlayoutMainWindow::Run(const Ref<IStrings>&) {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  TPlayoutProcessLock lock(GetPlayoutWindowClassName(Instance()));
  // A start that does not get the lock leaves here, before it has touched the first-start library
  // or the playout.
  if (!lock.Acquire()) return 0;

  QApplication::setApplicationDisplayName(
      Instance()->GetInstanceName().isEmpty() ? QStringLiteral("Trevalon") : Instance()->GetInstanceName());
  SetPlayoutApplicationIcon(Instance());
  // Before the playout connects the databases, so that the library of a first start is among them.
  CreateFirstStartLibrary(Instance());
  playout->InitializePlayout();
  const std::unique_ptr<TMainForm> form = DoCreateForm(playout);
  // The callback only borrows the form; the unique_ptr above keeps ownership until Run returns,
  // after the event loop has ended.
  lock.OnRestore = [form = form.get()] { form->RestoreFromOtherStart(); };
  form->show();
  QApplication::exec();
  return 0;
}

void SetPlayoutApplicationIcon(const Ref<IInstanceData>& iInstance) {
  // Set first, so that both early returns below leave the application with an icon.
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("oem__about"), 32, false, false, false)->GetImage())));
  const QString filename = iInstance->GetConfig()->ReadString(
      QStringLiteral("gui"), QStringLiteral("Instance"), QStringLiteral("Icon"), {});
  if (filename.isEmpty()) return;
  QImageReader reader(filename);
  const QImage image = reader.read();
  // QImageReader reports a failure as a null image; the reason has to be taken from the same
  // reader.
  if (image.isNull()) {
    iInstance->GetLogger()->SystemLog(
        lcError, FormatText(Translate("Cannot load the icon %s: %s"), {filename, reader.errorString()}),
        false);
    return;
  }
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}
