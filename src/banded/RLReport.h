// The banded report module: one include for the controls, sites, bands, pagers and the report
// component that make a report. Each part lives in its own header; nothing is declared here.
#pragma once

#include "banded/RLReport_Bands.h"
#include "banded/RLReport_Controls.h"
#include "banded/RLReport_Decorations.h"
#include "banded/RLReport_Images.h"
#include "banded/RLReport_Pagers.h"
#include "banded/RLReport_Report.h"
#include "banded/RLReport_Sites.h"
#include "banded/RLReport_Text.h"
