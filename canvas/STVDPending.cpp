// Temporary definitions of the interface functions not built yet: each reports
// failure (-1, null or nothing) and prints nothing. Each goes when it is built.

#include <cstring>

#include "STVD.h"


int STVD_UndoStroke(STVD_CONTEXT) { return -1; }
int STVD_RedoStroke(STVD_CONTEXT) { return -1; }

int STVD_RegisterPlugin(STVD_CONTEXT, LK_PLUGIN_MODULE, void*) { return -1; }
int STVD_RunPlugin(STVD_CONTEXT, LK_PLUGIN_ID) { return -1; }
int STVD_StopPlugin(STVD_CONTEXT, LK_PLUGIN_ID) { return -1; }
int STVD_UnregisterPlugin(STVD_CONTEXT, LK_PLUGIN_ID) { return -1; }
int STVD_RecordEvent(STVD_CONTEXT, void*) { return -1; }


int STVD_SetCellsColor(STVD_CONTEXT, int, int, int, unsigned, int, int) { return -1; }
unsigned char* STVD_Layer_GetCellBuffer(STVD_CONTEXT, int, int, int, int) { return nullptr; }
int STVD_Layer_UpdateCell(STVD_CONTEXT, int, int, int, bool) { return -1; }
int STVD_Layer_SaveCellInfo(STVD_CONTEXT, int, int, int) { return -1; }

int STVD_Layer_SetActive(STVD_CONTEXT, int) { return -1; }
int STVD_Layer_Add(STVD_CONTEXT, int) { return -1; }
int STVD_Layer_Add2(STVD_CONTEXT, int, int) { return -1; }
int STVD_Layer_Copy(STVD_CONTEXT, int) { return -1; }
int STVD_Layer_Convert(STVD_CONTEXT, int, int) { return -1; }
int STVD_Layer_Delete(STVD_CONTEXT, int, bool) { return -1; }
int STVD_Layer_Clear(STVD_CONTEXT, int) { return -1; }
int STVD_Layer_ChangeOrder(STVD_CONTEXT, int, int) { return -1; }
bool STVD_Layer_IsVisible(STVD_CONTEXT, int) { return false; }
int STVD_Layer_SetVisible(STVD_CONTEXT, int, bool) { return -1; }
int STVD_Layer_GetAlpha(STVD_CONTEXT, int) { return -1; }
int STVD_Layer_SetAlpha(STVD_CONTEXT, int, int, bool) { return -1; }
int STVD_Layer_GetOffset(STVD_CONTEXT, int, int*, int*) { return -1; }
int STVD_Layer_SetOffset(STVD_CONTEXT, int, int, int) { return -1; }
int STVD_Layer_PreviewMovingOffset(STVD_CONTEXT, int, int, int) { return -1; }
int STVD_Layer_GetThumbSize(STVD_CONTEXT, int, int*, int*) { return -1; }
int STVD_Layer_GetThumbData(STVD_CONTEXT, int, unsigned char*) { return -1; }
int STVD_Layer_Combine(STVD_CONTEXT, int, int, int) { return -1; }
int STVD_Layer_AddPaintingFromText(STVD_CONTEXT, int, int) { return -1; }
int STVD_Layer_PasteImage(STVD_CONTEXT, char*, bool, int, int, int, int, float) { return -1; }
int STVD_Layer_EnableLayer(STVD_CONTEXT, int, int) { return -1; }

int STVD_Layer_GetImageFiltersCount(STVD_CONTEXT, int) { return -1; }
int STVD_Layer_AddImageFilter(STVD_CONTEXT, int, const char*) { return -1; }
int STVD_Layer_RemoveImageFilter(STVD_CONTEXT, int, int) { return -1; }
int STVD_Layer_GetFilterName(STVD_CONTEXT, int, int, char*) { return -1; }
void STVD_Layer_SetFilterParam(STVD_CONTEXT, int, int, int, VARIABLE_VALUE, bool) {}
VARIABLE_VALUE STVD_Layer_GetFilterParam(STVD_CONTEXT, int, int, int) {
    VARIABLE_VALUE none;
    memset(&none, 0, sizeof(none));
    return none;
}
