/*
 * Gives the script tests animals with predictable answers. The factories hand out
 * reference-counted dogs and cats through their interfaces, while the shared base class counts
 * live instances in its constructor and destructor. The count is one atomic global for the
 * process, so a test can see whether the references a script took were released.
 */
#include "TestApiTypes.h"

#include "Classes/Base/TInterfacedObject.h"

#include <atomic>

namespace {

std::atomic<int> gLiveAnimals{0};

// What dogs and cats have in common.
template <class I>
class TTestAnimal : public TInterfacedObject, public virtual I {
public:
  TTestAnimal(QString iName, QString iSound) : fName(std::move(iName)), fSound(std::move(iSound)) {
    ++gLiveAnimals;
  }
  ~TTestAnimal() override { --gLiveAnimals; }

  QString GetName() override { return fName; }
  void SetName(const QString& iValue) override { fName = iValue; }
  int GetNative(TNativeOnly iValue) override { return iValue.Value; }
  QString Speak(int iTimes) override {
    QString text;
    for (int i = 0; i < iTimes; ++i) text += fSound;
    return text;
  }

protected:
  QString fName;
  QString fSound;
};

class TTestDog final : public TTestAnimal<IDog> {
public:
  explicit TTestDog(QString iName) : TTestAnimal(std::move(iName), QStringLiteral("Woof")) {}
  TTestKinds Fetch(int& ioCount, TTestKind iKind) override {
    // Changes the caller's variable as well as returning a set: a count of 5 comes back as 15.
    ioCount += 10;
    return TTestKinds{iKind, tkHuge};
  }
  TTestPair GetPair() override { return fPair; }
  void SetPair(const TTestPair& iValue) override { fPair = iValue; }
  void Visit(int iTimes, const std::function<void(int)>& iProc) override {
    // Calls back with 1 up to iTimes before returning; zero or less makes no call.
    for (int i = 1; i <= iTimes; ++i) iProc(i);
  }

private:
  TTestPair fPair;
};

class TTestCat final : public TTestAnimal<ICat> {
public:
  explicit TTestCat(QString iName) : TTestAnimal(std::move(iName), QStringLiteral("Meow")) {}
  QString Purr() override { return QStringLiteral("Purr ") + fName; }
};

}  // namespace

Ref<IDog> CreateDog(const QString& iName) {
  return MakeRef<TTestDog>(iName);
}

Ref<ICat> CreateCat(const QString& iName) {
  return MakeRef<TTestCat>(iName);
}

int LiveAnimals() {
  return gLiveAnimals.load();
}

void FailWith(const QString& iText) {
  throw ETestFailure(iText);
}
