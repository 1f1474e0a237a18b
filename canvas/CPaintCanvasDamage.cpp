// What a document holds that cannot be read: counted at opening, and the
// check of the file's structure for documents that come from elsewhere.

#include <cstdio>

#include "CDatabase.h"
#include "CPaintCanvas.h"

void CPaintCanvas::FindDamage(CDatabase* database) {
    m_damage.lostCells = m_damage.lostRows = 0;
    if (!database) return;
    if (database->CountUnreadable(m_damage.lostCells, m_damage.lostRows) != 0 && m_damage.fileFaults == 0)
        m_damage.fileFaults = 1;
    if (IsDamaged())
        printf("Error: the document %s is damaged: %d cells and %d records cannot be read, %d faults in the file.\n",
               database->GetFileName(), m_damage.lostCells, m_damage.lostRows, m_damage.fileFaults);
}

bool CPaintCanvas::IsDamaged() const {
    return m_damage.lostCells != 0 || m_damage.lostRows != 0 || m_damage.fileFaults != 0;
}

int CPaintCanvas::CheckDocument() {
    if (!m_pDatabase) return -1;
    const int faults = m_pDatabase->CheckFileStructure();
    if (faults > m_damage.fileFaults) m_damage.fileFaults = faults;
    return IsDamaged() ? 1 : 0;
}
