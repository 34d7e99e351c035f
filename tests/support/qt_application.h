// The one QApplication of a Qt test suite, made before the first test and deleted after the
// last. A suite registers it once:
//   const auto* const qtApplication = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
#pragma once

#include <QApplication>

#include <memory>

#include <gtest/gtest.h>

namespace rasterbok {

class QtApplicationEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "rasterbok-tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QApplication> application_;
};

}  // namespace rasterbok
