#pragma once

#include "LogInterfaces/GUI/TBaseLogInterfaceConfigForm.h"

#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Logging/ILogInterface.h"

#include <QStringList>

#include <memory>
#include <ostream>

// An instance whose module registers the log outputs and their dialogs as the playout's front end
// does, with the regions the fixture gives it (four named ones unless a test says otherwise).
class TLogInterfaceGuiTest : public TInstanceTest {
protected:
  void SetUp() override;
  virtual int RegionCount() const { return 4; }

  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  // A new output of the kind, made by the factory and configured from "Key=Value" lines.
  Ref<ILogInterface> NewOutput(const QString& iClassID, const QStringList& iConfig = {});
  // The output's stored form, one "Key=Value" line each.
  static QStringList ConfigLines(const Ref<ILogInterface>& iOutput);
  // The dialog the factory chooses for the object, as the page opens it.
  std::unique_ptr<TBaseLogInterfaceConfigForm> Dialog(const Ref<IInterface>& iObject);
  template <class T>
  std::unique_ptr<T> DialogAs(const Ref<IInterface>& iObject) {
    std::unique_ptr<TBaseLogInterfaceConfigForm> dialog = Dialog(iObject);
    T* typed = dynamic_cast<T*>(dialog.get());
    if (typed) dialog.release();
    return std::unique_ptr<T>(typed);
  }
  static QStringList VisiblePages(const TBaseLogInterfaceConfigForm& iDialog);
};

// Lists of texts in failure messages, one line each.
inline void PrintTo(const QStringList& iLines, std::ostream* oStream) {
  *oStream << '\n' << iLines.join(QLatin1Char('\n')).toStdString();
}
