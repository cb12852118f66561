#pragma once

// The units one run of the launcher is wired from (beside the platform), declared for the headers
// that only pass them on.
namespace lanrover {
namespace config {
class SetupDef;
}  // namespace config
namespace dialogs {
class KvDialog;
class SwapUnit;
}  // namespace dialogs
}  // namespace lanrover
