#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include <QString>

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
};
