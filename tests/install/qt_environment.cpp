/*
 * Registers the shared Qt application environment with GoogleTest during static initialisation,
 * before the tests run.
 */
#include "tests/support/qt_application.h"

namespace {
const auto* const qtApplication = ::testing::AddGlobalTestEnvironment(new rasterbok::QtApplicationEnvironment);
}  // namespace
