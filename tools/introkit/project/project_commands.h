// The intro folder's commands: `introkit new DIR` and `introkit build DIR [OUT]`.
#pragma once

#include "build.h"
#include "starter.h"
