// The per-file logger getters.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "IsisLogging.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

ISIS_DEFINE_DEV_LOGGER()
ISIS_DEFINE_USER_LOGGER()

namespace {

using namespace qor::framework;

// One test: a getter keeps its pointer for the process once set.
TEST(LoggerGetter, NullIsRetriedThenKeptAndSharedAcrossThreads) {
  LoggerTestInterface::SetFactoryReturnsNone(true);
  EXPECT_EQ(DevLogger(), nullptr);
  EXPECT_EQ(DevLogger(), nullptr);
  LoggerTestInterface::SetFactoryReturnsNone(false);

  std::vector<BLLLogger*> got(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = DevLogger(); });
  for (auto& t : threads) t.join();
  ASSERT_NE(got[0], nullptr);
  for (BLLLogger* l : got) EXPECT_EQ(l, got[0]);
  EXPECT_EQ(got[0]->GetCategory(), "morvane.routing.isis");

  // Once set it stays, even if the factory would now answer none.
  LoggerTestInterface::SetFactoryReturnsNone(true);
  EXPECT_EQ(DevLogger(), got[0]);
  LoggerTestInterface::SetFactoryReturnsNone(false);

  ASSERT_NE(UserLogger(), nullptr);
  EXPECT_EQ(UserLogger()->GetCategory(), "user.ISIS");
}

}  // namespace
