#include "Classes/Base/Ref.h"
#include "Classes/Base/TInterfacedObject.h"

#include <gtest/gtest.h>

namespace {

class IShape : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6A1F3C1E-2B7D-4C55-9E1A-0D3B5F7A9C01}"_guid;
  virtual int Corners() const = 0;
};

class IPainted : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6A1F3C1E-2B7D-4C55-9E1A-0D3B5F7A9C02}"_guid;
  virtual int Colour() const = 0;
};

class TSquare : public TInterfacedObject, public IShape, public IPainted {
public:
  explicit TSquare(int& ioAlive) : fAlive(ioAlive) { ++fAlive; }
  ~TSquare() override { --fAlive; }
  int Corners() const override { return 4; }
  int Colour() const override { return 7; }

private:
  int& fAlive;
};

// A counted object with a Release of its own (it opens a gate), which hides the count's.
class TGate : public TInterfacedObject {
public:
  explicit TGate(int& ioAlive) : fAlive(ioAlive) { ++fAlive; }
  ~TGate() override { --fAlive; }
  void Release() { Open = true; }
  bool Open = false;

private:
  int& fAlive;
};

}  // namespace

TEST(Ref, CountsReferencesAndFreesWithTheLast) {
  int alive = 0;
  {
    Ref<IShape> shape = MakeRef<TSquare>(alive);
    EXPECT_EQ(alive, 1);
    Ref<IShape> copy = shape;
    Ref<IPainted> painted = Supports<IPainted>(shape);
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->Colour(), 7);
    EXPECT_EQ(dynamic_cast<TSquare*>(shape.Get())->RefCount(), 3);
    shape.Reset();
    copy.Reset();
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

// Before, the last reference to such an object opened its gate instead of freeing it: the object
// and the threads it owned lived on after their owner had gone.
TEST(Ref, CountsAnObjectWhoseClassHasAReleaseOfItsOwn) {
  int alive = 0;
  {
    const Ref<TGate> gate = MakeRef<TGate>(alive);
    Ref<TGate> copy = gate;
    copy.Reset();
    EXPECT_FALSE(gate->Open);
    EXPECT_EQ(gate->RefCount(), 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(Ref, IdentityIsTheObjectWhateverInterfaceIsHeld) {
  int alive = 0;
  Ref<IShape> shape = MakeRef<TSquare>(alive);
  Ref<IPainted> painted = Supports<IPainted>(shape);
  Ref<IShape> other = MakeRef<TSquare>(alive);
  EXPECT_TRUE(shape == painted);
  EXPECT_FALSE(shape == other);
  EXPECT_FALSE(Supports<IPainted>(Ref<IShape>()));
}

TEST(TGUID, ParsesAndPrintsTheBracedForm) {
  constexpr TGUID guid = "{3E66E147-6DE4-4D16-A786-1519A88ED38A}"_guid;
  EXPECT_EQ(guid.ToString(), QStringLiteral("{3E66E147-6DE4-4D16-A786-1519A88ED38A}"));
  // Every digit, leading zeros and the extremes of each field print as parsed.
  for (const char* text : {"{00000000-0000-0000-0000-000000000000}", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
                           "{0123ABCD-EF01-0203-0A0B-C0D0E0F00789}"})
    EXPECT_EQ(TGUID::Parse(text).ToString(), QString::fromLatin1(text));
  EXPECT_EQ(TGUID::Parse("{3e66e147-6de4-4d16-a786-1519a88ed38a}"), guid);
  EXPECT_TRUE(TGUID{}.IsEmpty());
  for (const char* bad : {"", "3E66E147-6DE4-4D16-A786-1519A88ED38A", "{3E66E147-6DE4-4D16-A786-1519A88ED38G}",
                          "{3E66E147+6DE4-4D16-A786-1519A88ED38A}"})
    EXPECT_THROW(TGUID::Parse(bad), std::invalid_argument) << bad;
}
