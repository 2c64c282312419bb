#pragma once

#include "Classes/Instance/TInstanceTest.h"
#include "modules/Core/TCoreModule.h"

#include <QString>

#include <functional>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& iText, std::ostream* oStream) {
  *oStream << '"' << iText.toStdString() << '"';
}

// A running instance without modules for the objects of the database model.
class TDBTest : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
  }
  Ref<IInstanceData> Instance() const { return fInstance; }
  // The message of the call's failure, "(no failure)" when it succeeded.
  static QString FailureOf(const std::function<void()>& iCall) {
    try {
      iCall();
    } catch (const Exception& error) {
      return error.Message();
    }
    return QStringLiteral("(no failure)");
  }
};

// A running instance with the core module, whose classes make playlists and items.
class TDBItemTest : public TDBTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo()})->Initialize();
  }
};
