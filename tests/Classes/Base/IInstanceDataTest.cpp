#include "Classes/Base/IInstanceData.h"

#include <gtest/gtest.h>

#include <type_traits>

// The declaration stands on its own: services it hands out are only forward-declared.
TEST(InstanceDataTest, DeclaresAnAbstractInterfaceWithItsOwnIdentity) {
  static_assert(std::is_abstract_v<IInstanceData>);
  static_assert(std::is_base_of_v<IInterface, IInstanceData>);
  EXPECT_NE(IInstanceData::IID, IRunnable::IID);
  EXPECT_EQ(TRegionMappingArray{}.size(), 256u);
}
