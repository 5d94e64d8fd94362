// The renderer moved to reports/print (the headless program uses it too); this name is kept
// for code written against the old place.
#pragma once

#include "reports/print/reportrender.h"
