// What a document holds that cannot be read: counted at opening, the check
// of the file's structure for documents that come from elsewhere, and the
// full check of the file that runs after opening.

#include <algorithm>
#include <cstdio>

#include "CDatabase.h"
#include "CFileCheckThread.h"
#include "CPaintCanvas.h"

void CPaintCanvas::FindDamage(CDatabase* database) {
    m_damage.lostCells = m_damage.lostRows = 0;
    if (!database) return;
    if (database->CountUnreadable(m_damage.lostCells, m_damage.lostRows) != 0 && m_damage.fileFaults == 0)
        m_damage.fileFaults = 1;
    if (IsDamaged()) PrintDamage(database->GetFileName());
}

void CPaintCanvas::RecountUnreadable() {
    // Counted again, not added to: rows met before (at opening, by an earlier
    // copy) are no more damage than they were.
    int cells = 0, rows = 0;
    if (!m_pDatabase || m_pDatabase->CountUnreadable(cells, rows) != 0) return;
    if (cells <= m_damage.lostCells && rows <= m_damage.lostRows) return;
    m_bNewDamage = m_bNewDamage || !IsDamaged();
    m_damage.lostCells = std::max(m_damage.lostCells, cells);
    m_damage.lostRows = std::max(m_damage.lostRows, rows);
    PrintDamage(m_pDatabase->GetFileName());
}

void CPaintCanvas::PrintDamage(const char* file) const {
    printf("Error: the document %s is damaged: %d cells and %d records cannot be read, %d faults in the file.\n",
           file, m_damage.lostCells, m_damage.lostRows, m_damage.fileFaults);
}

bool CPaintCanvas::IsDamaged() const {
    return m_damage.lostCells != 0 || m_damage.lostRows != 0 || m_damage.fileFaults != 0;
}

const STVD_DAMAGE& CPaintCanvas::GetDamage() {
    CollectFileCheck();
    m_bNewDamage = false;
    return m_damage;
}

int CPaintCanvas::CheckDocument() {
    if (!m_pDatabase) return -1;
    CollectFileCheck();
    const int faults = m_pDatabase->CheckFileStructure();
    if (faults > m_damage.fileFaults) m_damage.fileFaults = faults;
    return IsDamaged() ? 1 : 0;
}

void CPaintCanvas::StartFileCheck() {
    if (!m_pDatabase) return;
    if (!m_pFileCheck) m_pFileCheck.reset(new CFileCheckThread());
    m_bFileCheckCollected = false;
    m_pFileCheck->Start(m_pDatabase->GetFileName());
}

bool CPaintCanvas::IsCheckingFile() {
    return m_pFileCheck && m_pFileCheck->GetState() == CFileCheckThread::RUNNING;
}

void CPaintCanvas::CollectFileCheck() {
    if (!m_pFileCheck || m_bFileCheckCollected || m_pFileCheck->GetState() != CFileCheckThread::ENDED) return;
    m_bFileCheckCollected = true;
    const int faults = m_pFileCheck->GetFaults();
    if (faults <= m_damage.fileFaults) return;
    // A document already known to be damaged, by any count, is no news.
    m_bNewDamage = m_bNewDamage || !IsDamaged();
    m_damage.fileFaults = faults;
    PrintDamage(m_pDatabase ? m_pDatabase->GetFileName() : "");
}

bool CPaintCanvas::TakeNewDamage() {
    CollectFileCheck();
    const bool news = m_bNewDamage;
    m_bNewDamage = false;
    return news;
}
