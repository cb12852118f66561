#pragma once

// The popup world lives in tests/support; these names stay for tests that still use them here.
#include "support/PopupWorld.h"
#include "support/SnapshotConsole.h"
#include "support/TestWorld.h"

namespace lanrover::dialogs::test {

using testsupport::PopupWorld;
using testsupport::Repeat;
using testsupport::SnapshotConsole;

}  // namespace lanrover::dialogs::test
