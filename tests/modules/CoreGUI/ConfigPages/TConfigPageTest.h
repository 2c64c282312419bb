/*
 * Runs one configuration page at a time against an instance whose files lie in a temporary folder.
 * Start writes the files and initialises the instance, Open puts a page into fPage, SaveAll
 * carries its edits to disk and File reads them back. A test with files or modules of its own must
 * call Start before Open, because Open otherwise starts an instance with neither.
 */
#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QSpinBox>

#include <memory>

// Pages of an instance on configuration files written first, saved and flushed as the
// configuration utility does; what reached the files is read back.
class TConfigPageTest : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
  }
  void TearDown() override {
    // The page was created on the instance, so it goes before the base class takes that down.
    fPage.reset();
    TInstanceTest::TearDown();
  }
  // An initialised instance with the modules; the files of the categories are written first.
  void Start(std::vector<const TInstanceObjectClass*> iModules = {},
             const std::vector<std::pair<QString, QByteArray>>& iFiles = {}) {
    for (const auto& [category, text] : iFiles) WriteTempFile("config/" + category + ".ini", text);
    CreateInstance(std::move(iModules))->Initialize();
  }
  template <class TPage>
  TPage& Open(bool iRuntime = false) {
    if (!fInstance) Start();
    // Replaces the former page; references from an earlier Open dangle from here on.
    fPage.reset(TPage::FormClassInfo().CreatePage(nullptr, iRuntime, fInstance));
    // A page of another type throws std::bad_cast here, which fails the test at once.
    return dynamic_cast<TPage&>(*fPage);
  }
  void SaveAll() {
    fPage->Save();
    fPage->SavePermanently();
    fInstance->GetConfig()->Flush();
  }
  TMemIniFile File(const QString& iCategory) const { return TMemIniFile(TempPath("config/" + iCategory + ".ini")); }
  static QString Value(const TMemIniFile& iFile, const QString& iSection, const QString& iKey) {
    bool found = false;
    const QString value = iFile.ReadRaw(iSection, iKey, found);
    // A marker text tells a missing key from one stored with an empty value.
    return found ? value : QStringLiteral("<absent>");
  }
  static QStringList Keys(const TMemIniFile& iFile, const QString& iSection) {
    QStringList keys;
    for (const QString& line : iFile.SectionLines(iSection)) keys.append(line.section('=', 0, 0));
    return keys;
  }
  static QStringList Checked(const QListWidget& iList) {
    QStringList result;
    for (int i = 0; i < iList.count(); ++i)
      if (iList.item(i)->checkState() == Qt::Checked) result.append(iList.item(i)->text());
    return result;
  }
  static void CheckAll(QListWidget& ioList, bool iChecked) {
    for (int i = 0; i < ioList.count(); ++i) ioList.item(i)->setCheckState(iChecked ? Qt::Checked : Qt::Unchecked);
  }
  // Selects the field's text and types over it key by key.
  static void TypeOver(QWidget& ioField, const QString& iText) {
    // Only spin boxes get their text selected; any other widget takes the keys with its selection
    // as it stands.
    if (auto* box = qobject_cast<QAbstractSpinBox*>(&ioField)) box->selectAll();
    for (const QChar character : iText) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
      QApplication::sendEvent(&ioField, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
      QApplication::sendEvent(&ioField, &release);
    }
  }

  std::unique_ptr<TBaseConfigPageForm> fPage;
};
