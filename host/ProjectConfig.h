// The project file's reader lives with the service, whose source run
// honours it too; the host's commands use it under their own names.
#pragma once

#include "service/ProjectConfig.h"

namespace lexmend::host {
using lexmend::EProjectConfigError;
using lexmend::FindProjectFile;
using lexmend::kProjectFileName;
using lexmend::MatchGlob;
using lexmend::ReadWordList;
using lexmend::TProjectConfig;
using lexmend::TProjectConfigs;
} // namespace lexmend::host
