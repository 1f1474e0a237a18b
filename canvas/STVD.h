#pragma once

// The canvas document's whole function interface.

#include "STVDBackground.h"
#include "STVDCanvas.h"
#include "STVDDamage.h"
#include "STVDDisplay.h"
#include "STVDExport.h"
#include "STVDFilterCatalog.h"
#include "STVDHistory.h"
#include "STVDLayer.h"
#include "STVDLayerFilter.h"
#include "STVDPlayBack.h"
#include "STVDPlugin.h"
#include "STVDRefresh.h"
#include "STVDStroke.h"
#include "STVDText.h"
#include "STVDTypes.h"
#include "DrawingTextFormat.h"
#include "EventInfo.h"
