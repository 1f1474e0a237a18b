/*
 * Answers questions about the filter catalogue from the one shared CImageFilterInfo instance, so
 * no canvas handle is needed. The Algorithm variants of the count and parameter calls just repeat
 * the plain ones.
 */
#include "STVDFilterCatalog.h"

#include <cstring>

int STVD_GetSupportedCount() {
    return CImageFilterInfo::GetImageFilterInfoInstance()->GetCount();
}

int STVD_GetAlgorithmSupportedCount() {
    return STVD_GetSupportedCount();
}

int STVD_GetAlgorithmName(int i, char* buffer) {
    if (!buffer) return 0;
    const _structAlgorithmItem* item = CImageFilterInfo::GetImageFilterInfoInstance()->GetItemAt(i);
    if (!item) {
        buffer[0] = '\0';
        return -1;
    }
    memcpy(buffer, item->Name.c_str(), item->Name.size() + 1);
    return 0;
}

int STVD_GetParamCount(int i) {
    int count = CImageFilterInfo::GetImageFilterInfoInstance()->GetParamCount(i);
    // A catalogue count of 5 is shown as 4; a negative count, the sign of a bad index, becomes -1.
    return count < 0 ? -1 : count - 1;
}

int STVD_GetAlgorithmParamCount(int i) {
    return STVD_GetParamCount(i);
}

UNI_VARIABLE STVD_GetParamInfo(int i, int n) {
    const _structAlgorithmItem* item = CImageFilterInfo::GetImageFilterInfoInstance()->GetItemAt(i);
    // With 4 stored parameters n may be 0 to 2, giving elements 1 to 3. Adding 1 to n, rather than
    // taking 1 from the unsigned size, keeps the test right for an empty list.
    if (item && n >= 0 && static_cast<size_t>(n) + 1 < item->vectorParam.size()) return item->vectorParam[n + 1];
    UNI_VARIABLE none;
    memset(&none, 0, sizeof(none));
    none.nType = -1;
    return none;
}

UNI_VARIABLE STVD_GetAlgorithmParamInfo(int i, int n) {
    return STVD_GetParamInfo(i, n);
}

int STVD_GetAlgorithmFromName(const char* name, int& index) {
    if (!name) return -1;
    return CImageFilterInfo::GetImageFilterInfoInstance()->GetAlgorithmFromName(name, index);
}
